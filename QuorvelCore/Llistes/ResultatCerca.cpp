#include "Llistes/ResultatCerca.h"

#include "Fonaments/Idioma.h"
#include "Llistes/Llistes.h"

#include <QTextBoundaryFinder>

namespace {

bool esBlancConsulta(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool nomesAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Texts equal as the user reads them: the same characters, whether an
// accent came composed or as a combining mark.
bool igualsCanonics(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (nomesAscii(a) && nomesAscii(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

QString ResultatCerca::inicial() const
{
    const QString t = tickerVisible();
    if (t.isEmpty())
        return {};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    const qsizetype fi = f.toNextBoundary();
    return t.left(fi > 0 ? fi : 1);
}

QList<ResultatCerca> ResultatsCerca::plana(const QString &mena) const
{
    if (mena.isEmpty()) {
        QList<ResultatCerca> r;
        r.reserve(materies.size() + cripto.size() + borsa.size());
        r << materies << cripto << borsa;
        return r;
    }
    return filtra(materies, mena) + filtra(cripto, mena) + filtra(borsa, mena);
}

const QList<MenaCerca> &menesDeCerca()
{
    static const QList<MenaCerca> m{
        {QString(), QString::fromUtf8(perTraduir("Tot"))},
        {QStringLiteral("cripto"), QString::fromUtf8(perTraduir("Cripto"))},
        {QStringLiteral("accio"), QString::fromUtf8(perTraduir("Accions"))},
        {QStringLiteral("etf"), QString::fromUtf8(perTraduir("ETF"))},
        {QStringLiteral("fons"), QString::fromUtf8(perTraduir("Fons d'inversió"))},
        {QStringLiteral("index"), QString::fromUtf8(perTraduir("Índexs"))},
        {QStringLiteral("divisa"), QString::fromUtf8(perTraduir("Divises"))},
        {QStringLiteral("futur"), QString::fromUtf8(perTraduir("Futurs"))},
    };
    return m;
}

QList<ResultatCerca> filtra(const QList<ResultatCerca> &resultats, const QString &mena)
{
    if (mena.isEmpty())
        return resultats;
    QList<ResultatCerca> r;
    for (const auto &x : resultats)
        if (igualsCanonics(x.mena, mena))
            r.append(x);
    return r;
}

bool EstatCerca::senseResultats(bool cercant) const
{
    const QString q = consultaNeta(text);
    if (cercant || caractersConsulta(q) < 2)
        return false;
    if (!igualsCanonics(q, darreraConsultaResolta))
        return false;
    return resultats.plana(mena).isEmpty();
}

QString consultaNeta(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && esBlancConsulta(text.at(a)))
        ++a;
    while (b > a && esBlancConsulta(text.at(b - 1)))
        --b;
    return a == 0 && b == text.size() ? text : text.mid(a, b - a);
}

int caractersConsulta(const QString &consulta)
{
    return longitudGrafemes(consulta);
}
