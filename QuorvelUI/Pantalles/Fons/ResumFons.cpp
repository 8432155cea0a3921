// The fund sheet's summary tab (value chart with its ranges, data rows and
// cards, the true cost of the fund) and its holdings tab.

#include "BlocsFitxa/BlocCnmv.h"
#include "BlocsFitxa/VsReferenciaTaula.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/Grafics.h"
#include "Kit/SelectorSegmentat.h"
#include "Pantalles/Fons/FonsFitxaView.h"
#include "Pantalles/Fons/PecesFonsFitxa.h"
#include "Pantalles/Fons/PestanyesFons.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An absent value goes straight to formataPct, so the callers below need no test of their own
// before showing a figure.
QString pct(std::optional<double> x, int decimals)
{
    return formataPct(x, decimals, false, QLocale());
}

// Makes a widget with a margin-free vertical layout and returns the widget, not the layout;
// callers add their content through w->layout(). The spacing is cut to whole pixels.
QWidget *pila(double espai, QWidget *pare = nullptr)
{
    auto *w = new QWidget(pare);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(espai));
    return w;
}

// A table at most `maxim` wide (no limit in the compact layout).
QWidget *limitada(QWidget *w, double maxim, bool compacte)
{
    // The compact layout leaves the maximum width alone, so the table can take the full width of
    // its column.
    if (!compacte)
        w->setMaximumWidth(int(maxim));
    return w;
}

// The weights of a list of slices as horizontal bars against the largest.
class BarresPes : public WidgetKit {
public:
    // Finds the largest finite weight once, since the list never changes after construction;
    // paintEvent scales each bar against it. With no usable weight m_maxim stays empty.
    BarresPes(const Entorn *e, const QList<TrosAnella> &items, QWidget *pare = nullptr)
        : WidgetKit(e, pare)
        , m_items(items)
    {
        setObjectName(QStringLiteral("barresPes"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Absent, NaN and infinite weights are kept out of the maximum: an infinite one would
        // shrink the other bars to nothing, and a NaN in first place would stay there as the
        // scale.
        for (const TrosAnella &t : m_items)
            if (t.valor && std::isfinite(*t.valor))
                m_maxim = m_maxim ? std::max(*m_maxim, *t.valor) : *t.valor;
    }
    // Must follow the same metrics as paintEvent: 6 pixels on top, one text height per row and 7
    // between rows. Three rows of 17 give 6 + 51 + 14 = 71. The vertical policy is fixed, so a
    // shorter hint would cut off the last row. The max with 0 keeps an empty list from subtracting
    // a gap.
    QSize sizeHint() const override
    {
        return QSize(
            420, int(6 + m_items.size() * alcadaFila() + std::max<qsizetype>(0, m_items.size() - 1) * 7));
    }

protected:
    double alcadaFila() const { return QFontMetricsF(lletra(14)).height(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Paleta &pal = paleta();
        // Without a maximum the scale is 1, and a zero or negative maximum is raised to 0.0001, so
        // the division for the bar width below never has a zero divisor.
        const double escala = m_maxim.value_or(1);
        const double g = escala > 0.0001 ? escala : 0.0001;
        const double h = alcadaFila();
        // The columns are laid out from the right: the figure takes 64, the bar 140, with gaps of
        // 10, and the name gets what is left. At a width of 420 the figure starts at 356, the bar
        // at 206 and the name has 196. In a very narrow widget the name's width stops at 0.
        const double ampleValor = 64, ampleBarra = 140;
        double y = 6;
        for (const TrosAnella &t : m_items) {
            const double xValor = width() - ampleValor;
            const double xBarra = xValor - 10 - ampleBarra;
            const QRectF nomR(0, y, std::max(0.0, xBarra - 10), h);
            p.setPen(pal.tinta);
            const QFont fNom = lletra(14);
            p.setFont(fNom);
            const QString nom = QFontMetricsF(fNom).elidedText(t.nom, Qt::ElideRight, nomR.width());
            p.drawText(nomR, Qt::AlignLeft | Qt::AlignVCenter, nom);
            if (t.simbol && !t.simbol->isEmpty()) {
                // The symbol follows the name as drawn, that is, after shortening, with a gap of
                // 6. When the name has used up its space the symbol is dropped rather than painted
                // over the bar.
                const double usat = QFontMetricsF(fNom).horizontalAdvance(nom) + 6;
                if (usat < nomR.width()) {
                    p.setFont(lletra(13, QFont::Normal, DissenyLletra::monospai));
                    p.setPen(pal.tenue);
                    p.drawText(nomR.adjusted(usat, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, *t.simbol);
                }
            }
            const QRectF pista(xBarra, y + (h - 8) / 2, ampleBarra, 8);
            QPainterPath cap;
            cap.addRoundedRect(pista, 4, 4);
            p.fillPath(cap, EstilKit::ambOpacitat(pal.tenue, 0.15));
            // Absent, negative and NaN weights count as 0 here and show just the faint track; the
            // figure at the right is still written from the original value.
            const double f = t.valor && *t.valor > 0 ? *t.valor : 0;
            // With a largest weight of 8, a weight of 8 fills the 140 pixels and a weight of 2
            // gets 35. The min also stops an infinite weight, which the maximum ignores, at the
            // end of the track.
            const double w = std::min(ampleBarra, ampleBarra * f / g);
            if (w > 0) {
                QPainterPath ple;
                // The horizontal radius is at most half the bar's width, so a bar 5 pixels wide is
                // rounded by 2.5 instead of 4.
                ple.addRoundedRect(QRectF(xBarra, pista.top(), w, 8), std::min(4.0, w / 2), 4);
                p.fillPath(ple, EstilKit::accent());
            }
            p.setPen(pal.tinta);
            p.setFont(lletra(13));
            p.drawText(QRectF(xValor, y, ampleValor, h), Qt::AlignRight | Qt::AlignVCenter, pct(t.valor, 1));
            y += h + 7;
        }
    }

private:
    QList<TrosAnella> m_items;
    std::optional<double> m_maxim;
};

// Puts the cost figures in a small table and, under it, a hint with the assumptions they rest on:
// the capital and the yearly return before fees. Both parts read the same CostFons, so the amounts
// and the explanation stay in step.
QWidget *costDeVeritat(const Entorn *e, const CostFons &c, const std::optional<DadesCnmv> &cnmv)
{
    auto *w = pila(6);
    w->setObjectName(QStringLiteral("costDeVeritat"));
    QList<FilaMini> files;
    files.append({::tr("Cada any, per cada %@ €", formataFix(c.capital, 0)),
        QStringLiteral("≈ ") + formataFix(c.any, 0) + QStringLiteral(" €"), {}, {}});
    files.append({::tr("Menys al cap de %@ anys que sense comissions", QString::number(c.anys)),
        QStringLiteral("≈ ") + formataFix(c.menys, 0) + QStringLiteral(" €"), {}, {}});
    // The comparison needs both the CNMV data and its category cost; lacking either, the table has
    // just the two rows in euros.
    if (cnmv && cnmv->costCategoria)
        files.append({::tr("Més barat que") + QStringLiteral(" · ")
                + FonsFitxa::textClasses(cnmv->costCategoria->n, cnmv->vocacio),
            pct(double(cnmv->costCategoria->percentil), 0), {}, {}});
    const QString titol
        = QStringList{::tr("El cost de veritat"), QStringLiteral("TER ") + pct(c.ter, 2), c.font}.join(
            QStringLiteral(" · "));
    w->layout()->addWidget(new MiniTaula(e, titol, files));
    auto *pista = new Pista(e,
        ::tr("Amb %@ € invertits i un rendiment del %@ l'any abans de comissions, el mateix per a tots els "
             "fons "
             "perquè es puguin comparar. No és una previsió.",
            formataFix(c.capital, 0), pct(c.rendiment, 0)));
    pista->setMultilinia(true);
    w->layout()->addWidget(pista);
    return w;
}

// Builds the cards in the order in which the grid will show them, leaving out those with no data,
// so the list can be empty. The widgets have no parent yet; resum hands them to its grid.
QList<QWidget *> resumTargetes(const PantallaFonsFitxa &p, const Entorn *e)
{
    QList<QWidget *> r;
    if (p.cnmv) {
        const QList<FilaMini> costos = filesCostosCnmv(*p.cnmv);
        if (!costos.isEmpty())
            r.append(new MiniTaula(e, ::tr("Costos anuals"), costos));
    }
    if (p.cost)
        r.append(costDeVeritat(e, *p.cost, p.cnmv));
    if (p.vsRef) {
        const TaulaMini t = taulaVsReferencia(*p.vsRef, p.nomReferencia);
        r.append(new MiniTaula(e, t.titol, t.files));
    }
    const QList<FilaMini> lloc = PecesFonsFitxa::llocFiles(p);
    if (!lloc.isEmpty())
        r.append(new MiniTaula(e, ::tr("Dins de la seva categoria"), lloc));
    // A risk record over no months, or without a month count, would fill the card with figures
    // that rest on nothing, so it gets no card.
    if (p.risc && p.risc->mesos && *p.risc->mesos > 0)
        r.append(new MiniTaula(e, ::tr("Com es comporta"), PecesFonsFitxa::filesRisc(*p.risc, p.m)));
    return r;
}

// The value chart's figure for the stored range: the picker, the chart.
class FiguraValor : public QWidget {
public:
    // Keeps its own copy of the sheet's data because posaRang computes the series again at every
    // change of range, long after the caller's reference may have ended.
    FiguraValor(const PantallaFonsFitxa &p, const Entorn *e, QWidget *pare = nullptr)
        : QWidget(pare)
        , m_p(p)
        , m_e(e)
        , m_disponibles(FonsFitxa::rangsDisponibles(p.graficCru))
    {
        setObjectName(QStringLiteral("figuraValor"));
        m_caixa = new QVBoxLayout(this);
        m_caixa->setContentsMargins(0, 0, 0, 0);
        QList<SelectorSegmentat::Segment> segments;
        // The range code serves twice: translated as the visible label, and raw as the identifier
        // that comes back from the selector and is stored.
        for (const FonsFitxa::Rang &r : m_disponibles)
            segments.append({::tr(r.codi), QString::fromUtf8(r.codi)});
        m_rangs = new SelectorSegmentat(e, segments, QString());
        m_rangs->setObjectName(QStringLiteral("rangs"));
        // The number format follows the series shown: read through a
        // pointer that each range replaces.
        m_grafic = new GraficLinia(
            e, {}, 300, {}, [f = m_format](double v) { return *f ? (*f)(v) : QString(); }, std::nullopt,
            QString());
        m_grafic->setObjectName(QStringLiteral("graficValor"));
        // The range has to be stored before posaRang runs, since posaRang takes no argument and
        // reads the stored one back.
        connect(m_rangs, &SelectorSegmentat::activat, this, [this](const QString &codi) {
            FonsFitxaView::setRang(codi);
            posaRang();
        });
        // The first call also builds the figure around the selector and the chart; until then
        // neither is in the layout.
        posaRang();
    }

    // Shows the stored range (or the last one available).
    void posaRang()
    {
        const FonsFitxa::Rang r = FonsFitxa::rangTriat(m_disponibles, FonsFitxaView::rang());
        m_rangs->setTriat(QString::fromUtf8(r.codi));
        const QList<FonsFitxa::SerieNom> series = FonsFitxa::seriesGrafic(m_p, r.dies);
        // Two or more series mean that the benchmark is drawn beside the fund. The number format,
        // the title and the caption all depend on this one flag.
        const bool ambRef = series.size() >= 2;
        *m_format = [ambRef](double v) { return PecesFonsFitxa::formatValor(v, ambRef); };
        QList<SerieNomenada> s;
        for (const FonsFitxa::SerieNom &x : series)
            s.append({x.nom, x.serie});
        // The formatter has been replaced by now, so figures the chart writes for the new series
        // already have the matching format.
        m_grafic->setSeries(s);
        m_grafic->setProperty("ambReferencia", ambRef);
        if (!m_figura || ambRef != m_ambRef) {
            m_ambRef = ambRef;
            // The chart is recoloured by setSeries; the title follows the
            // benchmark, so the figure is rebuilt only when that changes.
            auto *contingut = pila(8);
            // Adding the selector and the chart to the new container takes them out of the old
            // figure. This must come before that figure is deleted, or they would be destroyed
            // with it.
            contingut->layout()->addWidget(m_rangs);
            contingut->layout()->setAlignment(m_rangs, Qt::AlignLeft);
            contingut->layout()->addWidget(m_grafic);
            auto *f = new Figura(m_e,
                ambRef ? ::tr("Contra %@", m_p.nomReferencia) : ::tr("Valor liquidatiu"),
                ambRef ? ::tr("Base 100 a l'inici del període") : ::tr("Deu anys, o tot el que n'hi hagi"),
                contingut);
            f->setObjectName(QStringLiteral("figura"));
            if (m_figura) {
                // The layout's item for the old figure is ours to delete.
                delete m_caixa->replaceWidget(m_figura, f);
                // deleteLater waits for the event loop, so the old figure is hidden at once to
                // keep it from showing over the new one. Deleting it directly would be risky,
                // because this can run inside a signal from the selector.
                m_figura->hide();
                m_figura->deleteLater();
            } else {
                m_caixa->addWidget(f);
            }
            m_figura = f;
        }
    }

    GraficLinia *grafic() const { return m_grafic; }

private:
    PantallaFonsFitxa m_p;
    const Entorn *m_e;
    QList<FonsFitxa::Rang> m_disponibles;
    QVBoxLayout *m_caixa;
    SelectorSegmentat *m_rangs;
    GraficLinia *m_grafic;
    QWidget *m_figura = nullptr;
    // Describes the figure currently built, so it means nothing while m_figura is null.
    bool m_ambRef = false;
    // Shared with the chart's formatting function. posaRang must replace the function pointed to,
    // not the pointer, or the chart would go on using the old one. It starts as an empty function,
    // which the chart's lambda turns into an empty text.
    std::shared_ptr<FormatValor> m_format = std::make_shared<FormatValor>();
};

} // namespace

namespace PestanyesFons {

// The view may be null: the widgets then get a null Entorn and the wide layout is used.
QWidget *resum(const PantallaFonsFitxa &p, FonsFitxaView *v)
{
    const Entorn *e = v ? v->entorn() : nullptr;
    const bool compacte = v && v->compacte();
    auto *w = pila(0);
    auto *cols = new DuesColumnes(28);
    cols->afegeix(new FiguraValor(p, e), 1);
    auto *dades = new MiniTaula(e, ::tr("Dades del fons"), PecesFonsFitxa::dades(p));
    dades->setObjectName(QStringLiteral("dadesFons"));
    auto *capsa = pila(0);
    capsa->layout()->setContentsMargins(0, 18, 0, 0);
    capsa->layout()->addWidget(limitada(dades, 340, compacte));
    // In the compact layout the data table gets the same value as the chart and has no width
    // limit; otherwise it gets 0 and stops at 340.
    cols->afegeix(capsa, compacte ? 1 : 0);
    w->layout()->addWidget(cols);

    auto *graella = new QWidget;
    graella->setObjectName(QStringLiteral("targetes"));
    auto *g = new GraellaAdaptable(300, 22, 18, Qt::AlignLeft | Qt::AlignTop, graella);
    g->setContentsMargins(0, 22, 0, 0);
    for (QWidget *t : resumTargetes(p, e))
        g->addWidget(t);
    w->layout()->addWidget(graella);
    return w;
}

// Shows positions and sectors side by side as bars. A block with no slices is left out, and with
// neither the result is an empty column widget, not null.
QWidget *composicio(const PantallaFonsFitxa &p, const Entorn *e)
{
    QList<TrosAnella> posicions;
    // Slices flagged as ultim stay out of both the bars and the sum; a missing flag counts as not
    // set. Positions keep the order in which they came, unlike the sectors below.
    for (const TrosAnella &t : p.anellaPosicionsCrua)
        if (!t.ultim.value_or(false))
            posicions.append(t);
    QList<TrosAnella> sectors = p.anellaSectorsCrua;
    // Sorts a copy from largest to smallest. A missing weight counts as 0, and the stable sort
    // leaves equal weights in the order received.
    std::stable_sort(sectors.begin(), sectors.end(),
        [](const TrosAnella &a, const TrosAnella &b) { return a.valor.value_or(0) > b.valor.value_or(0); });
    auto *cols = new DuesColumnes(28);
    if (!posicions.isEmpty()) {
        double suma = 0;
        // Positions without a weight add nothing but are still counted in the hint: weights of 5,
        // none and 3 give a count of 3 and a sum of 8.
        for (const TrosAnella &t : posicions)
            if (t.valor)
                suma += *t.valor;
        auto *c = pila(6);
        c->layout()->addWidget(new BarresPes(e, posicions));
        auto *pista = new Pista(e, ::tr("Les %d primeres sumen %@", qint64(posicions.size()), pct(suma, 1)));
        pista->setObjectName(QStringLiteral("sumaPosicions"));
        c->layout()->addWidget(pista);
        auto *f = new Figura(
            e, ::tr("Les deu posicions més grosses"), ::tr("Pes de cada valor sobre el fons"), c);
        f->setObjectName(QStringLiteral("posicions"));
        cols->afegeix(f, 1);
    }
    if (!sectors.isEmpty()) {
        auto *f = new Figura(
            e, ::tr("Pes per sector"), ::tr("De la part invertida en accions"), new BarresPes(e, sectors));
        f->setObjectName(QStringLiteral("sectors"));
        cols->afegeix(f, 1);
    }
    return cols;
}

} // namespace PestanyesFons
