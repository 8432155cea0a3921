#include "Temes/ThemePickerView.h"

#include "Fonaments/Idioma.h"
#include "Kit/BotoBarra.h"
#include "Kit/Entorn.h"
#include "Kit/PaletaWidgets.h"
#include "Temes/EdicioTema.h"
#include "Temes/PecesTema.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int amplePopover = 340, altPopover = 420, margePopover = 12, ampleMinimCel = 90, separacioCel = 8;

// The applied theme's up and down colours as two bars in a small box.
class MiniMostra : public QWidget {
public:
    explicit MiniMostra(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(26, 17);
    }
    void setTema(const TemaAplicada &tema)
    {
        m_tema = tema;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ColorsCrom::vora(m_tema.fonsClar), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        const double x0 = width() / 2.0 - (4 + 2 + 4) / 2.0, y0 = height() / 2.0 - 11 / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(m_tema.puja);
        p.drawRoundedRect(QRectF(x0, y0, 4, 11), 1, 1);
        p.setBrush(m_tema.baixa);
        p.drawRoundedRect(QRectF(x0 + 6, y0, 4, 11), 1, 1);
    }

private:
    TemaAplicada m_tema;
};

// The pencil over an own theme's swatch.
class BotoLlapis : public QToolButton {
public:
    BotoLlapis(const CromTema &crom, QWidget *parent)
        : QToolButton(parent)
        , m_crom(crom)
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(::tr("Edita"));
        setToolTip(::tr("Edita"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_crom.linia, 1));
        p.setBrush(m_crom.fons);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(m_crom.tinta);
        p.setFont(lletra(11, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("✎"));
    }

private:
    CromTema m_crom;
};

// The new-theme tile: a dashed box with a plus, and "Nou tema…".
class RajolaNou : public QAbstractButton {
public:
    RajolaNou(const CromTema &crom, QWidget *parent)
        : QAbstractButton(parent)
        , m_crom(crom)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(::tr("Nou tema…"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {90, 24 + 4 + 18}; }
    QSize minimumSizeHint() const override { return {60, 24 + 4 + 18}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caixa(0.5, 0.5, width() - 1, 24 - 1);
        QPen vora(m_crom.linia, 1);
        vora.setDashPattern({3, 3});
        p.setPen(vora);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(caixa, 4, 4);
        p.setPen(m_crom.tenue);
        p.setFont(lletra(14));
        p.drawText(caixa, Qt::AlignCenter, QStringLiteral("+"));
        p.setPen(m_crom.tinta);
        p.setFont(lletra(13));
        const QRect nom(0, 28, width(), height() - 28);
        p.drawText(nom, Qt::AlignHCenter | Qt::AlignTop,
            p.fontMetrics().elidedText(::tr("Nou tema…"), Qt::ElideRight, width()));
    }

private:
    CromTema m_crom;
};

} // namespace

MostraTema::MostraTema(QString nom, QString fons, QString puja, QString baixa, QColor tinta, QWidget *parent)
    : QAbstractButton(parent)
    , m_fons(std::move(fons))
    , m_puja(std::move(puja))
    , m_baixa(std::move(baixa))
    , m_tinta(std::move(tinta))
{
    setText(nom);
    setAccessibleName(nom);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MostraTema::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tira(0, 0, width(), 24);
    QPainterPath forma;
    forma.addRoundedRect(tira, 4, 4);
    p.setClipPath(forma);
    p.fillRect(tira, colorHex(m_fons).value_or(QColor(Qt::black)));
    p.fillRect(QRectF(0, 0, width() / 2.0, 24), colorHex(m_puja).value_or(QColor(Qt::gray)));
    p.fillRect(
        QRectF(width() / 2.0, 0, width() - width() / 2.0, 24), colorHex(m_baixa).value_or(QColor(Qt::gray)));
    p.setClipping(false);
    p.setPen(m_tinta);
    p.setFont(lletra(13));
    const QRect nom(0, 28, width(), height() - 28);
    p.drawText(
        nom, Qt::AlignHCenter | Qt::AlignTop, p.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

ThemePickerView::ThemePickerView(
    OnSelect onSelect, OnDesa onDesa, OnEsborra onEsborra, bool botoPropi, QWidget *parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
    , m_onDesa(std::move(onDesa))
    , m_onEsborra(std::move(onEsborra))
{
    auto *capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    if (botoPropi) {
        auto *etiqueta = new QWidget;
        auto *fila = new QHBoxLayout(etiqueta);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(6);
        auto *mini = new MiniMostra(etiqueta);
        m_miniMostra = mini;
        fila->addWidget(mini);
        auto *text = new QLabel(::tr("Temes"), etiqueta);
        text->setFont(lletra(13));
        fila->addWidget(text);
        m_boto = new BotoBarra(
            m_tema, false, false, ::tr("Temes"), [this] { setObert(true); }, etiqueta, this);
        capa->addWidget(m_boto);
    } else {
        // An invisible anchor for the popover.
        setFixedSize(0, 0);
    }
    actualitzaBoto();
}

void ThemePickerView::setDades(QMap<QString, Tema> temes, QMap<QString, TemaColors> propis, TemaAplicada tema,
    QList<PaletaTema> paletes, std::optional<TemaColors> actuals)
{
    m_temes = std::move(temes);
    m_propis = std::move(propis);
    m_tema = std::move(tema);
    m_paletes = std::move(paletes);
    m_actuals = std::move(actuals);
    actualitzaBoto();
    if (m_popover)
        ompleFulla();
}

void ThemePickerView::actualitzaBoto()
{
    if (!m_boto)
        return;
    m_boto->setTema(m_tema);
    static_cast<MiniMostra *>(m_miniMostra)->setTema(m_tema);
}

bool ThemePickerView::obert() const
{
    return m_popover && m_popover->isVisible();
}

void ThemePickerView::setObert(bool obrir)
{
    if (obrir == obert())
        return;
    if (!obrir) {
        m_popover->hide(); // the event filter reports the change
        return;
    }
    if (!m_popover)
        construeixPopover();
    ompleFulla();
    QWidget *ancora = m_boto ? static_cast<QWidget *>(m_boto) : this;
    QPoint on = ancora->mapToGlobal(QPoint(ancora->width() / 2 - amplePopover / 2, ancora->height() + 4));
    if (const QScreen *pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        on.setX(std::clamp(on.x(), area.left(), std::max(area.left(), area.right() - amplePopover)));
        on.setY(std::clamp(on.y(), area.top(), std::max(area.top(), area.bottom() - altPopover)));
    }
    m_popover->move(on);
    m_popover->show();
    Q_EMIT obertCanviat(true);
}

bool ThemePickerView::eventFilter(QObject *objecte, QEvent *event)
{
    // The platform closes the popover on a click outside it.
    if (objecte == m_popover && event->type() == QEvent::Hide)
        Q_EMIT obertCanviat(false);
    return QWidget::eventFilter(objecte, event);
}

void ThemePickerView::construeixPopover()
{
    m_popover = new QFrame(this, Qt::Popup);
    m_popover->setFixedSize(amplePopover, altPopover);
    m_popover->installEventFilter(this);
    auto *capa = new QVBoxLayout(m_popover);
    capa->setContentsMargins(0, 0, 0, 0);
    m_fulla = new QScrollArea(m_popover);
    m_fulla->setFrameShape(QFrame::NoFrame);
    m_fulla->setWidgetResizable(true);
    m_fulla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fulla->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    capa->addWidget(m_fulla);
}

QList<MostraTema *> ThemePickerView::mostres() const
{
    return m_contingut ? m_contingut->findChildren<MostraTema *>() : QList<MostraTema *>{};
}

QList<QToolButton *> ThemePickerView::llapis() const
{
    return m_contingut ? m_contingut->findChildren<QToolButton *>() : QList<QToolButton *>{};
}

void ThemePickerView::ompleFulla()
{
    const CromTema crom(m_tema);
    Paleta colors = crom.paleta(m_tema.fonsClar);
    aplicaPaleta(m_popover, colors);
    m_popover->setAutoFillBackground(true);

    m_contingut = new QWidget;
    m_capcalera = nullptr;
    m_rajolaNou = nullptr;
    auto *columna = new QVBoxLayout(m_contingut);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    const int ampleUtil = amplePopover - 2 * margePopover - m_fulla->verticalScrollBar()->sizeHint().width();
    const int n = std::max(1, (ampleUtil + separacioCel) / (ampleMinimCel + separacioCel));
    const auto novaGraella = [&](int margeBaix) {
        auto *g = new QGridLayout;
        g->setContentsMargins(margePopover, margePopover, margePopover, margeBaix);
        g->setHorizontalSpacing(separacioCel);
        g->setVerticalSpacing(8);
        for (int c = 0; c < n; ++c)
            g->setColumnStretch(c, 1);
        columna->addLayout(g);
        return g;
    };

    QGridLayout *primera = novaGraella(margePopover);
    int i = 0;
    for (const auto &[clau, tema] : EdicioTemes::temesOrdenats(m_temes)) {
        auto *m = new MostraTema(
            ::tr(tema.nom), tema.colors.fons, tema.colors.puja, tema.colors.baixa, crom.tinta, m_contingut);
        connect(m, &QAbstractButton::clicked, this, [this, clau = clau] { tria(clau, std::nullopt); });
        primera->addWidget(m, i / n, i % n);
        ++i;
    }
    const auto propis = EdicioTemes::propisOrdenats(m_propis);
    if (!m_onDesa) {
        for (const auto &[nom, colors] : propis) {
            auto *m = new MostraTema(nom, colors.fons, colors.puja, colors.baixa, crom.tinta, m_contingut);
            connect(m, &QAbstractButton::clicked, this,
                [this, nom = nom, colors = colors] { tria(nom, colors); });
            primera->addWidget(m, i / n, i % n);
            ++i;
        }
    } else {
        m_capcalera = new QLabel(::tr("Els teus").toUpper(), m_contingut);
        m_capcalera->setFont(lletra(13, QFont::DemiBold));
        QPalette p = m_capcalera->palette();
        p.setColor(QPalette::WindowText, crom.tenue);
        m_capcalera->setPalette(p);
        m_capcalera->setContentsMargins(margePopover, 0, margePopover, 0);
        columna->addWidget(m_capcalera);
        QGridLayout *segona = novaGraella(margePopover);
        int j = 0;
        for (const auto &[nom, colors] : propis) {
            segona->addWidget(propi(nom, colors, m_contingut), j / n, j % n);
            ++j;
        }
        auto *nou = new RajolaNou(crom, m_contingut);
        connect(nou, &QAbstractButton::clicked, this, &ThemePickerView::creaNou);
        m_rajolaNou = nou;
        segona->addWidget(nou, j / n, j % n, Qt::AlignTop);
    }
    columna->addStretch(1);
    m_fulla->setWidget(m_contingut); // drops the previous content
    m_fulla->viewport()->setAutoFillBackground(false);
    m_contingut->setAutoFillBackground(false);
}

QWidget *ThemePickerView::propi(const QString &nom, const TemaColors &colors, QWidget *pare)
{
    const CromTema crom(m_tema);
    auto *caixa = new QWidget(pare);
    auto *capa = new QVBoxLayout(caixa);
    // Room above and to the right for the pencil, which sticks out of the swatch.
    capa->setContentsMargins(0, 6, 4, 0);
    auto *m = new MostraTema(nom, colors.fons, colors.puja, colors.baixa, crom.tinta, caixa);
    capa->addWidget(m);
    connect(m, &QAbstractButton::clicked, this, [this, nom, colors] { tria(nom, colors); });

    auto *llapis = new BotoLlapis(crom, caixa);
    const auto editaAquest = [this, nom, colors] { edita(EdicioTema{QUuid::createUuid(), nom, colors}); };
    connect(llapis, &QToolButton::clicked, this, editaAquest);

    auto *menu = new QMenu(caixa);
    connect(menu->addAction(::tr("Edita")), &QAction::triggered, this, editaAquest);
    connect(menu->addAction(::tr("Esborra")), &QAction::triggered, this, [this, nom] {
        if (m_onEsborra)
            m_onEsborra(nom);
    });
    m->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m, &QWidget::customContextMenuRequested, menu,
        [m, menu](const QPoint &pos) { menu->popup(m->mapToGlobal(pos)); });

    // The pencil sits on the swatch's top-right corner, 4 right and 6 up.
    struct Posa : QObject {
        QWidget *mostra;
        QWidget *llapis;
        Posa(QWidget *pare, QWidget *m, QWidget *l)
            : QObject(pare)
            , mostra(m)
            , llapis(l)
        {
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Show
                || e->type() == QEvent::LayoutRequest) {
                llapis->move(
                    mostra->geometry().right() + 1 + 4 - llapis->width(), mostra->geometry().top() - 6);
                llapis->raise();
            }
            return false;
        }
    };
    caixa->installEventFilter(new Posa(caixa, m, llapis));
    return caixa;
}

void ThemePickerView::tria(const QString &clau, const std::optional<TemaColors> &colors)
{
    if (m_onSelect)
        m_onSelect(clau, colors);
    setObert(false);
}

void ThemePickerView::creaNou()
{
    edita(EdicioTema{
        QUuid::createUuid(), QString(), EdicioTemes::colorsNouTema(m_actuals, m_propis, m_paletes)});
}

void ThemePickerView::edita(EdicioTema edicio)
{
    if (!m_onDesa)
        return;
    setObert(false);
    QTimer::singleShot(m_retardEditor, this, [this, edicio = std::move(edicio)] {
        if (m_editor)
            m_editor->close();
        const OnDesa desa = m_onDesa;
        const OnEsborra esborra = m_onEsborra;
        m_editor = new EditorTemaView(
            edicio, m_paletes, m_tema, m_propis.keys(),
            [desa](QString nom, QString abans, TemaColors colors) { return desa(nom, abans, colors); },
            [esborra](QString nom) {
                if (esborra)
                    esborra(nom);
            },
            window());
        m_editor->setAttribute(Qt::WA_DeleteOnClose);
        m_editor->setWindowModality(Qt::WindowModal);
        m_editor->open();
    });
}

#include "moc_ThemePickerView.cpp"
