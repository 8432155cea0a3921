#include "Indicadors/ResultatPine.h"

#include "Fonaments/Idioma.h"

#include <QHashFunctions>

#include <limits>

using OptText = std::optional<QString>;
using OptNum = std::optional<double>;

namespace {

// The per-bar lists hold one element per candle (tens of thousands): they are
// read here without building the path of every element, which the general
// decoder does and which dominated the decoding time. Same rules: numbers or
// null, texts or null; anything else fails with the path of the element.
QList<OptNum> numerosPerBarra(const QJsonValue &v, const QString &cami)
{
    if (!v.isArray())
        errorTipus(cami, "llista", v);
    const QJsonArray a = v.toArray();
    QList<OptNum> r;
    r.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonValue e = a.at(i);
        if (e.isDouble())
            r.append(e.toDouble());
        else if (e.isNull())
            r.append(std::nullopt);
        else
            errorTipus(cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), "nombre", e);
    }
    return r;
}

QList<OptText> textosPerBarra(const QJsonValue &v, const QString &cami)
{
    if (!v.isArray())
        errorTipus(cami, "llista", v);
    const QJsonArray a = v.toArray();
    QList<OptText> r;
    r.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonValue e = a.at(i);
        if (e.isString())
            r.append(e.toString());
        else if (e.isNull())
            r.append(std::nullopt);
        else
            errorTipus(cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), "text", e);
    }
    return r;
}

QList<OptNum> numerosRequerits(const Lector &l, const char *clau)
{
    const QJsonValue v = l.valor(clau);
    if (v.isUndefined() || v.isNull())
        throw ErrorDescodificacio(l.camiDe(clau), QStringLiteral("falta la clau"));
    return numerosPerBarra(v, l.camiDe(clau));
}

std::optional<QList<OptText>> textosOpcionals(const Lector &l, const char *clau)
{
    if (!l.teValor(clau))
        return std::nullopt;
    return textosPerBarra(l.valor(clau), l.camiDe(clau));
}

} // namespace

ResultatPine::Plot ResultatPine::Plot::descodifica(const Lector &l)
{
    Plot p;
    p.titol = l.opcional<QString>("titol");
    p.estil = l.opcional<QString>("estil");
    p.color = l.opcional<QString>("color");
    p.gruix = l.opcional<double>("gruix");
    p.amagat = l.opcional<bool>("amagat");
    p.valors = numerosRequerits(l, "valors");
    p.colors = textosOpcionals(l, "colors");
    return p;
}

ResultatPine::HLine ResultatPine::HLine::descodifica(const Lector &l)
{
    return {l.opcional<double>("preu"), l.opcional<QString>("color"), l.opcional<QString>("estil")};
}

ResultatPine::Punt ResultatPine::Punt::descodifica(const Lector &l)
{
    return {l.requerit<double>("temps"), l.opcional<double>("preu"), l.opcional<QString>("color"),
        l.opcional<bool>("amunt")};
}

ResultatPine::Forma ResultatPine::Forma::descodifica(const Lector &l)
{
    Forma f;
    f.estil = l.opcional<QString>("estil");
    f.car = l.opcional<QString>("car");
    f.posicio = l.opcional<QString>("posicio");
    f.mida = l.opcional<QString>("mida");
    f.text = l.opcional<QString>("text");
    f.colorText = l.opcional<QString>("colorText");
    f.punts = l.requerit<QList<Punt>>("punts");
    return f;
}

ResultatPine::Linia ResultatPine::Linia::descodifica(const Lector &l)
{
    Linia r;
    r.x1 = l.opcional<double>("x1");
    r.y1 = l.opcional<double>("y1");
    r.x2 = l.opcional<double>("x2");
    r.y2 = l.opcional<double>("y2");
    r.color = l.opcional<QString>("color");
    r.gruix = l.opcional<double>("gruix");
    r.estil = l.opcional<QString>("estil");
    r.esten = l.opcional<QString>("esten");
    return r;
}

ResultatPine::Caixa ResultatPine::Caixa::descodifica(const Lector &l)
{
    Caixa c;
    c.esquerra = l.opcional<double>("esquerra");
    c.dreta = l.opcional<double>("dreta");
    c.dalt = l.opcional<double>("dalt");
    c.baix = l.opcional<double>("baix");
    c.vora = l.opcional<QString>("vora");
    c.gruix = l.opcional<double>("gruix");
    c.estil = l.opcional<QString>("estil");
    c.fons = l.opcional<QString>("fons");
    c.esten = l.opcional<QString>("esten");
    c.text = l.opcional<QString>("text");
    c.colorText = l.opcional<QString>("colorText");
    c.midaText = l.opcional<QString>("midaText");
    return c;
}

ResultatPine::Etiqueta ResultatPine::Etiqueta::descodifica(const Lector &l)
{
    Etiqueta e;
    e.x = l.opcional<double>("x");
    e.y = l.opcional<double>("y");
    e.text = l.opcional<QString>("text");
    e.estil = l.opcional<QString>("estil");
    e.color = l.opcional<QString>("color");
    e.colorText = l.opcional<QString>("colorText");
    e.mida = l.opcional<QString>("mida");
    return e;
}

ResultatPine::Cella ResultatPine::Cella::descodifica(const Lector &l)
{
    Cella c;
    c.col = l.requerit<qint64>("col");
    c.fila = l.requerit<qint64>("fila");
    c.text = l.opcional<QString>("text");
    c.color = l.opcional<QString>("color");
    c.fons = l.opcional<QString>("fons");
    c.mida = l.opcional<QString>("mida");
    c.alineaH = l.opcional<QString>("alineaH");
    return c;
}

ResultatPine::Taula ResultatPine::Taula::descodifica(const Lector &l)
{
    Taula t;
    t.posicio = l.opcional<QString>("posicio");
    t.fons = l.opcional<QString>("fons");
    t.vora = l.opcional<QString>("vora");
    t.gruixVora = l.opcional<double>("gruixVora");
    t.marc = l.opcional<QString>("marc");
    t.gruixMarc = l.opcional<double>("gruixMarc");
    t.celles = l.requerit<QList<Cella>>("celles");
    return t;
}

ResultatPine::Input ResultatPine::Input::descodifica(const Lector &l)
{
    Input i;
    i.clau = l.requerit<QString>("clau");
    i.tipus = l.requerit<QString>("tipus");
    i.titol = l.opcional<QString>("titol");
    // A null default is the same as no default.
    i.defecte = l.opcional<AnyCodableValue>("defecte");
    i.min = l.opcional<double>("min");
    i.max = l.opcional<double>("max");
    i.pas = l.opcional<double>("pas");
    i.opcions = l.opcional<QList<AnyCodableValue>>("opcions");
    i.grup = l.opcional<QString>("grup");
    i.ajuda = l.opcional<QString>("ajuda");
    return i;
}

ResultatPine::ErrorScript ResultatPine::ErrorScript::descodifica(const Lector &l)
{
    return {l.opcional<qint64>("linia"), l.opcional<qint64>("columna"), l.requerit<QString>("text")};
}

QString ResultatPine::ErrorScript::descripcio() const
{
    if (linia && *linia > 0)
        return tr("Línia %d: %@", *linia, text);
    return text;
}

ResultatPine::Estrategia::Operacio ResultatPine::Estrategia::Operacio::descodifica(const Lector &l)
{
    Operacio o;
    o.num = l.opcional<qint64>("num");
    o.costat = l.requerit<QString>("costat");
    o.idEntrada = l.opcional<QString>("idEntrada");
    o.tempsEntrada = l.requerit<double>("tempsEntrada");
    o.preuEntrada = l.requerit<double>("preuEntrada");
    o.idSortida = l.opcional<QString>("idSortida");
    o.comentariSortida = l.opcional<QString>("comentariSortida");
    o.tempsSortida = l.opcional<double>("tempsSortida");
    o.preuSortida = l.opcional<double>("preuSortida");
    o.qty = l.requerit<double>("qty");
    o.pnl = l.requerit<double>("pnl");
    o.pnlPct = l.requerit<double>("pnlPct");
    o.oberta = l.opcional<bool>("oberta");
    return o;
}

QString ResultatPine::Estrategia::Operacio::id() const
{
    // The shortest decimal text that reads back to the same number.
    const QString temps = QString::number(tempsEntrada, 'f', QLocale::FloatingPointShortest);
    return QString::number(num.value_or(0)) + QLatin1Char('|') + temps + QLatin1Char('|')
        + idEntrada.value_or(QString()) + QLatin1Char('|')
        + (oberta.value_or(false) ? QStringLiteral("true") : QStringLiteral("false"));
}

ResultatPine::Estrategia::Marca::Marca(double temps, double preu, qint64 dir, std::optional<QString> text,
    std::optional<double> qty, std::optional<bool> entrada)
    : temps(temps)
    , preu(preu)
    , dir(dir)
    , text(std::move(text))
    , qty(qty)
    , entrada(entrada)
{
}

ResultatPine::Estrategia::Marca ResultatPine::Estrategia::Marca::descodifica(const Lector &l)
{
    return Marca(l.requerit<double>("temps"), l.requerit<double>("preu"), l.requerit<qint64>("dir"),
        l.opcional<QString>("text"), l.opcional<double>("qty"), l.opcional<bool>("entrada"));
}

ResultatPine::Estrategia ResultatPine::Estrategia::descodifica(const Lector &l)
{
    Estrategia e;
    e.capitalInicial = l.requerit<double>("capitalInicial");
    e.beneficiNet = l.requerit<double>("beneficiNet");
    e.beneficiNetPct = l.requerit<double>("beneficiNetPct");
    e.guanysBruts = l.requerit<double>("guanysBruts");
    e.perduesBrutes = l.requerit<double>("perduesBrutes");
    e.factorBenefici = l.opcional<double>("factorBenefici");
    e.operacions = l.requerit<qint64>("operacions");
    e.guanyadores = l.requerit<qint64>("guanyadores");
    e.perdedores = l.requerit<qint64>("perdedores");
    e.pctGuanyadores = l.opcional<double>("pctGuanyadores");
    e.mitjanaOperacio = l.opcional<double>("mitjanaOperacio");
    e.raoGuanyPerdua = l.opcional<double>("raoGuanyPerdua");
    e.majorGuany = l.opcional<double>("majorGuany");
    e.majorPerdua = l.opcional<double>("majorPerdua");
    e.barresMitjanes = l.opcional<double>("barresMitjanes");
    e.maxCaiguda = l.requerit<double>("maxCaiguda");
    e.maxCaigudaPct = l.requerit<double>("maxCaigudaPct");
    e.comissions = l.requerit<double>("comissions");
    e.beneficiObert = l.requerit<double>("beneficiObert");
    e.compraIMante = l.opcional<double>("compraIMante");
    e.equity = numerosRequerits(l, "equity");
    e.tancades = l.requerit<QList<Operacio>>("tancades");
    e.obertes = l.requerit<QList<Operacio>>("obertes");
    e.marques = l.requerit<QList<Marca>>("marques");
    return e;
}

ResultatPine ResultatPine::descodifica(const Lector &l)
{
    ResultatPine r;
    r.titol = l.opcional<QString>("titol");
    r.sobrePreu = l.opcional<bool>("sobrePreu");
    r.plots = l.opcional<QList<Plot>>("plots");
    r.hlines = l.opcional<QList<HLine>>("hlines");
    r.fons = textosOpcionals(l, "fons");
    r.formes = l.opcional<QList<Forma>>("formes");
    r.linies = l.opcional<QList<Linia>>("linies");
    r.caixes = l.opcional<QList<Caixa>>("caixes");
    r.etiquetes = l.opcional<QList<Etiqueta>>("etiquetes");
    r.taules = l.opcional<QList<Taula>>("taules");
    r.inputs = l.opcional<QList<Input>>("inputs");
    if (l.teValor("temps")) {
        // every time required: a null fails
        QList<double> t;
        const QJsonValue v = l.valor("temps");
        if (!v.isArray())
            errorTipus(l.camiDe("temps"), "llista", v);
        const QJsonArray a = v.toArray();
        t.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a.at(i).isDouble())
                errorTipus(l.camiDe("temps") + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'),
                    "nombre", a.at(i));
            t.append(a.at(i).toDouble());
        }
        r.temps = t;
    }
    r.errors = l.opcional<QList<ErrorScript>>("errors");
    r.estrategia = l.opcional<Estrategia>("estrategia");
    return r;
}

ResultatPine ResultatPine::nomesError(const QString &text)
{
    ResultatPine r;
    r.errors = QList<ErrorScript>{ErrorScript{std::nullopt, std::nullopt, text}};
    return r;
}

std::optional<ResultatPine::ErrorScript> ResultatPine::primerError() const
{
    if (!errors || errors->isEmpty())
        return std::nullopt;
    return errors->first();
}

size_t qHash(const ResultatPine::ErrorScript &e, size_t seed)
{
    return qHashMulti(seed, e.linia.value_or(std::numeric_limits<qint64>::min()), e.linia.has_value(),
        e.columna.value_or(std::numeric_limits<qint64>::min()), e.columna.has_value(), e.text);
}
