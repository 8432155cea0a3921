/*
 * Shows a floating strip of triggered alerts over the parent widget and remakes it when the alert
 * source reports a change. That signal runs refes, which rebuilds the rows, recolours them, shows
 * the strip if the batch has alerts and hides it otherwise, then places it; a theme change takes
 * the same path. An event filter on the parent repeats just the placement on resize. Clicks go
 * outward: a row passes its symbol to the callback, and the close button calls the alert source
 * directly.
 */
#include "Ordres/BanerDisparades.h"

#include "Fonaments/Idioma.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor tinta(const TemaAplicada &t)
{
    return QColor(t.fonsClar ? "#1f2430" : "#d6dae2");
}

} // namespace

BanerDisparades::BanerDisparades(AvisosDisparats *avisos, const TemaAplicada &tema,
    std::function<void(const QString &)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_avisos(avisos)
    , m_tema(tema)
    , m_onSelect(std::move(onSelect))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 7, 10, 7);
    h->setSpacing(10);
    auto *campana = new QLabel(QStringLiteral("\U0001F514"), this);
    h->addWidget(campana, 0, Qt::AlignTop);
    m_files = new QVBoxLayout;
    m_files->setSpacing(3);
    h->addLayout(m_files, 1);
    m_amaga = new QToolButton(this);
    m_amaga->setText(QStringLiteral("\u2715"));
    m_amaga->setAutoRaise(true);
    m_amaga->setFixedSize(16, 16);
    m_amaga->setToolTip(::tr("Amaga"));
    m_amaga->setAccessibleName(::tr("Amaga"));
    h->addWidget(m_amaga, 0, Qt::AlignTop);
    connect(m_amaga, &QToolButton::clicked, m_avisos, &AvisosDisparats::amaga);
    connect(m_avisos, &AvisosDisparats::disparadesCanviades, this, &BanerDisparades::refes);
    auto *ombra = new QGraphicsDropShadowEffect(this);
    ombra->setColor(QColor(0, 0, 0, int(0.35 * 255)));
    ombra->setBlurRadius(16);
    ombra->setOffset(0, 0);
    setGraphicsEffect(ombra);
    if (parent)
        parent->installEventFilter(this);
    refes();
}

void BanerDisparades::setTema(const TemaAplicada &t)
{
    m_tema = t;
    refes();
}

void BanerDisparades::refes()
{
    // takeAt only detaches the item. The old button still belongs to the banner and would stay on
    // screen beneath the new rows, so both are deleted here.
    while (QLayoutItem *i = m_files->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    const QColor ink = tinta(m_tema);
    for (const AvisPreu &a : m_avisos->disparades()) {
        const QString text = (a.esAmunt() ? QStringLiteral("\u25B2 ") : QStringLiteral("\u25BC "))
            + AvisosDisparats::textDisparada(a);
        // The user's note is plain text: a "&" in it is shown, never taken
        // for a shortcut mark.
        auto *b = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        // Keeps the text before "&" was doubled: for "A&B" the button holds "A&&B" and this name
        // stays "A&B". files() reads it back.
        b->setAccessibleName(text);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(
            QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; color: %1; }")
                .arg(ink.name()));
        const QString simbol = a.simbol;
        connect(b, &QPushButton::clicked, this, [this, simbol] {
            if (m_onSelect)
                m_onSelect(simbol);
        });
        m_files->addWidget(b);
    }
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::ButtonText, ink);
    setPalette(p);
    setVisible(!m_avisos->disparades().isEmpty());
    // Must follow the row changes, because the size hint depends on them.
    recol·loca();
    update();
}

QStringList BanerDisparades::files() const
{
    QStringList r;
    for (int i = 0; i < m_files->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_files->itemAt(i)->widget()))
            r << b->accessibleName();
    return r;
}

void BanerDisparades::recol·loca()
{
    if (!parentWidget())
        return;
    adjustSize();
    // Leaves 10 px free on each side when space is short: with a hint of 500, a parent 800 wide
    // gives 500 at x = 150, and one 300 wide gives 280 at x = 10.
    const int ample = std::min(sizeHint().width(), std::max(0, parentWidget()->width() - 20));
    resize(ample, sizeHint().height());
    move((parentWidget()->width() - ample) / 2, 40);
    raise();
}

bool BanerDisparades::eventFilter(QObject *o, QEvent *e)
{
    // A hidden banner is skipped, since refes places it again when a batch arrives.
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible())
        recol·loca();
    return false;
}

void BanerDisparades::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fons;
    if (m_tema.fonsClar) {
        const QColor b = m_tema.fons;
        fons = QColor::fromRgbF(b.redF() * 0.9f, b.greenF() * 0.9f, b.blueF() * 0.9f);
    } else {
        fons = QColor("#131722");
    }
    QPainterPath cami;
    // The half-pixel inset puts the 1 px outline on whole pixels; otherwise antialiasing would
    // spread it over two.
    cami.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(cami, fons);
    p.setPen(QPen(QColor(m_tema.fonsClar ? "#dcdfe6" : "#262c38"), 1));
    p.drawPath(cami);
}

#include "moc_BanerDisparades.cpp"
