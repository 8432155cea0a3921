/*
 * Converts orders between the backend's JSON, the program's types and the text of the form's
 * fields. Requests are written by hand in a fixed key order, while replies are read field by field
 * through Lector. The functions at the end normalise the symbol, parse and print the numbers a
 * user edits, and round quantities down.
 */
#include "Ordres/Ordres.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>

namespace {

void afegeixNombre(QByteArray &s, const char *clau, double v)
{
    // JSON can't express NaN or infinity, so the request fails here, naming the field as in
    // "$.preu".
    if (!std::isfinite(v))
        throw ErrorCodificacio(QStringLiteral("$.") + QLatin1String(clau), QStringLiteral("nombre no finit"));
    char buf[40];
    // Writes the shortest text that reads back as the same double: 0.1 gives "0.1" and 0.00000001
    // gives "1e-08". That takes at most 24 characters, so the buffer is always enough.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, int(r.ptr - buf));
}

void afegeixText(QByteArray &s, const QString &t)
{
    // Qt escapes the text as the only element of an array, and the two brackets are then cut off:
    // ["a"] leaves "a" with its quotes.
    const QByteArray a = QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact);
    s.append(a.constData() + 1, a.size() - 2);
}

} // namespace

ExchangeOperable ExchangeOperable::descodifica(const Lector &l)
{
    return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<bool>("permes")};
}

OperarInfo OperarInfo::descodifica(const Lector &l)
{
    return {l.requerit<bool>("actiu"), l.requerit<double>("sostre"), l.requerit<bool>("demo"),
        l.requerit<QList<ExchangeOperable>>("operables"), l.opcional<CarteraBreu>("cartera")};
}

const QStringList &PeticioOrdre::claus()
{
    static const QStringList c{QStringLiteral("ident"), QStringLiteral("simbol"), QStringLiteral("costat"),
        QStringLiteral("tipus"), QStringLiteral("quantitat"), QStringLiteral("preu"), QStringLiteral("prova"),
        QStringLiteral("cartera")};
    return c;
}

// A market order without a portfolio gives
// {"ident":"a","simbol":"BTCUSDT","costat":"buy","tipus":"market","quantitat":0.5,"preu":null,"prova":true}.
// A missing price is written as null, but a missing portfolio leaves its key out.
QByteArray PeticioOrdre::json() const
{
    QByteArray s("{\"ident\":");
    afegeixText(s, ident);
    s.append(",\"simbol\":");
    afegeixText(s, simbol);
    s.append(",\"costat\":");
    afegeixText(s, costat);
    s.append(",\"tipus\":");
    afegeixText(s, tipus);
    s.append(",\"quantitat\":");
    afegeixNombre(s, "quantitat", quantitat);
    s.append(",\"preu\":");
    if (preu)
        afegeixNombre(s, "preu", *preu);
    else
        s.append("null");
    s.append(",\"prova\":");
    s.append(prova ? "true" : "false");
    if (cartera) {
        s.append(",\"cartera\":");
        s.append(QByteArray::number(*cartera));
    }
    s.append('}');
    return s;
}

ResumOrdre ResumOrdre::descodifica(const Lector &l)
{
    ResumOrdre r;
    r.ident = l.requerit<QString>("ident");
    r.simbol = l.requerit<QString>("simbol");
    r.costat = l.requerit<QString>("costat");
    r.tipus = l.requerit<QString>("tipus");
    r.quantitat = l.requerit<double>("quantitat");
    r.preu = l.opcional<double>("preu");
    r.euros = l.requerit<double>("euros");
    r.maxim = l.requerit<double>("maxim");
    r.prova = l.requerit<bool>("prova");
    r.cartera = l.opcional<qint64>("cartera");
    r.carteraNom = l.opcional<QString>("cartera_nom");
    r.exchangeNom = l.opcional<QString>("exchange_nom");
    return r;
}

FilaPreTrade FilaPreTrade::descodifica(const Lector &l)
{
    FilaPreTrade f;
    f.label = l.requerit<QString>("label");
    f.canvia = l.requerit<bool>("canvia");
    f.pesAbans = l.requerit<double>("pes_abans");
    f.pesDespres = l.requerit<double>("pes_despres");
    f.valorDespres = l.requerit<double>("valor_despres");
    return f;
}

Empitjorat Empitjorat::descodifica(const Lector &l)
{
    return {l.requerit<QString>("text"), l.requerit<QString>("abans")};
}

PreTrade PreTrade::descodifica(const Lector &l)
{
    PreTrade p;
    p.files = l.requerit<QList<FilaPreTrade>>("files");
    p.empitjorats = l.requerit<QList<Empitjorat>>("empitjorats");
    p.perfil = l.opcional<qint64>("perfil");
    p.quote = l.requerit<QString>("quote");
    p.comissio = l.requerit<double>("comissio");
    p.tarifa = l.requerit<QString>("tarifa");
    p.avisosNous = l.requerit<QList<QString>>("avisos_nous");
    p.nomPerfil = l.requerit<QString>("nom_perfil");
    p.deFora = l.requerit<bool>("de_fora");
    return p;
}

const QStringList &Preparacio::claus()
{
    static const QStringList c{QStringLiteral("confirma"), QStringLiteral("pre"), QStringLiteral("error")};
    return c;
}

Preparacio Preparacio::descodifica(const Lector &l)
{
    Preparacio p;
    p.confirma = l.opcional<ResumOrdre>("confirma");
    p.pre = l.opcional<PreTrade>("pre");
    p.error = l.o<QString>("error", QString());
    return p;
}

OrdreFeta OrdreFeta::descodifica(const Lector &l)
{
    // The summary's fields sit beside "resposta" in the same object, so both are read from the
    // same Lector.
    return {ResumOrdre::descodifica(l), l.requerit<QString>("resposta")};
}

const QStringList &Enviament::claus()
{
    static const QStringList c{QStringLiteral("fet"), QStringLiteral("error")};
    return c;
}

Enviament Enviament::descodifica(const Lector &l)
{
    return {l.opcional<OrdreFeta>("fet"), l.o<QString>("error", QString())};
}

QString simbolPerOperar(const QString &simbol)
{
    // "BTCUSDT:" keeps the piece before its trailing colon.
    const QStringList peces = simbol.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The last piece that isn't empty wins: "X:btc_usdt" gives "BTCUSDT". An empty text, or one of
    // colons only, gives an empty symbol, which ModelOperar::peticio refuses.
    QString s = peces.isEmpty() ? QString() : peces.last();
    s.remove(QLatin1Char('_'));
    return s.toUpper();
}

// Reads a positive finite number from a field, or returns nothing; the whole text has to be the
// number.
std::optional<double> numeroOrdre(const QString &text)
{
    qsizetype a = 0, b = text.size();
    auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blanc(text.at(a)))
        ++a;
    while (b > a && blanc(text.at(b - 1)))
        --b;
    QString t = text.mid(a, b - a);
    // A comma is a decimal mark, so "1,5" is 1.5. Thousands marks are not understood: "1,234.5"
    // becomes "1.234.5" and is refused at the second point.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    for (const QChar c : t)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const QByteArray s = t.toLatin1();
    const char *p = s.constData();
    const char *fi = p + s.size();
    bool negatiu = false;
    if (p < fi && (*p == '+' || *p == '-')) {
        negatiu = *p == '-';
        ++p;
    }
    // from_chars takes neither a sign of "+" nor the "0x" of a hexadecimal float.
    auto format = std::chars_format::general;
    // "0x10" is read as 16. A bare "0x" stays in the general format, where parsing stops at the x
    // and the text is refused.
    if (fi - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        format = std::chars_format::hex;
        p += 2;
    }
    // from_chars accepts a minus of its own, so without this "--5" would be negated twice and pass
    // as 5.
    if (p == fi || *p == '+' || *p == '-')
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(p, fi, v, format);
    // Refuses values out of range and trailing text, such as "5abc", where parsing stops at the a.
    if (r.ec != std::errc() || r.ptr != fi)
        return std::nullopt;
    if (negatiu)
        v = -v;
    // from_chars also accepts "inf" and "nan", hence the finite test; zero and negative numbers
    // fail the second one.
    if (!std::isfinite(v) || !(v > 0))
        return std::nullopt;
    return v;
}

QString textOrdre(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    // Fixed notation with eight decimals, exact ties to even, in the C locale.
    char buf[400];
    // The largest double has 309 digits before the point, so with sign, point and eight decimals
    // it fits in 400.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 8);
    if (r.ec != std::errc())
        return QString::number(x, 'g', 17);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    if (s.contains(QLatin1Char('.'))) {
        // 0.50000000 becomes "0.5" and 100.00000000 becomes "100": the trimming stops at the
        // point, so zeros of the whole part stay.
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative such as -0.000000001 prints as "-0.00000000" and is trimmed to "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

double quantitatArrodonidaAvall(double q, int decimals)
{
    const double escala = std::pow(10.0, decimals);
    // The factor lifts products that fall just under a whole number: 0.29 * 100 gives
    // 28.999999999999996, which would floor to 28 and lose a unit. With it the result is 29, so
    // 0.29, while 0.299 still goes down to 0.29.
    return std::floor(q * escala * 1.000000000001) / escala;
}
