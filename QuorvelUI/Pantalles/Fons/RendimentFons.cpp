// The fund sheet's returns tab (return bars by year or period, trailing
// periods, month grid, technical reading) and risk tab (risk rows, the
// benchmark table, the drawdown figure).

#include "BlocsFitxa/BlocsFitxa.h"
#include "BlocsFitxa/VsReferenciaTaula.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GeometriaKit.h"
#include "Kit/GeometriaLinia.h"
#include "Kit/Grafics.h"
#include "Kit/Numerats.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Fons/FonsFitxaView.h"
#include "Pantalles/Fons/PecesFonsFitxa.h"
#include "Pantalles/Fons/PestanyesFons.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One decimal in the application's default locale, shared by bar values, table cells and the
// drawdown minimum so that they agree in precision. The chart's axis formats its own numbers
// without decimals.
QString pct(std::optional<double> x, bool signe)
{
    return formataPct(x, 1, signe, QLocale());
}

// Zero and a missing value both give an invalid QColor, which means no colour of their own:
// neither counts as a rise or a fall.
QColor perSigne(std::optional<double> x)
{
    if (x && *x > 0)
        return Color::puja();
    if (x && *x < 0)
        return Color::baixa();
    return {};
}

// The widget has no parent yet; it gets one when the caller adds it to a layout. The spacing is
// cut to whole pixels, so 6.5 would become 6.
QWidget *pila(double espai)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(espai));
    return w;
}

// One bar ready to draw: the label is final text, already translated or marked, and missing
// returns have been left out before, so a value is present.
struct Barra {
    QString etiqueta;
    double valor = 0;
};

// Vertical bars of returns: one per label, up from zero in the rise colour
// or down in the fall colour, each with its value written beyond its end;
// round values on a grid at the leading edge.
class BarresRendimentFons : public WidgetKit {
public:
    BarresRendimentFons(const Entorn *e, const QList<Barra> &barres, QWidget *pare = nullptr)
        : WidgetKit(e, pare)
        , m_barres(barres)
    {
        setObjectName(QStringLiteral("barresRendiment"));
        setAccessibleName(::tr("Rendiment"));
        setMaximumWidth(900);
        setMinimumHeight(260);
        setMaximumHeight(300);
        // A fixed vertical policy takes the height from sizeHint, 280, which lies within the 260
        // to 300 limits above. The width may shrink or grow up to 900.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(900, 280); }
    const QList<Barra> &barres() const { return m_barres; }

protected:
    // Works out the scale first, then draws the grid, the bars with their texts, and the zero line
    // last so that it stays visible over the ends of the bars.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Paleta &pal = paleta();
        const QFont f = lletra(13);
        const QFont fValor = lletra(13, QFont::Bold);
        const QFontMetricsF fm(f);
        // Both ends start at zero, so the baseline is in range whatever the returns are: 4 and 9
        // give 0 to 9, while -3 and 5 give -3 to 5.
        double lo = 0, hi = 0;
        for (const Barra &b : m_barres) {
            lo = std::min(lo, b.valor);
            hi = std::max(hi, b.valor);
        }
        // With no bars, or with all of them at zero, the range is empty and y() would divide by
        // zero; it becomes one unit high.
        if (hi - lo < 1e-9)
            hi = lo + 1;
        QList<double> ticks = GeometriaLinia::ticksValors(lo, hi, 5);
        // Headroom for the value labels beyond the longest bars.
        const double marge = (hi - lo) * 0.12;
        // A side gets headroom only if some bar reaches into it. Returns from -10 to 20 have a
        // margin of 3.6 and a scale from -13.6 to 23.6; from 0 to 20 the scale is 0 to 22.4 and
        // zero stays on the bottom edge.
        const double dalt = hi > 0 ? hi + marge : hi, baix = lo < 0 ? lo - marge : lo;
        // The widest tick text sets the left margin, so the axis numbers fit in any locale.
        double ampleEix = 0;
        for (double t : ticks)
            ampleEix = std::max(ampleEix, fm.horizontalAdvance(formataPct(t, 0, false, QLocale())));
        // The right edge ends 4 pixels inside the widget. Below, the area leaves one text line
        // plus 8 pixels: the labels start 6 pixels under it and end 2 pixels above the widget's
        // edge.
        const QRectF area(ampleEix + 8, 4, width() - ampleEix - 12, height() - fm.height() - 12);
        // Turns a value into a pixel height, larger values being higher up. On a scale from 0 to
        // 22.4 over 224 pixels, the value 10 lies 100 pixels above the bottom.
        auto y = [&](double v) { return area.bottom() - (v - baix) / (dalt - baix) * area.height(); };
        p.setFont(f);
        for (double t : ticks) {
            p.setPen(QPen(EstilKit::ambOpacitat(pal.tenue, 0.25), 1));
            p.drawLine(QPointF(area.left(), y(t)), QPointF(area.right(), y(t)));
            p.setPen(pal.tenue);
            p.drawText(QRectF(0, y(t) - fm.height() / 2, ampleEix, fm.height()),
                Qt::AlignRight | Qt::AlignVCenter, formataPct(t, 0, false, QLocale()));
        }
        const qsizetype n = m_barres.size();
        // Must come before the band width, which divides by the number of bars.
        if (n == 0)
            return;
        // Each bar fills the middle 80% of its band. An area 800 pixels wide with ten bars gives
        // bands of 80, bars of 64 and 8 pixels free on either side.
        const double banda = area.width() / double(n);
        for (qsizetype i = 0; i < n; ++i) {
            const Barra &b = m_barres.at(i);
            const double x0 = area.left() + banda * double(i);
            const double ample = banda * 0.8;
            const double ya = y(0), yb = y(b.valor);
            // The smaller y is the top edge for rising and falling bars alike. The height is at
            // least one pixel, so a return of zero still leaves a mark.
            const QRectF r(x0 + banda * 0.1, std::min(ya, yb), ample, std::max(1.0, std::abs(yb - ya)));
            QPainterPath cami;
            // The corner radius is held to half the bar's width and height; a bar one pixel high
            // gets a vertical radius of 0.5.
            cami.addRoundedRect(r, std::min(3.0, ample / 2), std::min(3.0, r.height() / 2));
            p.fillPath(cami, b.valor >= 0 ? Color::puja() : Color::baixa());
            p.setFont(fValor);
            p.setPen(pal.tinta);
            const double hv = QFontMetricsF(fValor).height();
            // The value's box reaches 20 pixels past the band on both sides, which leaves room for
            // a text wider than a narrow band. It sits above a rising bar and below a falling one.
            const QRectF rv = b.valor >= 0 ? QRectF(x0 - 20, r.top() - 4 - hv, banda + 40, hv)
                                           : QRectF(x0 - 20, r.bottom() + 4, banda + 40, hv);
            p.drawText(rv, Qt::AlignCenter, pct(b.valor, true));
            p.setFont(f);
            p.setPen(pal.tenue);
            p.drawText(QRectF(x0, area.bottom() + 6, banda, fm.height()), Qt::AlignCenter, b.etiqueta);
        }
        p.setPen(QPen(pal.tenue, 1));
        p.drawLine(QPointF(area.left(), y(0)), QPointF(area.right(), y(0)));
    }

private:
    QList<Barra> m_barres;
};

// The return bars: years or periods, with the picker when both exist.
class SeccioBarres : public QWidget {
public:
    // Prepares both lists of bars once; posa() then only picks one of them and rebuilds the chart,
    // so switching needs no new data.
    SeccioBarres(const PantallaFonsFitxa &p, FonsFitxaView *v)
        : m_v(v)
    {
        setObjectName(QStringLiteral("seccioBarres"));
        const Entorn *e = v ? v->entorn() : nullptr;
        const QList<RendimentAnyFons> deu = p.perAny.mid(0, 10);
        // Walks the first ten entries backwards, so the first entry of perAny ends up as the
        // rightmost bar. Years without a return are skipped, and a year flagged as incomplete gets
        // an asterisk, as in \"2019*\", which the note under the chart explains.
        for (auto it = deu.crbegin(); it != deu.crend(); ++it)
            if (it->pct)
                m_anys.append(
                    {QString::number(it->any) + (it->complet == false ? QStringLiteral("*") : QString()),
                        *it->pct});
        for (const Finestra &f : p.finestres)
            if (f.ret)
                m_periodes.append({::tr(f.nom), *f.ret});
        m_incomplet = std::any_of(
            deu.begin(), deu.end(), [](const RendimentAnyFons &r) { return r.complet == false; });
        m_caixa = new QVBoxLayout(this);
        m_caixa->setContentsMargins(0, 0, 0, 0);
        m_caixa->setSpacing(8);
        m_caixa->addWidget(new Seccio(e, ::tr("Rendiment")));
        if (!m_anys.isEmpty() && !m_periodes.isEmpty()) {
            auto *s = new SelectorSegmentat(e,
                {{::tr("Per períodes"), QStringLiteral("periodes")},
                    {::tr("Per anys"), QStringLiteral("anys")}},
                v && !v->rendPerAnys() ? QStringLiteral("periodes") : QStringLiteral("anys"));
            s->setObjectName(QStringLiteral("perAnys"));
            m_caixa->addWidget(s, 0, Qt::AlignLeft);
            connect(s, &SelectorSegmentat::activat, this, [this](const QString &codi) {
                // The choice is stored in the sheet's view before posa(), which reads it back from
                // there.
                if (m_v)
                    m_v->setRendPerAnys(codi == QLatin1String("anys"));
                posa();
            });
        }
        posa();
    }

private:
    // Shows the chosen list, or the other one when the chosen one is empty: with years preferred
    // but three periods and no years, the periods are drawn. This matters because no picker exists
    // when one list is missing.
    void posa()
    {
        const Entorn *e = m_v ? m_v->entorn() : nullptr;
        const bool perAnys = !m_v || m_v->rendPerAnys();
        const bool anys = (perAnys && !m_anys.isEmpty()) || m_periodes.isEmpty();
        // Deleting a widget also takes it out of the layout, so the new chart and note are
        // appended below the title and picker in the same order as before.
        delete m_grafic;
        delete m_nota;
        // The note may not be made again below; a pointer left in place would be deleted a second
        // time on the next switch.
        m_nota = nullptr;
        m_grafic = new BarresRendimentFons(e, anys ? m_anys : m_periodes);
        m_caixa->addWidget(m_grafic);
        if (anys && m_incomplet) {
            m_nota = new Pista(e, ::tr("* any incomplet: el fons no existia al gener"));
            m_nota->setObjectName(QStringLiteral("notaIncomplet"));
            m_caixa->addWidget(m_nota);
        }
    }

    QPointer<FonsFitxaView> m_v;
    QList<Barra> m_anys, m_periodes;
    bool m_incomplet = false;
    QVBoxLayout *m_caixa;
    QWidget *m_grafic = nullptr;
    QWidget *m_nota = nullptr;
};

// Builds the table from two functions, one for the cells and one for the sort values. Both keep
// their own copy of the list, since the table calls them after this function has returned, and the
// column numbers in both switches must match the order given to setColumnes.
QWidget *terminis(const QList<Finestra> &finestres, const Entorn *e)
{
    auto *w = pila(6);
    w->layout()->addWidget(new Seccio(e, ::tr("Per terminis")));
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("terminis"));
    t->setColumnes({{::tr("Termini"), std::nullopt, Alineacio::inici, false, {}},
        {::tr("Rendiment"), 90.0, Alineacio::inici, true, {}},
        {::tr("Anualitzat"), 90.0, Alineacio::inici, true, {}},
        {::tr("Volatilitat"), 90.0, Alineacio::inici, true, {}},
        {::tr("Caiguda màx."), 90.0, Alineacio::inici, true, {}},
        {::tr("Rend. / risc"), 90.0, Alineacio::inici, true, {}}});
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true); // the page scrolls, not the table
    t->setFiles(finestres.size(), [finestres](qsizetype i, int col) {
        const Finestra &f = finestres.at(i);
        Cela c;
        switch (col) {
        case 0:
            c.text = f.nom;
            c.pes = QFont::DemiBold;
            break;
        case 1:
            c.text = pct(f.ret, true);
            c.color = perSigne(f.ret);
            break;
        case 2:
            c.text = pct(f.anual, true);
            c.color = perSigne(f.anual);
            break;
        case 3:
            // Volatility has no direction, so it is written without a sign and without a rise or
            // fall colour.
            c.text = pct(f.vol, false);
            break;
        case 4:
            c.text = pct(f.dd, true);
            // A drawdown is a loss by nature, so its colour does not depend on the sign of the
            // value.
            c.color = Color::baixa();
            break;
        default:
            // A ratio and not a percentage, hence two decimals and no percent format.
            c.text = formataFix(f.rr, 2);
        }
        return c;
    });
    // Sorting uses the raw numbers. Compared as formatted text, +10.0% would come before +9.0%.
    t->setValor([finestres](qsizetype i, int col) {
        const Finestra &f = finestres.at(i);
        switch (col) {
        case 0:
            return ValorOrdre::t(f.nom);
        case 1:
            return ValorOrdre::n(f.ret);
        case 2:
            return ValorOrdre::n(f.anual);
        case 3:
            return ValorOrdre::n(f.vol);
        case 4:
            return ValorOrdre::n(f.dd);
        default:
            return ValorOrdre::n(f.rr);
        }
    });
    w->layout()->addWidget(t);
    auto *pista = new Pista(e,
        ::tr("«Rend. / risc» és el rendiment anualitzat dividit per la volatilitat. No és el Sharpe: no hi "
             "resta el "
             "tipus sense risc, i per això no es poden comparar l'un amb l'altre."));
    pista->setMultilinia(true);
    w->layout()->addWidget(pista);
    return w;
}

// The names are only marked here and translated when the header is built. Their order is fixed:
// position 0 becomes column 1, and the column number is the month's key in the data.
const char *const mesos[] = {perTraduir("gen"), perTraduir("feb"), perTraduir("mar"), perTraduir("abr"),
    perTraduir("mai"), perTraduir("jun"), perTraduir("jul"), perTraduir("ago"), perTraduir("set"),
    perTraduir("oct"), perTraduir("nov"), perTraduir("des")};

// One row per year and fourteen columns: the year at 0, the months at 1 to 12 and the whole year
// at 13. The cell and sort functions below rely on these numbers. The widths add up to 40 + 12 ×
// 80 + 64 = 1064.
QWidget *mesAMes(const QMap<QString, QMap<QString, double>> &perMes, const Entorn *e)
{
    auto *w = pila(0);
    w->layout()->addWidget(new Seccio(e, ::tr("Mes a mes")));
    const QStringList anys = FonsFitxa::anysMesAMes(perMes);
    QList<Columna> cols{{QString(), 40.0, Alineacio::inici, false, {}}};
    // Fixed month widths: the kit's flexible columns start at 150 points,
    // which would make twelve months scroll sideways on any window.
    for (const char *m : mesos)
        cols.append({::tr(m), 80.0, Alineacio::inici, true, {}});
    cols.append({::tr("Any"), 64.0, Alineacio::inici, true, {}});
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("mesAMes"));
    t->setColumnes(cols);
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true); // the page scrolls, not the table
    // Shared by the cells and the sort values, so what is shown and what is sorted come from the
    // same number. Column 3 looks up the key \"3\", without a leading zero; a month that is not
    // there gives no value, not zero. Column 13 is worked out from the year's months by compost.
    auto valor = [perMes, anys](qsizetype i, int col) -> std::optional<double> {
        const QMap<QString, double> m = perMes.value(anys.at(i));
        if (col == 13)
            return FonsFitxa::compost(m);
        const auto it = m.constFind(QString::number(col));
        return it == m.cend() ? std::nullopt : std::optional<double>(*it);
    };
    t->setFiles(anys.size(), [anys, valor](qsizetype i, int col) {
        Cela c;
        if (col == 0) {
            c.text = anys.at(i);
            c.pes = QFont::DemiBold;
            c.minimText = 0.7; // four digits in a narrow column
            return c;
        }
        const std::optional<double> v = valor(i, col);
        c.minimText = 0.75;
        // The year's total is marked by the colour of its text, which sets it apart from the
        // months with their heat background.
        if (col == 13) {
            c.text = pct(v, true);
            c.pes = QFont::DemiBold;
            c.color = perSigne(v);
            return c;
        }
        // A month without data stays blank and uncoloured, so it cannot be mistaken for a month
        // with a return of zero.
        if (v) {
            c.text = pct(v, true);
            c.fons = GeometriaKit::colorCalor(v);
        }
        return c;
    });
    // Years are compared as text, which puts four-digit years in the same order as numbers would.
    t->setValor([anys, valor](qsizetype i, int col) {
        return col == 0 ? ValorOrdre::t(anys.at(i)) : ValorOrdre::n(valor(i, col));
    });
    w->layout()->addWidget(t);
    return w;
}

// Needs at least one point, because the result of min_element is dereferenced; risc() calls it
// with two or more.
QWidget *sotaAigua(const PantallaFonsFitxa &p, const Entorn *e)
{
    auto *c = pila(4);
    c->layout()->addWidget(new Caiguda(e, p.sotaAiguaCru, 70));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    auto *zero = new TextKit(e, QStringLiteral("0%"), 13);
    zero->setTo(TextKit::To::tenue);
    // The lowest point of the whole series, written opposite the 0%: for 0, -4, -12 and -3 it is
    // the text of -12.
    auto *minim
        = new TextKit(e, pct(*std::min_element(p.sotaAiguaCru.begin(), p.sotaAiguaCru.end()), true), 13);
    minim->setObjectName(QStringLiteral("minimSotaAigua"));
    minim->setTo(TextKit::To::tenue);
    h->addWidget(zero);
    h->addStretch(1);
    h->addWidget(minim);
    c->layout()->addWidget(fila);
    auto *f = new Figura(e, ::tr("Sota l'aigua"), ::tr("quant per sota del seu màxim anterior, cada dia"), c);
    f->setObjectName(QStringLiteral("sotaAigua"));
    return f;
}

} // namespace

namespace PestanyesFons {

// Sections without data are left out, so the tab may hold fewer of them. The technical reading
// depends on the sheet's view for its API and ticker, and is skipped when there is no view.
QWidget *rendiment(const PantallaFonsFitxa &p, FonsFitxaView *v)
{
    const Entorn *e = v ? v->entorn() : nullptr;
    auto *w = pila(0);
    // Either list is enough here, as the section itself falls back to the one that has bars.
    if (!p.perAny.isEmpty() || !p.finestres.isEmpty())
        w->layout()->addWidget(new SeccioBarres(p, v));
    if (!p.finestres.isEmpty())
        w->layout()->addWidget(terminis(p.finestres, e));
    if (!p.perMes.isEmpty())
        w->layout()->addWidget(mesAMes(p.perMes, e));
    if (v)
        w->layout()->addWidget(blocTecnic(v->api(), e, v->tickerDe(p)));
    return w;
}

// Puts up to two tables side by side, with the drawdown figure under them across the full width.
// Each part appears only if the record has its data, so the columns may hold one table or none.
QWidget *risc(const PantallaFonsFitxa &p, FonsFitxaView *v)
{
    const Entorn *e = v ? v->entorn() : nullptr;
    const bool compacte = v && v->compacte();
    auto *w = pila(0);
    auto *cols = new DuesColumnes(28);
    // Wraps a table in a box with a top margin of 18 and adds it as a column of equal weight. The
    // 380 limit applies to the table, not to the box, and is dropped in the compact layout so that
    // the table can use the width there.
    auto afegeix = [&](QWidget *taula) {
        auto *capsa = pila(0);
        capsa->layout()->setContentsMargins(0, 18, 0, 0);
        if (!compacte)
            taula->setMaximumWidth(380);
        capsa->layout()->addWidget(taula);
        cols->afegeix(capsa, 1);
    };
    // A risk record computed over no months, or without a month count, has nothing to show and
    // gets no table.
    if (p.risc && p.risc->mesos && *p.risc->mesos > 0) {
        auto *t = new MiniTaula(e, ::tr("Com es comporta"), PecesFonsFitxa::filesRisc(*p.risc, p.m));
        t->setObjectName(QStringLiteral("comEsComporta"));
        afegeix(t);
    }
    if (p.vsRef) {
        const TaulaMini t = taulaVsReferencia(*p.vsRef, p.nomReferencia);
        auto *m = new MiniTaula(e, t.titol, t.files);
        m->setObjectName(QStringLiteral("vsReferencia"));
        afegeix(m);
    }
    w->layout()->addWidget(cols);
    // One point makes no line; this test also meets the need of sotaAigua for a list that is not
    // empty.
    if (p.sotaAiguaCru.size() >= 2)
        w->layout()->addWidget(sotaAigua(p, e));
    return w;
}

} // namespace PestanyesFons
