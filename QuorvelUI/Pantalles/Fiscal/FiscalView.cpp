/*
 * Turns one tax reply into a scrolling page of widgets and keeps the year the user picked between
 * loads. The loader calls the fetch lambda, which reads that year, and then hands each reply to
 * the page builder. The builder works from the reply alone and reports a picked year through a
 * callback, which stores it and asks the loader to run again. The helpers above the builder each
 * make one piece: a cell, a note, a table or a link. Table callbacks hold copies of their rows,
 * because they run after the builder has returned.
 */
#include "Pantalles/Fiscal/FiscalView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/EstilKit.h"
#include "Kit/Numerats.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stands for a figure that is missing or does not apply, so that the cell is not left blank.
const QString guio = QStringLiteral("—");

// Money on this page has two decimals in the default locale. A missing amount goes to the
// formatter as it is, so callers that want the dash test for it first.
QString diners(std::optional<double> x, const Moneda &m)
{
    return formataDiners(x, m, 2, QLocale());
}

Cela text(const QString &t)
{
    Cela c;
    c.text = t;
    return c;
}

// An absent width leaves the column without a fixed size; the name column and the bracket column
// use this, while the others give a width.
Columna col(const QString &titol, std::optional<double> ample, bool numerica)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

// A warning note: orange, wrapping over as many lines as it needs.
QWidget *notaAvis(const Entorn *e, const QString &t)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 12, 0, 0);
    auto *l = new TextKit(e, t, 13);
    l->setMultilinia(true);
    l->setColor(QColor(0xF0, 0x8C, 0x00));
    v->addWidget(l);
    w->setObjectName(QStringLiteral("nota"));
    return w;
}

// The title stays on one line, and the explanation under it is dimmed and wraps, so that a rule
// fits whatever width the column gets.
QWidget *regla(const Entorn *e, const QString &titol, const QString &t)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(new TextKit(e, titol, 13, QFont::DemiBold));
    auto *d = new TextKit(e, t, 13);
    d->setTo(TextKit::To::tenue);
    d->setMultilinia(true);
    v->addWidget(d);
    return w;
}

// A row counts as a dividend only when the amount is present and not zero. Both the cell and the
// sort value ask here, so that they agree on which rows have no result.
bool esDividend(const FilaFiscal &f)
{
    return f.nomesDividend && *f.nomesDividend != 0;
}

// Builds the cell of one row for column c, in the order of the columns declared in the operations
// table. Columns 0 to 5 carry text, and the last one carries only chips. Changing the column order
// means changing this switch and the sort switch together.
Cela cel(const FilaFiscal &f, int c, const Moneda &m)
{
    Cela r;
    switch (c) {
    case 0:
        r.text = f.nom;
        r.pes = QFont::DemiBold;
        // The ticker goes in as a note only when it adds something: a row whose name already is
        // its ticker shows it once.
        if (f.ticker && *f.ticker != f.nom)
            r.nota = *f.ticker;
        break;
    case 1:
        r.text = f.dia.value_or(guio);
        break;
    case 2:
        // The order of the tests matters. Missing or zero gives the dash, and infinity or NaN
        // gives a dot before the formatter or the choice of decimals can see it. NaN is not equal
        // to zero, so it falls through to the second test.
        r.text = !f.quantitat || *f.quantitat == 0 ? guio
            : !std::isfinite(*f.quantitat)        ? QStringLiteral("·")
                                                  : formataPreu(*f.quantitat, decimalsDeLlista(*f.quantitat), QLocale());
        break;
    case 3:
        // Zero reads as a dash here and in the cost, so that a row with no proceeds or no cost
        // does not look like one of 0.00.
        r.text = !f.ingres || *f.ingres == 0 ? guio : diners(f.ingres, m);
        break;
    case 4:
        r.text = !f.cost || *f.cost == 0 ? guio : diners(f.cost, m);
        break;
    case 5:
        // A dividend has no gain or loss of its own, so the result is a dash even if the reply
        // carries one; its amount appears as a chip in the last column.
        if (esDividend(f)) {
            r.text = guio;
        } else {
            r.text = diners(f.resultat, m);
            // Zero and missing results keep the default colour: 12.50 gets the rise colour, -12.50
            // the fall colour and 0 neither.
            if (f.resultat && *f.resultat > 0)
                r.color = Color::puja();
            else if (f.resultat && *f.resultat < 0)
                r.color = Color::baixa();
        }
        break;
    default: {
        const QColor avis(0xF0, 0x8C, 0x00);
        // The transfer chip is independent and may stand beside another. The next two exclude each
        // other: a row that is both deferred and a dividend shows only the deferral, with the
        // repurchase given in its hint.
        if (f.traspas.value_or(false))
            r.xips.append(XipCela{::tr("ve de traspàs"), avis, {}, false, QFont::Normal});
        if (f.bloqueig)
            r.xips.append(XipCela{::tr("ajornada"), avis, ::tr("Recompra el %@", *f.bloqueig), false, QFont::Normal});
        else if (esDividend(f))
            r.xips.append(XipCela{::tr("dividend %@", diners(f.nomesDividend, m)), QColor(), {}, false, QFont::Normal});
        break;
    }
    }
    if (f.bloqueig)
        r.opacitat = 0.55; // a deferred loss does not count this year
    return r;
}

// Builds the sortable table of operations. Up to 300 rows it grows to its full height; from 301 it
// takes a minimum height of 560 instead.
QWidget *taulaOperacions(const Entorn *e, const ResumFiscal &s, const Moneda &m)
{
    // The rows are copied out of the reply, and the lambdas below capture them and the currency by
    // value, since the reply is only borrowed for this call.
    const auto files = numerats(s.files);
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("operacions"));
    // A year of a few hundred rows shows whole in the page; a longer one
    // scrolls inside its own view, so that only the rows on screen cost.
    if (files.size() <= 300)
        t->setAlCompletAlContingut(true);
    else
        t->setMinimumHeight(560);
    t->setPadVertical(5);
    t->setColumnes({col(::tr("Valor#titol"), std::nullopt, false), col(::tr("Dia"), 84, false),
        col(::tr("Quantitat"), 90, true), col(::tr("Cobrat"), 100, true), col(::tr("Cost (FIFO)"), 100, true),
        col(::tr("Resultat"), 100, true), col(QString(), 130, false)});
    t->setFiles(files.size(), [files, m](qsizetype i, int c) { return cel(files.at(i).valor, c, m); });
    // Sorting uses the raw values and not the cell text, so 900 and 1,000 compare as numbers.
    // Dividend rows give no value in the result column, to match their dash, and the chips column
    // has nothing to sort by.
    t->setValor([files](qsizetype i, int c) -> ValorOrdre {
        const FilaFiscal &f = files.at(i).valor;
        switch (c) {
        case 0:
            return ValorOrdre::t(f.nom);
        case 1:
            return ValorOrdre::d(f.dia);
        case 2:
            return ValorOrdre::n(f.quantitat);
        case 3:
            return ValorOrdre::n(f.ingres);
        case 4:
            return ValorOrdre::n(f.cost);
        case 5:
            return esDividend(f) ? ValorOrdre::cap() : ValorOrdre::n(f.resultat);
        default:
            return ValorOrdre::cap();
        }
    });
    return t;
}

// Builds the savings scale as a narrow two-column table with blank headers. Its fixed width goes
// with the zero stretch it gets in the page, so that the rules beside it take the rest.
QWidget *escala(const Entorn *e, const QList<Tram> &trams, const Moneda &m)
{
    auto *w = new QWidget;
    w->setFixedWidth(240);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *cap = new TextKit(e, ::tr("ESCALA DE L'ESTALVI"), 13);
    cap->setMajuscules(false, 0.6);
    cap->setTo(TextKit::To::tenue);
    v->addWidget(cap);
    const auto files = numerats(trams);
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("trams"));
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    t->setColumnes({col(QString(), std::nullopt, false), col(QString(), 50, true)});
    t->setFiles(files.size(), [files, m](qsizetype i, int c) {
        const Tram &x = files.at(i).valor;
        // A bracket without an upper limit is the open one and reads as the remainder instead of
        // showing an amount.
        if (c == 0)
            return text(x.fins ? ::tr("fins a %@", diners(x.fins, m)) : ::tr("la resta"));
        // The rate is already a percentage and is not scaled: a value of 19 means 19 %, not 0.19.
        return text(x.pct ? retallaZeros(*x.pct, 2) + QLatin1Char('%') : guio);
    });
    t->setValor([files](qsizetype i, int c) {
        const Tram &x = files.at(i).valor;
        return c == 0 ? ValorOrdre::n(x.fins) : ValorOrdre::n(x.pct);
    });
    v->addWidget(t);
    return w;
}

// A flat button dressed as a link in the accent colour. The caller connects the click.
QPushButton *enllac(const Entorn *e, const QString &t, QWidget *pare)
{
    auto *b = new QPushButton(EstilKit::textLiteral(t), pare);
    b->setObjectName(QStringLiteral("enllac"));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(e, 13));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                         .arg(EstilKit::accent().name()));
    // Inside a dialog, Enter would otherwise be able to trigger the link as the default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Lays the page out from top to bottom and returns it without a parent, so the caller takes
// ownership. It is static and keeps nothing: each reply gets a new page, and the choice of year
// leaves through triaAny.
QWidget *FiscalView::pagina(
    const PantallaFiscal &r, const Entorn *e, NavegacioClosa *navegacio, std::function<void(qint64)> triaAny)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(0);
    v->addWidget(new TextKit(e, ::tr("Fiscalitat"), 22, QFont::DemiBold));
    v->addSpacing(2);
    auto *lead = new Pista(e,
        ::tr("El que has realitzat cada any, amb les regles de l'IRPF espanyol per a valors cotitzats. És un càlcul "
             "per preparar-te, no una declaració."));
    lead->setMultilinia(true);
    v->addWidget(lead);
    v->addSpacing(14);

    // This must come before the rest, which dereferences the summary and takes the first year of
    // the list. A reply lacking either one gets a sentence with a link in the middle, and the
    // function ends here.
    if (!r.r || r.anys.isEmpty()) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("buit"));
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(new Buit(e, ::tr("Encara no hi ha cap venda ni cap dividend desats.")), 0, Qt::AlignVCenter);
        auto *b = enllac(e, ::tr("Posa les operacions a les teves posicions"), fila);
        // The click comes later, when the navigation object may be gone; the guarded pointer then
        // turns it into a no-op.
        QPointer<NavegacioClosa> nav(navegacio);
        QObject::connect(b, &QPushButton::clicked, b, [nav] {
            if (nav)
                nav->setSeleccio(QStringLiteral("cartera"));
        });
        h->addWidget(b, 0, Qt::AlignVCenter);
        h->addWidget(new Buit(e, ::tr("i aquí hi sortirà el resum de cada any.")), 0, Qt::AlignVCenter);
        h->addStretch(1);
        v->addWidget(fila);
        v->addStretch(1);
        return w;
    }
    const ResumFiscal &s = *r.r;
    const Moneda &m = r.moneda;

    // Years as plain digits, never grouped ("2024", not "2.024").
    QList<SelectorSegmentat::Segment> segments;
    for (qint64 a : r.anys)
        segments.append({QString::number(a), QString::number(a)});
    // When the reply names no chosen year, the first of the list is marked. The list is not empty
    // at this point.
    auto *selector = new SelectorSegmentat(e, segments, QString::number(r.anyTriat.value_or(r.anys.first())));
    selector->setObjectName(QStringLiteral("anys"));
    // The label comes back as text and is parsed into a number, which works because the segments
    // hold bare digits. An empty callback is tolerated.
    QObject::connect(selector, &SelectorSegmentat::activat, selector, [triaAny](const QString &etiqueta) {
        if (triaAny)
            triaAny(etiqueta.toLongLong());
    });
    auto *filaAnys = new QHBoxLayout;
    filaAnys->addWidget(selector);
    filaAnys->addStretch(1);
    v->addLayout(filaAnys);
    v->addSpacing(14);

    auto *kpis = new FilaKPI(10);
    kpis->setObjectName(QStringLiteral("kpis"));
    // Captures by reference, which holds only because it is called while this function runs. Each
    // card gets the same stretch, so they share the row evenly.
    const auto targeta = [&](const QString &titol, const QString &valor, const QColor &color,
                             std::optional<QString> detall = std::nullopt) {
        TargetaKPI::Dades d;
        d.titol = titol;
        d.valor = valor;
        d.color = color;
        d.detall = detall;
        kpis->afegeix(new TargetaKPI(e, d), 1);
    };
    targeta(::tr("Guanys realitzats"), diners(s.guanys, m), Color::puja());
    // Losses arrive as a positive figure and are shown negative: 250 becomes -250 in the fall
    // colour. Zero is handled apart, since negating it gives -0.0, which could print with a minus
    // sign. A missing figure counts as zero.
    const double perdues = s.perdues.value_or(0);
    targeta(::tr("Pèrdues computables"), diners(perdues == 0 ? 0.0 : -perdues, m),
        perdues != 0 ? Color::baixa() : QColor());
    // The net takes its colour from its sign; zero or missing stays neutral.
    targeta(::tr("Resultat net"), diners(s.net, m),
        s.net && *s.net > 0 ? Color::puja() : s.net && *s.net < 0 ? Color::baixa() : QColor());
    targeta(::tr("Dividends"), diners(s.dividends, m), QColor());
    targeta(::tr("Estimació a pagar"), diners(s.quota, m), QColor(), ::tr("sobre %@ de base", diners(s.base, m)));
    v->addWidget(kpis);

    // The note appears only when there is an amount to report, so a reply with zero deferred
    // losses shows none.
    if (s.ajornades && *s.ajornades != 0)
        v->addWidget(notaAvis(e,
            ::tr("Hi ha %@ de pèrdues que NO pots computar aquest any: has recomprat el mateix valor dins dels dos "
                 "mesos de la venda. No es perden, queden ajornades fins que et desfacis de les que vas recomprar.",
                diners(s.ajornades, m))));
    if (!s.ambTraspas.isEmpty())
        v->addWidget(notaAvis(e,
            ::tr("Aquestes posicions han entrat per traspàs: %@. El cost que hi surt és el del dia del traspàs, no el "
                 "del fons d'on van venir, que és el que compta. El traspàs de sortida és una operació d'una altra "
                 "posició i aquí no hi ha res que les lligui.",
                s.ambTraspas.join(QStringLiteral(", ")))));

    v->addWidget(new Seccio(e, ::tr("Operació per operació")));
    v->addWidget(taulaOperacions(e, s, m));
    v->addWidget(new Seccio(e, ::tr("Les regles que s'hi apliquen")));
    auto *columnes = new Columnes(24);
    auto *regles = new QWidget;
    auto *rv = new QVBoxLayout(regles);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(10);
    rv->addWidget(regla(e, ::tr("FIFO"),
        ::tr("Es venen sempre les participacions més antigues. La comissió de compra forma part del cost i la de "
             "venda es resta del que cobres.")));
    rv->addWidget(regla(e, ::tr("Traspassos"),
        ::tr("Un traspàs entre fons no tributa: les participacions surten d'un fons i entren a l'altre amb el seu "
             "cost original. Aquí no realitza res, però es queda el cost.")));
    rv->addWidget(regla(e, ::tr("Regla dels dos mesos"),
        ::tr("La pèrdua d'un valor cotitzat no es pot computar si has comprat el mateix valor dins dels dos mesos "
             "abans o després de la venda. No es perd: queda ajornada.")));
    rv->addWidget(regla(e, ::tr("Dividends"),
        ::tr("Són rendiment del capital mobiliari, no guany patrimonial: van a part, i la compensació amb pèrdues "
             "està limitada per llei.")));
    // Keeps the rules together at the top when the scale beside them is taller.
    rv->addStretch(1);
    columnes->afegeix(regles, 1);
    columnes->afegeix(escala(e, r.trams, m), 0);
    v->addWidget(columnes);
    v->addSpacing(18);
    // Tells the reader what the figures cover and leave out. Counts missing from the reply read as
    // 0.
    auto *cobertura = new Pista(e,
        ::tr("Calculat amb %d posicions; %d queden fora perquè no tenen operacions desades. No hi entren: la retenció "
             "practicada, les pèrdues d'anys anteriors pendents de compensar, la resta de la teva base de l'estalvi "
             "ni cap particularitat autonòmica. Comprova-ho amb qui et porta els impostos abans de declarar res.",
            r.amb.value_or(0), r.sense.value_or(0)));
    cobertura->setObjectName(QStringLiteral("cobertura"));
    cobertura->setMultilinia(true);
    v->addWidget(cobertura);
    v->addStretch(1);
    return w;
}

// Sets up the loader with its two callbacks: one fetches with the year in force, the other builds
// the page. Both may run long after construction, so they reach the view through a guarded
// pointer. The API object is held by a plain pointer and must outlive the loader.
FiscalView::FiscalView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscal"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    QPointer<FiscalView> jo(this);
    NavegacioClosa *nav = &navegacio;
    m_carregador = new PantallaBase<PantallaFiscal>(
        [a, jo](CauPantalles::Politica politica) {
            QuorvelAPI::Params params;
            // Read at each load and not captured once, so a reload picks up the latest year. On
            // the first load there is none and the parameter is left out.
            if (jo && jo->m_any)
                params.insert(QStringLiteral("a"), QString::number(*jo->m_any));
            return a->carregaPantalla<PantallaFiscal>(QStringLiteral("fiscal"), params, politica);
        },
        PantallaBase<PantallaFiscal>::cada(std::nullopt),
        [entorn, nav, jo](const PantallaFiscal &r, std::function<void()> recarrega) {
            return pagina(r, entorn, nav, [jo, recarrega](qint64 any) {
                if (!jo)
                    return;
                // The year must be stored before reloading, because the fetch reads it from the
                // view; the other way round would ask for the previous year again.
                jo->m_any = any;
                recarrega();
            });
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

#include "moc_FiscalView.cpp"
