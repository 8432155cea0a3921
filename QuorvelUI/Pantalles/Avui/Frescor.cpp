/*
 * Paints the state dot of a data source and builds the folding panel that lists each source with
 * the age of its data. The table and the stand-alone dot take their colours from the same static
 * function, so they agree on every state. The panel keeps its own copy of the sources, and the
 * table's callbacks read that copy by row; setFonts replaces the copy and the row count together.
 */
#include "Pantalles/Avui/Frescor.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"
#include "Kit/GrupPlegable.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PuntFrescor::PuntFrescor(const Entorn *entorn, const QString &estat, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_estat(estat)
{
    // The same 7 × 7 is written in sizeHint and in the ellipse of paintEvent; change the three
    // together, or the dot is cut or off centre.
    setFixedSize(7, 7);
}

QColor PuntFrescor::color(const QString &estat)
{
    if (estat == QLatin1String("fresc"))
        return Color::puja();
    if (estat == QLatin1String("vell"))
        return EstilKit::groc();
    if (estat == QLatin1String("ranci"))
        return Color::baixa();
    return EstilKit::gris();
}

void PuntFrescor::setEstat(const QString &estat)
{
    if (estat == m_estat)
        return;
    m_estat = estat;
    update();
}

void PuntFrescor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color(m_estat));
    p.drawEllipse(QRectF(0, 0, 7, 7));
}

QPushButton *botoEnllacAvui(const QString &text, double punts, const Entorn *entorn, QWidget *parent)
{
    auto *b = new QPushButton(EstilKit::textLiteral(text), parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(entorn, punts));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                         .arg(EstilKit::accent().name()));
    // Keeps Return in a dialog from pressing the link as if it were a default button.
    b->setAutoDefault(false);
    return b;
}

Frescor::Frescor(
    const Entorn *entorn, const QList<FontFrescor> &fonts, NavegacioClosa *navegacio, QWidget *parent)
    : WidgetKit(entorn, parent)
{
    auto *contingut = new QWidget(this);
    auto *c = new QVBoxLayout(contingut);
    c->setContentsMargins(0, 4, 0, 0);
    c->setSpacing(6);
    m_taula = new TaulaSimple(entorn, contingut);
    m_taula->setColumnes({Columna{QString(), std::nullopt, Alineacio::inici, false, std::nullopt},
        Columna{QString(), 100.0, Alineacio::inici, true, std::nullopt}});
    m_taula->setPadVertical(5);
    m_taula->setAlCompletAlContingut(true);
    c->addWidget(m_taula);
    m_enllac = botoEnllacAvui(::tr("Condicions d'ús i fonts de dades"), 13, entorn, contingut);
    // The click may come after the navigation object is gone; the QPointer is then null and the
    // click does nothing.
    QPointer<NavegacioClosa> nav(navegacio);
    connect(m_enllac, &QPushButton::clicked, this, [nav] {
        if (nav)
            nav->setRutaWeb(QStringLiteral("condiciones"));
    });
    c->addWidget(m_enllac, 0, Qt::AlignLeft);
    m_grup = new GrupPlegable(entorn, ::tr("Quan s'ha actualitzat"), contingut, false, 4, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_grup);
    // Comes last because setFonts writes to m_taula, which has to exist by then.
    setFonts(fonts);
}

void Frescor::setFonts(const QList<FontFrescor> &fonts)
{
    // Stored before the callbacks are set, since they capture this and index m_fonts instead of
    // holding a copy. A row number must stay below m_fonts.size().
    m_fonts = fonts;
    m_taula->setValor([this](qsizetype f, int col) {
        const FontFrescor &x = m_fonts.at(f);
        return col == 0 ? ValorOrdre::t(x.nom) : ValorOrdre::t(x.edat);
    });
    m_taula->setFiles(m_fonts.size(), [this](qsizetype f, int col) {
        const FontFrescor &x = m_fonts.at(f);
        Cela c;
        if (col == 0) {
            c.text = x.nom;
        } else {
            // The state dot before the age: a round chip of the state's colour.
            c.xips
                = {XipCela{QStringLiteral("●"), PuntFrescor::color(x.estat), x.estat, true, QFont::Normal}};
            c.text = x.edat;
        }
        return c;
    });
}

#include "moc_Frescor.cpp"
