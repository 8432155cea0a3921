/*
 * Turns trading records into what the drawer's tables show. For a given table, the column list
 * fixes the order, the row builder appends its cells in that same order, and the sort function
 * switches on the same index, so a column added or moved in one place has to follow in the others.
 * Row builders format text and pick colours from the context, while sort functions return raw
 * numbers or untranslated words, so sorting doesn't depend on how a cell is printed. The functions
 * keep no state besides the static column lists. The same position record also feeds the texts of
 * the shareable card.
 */
#include "Calaix/FilesCalaix.h"

#include "Calaix/Risc.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <cmath>

namespace {

const QString guio = QString(QChar(0x2014));
const QString per = QString(QChar(0x00D7));

QString preu(double x, const QLocale &l)
{
    return textPreuCalaix(x, l);
}

// An absent value prints a dash, but a stored 0 is a real value and goes through the price format.
QString preuO(const std::optional<double> &x, const QLocale &l)
{
    return x ? preu(*x, l) : guio;
}

} // namespace

namespace FilesCalaix {

QString textPalanca(double x, const QLocale &locale)
{
    // 10.0 prints as "10", while 2.5 goes on to the price text. The finite test is needed because
    // an infinity equals its own truncation, and the 1e15 bound keeps the cast to qint64 within
    // range.
    if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    return preu(x, locale);
}

const QList<ColCalaix> &colsFuturs()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // eleventh column has no title: it holds the card button.
    static const QList<ColCalaix> c{{perTraduir("Contracte"), 130}, {perTraduir("Posició"), 120},
        {perTraduir("Entrada / Marca"), 150}, {perTraduir("Objectiu"), 90}, {perTraduir("Stop"), 90},
        {perTraduir("Risc"), 100}, {perTraduir("Liquidació"), 90}, {perTraduir("Marge"), 80},
        {perTraduir("Resultat obert"), 110}, {perTraduir("Realitzat"), 90}, {QString(), 60}};
    return c;
}

// Appends eleven cells, one for each entry of colsFuturs. Both branches of a condition must append
// exactly one cell, or the cells after it would slide under the wrong title.
FilaCalaix filaFutur(const PosicioCalaix &f, const ContextFiles &c)
{
    const QLocale &l = c.locale;
    const auto &p = c.p;
    FilaCalaix r;
    // The comparison is exact: a side other than "llarg" takes the loss colour.
    const QColor costat = f.costat == QLatin1String("llarg") ? p.gain : p.loss;
    r.cels.append(CelCalaix::dues(
        f.simbol, textPalanca(f.palanca, l) + per + QLatin1Char(' ') + ::tr(f.costat), {}, costat)
                      .ambLogo(f.simbol));
    // Without a positive notional the upper line falls back to the size, with no currency after
    // it.
    r.cels.append(
        CelCalaix::dues(f.nocional > 0 ? preu(f.nocional, l) + QStringLiteral(" USDT") : preu(f.mida, l),
            preu(f.mida, l) + QLatin1Char(' ') + ::tr("cont.")));
    r.cels.append(CelCalaix::dues(preu(f.entrada, l), preu(f.marca, l)));
    r.cels.append(
        CelCalaix::cel(textObjectiu(f.objectiu, l), f.objectiu && *f.objectiu > 0 ? p.gain : p.muted));
    // Three cases share this cell: no stop value is muted, a stop of exactly 0 is a warning, and
    // another value takes the loss colour.
    r.cels.append(CelCalaix::cel(textStop(f.stop, l), !f.stop ? p.muted : (*f.stop == 0 ? p.warn : p.loss)));
    // The zero stop is caught before the risk is worked out, so it shows a warning text instead of
    // an amount measured down to a price of 0.
    if (f.stop && *f.stop == 0) {
        r.cels.append(CelCalaix::cel(::tr("sense stop"), p.warn));
    } else if (const auto risc = riscDePosicio(f.entrada, f.stop, f.quantitat())) {
        // The risk is negated so that it prints as a loss. Its share of the account is left out
        // when the account is 0, which also avoids the division: a risk of 50 on an account of
        // 2000 gives 50 / 2000 * 100 = 2.5 percent.
        r.cels.append(CelCalaix::dues(formataResultat(-*risc, QStringLiteral("$"), l),
            c.compte > 0 ? formataPercent(*risc / c.compte * 100, l) + QLatin1Char(' ') + ::tr("del compte")
                         : QString(),
            p.loss));
    } else {
        r.cels.append(CelCalaix::cel(guio, p.muted));
    }
    r.cels.append(CelCalaix::cel(f.liquidacio > 0 ? preu(f.liquidacio, l) : guio, p.warn));
    r.cels.append(CelCalaix::cel(f.marge > 0 ? preu(f.marge, l) : guio));
    // A result of exactly 0 takes the gain colour, the same rule dadesTargeta applies to the card.
    r.cels.append(CelCalaix::dues(formataResultat(f.resultat, QStringLiteral("$"), l),
        formataPercent(f.resultatPct, l), f.resultat >= 0 ? p.gain : p.loss));
    r.cels.append(f.realitzat != 0 ? CelCalaix::cel(
                      formataResultat(f.realitzat, QStringLiteral("$"), l), f.realitzat > 0 ? p.gain : p.loss)
                                   : CelCalaix::cel(guio, p.muted));
    CelCalaix boto;
    boto.tipus = CelCalaix::Tipus::boto;
    boto.dalt = ::tr("targeta");
    boto.ajuda = ::tr("Genera una imatge d'aquesta posició per compartir-la");
    r.cels.append(boto);
    r.clicable = !f.grafic.isEmpty();
    // Being clickable is part of the test because an empty chart symbol would otherwise equal an
    // empty active symbol and mark the row.
    r.marcada = r.clicable && f.grafic == c.simbolActiu;
    return r;
}

// Gives the sort key behind a cell of filaFutur. Risk sorts by its amount, so the account isn't
// needed; the button column falls to the default and has no key.
ValorOrdre valorFutur(const PosicioCalaix &f, int col, double compte)
{
    Q_UNUSED(compte);
    switch (col) {
    case 0:
        return ValorOrdre::t(f.simbol);
    case 1:
        // Repeats the fallback of the row's upper line, so the key is the number the user sees
        // there.
        return ValorOrdre::n(f.nocional > 0 ? f.nocional : f.mida);
    case 2:
        return ValorOrdre::n(f.entrada);
    case 3:
        return ValorOrdre::n(f.objectiu);
    case 4:
        return ValorOrdre::n(f.stop);
    case 5:
        return ValorOrdre::n(riscDePosicio(f.entrada, f.stop, f.quantitat()));
    case 6:
        // A liquidation price or margin that isn't positive prints as a dash, so it gives no key
        // instead of sorting as a number.
        return f.liquidacio > 0 ? ValorOrdre::n(f.liquidacio) : ValorOrdre::cap();
    case 7:
        return f.marge > 0 ? ValorOrdre::n(f.marge) : ValorOrdre::cap();
    case 8:
        return ValorOrdre::n(f.resultat);
    case 9:
        return ValorOrdre::n(f.realitzat);
    default:
        return ValorOrdre::cap();
    }
}

// Formats the card's texts up front, so the painter needs neither the record nor the locale. The
// caller passes the time in, which makes the result depend on the arguments alone.
DadesTargeta dadesTargeta(const PosicioCalaix &f, const QLocale &l, const QDateTime &ara)
{
    DadesTargeta d;
    d.simbol = f.simbol;
    d.subtitol = textPalanca(f.palanca, l) + per + QLatin1Char(' ') + ::tr(f.costat);
    // The side and the result are kept as separate flags: this one colours the subtitle, while
    // pnlPos colours the large figure and picks the background photo. A short position in profit
    // has them differ.
    d.sidePos = f.costat == QLatin1String("llarg");
    d.entrada = preu(f.entrada, l);
    d.marca = preu(f.marca, l);
    d.objectiu = textObjectiu(f.objectiu, l);
    d.stop = textStop(f.stop, l);
    d.liq = f.liquidacio > 0 ? preu(f.liquidacio, l) : guio;
    d.marge = f.marge > 0 ? preu(f.marge, l) : guio;
    d.pnlAbs = formataResultat(f.resultat, QStringLiteral("$"), l);
    // Left empty for a percentage of 0, which makes the card print the absolute result as its
    // large figure.
    d.pnlPct = f.resultatPct != 0 ? formataPercent(f.resultatPct, l) : QString();
    d.pnlPos = f.resultat >= 0;
    d.generada = l.toString(ara.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + l.toString(ara.time(), QLocale::ShortFormat);
    return d;
}

const QList<ColCalaix> &colsSpotPla()
{
    static const QList<ColCalaix> c{{perTraduir("Actiu"), 130}, {perTraduir("Quantitat"), 150}};
    return c;
}

// The short form of a spot row, with a code and a quantity alone. It sets neither clicable nor
// marcada, so they keep the defaults of FilaCalaix.
FilaCalaix filaSpotPla(const QString &codi, double quantitat, const ContextFiles &c)
{
    FilaCalaix r;
    r.cels.append(CelCalaix::cel(codi, {}, true).ambLogo(codi));
    r.cels.append(CelCalaix::cel(preu(quantitat, c.locale)));
    return r;
}

const QList<ColCalaix> &colsSpot()
{
    static const QList<ColCalaix> c{{perTraduir("Actiu"), 150}, {perTraduir("Quantitat"), 120},
        {perTraduir("Marca"), 100}, {perTraduir("Valor"), 130}, {perTraduir("Entrada"), 100},
        {perTraduir("Resultat"), 130}, {QStringLiteral("%"), 80}};
    return c;
}

// Builds the seven cells of colsSpot. Mark, value, entry, result and percentage are optional, and
// a missing one becomes a muted dash so the later cells keep their columns.
FilaCalaix filaSpot(const PosicioSpot &s, const ContextFiles &c)
{
    const QLocale &l = c.locale;
    const auto &p = c.p;
    FilaCalaix r;
    r.cels.append(CelCalaix::cel(s.nom, {}, true).ambLogo(s.nom));
    r.cels.append(CelCalaix::cel(preu(s.quantitat, l)));
    r.cels.append(s.marca ? CelCalaix::cel(preu(*s.marca, l)) : CelCalaix::cel(guio, p.muted));
    r.cels.append(s.valor ? CelCalaix::cel(preu(*s.valor, l) + QStringLiteral(" USDT"))
                          : CelCalaix::cel(guio, p.muted));
    r.cels.append(s.entrada ? CelCalaix::cel(preu(*s.entrada, l)) : CelCalaix::cel(guio, p.muted));
    r.cels.append(s.resultat ? CelCalaix::cel(formataResultat(*s.resultat, QStringLiteral("USDT"), l),
                      *s.resultat >= 0 ? p.gain : p.loss)
                             : CelCalaix::cel(guio, p.muted));
    // The colour follows the sign of the absolute result, not of the percentage, so the two cells
    // agree when both are present. With no absolute result it takes the gain colour.
    r.cels.append(s.resultatPct ? CelCalaix::cel(
                      formataPercent(*s.resultatPct, l), s.resultat && *s.resultat < 0 ? p.loss : p.gain)
                                : CelCalaix::cel(guio, p.muted));
    r.clicable = !s.grafic.isEmpty();
    r.marcada = r.clicable && s.grafic == c.simbolActiu;
    return r;
}

// Optional fields are handed over as they are, so a missing value reaches ValorOrdre::n as missing
// and not as 0.
ValorOrdre valorSpot(const PosicioSpot &s, int col)
{
    switch (col) {
    case 0:
        return ValorOrdre::t(s.nom);
    case 1:
        return ValorOrdre::n(s.quantitat);
    case 2:
        return ValorOrdre::n(s.marca);
    case 3:
        return ValorOrdre::n(s.valor);
    case 4:
        return ValorOrdre::n(s.entrada);
    case 5:
        return ValorOrdre::n(s.resultat);
    case 6:
        return ValorOrdre::n(s.resultatPct);
    default:
        return ValorOrdre::cap();
    }
}

const QList<ColCalaix> &colsOrdres()
{
    static const QList<ColCalaix> c{{perTraduir("Contracte"), 130}, {perTraduir("Mena"), 100},
        {perTraduir("Mida"), 110}, {perTraduir("Preu"), 110}, {perTraduir("Què fa"), 80}};
    return c;
}

FilaCalaix filaOrdre(const OrdrePendent &o, const ContextFiles &c)
{
    const auto &p = c.p;
    FilaCalaix r;
    r.cels.append(
        CelCalaix::dues(o.simbol, ::tr(o.costat), {}, o.costat == QLatin1String("llarg") ? p.gain : p.loss)
            .ambLogo(o.simbol));
    r.cels.append(CelCalaix::cel(o.mena));
    r.cels.append(CelCalaix::cel(preu(o.mida, c.locale)));
    r.cels.append(CelCalaix::cel(preuO(o.preu, c.locale)));
    // The last cell is a chip telling whether the order reduces or opens a position; the warning
    // look goes to the opening ones.
    CelCalaix xip;
    xip.tipus = CelCalaix::Tipus::xip;
    xip.dalt = o.redueix ? ::tr("redueix") : ::tr("obre");
    xip.avis = !o.redueix;
    r.cels.append(xip);
    r.clicable = !o.grafic.isEmpty();
    r.marcada = r.clicable && o.grafic == c.simbolActiu;
    return r;
}

ValorOrdre valorOrdre(const OrdrePendent &o, int col)
{
    switch (col) {
    case 0:
        return ValorOrdre::t(o.simbol);
    case 1:
        return ValorOrdre::t(o.mena);
    case 2:
        return ValorOrdre::n(o.mida);
    case 3:
        return ValorOrdre::n(o.preu);
    case 4:
        // The key is the fixed word, not its translation, so the order stays the same whatever
        // language the chip is shown in.
        return ValorOrdre::t(o.redueix ? QStringLiteral("redueix") : QStringLiteral("obre"));
    default:
        return ValorOrdre::cap();
    }
}

const QList<ColCalaix> &colsHistorial()
{
    static const QList<ColCalaix> c{{perTraduir("Quan"), 140}, {perTraduir("Exchange"), 80},
        {perTraduir("Símbol"), 100}, {perTraduir("Operació#costat"), 70}, {perTraduir("Quantitat"), 100},
        {perTraduir("Import"), 90}, {perTraduir("Mode"), 60}, {perTraduir("Resultat"), 160}};
    return c;
}

FilaCalaix filaHistorial(const OrdreHistorial &o, const ContextFiles &c)
{
    const auto &p = c.p;
    FilaCalaix r;
    r.cels.append(CelCalaix::cel(o.quan, p.muted));
    r.cels.append(CelCalaix::cel(o.exchange));
    r.cels.append(CelCalaix::cel(o.simbol, {}, true));
    r.cels.append(CelCalaix::cel(::tr(o.costat), o.costat == QLatin1String("compra") ? p.gain : p.loss));
    r.cels.append(CelCalaix::cel(preu(o.quantitat, c.locale)));
    // An amount that isn't finite prints a dot in place of the number, and the euro sign follows
    // in both cases. Finite amounts are asked for with 2 decimals.
    r.cels.append(
        CelCalaix::cel((std::isfinite(o.euros) ? formataPreu(o.euros, 2, c.locale) : QStringLiteral("·"))
            + QStringLiteral(" €")));
    r.cels.append(CelCalaix::cel(o.prova != 0 ? ::tr("prova") : ::tr("real"), p.muted));
    // An empty error text means the order succeeded; otherwise the message itself becomes the
    // cell. valorHistorial repeats this choice, so failures sort by their message.
    r.cels.append(
        o.error.isEmpty() ? CelCalaix::cel(QStringLiteral("ok"), p.gain) : CelCalaix::cel(o.error, p.loss));
    return r;
}

ValorOrdre valorHistorial(const OrdreHistorial &o, int col)
{
    switch (col) {
    case 0:
        // The time sorts as text, so the order is chronological only as far as the text's own
        // format sorts that way. valorExchange uses a numeric time instead.
        return ValorOrdre::t(o.quan);
    case 1:
        return ValorOrdre::t(o.exchange);
    case 2:
        return ValorOrdre::t(o.simbol);
    case 3:
        return ValorOrdre::t(o.costat);
    case 4:
        return ValorOrdre::n(o.quantitat);
    case 5:
        return ValorOrdre::n(o.euros);
    case 6:
        return ValorOrdre::n(double(o.prova));
    case 7:
        return ValorOrdre::t(o.error.isEmpty() ? QStringLiteral("ok") : o.error);
    default:
        return ValorOrdre::cap();
    }
}

const QList<ColCalaix> &colsExchanges()
{
    static const QList<ColCalaix> c{{perTraduir("Quan"), 120}, {perTraduir("Mercat"), 60},
        {perTraduir("Símbol"), 110}, {perTraduir("Operació#costat"), 90}, {perTraduir("Quantitat"), 100},
        {perTraduir("Preu"), 100}, {perTraduir("Entrada"), 100}, {perTraduir("Comissió"), 80},
        {perTraduir("Resultat"), 100}};
    return c;
}

// Decides between gain and loss colour for a side. Texts that merely begin with "compra" or "obre"
// count too, while "llarg" must match whole; the comparisons are case-sensitive.
bool esCompraExchange(const QString &costat)
{
    return costat.startsWith(QLatin1String("compra")) || costat.startsWith(QLatin1String("obre"))
        || costat == QLatin1String("llarg");
}

FilaCalaix filaExchange(const HistorialExchanges::Fila &f, const ContextFiles &c)
{
    const auto &p = c.p;
    const QLocale &l = c.locale;
    FilaCalaix r;
    r.cels.append(CelCalaix::cel(f.quan, p.muted));
    r.cels.append(CelCalaix::cel(f.mercat, p.muted));
    r.cels.append(CelCalaix::cel(f.simbol, {}, true));
    r.cels.append(CelCalaix::cel(::tr(f.costat), esCompraExchange(f.costat) ? p.gain : p.loss));
    r.cels.append(CelCalaix::cel(preu(f.quantitat, l)));
    r.cels.append(CelCalaix::cel(preuO(f.preu, l)));
    r.cels.append(CelCalaix::cel(preuO(f.entrada, l), p.muted));
    r.cels.append(CelCalaix::cel(preuO(f.comissio, l), p.muted));
    // Unlike in the futures and spot rows, a result of exactly 0 is muted here, neither gain nor
    // loss. A missing result prints a dash instead.
    if (!f.resultat)
        r.cels.append(CelCalaix::cel(guio, p.muted));
    else
        r.cels.append(CelCalaix::cel(formataResultat(*f.resultat, QStringLiteral("$"), l),
            *f.resultat > 0 ? p.gain : (*f.resultat < 0 ? p.loss : p.muted)));
    return r;
}

ValorOrdre valorExchange(const HistorialExchanges::Fila &f, int col)
{
    switch (col) {
    case 0:
        // Sorts by the numeric timestamp, while the cell shows the text in quan.
        return ValorOrdre::n(double(f.ts));
    case 1:
        return ValorOrdre::t(f.mercat);
    case 2:
        return ValorOrdre::t(f.simbol);
    case 3:
        return ValorOrdre::t(f.costat);
    case 4:
        return ValorOrdre::n(f.quantitat);
    case 5:
        return ValorOrdre::n(f.preu);
    case 6:
        return ValorOrdre::n(f.entrada);
    case 7:
        return ValorOrdre::n(f.comissio);
    case 8:
        return ValorOrdre::n(f.resultat);
    default:
        return ValorOrdre::cap();
    }
}

} // namespace FilesCalaix
