/*
 * Loads a company's accounts once, on first showing, and draws them as four tables that share one
 * column scheme. Static row lists name the key, label and kind of each figure, and the kind
 * decides both which source table is read and how the number is written. A load stores its result,
 * rebuilds the content and only then informs the host. Switching between years and quarters
 * rebuilds everything from the stored data without a new request. The tables read through pointers
 * into that stored data, so it must stay in place while they exist.
 */
#include "BlocsFitxa/BlocFinancers.h"

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

using namespace BlocsFinancers;

namespace {

// The labels are stored untranslated and go through tr when a cell is drawn, so this list, built
// once per run, does not freeze the language of its first use. The keys must match those of the
// loaded data; a key without data simply gives no row.
const QList<FilaDescrita> &resultats()
{
    static const QList<FilaDescrita> f{{"ingressos", perTraduir("Ingressos"), Mena::milions},
        {"cost_vendes", perTraduir("Cost de les vendes"), Mena::milions},
        {"marge_brut", perTraduir("Marge brut"), Mena::milions},
        {"recerca", perTraduir("Recerca i desenvolupament"), Mena::milions},
        {"comercials", perTraduir("Despeses comercials i generals"), Mena::milions},
        {"explotacio", perTraduir("Resultat d'explotació"), Mena::milions},
        {"interessos", perTraduir("Despeses financeres"), Mena::milions},
        {"impostos", perTraduir("Impostos"), Mena::milions}, {"benefici", perTraduir("Benefici net"), Mena::milions},
        {"bpa", perTraduir("Benefici per acció"), Mena::accio},
        {"accions", perTraduir("Accions (mitjana diluïda)"), Mena::milions}};
    return f;
}

const QList<FilaDescrita> &balanc()
{
    static const QList<FilaDescrita> f{{"actiu", perTraduir("Actiu total"), Mena::milions},
        {"actiu_corrent", perTraduir("Actiu corrent"), Mena::milions}, {"caixa", perTraduir("Caixa"), Mena::milions},
        {"existencies", perTraduir("Existències"), Mena::milions},
        {"passiu", perTraduir("Passiu total"), Mena::milions},
        {"passiu_corrent", perTraduir("Passiu corrent"), Mena::milions},
        {"deute_llarg", perTraduir("Deute a llarg termini"), Mena::milions},
        {"fons_propis", perTraduir("Fons propis"), Mena::milions}};
    return f;
}

const QList<FilaDescrita> &fluxos()
{
    static const QList<FilaDescrita> f{{"caixa_explotacio", perTraduir("Caixa de les operacions"), Mena::milions},
        {"inversio", perTraduir("Inversió en actius fixos"), Mena::milions},
        {"dividends", perTraduir("Dividends pagats"), Mena::milions},
        {"recompres", perTraduir("Recompra d'accions"), Mena::milions}};
    return f;
}

// Some keys also occur in other lists: "marge_brut" is an amount in the income statement and a
// ratio here. The kind tells them apart, since it selects the table in which the key is looked up.
const QList<FilaDescrita> &ratiosFiles()
{
    static const QList<FilaDescrita> f{{"marge_brut", perTraduir("Marge brut"), Mena::ratio},
        {"marge_explotacio", perTraduir("Marge d'explotació"), Mena::ratio},
        {"marge_net", perTraduir("Marge net"), Mena::ratio},
        {"roe", perTraduir("Rendibilitat dels fons propis"), Mena::ratio},
        {"roa", perTraduir("Rendibilitat de l'actiu"), Mena::ratio},
        {"creix_ingressos", perTraduir("Creixement dels ingressos"), Mena::ratio},
        {"creix_bpa", perTraduir("Creixement del benefici per acció"), Mena::ratio},
        {"marge_lliure", perTraduir("Caixa lliure sobre ingressos"), Mena::ratio},
        {"liquiditat", perTraduir("Actiu corrent sobre passiu corrent"), Mena::vegades},
        {"deute_fons", perTraduir("Deute a llarg sobre fons propis"), Mena::ratio},
        {"repartiment", perTraduir("Dividends sobre benefici"), Mena::ratio}};
    return f;
}

// Chooses the source for a kind: amounts and per-share figures come from the statement rows,
// ratios and multiples from the ratio rows. A new kind falls to the ratios unless it is added
// here.
bool deFiles(Mena m)
{
    return m == Mena::milions || m == Mena::accio;
}

// Growth rows are recognised by the start of their key, as in "creix_bpa". This decides the sign
// and colour in cella and leaves their twelve-month cell empty.
bool esCreixement(const QString &clau)
{
    return clau.startsWith(QLatin1String("creix"));
}

// The chosen view, annual or quarterly, as pointers that own nothing. They point into the block's
// Financers, and the cell callbacks keep a copy of this struct, so that object must outlive them.
struct Periodes {
    const QStringList *anys;
    const TaulaPeriodes *files;
    const TaulaPeriodes *ratios;
    bool trimestral;
};

// A row may be missing or shorter than the list of periods; both give no value instead of reading
// past its end. `i` counts periods from zero.
std::optional<double> valorA(const TaulaPeriodes &t, const QString &clau, qsizetype i)
{
    const auto it = t.constFind(clau);
    if (it == t.constEnd() || i >= it->size())
        return std::nullopt;
    return it->at(i);
}

// Builds one titled table. The same `valor` function feeds both the text and the sorting, so the
// two cannot disagree about which number stands in a cell.
QWidget *taula(const Entorn *e, const char *titol, const QList<FilaDescrita> &llista, const Financers &f,
    const Periodes &p, bool ambIndustria)
{
    // Rows with at least one value in the chosen periods.
    QList<FilaDescrita> visibles;
    // Only the chosen periods count here. A row whose sole figure is a twelve-month value or an
    // industry median is dropped, and a row may come and go when switching between years and
    // quarters.
    for (const FilaDescrita &d : llista) {
        const TaulaPeriodes &t = deFiles(d.mena) ? *p.files : *p.ratios;
        const auto it = t.constFind(d.clau);
        if (it != t.constEnd() && std::any_of(it->begin(), it->end(), [](const auto &x) { return x.has_value(); }))
            visibles.append(d);
    }
    // The twelve-month column stands only beside the years.
    const bool ambTtm = !p.trimestral && !f.ttm.isEmpty();
    const qsizetype n = p.anys->size();
    QList<Columna> cols{Columna{QString(), 230, Alineacio::inici, false, std::nullopt}};
    for (const QString &periode : *p.anys)
        cols.append(Columna{titolPeriode(periode, p.trimestral), 76, Alineacio::inici, true, std::nullopt});
    if (ambTtm)
        cols.append(Columna{::tr("12 m"), 76, Alineacio::inici, true, std::nullopt});
    if (ambIndustria)
        cols.append(Columna{::tr("Indústria"), 86, Alineacio::inici, true, std::nullopt});

    // The number behind a cell, before formatting.
    auto valor = [f, p, visibles, n, ambTtm](qsizetype r, int c) -> std::optional<double> {
        const FilaDescrita &d = visibles.at(r);
        // Column 0 is the label, 1 to n are the periods, then come the twelve months if present,
        // then the industry. With ten years and both extras, column 10 is the last year, 11 the
        // twelve months and 12 the industry; without the twelve months, 11 is the industry.
        if (c >= 1 && c <= n)
            return valorA(deFiles(d.mena) ? *p.files : *p.ratios, d.clau, c - 1);
        if (ambTtm && c == n + 1) {
            if (esCreixement(d.clau))
                return std::nullopt;
            const QMap<QString, double> &m = deFiles(d.mena) ? f.ttm : f.ttmRatios;
            const auto it = m.constFind(d.clau);
            return it != m.constEnd() ? std::optional<double>(*it) : std::nullopt;
        }
        // Reached only by the column after all the others. Medians are looked up by key alone,
        // without regard to kind, so this column suits the ratio table and not the statements,
        // where a shared key would bring a ratio among amounts.
        const auto it = f.industria.constFind(d.clau);
        return it != f.industria.constEnd() ? std::optional<double>(*it) : std::nullopt;
    };

    auto *t = new TaulaSimple(e);
    // The untranslated title serves as the object name, which thus stays the same in every
    // language.
    t->setObjectName(QString::fromUtf8(titol));
    t->setColumnes(cols);
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true);
    t->setFiles(visibles.size(), [visibles, valor](qsizetype r, int c) {
        Cela cela;
        if (c == 0) {
            cela.text = ::tr(visibles.at(r).nom);
            cela.tenue = true;
        } else {
            const TextCelaFinancers tc = cella(valor(r, c), visibles.at(r));
            cela.text = tc.text;
            cela.color = tc.color;
        }
        return cela;
    });
    t->setValor([visibles, valor](qsizetype r, int c) {
        return c == 0 ? ValorOrdre::t(::tr(visibles.at(r).nom)) : ValorOrdre::n(valor(r, c));
    });

    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto *cap = new TextKit(e, ::tr(titol), 13);
    cap->setMajuscules(true, 0.6);
    cap->setTo(TextKit::To::tenue);
    l->addWidget(cap);
    l->addWidget(t);
    return w;
}

} // namespace

// An infinite or undefined number is treated as missing before any formatting. An amount of
// 1,234,567,890 is divided to 1234.56789 and written without decimals. Only growth rows carry a
// sign and a colour, and a growth of exactly zero keeps the ordinary ink.
TextCelaFinancers BlocsFinancers::cella(std::optional<double> x, const FilaDescrita &fila)
{
    if (x && !std::isfinite(*x))
        x.reset();
    switch (fila.mena) {
    case Mena::milions:
        return {x ? formataFix(*x / 1e6, 0) : QStringLiteral("—"), {}};
    case Mena::accio:
    case Mena::vegades:
        return {formataFix(x, 2), {}};
    case Mena::ratio: {
        const bool creix = esCreixement(fila.clau);
        QColor c;
        if (creix && x && *x > 0)
            c = Color::puja();
        else if (creix && x && *x < 0)
            c = Color::baixa();
        return {formataPct(x, 1, creix, QLocale()), c};
    }
    }
    return {};
}

// For a year the first four characters are enough. For a quarter the first two characters are
// dropped: if "2024-03-31" is left, the title is "31/03". When the rest does not split into three
// non-empty parts it is shown whole, so an unexpected form stays readable.
QString BlocsFinancers::titolPeriode(const QString &periode, bool trimestral)
{
    if (!trimestral)
        return periode.left(4);
    const QString resta = periode.mid(2);
    const QStringList peces = resta.left(10).split(QLatin1Char('-'));
    if (peces.size() == 3 && std::none_of(peces.begin(), peces.end(), [](const QString &s) { return s.isEmpty(); }))
        return peces.at(2) + QLatin1Char('/') + peces.at(1);
    return resta;
}

BlocFinancers::BlocFinancers(
    QuorvelAPI &api, const Entorn *entorn, const QString &t, std::function<void(bool)> alCarregar, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_api(api)
    , m_t(t)
    , m_alCarregar(std::move(alCarregar))
{
    setObjectName(QStringLiteral("blocFinancers"));
    m_cos = new QVBoxLayout(this);
    m_cos->setContentsMargins(0, 0, 0, 0);
    mostra();
}

// Uses the data already held. Called before the load ends, it draws nothing but the choice is kept
// for when the data arrives.
void BlocFinancers::setTrimestral(bool t)
{
    if (t == m_trimestral)
        return;
    m_trimestral = t;
    mostra();
}

// Waiting for the first showing avoids a request for a block the user never reaches. The flag is
// set before the load starts, so hiding and showing the block again does not ask twice, even after
// a failure.
void BlocFinancers::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    if (!m_mostrat) {
        m_mostrat = true;
        carrega();
    }
}

QCoro::Task<void> BlocFinancers::carrega()
{
    QPointer<BlocFinancers> jo(this);
    std::optional<Financers> f;
    try {
        f = co_await m_api.carregaFinancers(m_t);
    } catch (...) {
        // nothing to show; the host decides what stands in its place
    }
    // The block may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!jo)
        co_return;
    m_f = std::move(f);
    mostra();
    // Comes last, when the content is already in place. The host is told after a failure too, with
    // false, just as for empty accounts.
    if (m_alCarregar)
        m_alCarregar(m_f && !m_f->buit());
}

void BlocFinancers::mostra()
{
    if (m_contingut) {
        // Deleted later and not at once, because the rebuild may have been started by the selector
        // inside this very content, which is still sending its signal.
        m_contingut->deleteLater();
        m_contingut = nullptr;
    }
    // Until usable data arrives the block takes no room at all (an empty
    // layout; hiding the block would also stop the showing that loads it).
    if (!m_f || m_f->buit())
        return;
    const Financers &f = *m_f;
    const Entorn *e = entorn();
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);

    auto *cap = new QHBoxLayout;
    cap->setContentsMargins(0, 0, 0, 0);
    cap->setSpacing(8);
    cap->addWidget(new Seccio(e, ::tr("Els comptes, deu anys")), 0, Qt::AlignBottom);
    auto *font = new TextKit(e, QStringLiteral("SEC EDGAR · ") + ::tr("en milions de %@", f.divisa), 13);
    font->setObjectName(QStringLiteral("font"));
    font->setTo(TextKit::To::tenue);
    cap->addWidget(font, 0, Qt::AlignBottom);
    cap->addStretch(1);
    l->addLayout(cap);

    const bool ambTrimestres = f.trimestres && !f.trimestres->anys.isEmpty();
    if (ambTrimestres) {
        auto *s = new SelectorSegmentat(e, {{::tr("Anual"), QStringLiteral("0")}, {::tr("Trimestral"), QStringLiteral("1")}},
            m_trimestral ? QStringLiteral("1") : QStringLiteral("0"));
        s->setObjectName(QStringLiteral("periodes"));
        s->setMaximumWidth(240);
        QPointer<BlocFinancers> jo(this);
        connect(s, &SelectorSegmentat::activat, this, [jo](const QString &tria) {
            if (jo)
                jo->setTrimestral(tria == QLatin1String("1"));
        });
        l->addWidget(s, 0, Qt::AlignLeft);
    }
    // A wish for quarters is ignored when the company has none, and the years are shown instead.
    const bool trimestral = m_trimestral && f.trimestres;
    const Periodes p = trimestral ? Periodes{&f.trimestres->anys, &f.trimestres->files, &f.trimestres->ratios, true}
                                  : Periodes{&f.anys, &f.files, &f.ratios, false};
    // The medians stand beside annual ratios only. The same flag governs the note below the
    // tables, so column and explanation appear together.
    const bool condicioA = !trimestral && !f.industria.isEmpty();
    l->addWidget(taula(e, perTraduir("Compte de resultats"), resultats(), f, p, false));
    l->addWidget(taula(e, perTraduir("Balanç"), balanc(), f, p, false));
    l->addWidget(taula(e, perTraduir("Fluxos de caixa"), fluxos(), f, p, false));
    l->addWidget(taula(e, perTraduir("Ràtios"), ratiosFiles(), f, p, condicioA));
    if (condicioA) {
        auto *pista = new Pista(e,
            ::tr("Indústria: mediana de %@ empreses del S&P 500 (%@ «%@»), any %@.",
                QString::number(f.industriaN.value_or(0)), ::tr(f.industriaNivell), f.industriaNom,
                QString::number(f.industriaAny.value_or(0))));
        pista->setObjectName(QStringLiteral("industria"));
        pista->setMultilinia(true);
        l->addWidget(pista);
    }
    auto *font2 = new Pista(e,
        ::tr("Font: estats presentats a la SEC (10-K, 20-F). La caixa lliure és la de les operacions menys la inversió "
             "en actius fixos."));
    font2->setMultilinia(true);
    l->addWidget(font2);
    m_contingut = w;
    m_cos->addWidget(w);
}

#include "moc_BlocFinancers.cpp"
