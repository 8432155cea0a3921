// The indicator legends of the canvas: child rows over the price pane (the
// instances drawn over the price and every hidden one), over the volume
// pane and over each own pane. The rows are rebuilt only when what they
// show besides their value changes; the cursor moves only the values.

#include "Grafic/DrawingCanvasView.h"

#include "Fonaments/Formatadors.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/EdicioIndicador.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Kit/Paleta.h"
#include "Scripts/LlegendaIndicador.h"

#include <QJsonDocument>

namespace {

PaletaIndicadors paletaDe(const TemaLlenc &t)
{
    return paletaIndicadors(t.fonsClar, t.fonsHex, t.pujaHex, t.baixaHex, t.textHex);
}

// Null when no instance has the id. The pointer goes into `llista` and holds only while that list
// is unchanged, so refesLlegendes copies the instance at once.
const Indicador *perId(const QList<Indicador> &llista, const QString &id)
{
    for (const Indicador &i : llista)
        if (i.id == id)
            return &i;
    return nullptr;
}

// The dot's colour: the first line's, or the theme's faint ink when the
// definition has no line (yet).
QColor colorLlegenda(const Indicador &ind, const TemaLlenc &tema)
{
    QColor c;
    const auto def = definicio(ind.clau);
    if (def && !def->linies.isEmpty())
        c = QColor(colorLinia(ind, def->linies.constFirst(), paletaDe(tema)));
    // Also catches a line colour whose text QColor can't read.
    if (!c.isValid())
        c = ColorsCrom::tenue(tema.fonsClar);
    return c;
}

} // namespace

void DrawingCanvasView::setCalculats(const IndicadorsCalculats &c)
{
    // Callers needn't know whether the rows must be rebuilt: refesLlegendes compares and, if only
    // values differ, updates those in place.
    m_calculats = c;
    refesLlegendes();
}

void DrawingCanvasView::setResultatsScripts(const QMap<QString, ResultatPine> &r)
{
    m_resultatsScripts = r;
    refesLlegendes();
}

QList<LlegendaIndicador *> DrawingCanvasView::llegendes() const
{
    QList<LlegendaIndicador *> r;
    for (const auto &l : m_llegendesPreu)
        if (l)
            r << l;
    if (m_llegendaVolum)
        r << m_llegendaVolum;
    for (const auto &l : m_llegendesPanells)
        if (l)
            r << l;
    return r;
}

std::optional<QString> DrawingCanvasView::indicadorSotaPunt(QPointF punt, const ChartTransform &t) const
{
    if (m_amagaIndicadors)
        return std::nullopt;
    // Only visible instances whose definition draws over the price can be hit; hidden ones,
    // unknown ones and those with a pane of their own are left out.
    QList<Indicador> sobre;
    for (const Indicador &i : m_opcions.indicadors) {
        if (i.amagat)
            continue;
        const auto d = definicio(i.clau);
        if (d && d->sobrePreu)
            sobre << i;
    }
    return m_calculats.indicadorSota(punt, sobre, t);
}

// Builds one row as a child of the canvas. Its actions only emit signals with the edited list or
// the id; m_opcions itself isn't changed here.
LlegendaIndicador *DrawingCanvasView::novaLlegenda(const Indicador &ind, std::optional<QString> valor)
{
    LlegendaIndicador::Dades d;
    d.indicador = ind;
    d.fonsClar = m_tema.fonsClar;
    d.color = colorLlegenda(ind, m_tema);
    const auto res = m_resultatsScripts.constFind(ind.id);
    if (const auto e = EdicioIndicador::textEstrategia(res == m_resultatsScripts.cend() ? nullptr : &*res)) {
        // A strategy shows its result in place of any value, hidden too.
        d.valor = e;
        d.teInforme = true;
    } else {
        d.valor = std::move(valor);
    }
    if (const auto f = m_calculats.fonts.constFind(ind.id); f != m_calculats.fonts.cend())
        d.fonts = f->join(QStringLiteral(" + "));
    if (const auto a = m_calculats.avisos.constFind(ind.id); a != m_calculats.avisos.cend())
        d.avis = *a;
    if (const auto e = m_calculats.errors.constFind(ind.id); e != m_calculats.errors.cend())
        d.ajudaAvis = *e;

    auto *l = new LlegendaIndicador(std::move(d), this);
    // The actions hold the id, not the instance, and look it up in m_opcions when clicked, so they
    // work on the list as it is then and not as it was when the row was made.
    const QString id = ind.id;
    l->onAmaga = [this, id] {
        Q_EMIT indicadorsEditats(EdicioIndicador::ambAmagatInvertit(m_opcions.indicadors, id));
    };
    l->onTreu = [this, id] { Q_EMIT indicadorsEditats(EdicioIndicador::senseId(m_opcions.indicadors, id)); };
    l->onAjusta = [this, id] { Q_EMIT ajustaIndicador(id); };
    // Only a row that shows a strategy's result gets the report action.
    if (l->dades().teInforme)
        l->onInforme = [this, id] { Q_EMIT informeDemanat(id); };
    // A child created after its parent is on screen stays hidden until it is shown explicitly.
    l->show();
    return l;
}

void DrawingCanvasView::refesLlegendes()
{
    // Everything the rows show except their values.
    QList<Indicador> preu = EdicioIndicador::llegendesPreu(m_opcions.indicadors, m_amagaIndicadors);
    std::optional<Indicador> volum;
    QList<Indicador> propis;
    // With the indicators hidden as a whole, the volume and own-pane rows are left out; only what
    // llegendesPreu returns for that mode remains.
    if (!m_amagaIndicadors) {
        for (const Indicador &i : m_opcions.indicadors)
            if (i.clau == QLatin1String("volum") && !i.amagat) {
                volum = i;
                break;
            }
        // The order comes from m_indicadors and not from the options, because colocaLlegendes
        // matches rows and pane heights by position.
        for (const IndicadorLlenc &e : m_indicadors)
            if (!e.sobrePreu)
                if (const Indicador *i = perId(m_opcions.indicadors, e.id))
                    propis << *i;
    }
    // Starts the fingerprint with the theme, since the rows' colours depend on it. Control
    // characters separate the pieces, so that "ab" + "c" and "a" + "bc" don't come out equal.
    QStringList parts{m_tema.fonsClar ? QStringLiteral("c") : QStringLiteral("f"), m_tema.fonsHex,
        m_tema.pujaHex, m_tema.baixaHex, m_tema.textHex};
    // The letter for the place is part of the fingerprint, so an instance that moves between panes
    // forces a rebuild even if nothing else in it changed. Values are left out on purpose: with
    // them, each cursor move would rebuild the rows.
    const auto afegeix = [&](const QString &lloc, const Indicador &i) {
        const auto res = m_resultatsScripts.constFind(i.id);
        parts << lloc << QString::fromUtf8(QJsonDocument(i.json()).toJson(QJsonDocument::Compact))
              << m_calculats.fonts.value(i.id).join(QLatin1Char('\x1f')) << m_calculats.avisos.value(i.id)
              << m_calculats.errors.value(i.id)
              << EdicioIndicador::textEstrategia(res == m_resultatsScripts.cend() ? nullptr : &*res)
                     .value_or(QString())
              << (definicio(i.clau) ? QStringLiteral("d") : QStringLiteral("-"))
              // A script's title and colour live in its definition, not in
              // the instance: an edit of the script changes only these.
              << etiquetaIndicador(i) << colorLlegenda(i, m_tema).name(QColor::HexArgb);
    };
    for (const Indicador &i : preu)
        afegeix(QStringLiteral("p"), i);
    if (volum)
        afegeix(QStringLiteral("v"), *volum);
    for (const Indicador &i : propis)
        afegeix(QStringLiteral("o"), i);
    const QString empremta = parts.join(QLatin1Char('\x1e'));
    // Same fingerprint, same rows: they are kept and only their values refreshed, which also
    // spares a button being clicked.
    if (empremta == m_empremtaLlegendes) {
        actualitzaValorsLlegendes();
        return;
    }
    m_empremtaLlegendes = empremta;

    // The old rows go later: the click that changed the list may be one
    // of their own buttons.
    for (LlegendaIndicador *l : llegendes()) {
        // deleteLater acts only once control is back in the event loop, so without hiding them the
        // old rows would be seen together with the new ones.
        l->hide();
        l->deleteLater();
    }
    m_llegendesPreu.clear();
    m_llegendesPanells.clear();
    m_llegendaVolum = nullptr;
    // The candle under the cursor sets the moment whose values are shown; without one,
    // valorLlegenda is asked with no time.
    const std::optional<qint64> temps
        = m_cursorEspelma ? std::optional<qint64>(m_cursorEspelma->time) : std::nullopt;
    for (const Indicador &i : preu)
        m_llegendesPreu << novaLlegenda(
            i, i.amagat ? std::nullopt : EdicioIndicador::valorLlegenda(i, m_calculats, temps));
    // Starts without a value, which posaValorVolum supplies later.
    if (volum)
        m_llegendaVolum = novaLlegenda(*volum, std::nullopt);
    for (const Indicador &i : propis)
        m_llegendesPanells << novaLlegenda(i, EdicioIndicador::valorLlegenda(i, m_calculats, temps));
    colocaLlegendes();
    update();
}

void DrawingCanvasView::actualitzaValorsLlegendes()
{
    const std::optional<qint64> temps
        = m_cursorEspelma ? std::optional<qint64>(m_cursorEspelma->time) : std::nullopt;
    const auto posa = [&](LlegendaIndicador *l) {
        // A strategy's row shows its result, which a plain value would overwrite, and a hidden
        // indicator's row shows no value.
        if (!l || l->dades().teInforme || l->dades().indicador.amagat)
            return;
        l->setValor(EdicioIndicador::valorLlegenda(l->dades().indicador, m_calculats, temps));
    };
    for (const auto &l : std::as_const(m_llegendesPreu))
        posa(l);
    for (const auto &l : std::as_const(m_llegendesPanells))
        posa(l);
    // The volume row takes its value from the next painted frame.
}

void DrawingCanvasView::posaValorVolum(const std::optional<QString> &valor)
{
    // Setting only a changed value spares the row needless work when the same text comes again.
    if (m_llegendaVolum && !m_llegendaVolum->dades().teInforme && m_llegendaVolum->dades().valor != valor)
        m_llegendaVolum->setValor(valor);
}

void DrawingCanvasView::setIniciLlegendes(int y)
{
    if (m_iniciLlegendes == y)
        return;
    m_iniciLlegendes = y;
    colocaLlegendes();
}

// Price rows stack from m_iniciLlegendes with one pixel between them: starting at 30, rows 18 high
// land at 30, 49 and 68. The others sit 2 pixels below the top of their pane: with a price pane of
// 300 and a volume pane of 80, the volume row is at 302 and the first own pane's at 382.
void DrawingCanvasView::colocaLlegendes()
{
    const Panells p = alcades();
    int y = m_iniciLlegendes;
    for (const auto &l : std::as_const(m_llegendesPreu)) {
        if (!l)
            continue;
        // The height is needed for the next row's place, so the size is settled before moving on.
        l->adjustSize();
        l->move(5, y);
        y += l->height() + 1;
    }
    double yPanell = p.preu;
    if (m_llegendaVolum) {
        m_llegendaVolum->adjustSize();
        m_llegendaVolum->move(5, int(yPanell) + 2);
        // A volume pane of no height has no room for its row, and it adds nothing to the offset of
        // the panes below.
        m_llegendaVolum->setVisible(p.volum > 0);
    }
    yPanell += p.volum;
    for (qsizetype k = 0; k < m_llegendesPanells.size(); ++k) {
        LlegendaIndicador *l = m_llegendesPanells.at(k);
        if (!l)
            continue;
        l->adjustSize();
        l->move(5, int(yPanell) + 2);
        // A row without a matching pane height is hidden; value(k) gives 0 past the end of the
        // list, so the sum stays valid.
        l->setVisible(k < p.propis.size());
        yPanell += p.propis.value(k);
    }
}
