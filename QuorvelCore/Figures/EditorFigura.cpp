#include "Figures/EditorFigura.h"

#include "Figures/Fibs.h"
#include "Figures/Forques.h"
#include "Figures/GrupsEines.h"
#include "Figures/Notes.h"
#include "Figures/VolumDibuix.h"
#include "Fonaments/CodisColor.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Marcs.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace EditorFigura {

namespace {

bool esLlargOCurt(const QString &mena)
{
    return mena == QLatin1String("llarg") || mena == QLatin1String("curt");
}

// Fixed notation with a point, the sign written even for a rise; a fall
// takes the minus sign (U+2212) of the other figures.
QString ambSigne(double x, int decimals)
{
    const QString t = QString::number(x, 'f', decimals);
    return t.startsWith(QLatin1Char('-')) ? QChar(0x2212) + t.mid(1) : QLatin1Char('+') + t;
}

bool conte(const QList<double> &llista, double x)
{
    return std::any_of(llista.begin(), llista.end(), [x](double y) { return y == x; });
}

} // namespace

// --- The shell ---

const QList<Pestanya> &pestanyes()
{
    static const QList<Pestanya> l{
        Pestanya::estil, Pestanya::text, Pestanya::coordenades, Pestanya::visibilitat};
    return l;
}

QString rawValue(Pestanya p)
{
    switch (p) {
    case Pestanya::estil:
        return QStringLiteral("Estil");
    case Pestanya::text:
        return QStringLiteral("Text");
    case Pestanya::coordenades:
        return QStringLiteral("Coordenades");
    case Pestanya::visibilitat:
        return QStringLiteral("Visibilitat");
    }
    return {};
}

std::optional<Pestanya> pestanyaDe(const QString &raw)
{
    for (Pestanya p : pestanyes())
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

QString titolPestanya(Pestanya p, const QString &mena)
{
    switch (p) {
    case Pestanya::estil:
        return QString::fromUtf8(perTraduir("Estil"));
    case Pestanya::text:
        return QString::fromUtf8(perTraduir("Text"));
    case Pestanya::coordenades:
        return esLlargOCurt(mena) ? QString::fromUtf8(perTraduir("Trade"))
                                  : QString::fromUtf8(perTraduir("Coordenades"));
    case Pestanya::visibilitat:
        return QString::fromUtf8(perTraduir("Visibilitat"));
    }
    return {};
}

Pestanya pestanyaInicial(const QString &mena)
{
    static const QSet<QString> ambText{
        QStringLiteral("text"), QStringLiteral("taula"), QStringLiteral("emoji")};
    return ambText.contains(mena) || menesNotesAmbText().contains(mena) ? Pestanya::text : Pestanya::estil;
}

QString titolEditor(const QString &mena)
{
    return nomEina(mena).value_or(mena);
}

bool admetAvis(const QString &mena)
{
    static const QSet<QString> s{QStringLiteral("horitzontal"), QStringLiteral("ray_horitzontal"),
        QStringLiteral("tendencia"), QStringLiteral("ray"), QStringLiteral("linia_estesa")};
    return s.contains(mena);
}

// --- Field controls ---

const QStringList &paletaFig()
{
    static const QStringList l{QStringLiteral("#ffffff"), QStringLiteral("#8892a4"),
        QStringLiteral("#2fc3ba"), QStringLiteral("#ef5350"), QStringLiteral("#f0b90b"),
        QStringLiteral("#f0904a"), QStringLiteral("#4c8dff"), QStringLiteral("#b67cff")};
    return l;
}

const QList<double> &opcionsGruix()
{
    static const QList<double> l{0.25, 0.5, 1, 1.5, 2, 3, 4};
    return l;
}

const QStringList &opcionsTrac()
{
    static const QStringList l{
        QStringLiteral("solid"), QStringLiteral("discontinu"), QStringLiteral("punts")};
    return l;
}

QString formataGruix(double gruix)
{
    if (!std::isfinite(gruix))
        return QStringLiteral("·");
    // Whole numbers of any size without a point or an exponent; others in
    // the shortest form that reads back the same.
    if (gruix == std::floor(gruix) && std::abs(gruix) < 1e15)
        return QString::number(static_cast<qint64>(gruix));
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, gruix);
    return QString::fromLatin1(buf, r.ptr - buf);
}

qint64 arrodonitRegulador(double valor)
{
    if (!std::isfinite(valor))
        return 0;
    constexpr double limit = 9.2e18;
    return static_cast<qint64>(std::round(std::clamp(valor, -limit, limit)));
}

double limitaRegulador(double valor, double minim, double maxim)
{
    return std::clamp(valor, minim, maxim);
}

std::optional<qint64> enterDeText(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const qint64 n = locale.toLongLong(text.trimmed(), &ok);
    if (ok)
        return n;
    return std::nullopt;
}

CompromisCamp compromisCamp(const QString &text, double minim, double maxim, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {CompromisCamp::Efecte::treu, 0};
    bool ok = false;
    const double v = locale.toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < minim || v > maxim)
        return {};
    return {CompromisCamp::Efecte::posa, v};
}

QString textCamp(double valor, std::optional<int> decimals, const QLocale &locale)
{
    if (!std::isfinite(valor))
        return {};
    if (!decimals)
        return locale.toString(valor, 'f', QLocale::FloatingPointShortest);
    QString t = locale.toString(valor, 'f', std::max(*decimals, 0));
    const QString punt = locale.decimalPoint();
    if (*decimals > 0 && t.contains(punt)) {
        while (t.endsWith(locale.zeroDigit()))
            t.chop(locale.zeroDigit().size());
        if (t.endsWith(punt))
            t.chop(punt.size());
    }
    return t;
}

QString codiPaleta(const std::optional<QString> &camp, const std::optional<QString> &recanvi)
{
    return camp.value_or(recanvi.value_or(QStringLiteral("#ffffff"))).toLower();
}

bool esDePaleta(const QString &codi)
{
    return paletaFig().contains(codi.toLower());
}

// --- The style tab ---

QList<Seccio> seccionsEstil(const QString &mena)
{
    QList<Seccio> r;
    const bool posicio = esLlargOCurt(mena);
    if (posicio)
        r << Seccio::omplimentPosicio;
    r << (mena == QLatin1String("imatge") ? Seccio::imatge : Seccio::linia);
    if (mena == QLatin1String("tendencia") || mena == QLatin1String("horitzontal"))
        r << Seccio::prolongacio;
    if (mena == QLatin1String("fib") || (esMenaDeNivells(mena) && mena != QLatin1String("fib_espiral")))
        r << Seccio::nivells;
    if (menesAmbPle().contains(mena))
        r << Seccio::ompliment;
    if (mena == QLatin1String("regressio"))
        r << Seccio::regressio;
    if (mena == QLatin1String("vwap"))
        r << Seccio::vwap;
    if (mena == QLatin1String("perfil_fix") || mena == QLatin1String("perfil_ancorat"))
        r << Seccio::perfil;
    if (mena == QLatin1String("cami"))
        r << Seccio::cami;
    if (mena == QLatin1String("rectangle"))
        r << Seccio::caixa;
    if (posicio)
        r << Seccio::posicio;
    return r;
}

QString titolSeccio(Seccio s, const QString &mena)
{
    switch (s) {
    case Seccio::omplimentPosicio:
    case Seccio::ompliment:
        return QString::fromUtf8(perTraduir("Ompliment"));
    case Seccio::imatge:
        return QString::fromUtf8(perTraduir("Imatge"));
    case Seccio::linia:
        return esLlargOCurt(mena) ? QString::fromUtf8(perTraduir("Línia d'entrada"))
                                  : QString::fromUtf8(perTraduir("Línia"));
    case Seccio::prolongacio:
        return QString::fromUtf8(perTraduir("Prolongació"));
    case Seccio::nivells:
        return titolNivells(mena);
    case Seccio::regressio:
        return QString::fromUtf8(perTraduir("Tendència de regressió"));
    case Seccio::vwap:
        return QString::fromUtf8(perTraduir("VWAP ancorat"));
    case Seccio::perfil:
        return QString::fromUtf8(perTraduir("Perfil de volum"));
    case Seccio::cami:
        return QString::fromUtf8(perTraduir("Camí"));
    case Seccio::caixa:
        return QString::fromUtf8(perTraduir("Caixa#text"));
    case Seccio::posicio:
        return QString::fromUtf8(perTraduir("Posició"));
    }
    return {};
}

QList<double> ambBanda(const QList<double> &actuals, double m, bool on)
{
    QList<double> r;
    for (double x : actuals)
        if (x != m)
            r << x;
    if (on)
        r << m;
    std::sort(r.begin(), r.end());
    return r;
}

double omplimentPerDefecte(const QString &mena)
{
    return mena == QLatin1String("arc") ? 0 : 12;
}

// --- The levels block ---

QString titolNivells(const QString &mena)
{
    if (mena.startsWith(QLatin1String("forca")))
        return QString::fromUtf8(perTraduir("Forca"));
    if (mena.startsWith(QLatin1String("gann")))
        return QString::fromUtf8(perTraduir("Gann"));
    return QString::fromUtf8(perTraduir("Fibonacci"));
}

QList<double> nivellsDefecte(const QString &mena)
{
    if (const auto it = nivellsDefecteFibs().constFind(mena); it != nivellsDefecteFibs().constEnd())
        return *it;
    if (const auto it = nivellsDefecteForques().constFind(mena); it != nivellsDefecteForques().constEnd())
        return *it;
    return fibsDefecte();
}

QList<double> nivellsOferts(const QString &mena)
{
    QList<double> r;
    for (double x : fibsTots() + nivellsDefecte(mena))
        if (!conte(r, x))
            r << x;
    std::sort(r.begin(), r.end());
    return r;
}

QList<double> nivellsEfectius(const Figure &f)
{
    if (f.nivells && !f.nivells->isEmpty())
        return *f.nivells;
    return nivellsDefecte(f.mena);
}

QList<double> ambNivell(const Figure &f, double nivell, bool on)
{
    QList<double> r = nivellsEfectius(f);
    if (on) {
        if (!conte(r, nivell))
            r << nivell;
    } else {
        r.removeIf([nivell](double x) { return x == nivell; });
    }
    std::sort(r.begin(), r.end());
    return r;
}

ItemsNivells itemsNivells(const QString &mena)
{
    const bool fib = mena == QLatin1String("fib"), ext = mena == QLatin1String("fib_ext"),
               canal = mena == QLatin1String("fib_canal");
    ItemsNivells r;
    r.esquerra = fib || ext;
    r.dreta = fib || ext || canal;
    r.invers = fib || ext;
    r.numeros = mena != QLatin1String("gann_quadrat_fix") && mena != QLatin1String("gann_quadrat")
        && mena != QLatin1String("forca_interior");
    r.preus = fib || ext || canal;
    if (menesForquesSenseNivells().contains(mena))
        r.graella = GraellaNivells::colors;
    else if (menesFibsSenseNivells().contains(mena))
        r.graella = GraellaNivells::cap;
    return r;
}

bool dretaPerDefecte(const Figure &f)
{
    return f.mena == QLatin1String("fib") && f.prolonga == QStringLiteral("dreta");
}

QString colorNivell(const Figure &f, const QString &clau)
{
    if (f.colors) {
        if (const auto it = f.colors->constFind(clau); it != f.colors->constEnd())
            return *it;
    }
    return colorFib().value(clau, QStringLiteral("#8892a4"));
}

void posaColorNivell(Figure &f, const QString &clau, const QColor &color)
{
    QString codi = toHex(color);
    if (codi == QLatin1String("#000000"))
        codi = QStringLiteral("#010101");
    else if (codi == QLatin1String("#ffffff"))
        codi = QStringLiteral("#fefefe");
    QMap<QString, QString> colors = f.colors.value_or(QMap<QString, QString>{});
    colors.insert(clau, codi);
    f.colors = colors;
    f.unColor = false;
    f.treuExtraOcupat();
}

// --- The text tab ---

int limitText(const QString &mena)
{
    return menesNotes().contains(mena) ? 1000 : 120;
}

QString retallaGrafemes(const QString &text, int n)
{
    if (n <= 0)
        return {};
    if (text.size() <= n)
        return text;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int vistos = 0;
    qsizetype pos = 0;
    while (vistos < n) {
        const qsizetype seg = f.toNextBoundary();
        if (seg < 0)
            return text;
        pos = seg;
        ++vistos;
    }
    return text.left(pos);
}

QString lletraNegreta(const QString &codiIdioma)
{
    return codiIdioma == QLatin1String("ca") ? QStringLiteral("N") : QStringLiteral("B");
}

QString lletraCursiva(const QString &codiIdioma)
{
    return codiIdioma == QLatin1String("ca") ? QStringLiteral("C") : QStringLiteral("I");
}

// --- The coordinates tab ---

int puntsEditables(const Figure &f)
{
    return static_cast<int>(std::min<qsizetype>(2, f.p.size()));
}

Figure ambPreuDePunt(Figure f, int i, double preu)
{
    if (i >= 0 && i < f.p.size() && std::isfinite(preu) && std::abs(preu) <= preuMaxim)
        f.p[i].preu = preu;
    return f;
}

Figure ambMomentDePunt(Figure f, int i, double segons)
{
    if (i >= 0 && i < f.p.size() && std::isfinite(segons))
        f.p[i].t = std::floor(segons);
    return f;
}

// --- The position planner ---

std::optional<double> nivellPosicio(const Figure &f, int i)
{
    if (i >= 0 && i < f.p.size())
        return f.p[i].preu;
    if (const auto pos = posicio(f))
        return pos->objectiu;
    return std::nullopt;
}

Figure ambNivellPosicio(const Figure &f, int i, double preu)
{
    if (i < 0 || i > 2)
        return f;
    const auto v = [&](int k) { return k == i ? std::optional<double>(preu) : std::nullopt; };
    return ambNivellsDePosicio(f, v(0), v(1), v(2));
}

std::optional<double> campParcial(const Figure &f, int i, CampParcial camp)
{
    if (!f.tps || i < 0 || i >= f.tps->size())
        return std::nullopt;
    const TPParcial &t = f.tps->at(i);
    return camp == CampParcial::preu ? t.preu : t.pct;
}

Figure ambCampParcial(Figure f, int i, CampParcial camp, double valor)
{
    if (!f.tps || i < 0 || i >= f.tps->size())
        return f;
    TPParcial &t = (*f.tps)[i];
    (camp == CampParcial::preu ? t.preu : t.pct) = valor;
    f.treuExtraOcupat();
    return f;
}

Figure senseParcial(Figure f, int i)
{
    if (!f.tps || i < 0 || i >= f.tps->size())
        return f;
    f.tps->removeAt(i);
    if (f.tps->isEmpty())
        f.tps.reset();
    return f;
}

Figure ambParcialNou(Figure f)
{
    const auto nou = nouParcial(f);
    if (!nou)
        return f;
    QList<TPParcial> l = f.tps.value_or(QList<TPParcial>{});
    l << *nou;
    f.tps = l;
    f.treuExtraOcupat();
    return f;
}

bool riscNul(const Posicio &p)
{
    return p.entrada == p.stop;
}

QString resumPosicio(const Posicio &p)
{
    const QString sep = QStringLiteral("  \u00b7  ");
    QStringList parts;
    // With the stop on the entry the ratio divides by a stand-in distance:
    // a number of a billion would only mislead.
    const bool nul = riscNul(p);
    parts << tr("R:R") + (nul ? QStringLiteral(" —") : QStringLiteral(" 1:") + QString::number(p.rb, 'f', 2));
    if (!p.parcials.isEmpty())
        parts << tr("R:R efectiu")
                + (nul ? QStringLiteral(" —") : QStringLiteral(" 1:") + QString::number(p.rbEfectiu, 'f', 2));
    const double base = p.entrada == 0 ? 1 : p.entrada;
    parts << tr("Stop loss") + QLatin1Char(' ') + ambSigne((p.stop - p.entrada) / base * 100, 2)
            + QLatin1Char('%');
    parts << tr("Take profit") + QLatin1Char(' ') + ambSigne((p.objectiu - p.entrada) / base * 100, 2)
            + QLatin1Char('%');
    return parts.join(sep);
}

// --- The visibility tab ---

QStringList marcsOferts(const QStringList &propis)
{
    return marcsTots(propis);
}

// --- The floating panel ---

QSizeF desplacamentFinal(QSizeF actual, QSizeF translacio, QSizeF area)
{
    const double w = std::min(0.0, std::max(actual.width() + translacio.width(), 200 - area.width()));
    const double h
        = std::min(std::max(0.0, area.height() - 60), std::max(actual.height() + translacio.height(), 0.0));
    return {w, h};
}

double alcadaMaximaPanell(double alcadaArea)
{
    return std::max(200.0, alcadaArea - 24);
}

// --- Templates ---

QString netejaNom(const QString &nom)
{
    qsizetype a = 0, b = nom.size();
    const auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blanc(nom.at(a)))
        ++a;
    while (b > a && blanc(nom.at(b - 1)))
        --b;
    return retallaGrafemes(nom.mid(a, b - a), llargadaNom);
}

bool potReanomenar(const QString &vell, const QString &nou, const QStringList &noms)
{
    return !nou.isEmpty() && nou != vell && !noms.contains(nou);
}

namespace {
const QStringList &deLaFigura()
{
    static const QStringList l{
        QStringLiteral("amagada"), QStringLiteral("bloquejada"), QStringLiteral("nom")};
    return l;
}
} // namespace

Estil estilPlantilla(const Figure &f)
{
    Estil e = Plantilles::estilDe(f);
    for (const QString &k : deLaFigura())
        e.remove(k);
    return e;
}

Figure aplicaPlantilla(const Estil &estil, const Figure &f)
{
    Estil e = estil;
    for (const QString &k : deLaFigura())
        e.remove(k);
    Figure r = Plantilles::aplica(e, f);
    if (r.id != f.id || r.mena != f.mena)
        return f;
    r.amagada = f.amagada;
    r.bloquejada = f.bloquejada;
    r.nom = f.nom;
    r.treuExtraOcupat();
    return r;
}

} // namespace EditorFigura
