#include "Temes/SelectorColor.h"

#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Temes/TemaAplicada.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

MostraColor::MostraColor(QSize mida, double radi, QWidget *parent)
    : QAbstractButton(parent)
    , m_mida(mida)
    , m_radi(radi)
{
    setFixedSize(mida);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void MostraColor::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void MostraColor::setMarcat(bool marcat)
{
    if (marcat == m_marcat)
        return;
    m_marcat = marcat;
    update();
}

void MostraColor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath forma;
    forma.addRoundedRect(r, m_radi, m_radi);
    p.fillPath(forma, m_color.isValid() ? m_color : QColor(Qt::transparent));
    // The outline lies on the inside edge.
    const double gruix = m_marcat ? 2 : 1;
    QColor vora
        = m_marcat ? palette().color(QPalette::Highlight) : palette().color(QPalette::PlaceholderText);
    if (!m_marcat)
        vora.setAlphaF(float(m_opacitatVora));
    p.setPen(QPen(vora, gruix));
    p.setBrush(Qt::NoBrush);
    const double m = gruix / 2;
    p.drawRoundedRect(r.adjusted(m, m, -m, -m), std::max(0.0, m_radi - m), std::max(0.0, m_radi - m));
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    }
}

SelectorColor::SelectorColor(QString titol, Vincle<QColor> seleccio, QWidget *parent)
    : QWidget(parent)
    , m_titol(std::move(titol))
    , m_seleccio(std::move(seleccio))
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    m_etiqueta = new QLabel(m_titol, this);
    m_etiqueta->setTextFormat(Qt::PlainText);
    fila->addWidget(m_etiqueta);
    m_mostra = new MostraColor(QSize(38, 20), 4, this);
    m_mostra->setAccessibleName(m_titol);
    m_mostra->setToolTip(m_titol);
    fila->addWidget(m_mostra);
    fila->addStretch(1);
    connect(m_mostra, &QAbstractButton::clicked, this, &SelectorColor::obre);
    refresca();
}

void SelectorColor::setEtiquetaVisible(bool visible)
{
    m_etiqueta->setVisible(visible);
}

void SelectorColor::setNomAccessible(const QString &nom)
{
    m_mostra->setAccessibleName(nom);
    m_mostra->setToolTip(nom);
}

const QStringList &SelectorColor::presets()
{
    static const QStringList llista{// white through greys to near-black
        "#ffffff", "#d1d4dc", "#b2b5be", "#9598a1", "#787b86", "#5d606b", "#434651", "#2a2e39", "#131722",
        "#010101",
        // red, orange, yellow, green, teal, cyan, blue, deep purple, purple, pink: base tone
        "#f23645", "#ff9800", "#ffeb3b", "#4caf50", "#089981", "#00bcd4", "#2962ff", "#673ab7", "#9c27b0",
        "#e91e63",
        // pale
        "#fccbcd", "#ffe0b2", "#fff9c4", "#c8e6c9", "#ace5dc", "#b2ebf2", "#bbd9fb", "#d1c4e9", "#e1bee7",
        "#f8bbd0",
        // light
        "#f7525f", "#ffb74d", "#fff176", "#81c784", "#42bda8", "#4dd0e1", "#5b9cf6", "#9575cd", "#ba68c8",
        "#f06292",
        // dark
        "#b22833", "#f57c00", "#fbc02d", "#388e3c", "#056656", "#0097a7", "#1848cc", "#512da8", "#7b1fa2",
        "#c2185b"};
    return llista;
}

void SelectorColor::refresca()
{
    m_mostra->setColor(m_seleccio.llegeix());
    if (obert())
        actualitzaPopover();
}

void SelectorColor::escriu(const QColor &color)
{
    m_seleccio.escriu(color);
    refresca();
    Q_EMIT triat(color);
}

void SelectorColor::construeixPopover()
{
    m_popover = new QFrame(this, Qt::Popup);
    m_popover->setFrameShape(QFrame::StyledPanel);
    m_popover->setPalette(palette());
    m_popover->setAutoFillBackground(true);
    m_popover->installEventFilter(this);
    auto *columna = new QVBoxLayout(m_popover);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(10);

    auto *graella = new QGridLayout;
    graella->setSpacing(4);
    const QStringList &codis = presets();
    for (int i = 0; i < codis.size(); ++i) {
        auto *m = new MostraColor(QSize(22, 22), 3, m_popover);
        m->setColor(colorHex(codis.at(i)).value_or(QColor(Qt::transparent)));
        m->setToolTip(codis.at(i));
        m->setAccessibleName(codis.at(i));
        const QString codi = codis.at(i);
        connect(m, &QAbstractButton::clicked, this, [this, codi] {
            if (const auto c = colorHex(codi))
                escriu(*c);
            tanca();
        });
        graella->addWidget(m, i / 10, i % 10);
        m_presets.append(m);
    }
    columna->addLayout(graella);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(6);
    m_preview = new MostraColor(QSize(22, 22), 3, m_popover);
    m_preview->setEnabled(false);
    fila->addWidget(m_preview);
    m_codi = new QLineEdit(m_popover);
    m_codi->setPlaceholderText(::tr("Codi del color"));
    m_codi->setFont(lletra(14, QFont::Normal, DissenyLletra::monospai));
    m_codi->setFixedWidth(110);
    fila->addWidget(m_codi);
    m_aplica = new QPushButton(::tr("Aplica"), m_popover);
    m_aplica->setAutoDefault(false);
    fila->addWidget(m_aplica);
    fila->addStretch(1);
    columna->addLayout(fila);
    connect(m_codi, &QLineEdit::textChanged, this, &SelectorColor::codiEditat);
    connect(m_codi, &QLineEdit::returnPressed, this, &SelectorColor::aplica);
    connect(m_aplica, &QPushButton::clicked, this, &SelectorColor::aplica);

    m_mesColors = new QPushButton(::tr("Més colors…"), m_popover);
    m_mesColors->setFont(lletra(14));
    m_mesColors->setAutoDefault(false);
    columna->addWidget(m_mesColors, 0, Qt::AlignLeft);
    connect(m_mesColors, &QPushButton::clicked, this, [this] {
        // The system picker writes every colour it shows straight through;
        // Cancel gives back the colour from before it opened.
        const QColor abans = m_seleccio.llegeix();
        auto *dialeg = new QColorDialog(abans, this);
        dialeg->setAttribute(Qt::WA_DeleteOnClose);
        dialeg->setWindowTitle(m_titol);
        connect(dialeg, &QColorDialog::currentColorChanged, this, [this](const QColor &c) {
            if (c.isValid())
                escriu(c);
        });
        connect(dialeg, &QDialog::rejected, this, [this, abans] {
            if (m_seleccio.llegeix() != abans)
                escriu(abans);
        });
        // A popup closes when another window takes the focus, and again when
        // the application loses it while the window system hands it back:
        // the popover comes back once the picker is done and the window is
        // active, as it stays on other systems.
        connect(dialeg, &QDialog::finished, this, [this] {
            m_tornaPopover = true;
            if (isActiveWindow() && !obert())
                obre();
        });
        dialeg->open();
    });
}

void SelectorColor::obre()
{
    if (!m_popover)
        construeixPopover();
    m_codi->setText(toHex(m_seleccio.llegeix()));
    actualitzaPopover();
    m_popover->adjustSize();
    // Below the swatch, kept on the screen.
    QPoint on = m_mostra->mapToGlobal(
        QPoint(m_mostra->width() / 2 - m_popover->width() / 2, m_mostra->height() + 4));
    if (const QScreen *pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        on.setX(std::clamp(on.x(), area.left(), std::max(area.left(), area.right() - m_popover->width())));
        on.setY(std::clamp(on.y(), area.top(), std::max(area.top(), area.bottom() - m_popover->height())));
    }
    m_popover->move(on);
    m_popover->show();
    m_codi->setFocus();
}

void SelectorColor::tanca()
{
    m_tornaPopover = false;
    if (m_popover)
        m_popover->hide();
}

void SelectorColor::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && m_tornaPopover && isActiveWindow() && isVisible()) {
        m_tornaPopover = false;
        if (!obert())
            obre();
    }
    QWidget::changeEvent(e);
}

bool SelectorColor::eventFilter(QObject *o, QEvent *e)
{
    // Closed by a click elsewhere while the application keeps the focus: the
    // user is done with it.
    if (o == m_popover && e->type() == QEvent::Hide
        && QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_tornaPopover = false;
    return QWidget::eventFilter(o, e);
}

bool SelectorColor::obert() const
{
    return m_popover && m_popover->isVisible();
}

void SelectorColor::actualitzaPopover()
{
    if (!m_popover)
        return;
    const QString actual = toHex(m_seleccio.llegeix());
    const QStringList &codis = presets();
    for (int i = 0; i < m_presets.size(); ++i)
        m_presets.at(i)->setMarcat(codis.at(i) == actual);
    const std::optional<QString> codi = codiColor(m_codi->text());
    const std::optional<QColor> vista = codi ? colorHex(*codi) : std::nullopt;
    m_preview->setColor(vista.value_or(m_seleccio.llegeix()));
    m_aplica->setEnabled(codi.has_value());
}

void SelectorColor::codiEditat(const QString &text)
{
    // A short text is a code still being typed: "#abc" would otherwise jump
    // to its six-digit form while the user means to go on.
    if (text.trimmed().size() >= 5) {
        if (const auto codi = codiColor(text); codi && *codi != toHex(m_seleccio.llegeix()))
            if (const auto c = colorHex(*codi))
                escriu(*c);
    }
    actualitzaPopover();
}

void SelectorColor::aplica()
{
    const auto codi = codiColor(m_codi->text());
    if (!codi)
        return;
    if (const auto c = colorHex(*codi))
        escriu(*c);
    tanca();
}

#include "moc_SelectorColor.cpp"
