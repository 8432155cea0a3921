/*
 * Turns a screener record into the contents of one results table: which of the five kinds it
 * needs, the columns, the cells, the local sort values and the sort keys asked of the backend.
 * menaDe picks the kind, and omple copies the record into shared state that the table's callbacks
 * read later. Columns are known by position alone, so the titles, cells, sort values and server
 * keys of a kind are parallel lists: inserting or moving a column means changing them together.
 */
#include "Pantalles/Cercador/TaulesCercador.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

namespace TaulesCercador {

namespace {

const QString guio = QStringLiteral("—");

// QLocale() is read on each call, so the text follows the application's default locale at the
// moment the cell is built.
QString pct(std::optional<double> x, int decimals, bool signe)
{
    return formataPct(x, decimals, signe, QLocale());
}

// A figure in millions, "—" when absent.
QString milions(std::optional<double> x)
{
    if (!x)
        return guio;
    // 2,500,000,000 becomes 2500 and is formatted without decimals; the callers add the unit.
    return formataFix(*x / 1e6, 0);
}

Cela text(const QString &t)
{
    Cela c;
    c.text = t;
    return c;
}

// A missing text and an empty one look the same, a dash, so an empty string from the backend does
// not leave a hole in the row.
Cela tenue(const std::optional<QString> &t)
{
    Cela c;
    c.text = t && !t->isEmpty() ? *t : guio;
    c.tenue = true;
    return c;
}

// The text has limited decimals, but the colour is chosen from the figure itself, before
// formatting.
Cela perSigne(std::optional<double> x, int decimals = 1)
{
    Cela c = text(pct(x, decimals, true));
    c.color = Color::perSigne(x);
    return c;
}

// The first character of a text (a whole surrogate pair when it is one).
QString primer(const QString &t)
{
    // at(0) below needs at least one character.
    if (t.isEmpty())
        return {};
    // Half a surrogate pair is not a character and would draw as a broken glyph. "BTC" gives "B",
    // while a text starting with an emoji outside the basic plane gives two code units.
    return t.left(t.at(0).isHighSurrogate() ? 2 : 1);
}

// A missing logo is passed on as an empty string; the initial goes along in either case.
Cela ambLogo(const QString &titol, const QString &nom, const std::optional<QString> &logo, const QString &inicial)
{
    Cela c;
    c.text = titol;
    c.pes = QFont::Bold;
    c.nota = nom;
    c.logo = logo.value_or(QString());
    c.inicial = inicial;
    return c;
}

// The rows of one record as the table reads them, and the local sort values
// of each column, computed on the first sort by it.
struct Files {
    // A copy, so the table can ask for cells long after the caller's record has changed or gone.
    PantallaCercador r;
    MenaTaulaCercador m;
    // The two functions below reach r through a plain pointer to this same struct, so a Files has
    // to stay where it was allocated; a copy would still read the first one's record.
    std::function<Cela(qsizetype, int)> cel;
    std::function<ValorOrdre(qsizetype, int)> valor;
    // Column number to one value per shown row. Entries are not refreshed, which is right because
    // omple makes a new Files for each record.
    QHash<int, QList<ValorOrdre>> claus;
};

// `sp` chooses between the S&P 500 columns and those of other markets. They differ in column 1, in
// the currency after the capitalisation and from column 5 on. A column past the last gets an empty
// cell.
Cela celaAccio(const AccioCercador &a, int col, bool sp)
{
    if (col == 0)
        return ambLogo(a.ticker, a.nom, a.logo, a.inicial.value_or(primer(a.ticker)));
    if (sp) {
        switch (col) {
        case 1:
            return tenue(a.sector);
        case 2:
            // The test comes before milions so that an absent figure shows "—" and not "— M".
            return text(a.cap ? milions(a.cap) + QStringLiteral(" M") : guio);
        case 3:
            return perSigne(a.canvi);
        case 4:
            return text(formataFix(a.per, 1));
        case 5:
            return text(formataFix(a.ps, 1));
        case 6:
            return text(pct(a.margeNet, 1, false));
        case 7:
            return text(pct(a.roe, 1, false));
        case 8:
            return perSigne(a.creixIngressos);
        case 9:
            return perSigne(a.creixBenefici);
        }
        return {};
    }
    switch (col) {
    case 1:
        return tenue(a.borsa);
    case 2:
        // The currency is part of the text alone, as in "2500 M EUR"; the sort value in valorAccio
        // is the bare number.
        return text(a.cap ? milions(a.cap) + QStringLiteral(" M ") + a.moneda.value_or(QString()) : guio);
    case 3:
        return perSigne(a.canvi);
    case 4:
        return text(formataFix(a.per, 1));
    case 5:
        return text(formataFix(a.pb, 1));
    case 6:
        return text(pct(a.div, 1, false));
    case 7:
        return perSigne(a.c52);
    }
    return {};
}

// Mirrors celaAccio column by column with the raw figures, so sorting uses their full precision
// and not the formatted text.
ValorOrdre valorAccio(const AccioCercador &a, int col, bool sp)
{
    if (col == 0)
        return ValorOrdre::t(a.ticker);
    if (col == 1)
        return sp ? ValorOrdre::t(a.sector) : ValorOrdre::t(a.borsa);
    if (col == 2)
        return ValorOrdre::n(a.cap);
    if (col == 3)
        return ValorOrdre::n(a.canvi);
    if (col == 4)
        return ValorOrdre::n(a.per);
    if (sp) {
        // Index 0 is column 5, so column 7 reads v[2], the roe, as in celaAccio. The check on the
        // next line keeps columns past 9 from reading beyond the array.
        const std::optional<double> v[] = {a.ps, a.margeNet, a.roe, a.creixIngressos, a.creixBenefici};
        return col - 5 < 5 ? ValorOrdre::n(v[col - 5]) : ValorOrdre::cap();
    }
    // The same offset with three entries: column 7, the last one, reads v[2], the c52.
    const std::optional<double> v[] = {a.pb, a.div, a.c52};
    return col - 5 < 3 ? ValorOrdre::n(v[col - 5]) : ValorOrdre::cap();
}

// `es` selects the Spanish layout: names passed through capitalitza, with the share class as the
// note. The other layout keeps the name as received and notes the currency and the number of
// classes.
Cela celaFons(const FonsCercador &f, int col, bool es)
{
    switch (col) {
    case 0: {
        Cela c;
        if (es) {
            c.text = ReglesCercador::capitalitza(f.nomFons);
            c.nota = ReglesCercador::capitalitza(f.nomClasse);
        } else {
            c.text = f.nomFons;
            c.nota = f.moneda.value_or(QString());
            // One class is not mentioned: a fund in EUR with 3 classes is noted as "EUR · 3
            // classes", with 1 as just "EUR".
            if (f.classes && *f.classes >= 2)
                c.nota += QStringLiteral(" · ") + tr("%@ classes", QString::number(*f.classes));
        }
        return c;
    }
    case 1:
        return tenue(es ? f.vocacio : f.borsa);
    case 2:
        return perSigne(f.r1);
    case 3:
        return perSigne(f.r3);
    case 4:
        return perSigne(f.r5);
    case 5:
        return text(pct(f.vol3, 1, false));
    case 6:
        // Two decimals where the other percentages have one: 0.07% and 0.12% would otherwise both
        // read 0.1%.
        return text(pct(f.ter, 2, false));
    case 7:
        return text(f.patrimoni ? milions(f.patrimoni) + QStringLiteral(" M") : guio);
    }
    return {};
}

ValorOrdre valorFons(const FonsCercador &f, int col, bool es)
{
    switch (col) {
    case 0:
        // Sorts on the name as received, also in the Spanish table, where the cell shows the
        // capitalitza form.
        return ValorOrdre::t(f.nomFons);
    case 1:
        return ValorOrdre::t(es ? f.vocacio : f.borsa);
    case 2:
        return ValorOrdre::n(f.r1);
    case 3:
        return ValorOrdre::n(f.r3);
    case 4:
        return ValorOrdre::n(f.r5);
    case 5:
        return ValorOrdre::n(f.vol3);
    case 6:
        return ValorOrdre::n(f.ter);
    case 7:
        return ValorOrdre::n(f.patrimoni);
    }
    return ValorOrdre::cap();
}

// A coin's price decimals: 2 from 1 up, 4 below; more for prices so small
// that 4 would show fewer than three significant digits (or zero).
int decimalsCripto(std::optional<double> preu)
{
    // An absent, NaN or infinite price leaves here too, because the logarithm below needs a finite
    // number.
    if (!preu || !std::isfinite(*preu) || std::abs(*preu) >= 1)
        return 2;
    // log10 of zero is minus infinity, which cannot be converted to an int.
    if (*preu == 0)
        return 4;
    // 0.05 has floor(log10) = -2, so 2 + 2 = 4 decimals. 0.00001234 has -5, so 7 decimals and the
    // text 0.0000123. The upper bound of 12 limits the length of a minute price.
    return std::clamp(2 - int(std::floor(std::log10(std::abs(*preu)))), 4, 12);
}

Cela celaCripto(const CriptoCercador &c, int col)
{
    switch (col) {
    case 0:
        return ambLogo(c.simbol, c.nom, c.imatge, primer(c.simbol));
    case 1:
        return text(formataFix(c.preu, decimalsCripto(c.preu)));
    case 2:
        return text(c.cap ? milions(c.cap) + QStringLiteral(" M") : guio);
    case 3:
        return perSigne(c.c24h);
    case 4:
        return perSigne(c.c7d);
    case 5:
        return perSigne(c.c30d);
    case 6:
        return perSigne(c.c1a);
    case 7:
        return perSigne(c.ath);
    }
    return {};
}

ValorOrdre valorCripto(const CriptoCercador &c, int col)
{
    // Column 1 is index 0, so column 7 reads v[6], the ath. Column 0 is a text and is answered
    // before the array is indexed.
    const std::optional<double> v[] = {c.preu, c.cap, c.c24h, c.c7d, c.c30d, c.c1a, c.ath};
    if (col == 0)
        return ValorOrdre::t(c.simbol);
    return col - 1 < 7 ? ValorOrdre::n(v[col - 1]) : ValorOrdre::cap();
}

Columna col(const QString &titol, std::optional<double> ample, bool numerica)
{
    Columna c;
    c.titol = titol;
    c.ample = ample;
    c.numerica = numerica;
    return c;
}

} // namespace

// A view other than "fons" or "cripto" counts as stocks, and an empty market counts as "us", so a
// record with neither set gets the S&P 500 table.
MenaTaulaCercador menaDe(const PantallaCercador &r)
{
    if (r.vista == QLatin1String("fons"))
        return r.mercat == QLatin1String("es") ? MenaTaulaCercador::fonsEs : MenaTaulaCercador::fons;
    if (r.vista == QLatin1String("cripto"))
        return MenaTaulaCercador::cripto;
    return r.mercat.isEmpty() || r.mercat == QLatin1String("us") ? MenaTaulaCercador::sp500
                                                                 : MenaTaulaCercador::mon;
}

QList<Columna> columnes(MenaTaulaCercador m, std::optional<qint64> any)
{
    // With 2024 the titles read "Vendes 2024"; without a year they stay bare. As the year is part
    // of the title, a new one makes omple see different columns and set them again.
    const QString sufix = any ? QLatin1Char(' ') + QString::number(*any) : QString();
    switch (m) {
    case MenaTaulaCercador::sp500:
        return {col(tr("Empresa"), std::nullopt, false), col(tr("Sector"), 170, false),
            col(tr("Capitalització"), 110, true), col(tr("Dia"), 80, true), col(tr("PER"), 80, true),
            col(tr("P/vendes"), 80, true), col(tr("Marge net"), 80, true),
            col(QStringLiteral("ROE"), 80, true), col(tr("Vendes") + sufix, 80, true),
            col(tr("Benefici") + sufix, 80, true)};
    case MenaTaulaCercador::mon:
        return {col(tr("Empresa"), std::nullopt, false), col(tr("Borsa"), 130, false),
            col(tr("Capitalització"), 130, true), col(tr("Dia"), 80, true), col(tr("PER"), 80, true),
            col(tr("P/VC"), 80, true), col(tr("Dividend"), 80, true), col(tr("1 any"), 80, true)};
    case MenaTaulaCercador::fonsEs:
    case MenaTaulaCercador::fons: {
        // The two fund tables differ here in the title and width of column 1 alone.
        const bool es = m == MenaTaulaCercador::fonsEs;
        return {col(tr("Fons"), 340, false), col(es ? tr("Vocació") : tr("Borsa"), es ? 200 : 120, false),
            col(tr("1 any"), 80, true), col(tr("3 anys"), 80, true), col(tr("5 anys"), 80, true),
            col(tr("Volatilitat"), 80, true), col(QStringLiteral("TER"), 80, true), col(tr("Patrimoni"), 110, true)};
    }
    case MenaTaulaCercador::cripto:
        return {col(tr("Moneda"), 200, false), col(tr("Preu"), 100, true), col(tr("Capitalització"), 110, true),
            col(QStringLiteral("24 h"), 80, true), col(tr("7 dies"), 80, true), col(tr("30 dies"), 80, true),
            col(tr("1 any"), 80, true), col(tr("Des del màxim"), 100, true)};
    }
    return {};
}

// One entry per column, in the order of columnes. `no` marks a column the backend is not asked to
// sort by.
QList<std::optional<QString>> clausServidor(MenaTaulaCercador m)
{
    const std::nullopt_t no = std::nullopt;
    auto k = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
    switch (m) {
    case MenaTaulaCercador::sp500:
        return {no, no, k("cap"), k("canvi"), k("per"), k("ps"), k("marge_net"), k("roe"), k("creix_ingressos"),
            k("creix_benefici")};
    case MenaTaulaCercador::mon:
        return {no, no, k("cap"), k("canvi"), k("per"), k("pb"), k("div"), k("c52")};
    case MenaTaulaCercador::fonsEs:
        return {no, no, k("r1"), k("r3"), k("r5"), k("vol"), k("ter"), k("patrimoni")};
    case MenaTaulaCercador::fons:
        // Volatility and TER have a key for Spanish funds but none here, so these two sort within
        // the shown rows.
        return {no, no, k("r1"), k("r3"), k("r5"), no, no, k("patrimoni")};
    case MenaTaulaCercador::cripto:
        // The price, column 1, has no key, although it is a number.
        return {no, no, k("cap"), k("c24h"), k("c7d"), k("c30d"), k("c1a"), k("ath")};
    }
    return {};
}

qsizetype nombreFiles(const PantallaCercador &r, MenaTaulaCercador m)
{
    switch (m) {
    case MenaTaulaCercador::sp500:
        // The cut follows the record's order: of 500 stocks the first 150 are shown, and a local
        // sort reorders those alone.
        return std::min(r.accions.size(), maxSP500);
    case MenaTaulaCercador::mon:
        return r.accions.size();
    case MenaTaulaCercador::fonsEs:
    case MenaTaulaCercador::fons:
        return r.fons.size();
    case MenaTaulaCercador::cripto:
        return r.cripto.size();
    }
    return 0;
}

// `fila` must be a valid index of the list that `m` selects, since at() accepts no other, so `m`
// has to be the kind menaDe gives for this same record.
Cela cela(const PantallaCercador &r, MenaTaulaCercador m, qsizetype fila, int col)
{
    switch (m) {
    case MenaTaulaCercador::sp500:
    case MenaTaulaCercador::mon:
        return celaAccio(r.accions.at(fila), col, m == MenaTaulaCercador::sp500);
    case MenaTaulaCercador::fonsEs:
    case MenaTaulaCercador::fons:
        return celaFons(r.fons.at(fila), col, m == MenaTaulaCercador::fonsEs);
    case MenaTaulaCercador::cripto:
        return celaCripto(r.cripto.at(fila), col);
    }
    return {};
}

void omple(TaulaSimple &t, const PantallaCercador &r, MenaTaulaCercador m,
    std::function<void(const QString &)> ordena, std::function<void(qsizetype)> clica)
{
    // Both callbacks that read the rows share this state, so it lives for as long as the table
    // holds either of them.
    auto f = std::make_shared<Files>();
    f->r = r;
    f->m = m;
    // The functions stored inside Files take this plain pointer. If they held the shared pointer,
    // Files would own itself and never be freed.
    const Files *d = f.get();
    switch (m) {
    case MenaTaulaCercador::sp500:
    case MenaTaulaCercador::mon: {
        const bool sp = m == MenaTaulaCercador::sp500;
        f->cel = [d, sp](qsizetype i, int c) { return celaAccio(d->r.accions.at(i), c, sp); };
        f->valor = [d, sp](qsizetype i, int c) { return valorAccio(d->r.accions.at(i), c, sp); };
        break;
    }
    case MenaTaulaCercador::fonsEs:
    case MenaTaulaCercador::fons: {
        const bool es = m == MenaTaulaCercador::fonsEs;
        f->cel = [d, es](qsizetype i, int c) { return celaFons(d->r.fons.at(i), c, es); };
        f->valor = [d, es](qsizetype i, int c) { return valorFons(d->r.fons.at(i), c, es); };
        break;
    }
    case MenaTaulaCercador::cripto:
        f->cel = [d](qsizetype i, int c) { return celaCripto(d->r.cripto.at(i), c); };
        f->valor = [d](qsizetype i, int c) { return valorCripto(d->r.cripto.at(i), c); };
        break;
    }
    const QList<std::optional<QString>> claus = clausServidor(m);
    const QList<Columna> cols = columnes(m, r.any);
    // Columns are set again only when their number, a title or a width changes, so reloading the
    // same table leaves them alone.
    bool iguals = cols.size() == t.columnes().size();
    // Testing `iguals` first stops at the first difference and also keeps at(i) within the table's
    // columns when the counts differ.
    for (qsizetype i = 0; iguals && i < cols.size(); ++i)
        iguals = cols.at(i).titol == t.columnes().at(i).titol && cols.at(i).ample == t.columnes().at(i).ample;
    if (!iguals)
        t.setColumnes(cols);
    t.setPadVertical(5);
    // The keys are captured by value because the table calls this after omple has returned. A
    // column outside the list has no key.
    t.setServidor(OrdreServidor{[claus](int c) { return c >= 0 && c < claus.size() ? claus.at(c) : std::nullopt; },
        r.ordre, std::move(ordena)});
    t.setAlClicar(std::move(clica));
    // The sort values of a column are made once, on the first sort by it.
    t.setValor([f](qsizetype i, int c) -> ValorOrdre {
        auto it = f->claus.find(c);
        if (it == f->claus.end()) {
            QList<ValorOrdre> v;
            const qsizetype n = nombreFiles(f->r, f->m);
            v.reserve(n);
            for (qsizetype k = 0; k < n; ++k)
                v.append(f->valor(k, c));
            // The list is complete before it is inserted, and `it` then points at the new entry
            // for the read below.
            it = f->claus.insert(c, std::move(v));
        }
        // A row beyond the cached ones gets the value for nothing instead of reading out of range.
        return i < it->size() ? it->at(i) : ValorOrdre::cap();
    });
    // The count comes from the same function as the cached sort values, so rows and values match
    // one to one. Capturing f, not d, keeps the record alive.
    t.setFiles(nombreFiles(r, m), [f](qsizetype i, int c) { return f->cel(i, c); });
}

} // namespace TaulesCercador
