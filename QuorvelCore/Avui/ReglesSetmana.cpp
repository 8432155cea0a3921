#include "Avui/ReglesSetmana.h"

#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"
#include "Pantalles/TextosCalendari.h"

#include <QLocale>

#include <cmath>

namespace ReglesSetmana {

const QList<std::pair<QString, const char *>> &pestanyes()
{
    static const QList<std::pair<QString, const char *>> l{{QStringLiteral("tot"), perTraduir("Tot")},
        {QStringLiteral("resultats"), perTraduir("Resultats")},
        {QStringLiteral("dividends"), perTraduir("Dividends")},
        {QStringLiteral("macro"), perTraduir("Macro")}};
    return l;
}

QString titolPestanya(const QString &clau, const char *etiqueta, const PantallaSetmana &p)
{
    const QString t = ::tr(etiqueta);
    const auto n = p.n.constFind(clau);
    return n == p.n.cend() ? t : t + QLatin1Char(' ') + QString::number(*n);
}

bool mostraAnterior(qint64 setmana)
{
    return setmana >= -(setmanaMaxima - 1);
}

bool mostraSeguent(qint64 setmana)
{
    return setmana <= setmanaMaxima - 1;
}

QString subtitol(const PantallaSetmana &p)
{
    return diaCurt(p.desde) + QStringLiteral(" – ") + diaCurt(p.fins) + QStringLiteral(" · ")
        + ::tr("Resultats, dividends i dades macro, amb les teves primer");
}

QString titolDia(const QString &dia, const QString &avui)
{
    QString t = diaLlarg(dia);
    if (dia == avui)
        t += QStringLiteral(" · ") + ::tr("avui");
    return t;
}

bool esMacro(const FetSetmana &f)
{
    return f.grup == QLatin1String("macro");
}

std::optional<QString> xipEstimada(const FetSetmana &f)
{
    if (!f.estimada)
        return std::nullopt;
    if (f.grup == QLatin1String("resultats") || f.divisa == QLatin1String("EUR"))
        return ::tr("per confirmar");
    return ::tr("estimat");
}

QString textQue(const FetSetmana &f)
{
    return esMacro(f) ? f.que : ::tr(f.que);
}

QString textQuan(const FetSetmana &f)
{
    if (f.quan.isEmpty())
        return QStringLiteral("—");
    return esMacro(f) ? f.quan : ::tr(f.quan);
}

QString textDividend(double import, const QString &divisa)
{
    // Four decimals, then the zeros past the second dropped: 0.50, 0.1235, 12.00.
    const QLocale l;
    QString t = l.toString(import, 'f', 4);
    const QString coma = l.decimalPoint();
    const qsizetype punt = t.lastIndexOf(coma);
    if (punt >= 0) {
        qsizetype fi = t.size();
        while (fi > punt + coma.size() + 2 && t.at(fi - 1) == l.zeroDigit().at(0))
            --fi;
        t.truncate(fi);
    }
    return t + QLatin1Char(' ') + divisa;
}

Previsio previsio(const FetSetmana &f)
{
    if (esMacro(f))
        return {xifra(f.previsio, f.unitat),
            ::tr("Anterior") + QStringLiteral(": ") + xifra(f.anterior, f.unitat), false};
    if (!f.previsio || !std::isfinite(*f.previsio))
        return {QStringLiteral("—"), QString(), true};
    if (f.grup == QLatin1String("resultats"))
        return {formataFix(f.previsio, 2), ::tr("BPA estimat"), false};
    return {textDividend(*f.previsio, f.divisa), ::tr("per acció"), false};
}

QString textReal(const FetSetmana &f)
{
    return esMacro(f) ? xifra(f.real, f.unitat) : formataFix(f.real, 2);
}

QList<Columna> columnes()
{
    auto col = [](const char *titol, std::optional<double> ample, bool numerica) {
        return Columna{::tr(titol), ample, Alineacio::inici, numerica, std::nullopt};
    };
    return {col(perTraduir("Empresa"), std::nullopt, false), col(perTraduir("Què"), std::nullopt, false),
        col(perTraduir("Quan"), 130, false), col(perTraduir("Previsió"), 120, true),
        col(perTraduir("Real"), 80, true)};
}

ValorOrdre valorOrdre(const FetSetmana &f, int col)
{
    switch (col) {
    case 0:
        return ValorOrdre::t(esMacro(f) ? f.pais : f.ticker);
    case 1:
        return ValorOrdre::t(f.que);
    case 2:
        return ValorOrdre::t(f.quan);
    case 3:
        return ValorOrdre::n(f.previsio);
    case 4:
        return ValorOrdre::n(f.real);
    default:
        return ValorOrdre::cap();
    }
}

} // namespace ReglesSetmana
