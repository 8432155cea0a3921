#include "Temes/EdicioTema.h"

#include "Fonaments/Idioma.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace EdicioTemes {

TemaColors omple(const TemaColors &c)
{
    TemaColors r = c;
    const auto buit = [](QString &camp, const QString &de) {
        if (camp.isEmpty())
            camp = de;
    };
    buit(r.vora_puja, c.puja);
    buit(r.vora_baixa, c.baixa);
    buit(r.metxa_puja, c.puja);
    buit(r.metxa_baixa, c.baixa);
    buit(r.separadors, c.reixa);
    buit(r.creuat, c.text);
    return r;
}

QString limitaNom(const QString &nom)
{
    QTextBoundaryFinder grafemes(QTextBoundaryFinder::Grapheme, nom);
    int vistos = 0;
    while (grafemes.toNextBoundary() != -1) {
        if (++vistos == maxNom)
            return nom.left(grafemes.position());
    }
    return nom;
}

QString nomNet(const QString &nom)
{
    qsizetype a = 0, b = nom.size();
    const auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blanc(nom.at(a)))
        ++a;
    while (b > a && blanc(nom.at(b - 1)))
        --b;
    return limitaNom(nom.mid(a, b - a));
}

QString text(const RecomanacioTema &r)
{
    struct Text {
        const char *codi;
        int decimals;
        const char *catala;
    };
    static const Text textos[] = {
        {"text", 2,
            perTraduir("El text de les escales es llegeix malament: %@:1 sobre el fons (mínim 4,5:1).")},
        {"puja", 2, perTraduir("La vela que puja es veu poc sobre el fons: %@:1 (mínim 3:1).")},
        {"baixa", 2, perTraduir("La vela que baixa es veu poc sobre el fons: %@:1 (mínim 3:1).")},
        {"metxa_puja", 2, perTraduir("La metxa que puja es perd sobre el fons: %@:1 (mínim 3:1).")},
        {"metxa_baixa", 2, perTraduir("La metxa que baixa es perd sobre el fons: %@:1 (mínim 3:1).")},
        {"iguals", 1,
            perTraduir("Puja i baixa són gairebé del mateix color (diferència %@; millor més de 20).")},
        {"daltonisme", 1,
            perTraduir("Amb daltonisme, puja i baixa es confondrien (diferència %@; millor més de 25). "
                       "Canvia'n la claror o "
                       "prova blau i taronja.")},
        {"reixa", 2, perTraduir("La reixa crida massa: %@:1 sobre el fons (millor per sota d'1,6:1).")},
        {"creuat", 2, perTraduir("El marcador creuat es veu poc: %@:1 (millor 3:1 o més).")},
    };
    for (const Text &t : textos) {
        if (r.codi != QLatin1String(t.codi))
            continue;
        const QString valor = QLocale(Idioma::codi()).toString(r.valor, 'f', t.decimals);
        return tr(t.catala, valor);
    }
    return r.codi;
}

TemaColors colorsNouTema(const std::optional<TemaColors> &actuals, const QMap<QString, TemaColors> &propis,
    const QList<PaletaTema> &paletes)
{
    if (actuals)
        return *actuals;
    if (const auto ordenats = propisOrdenats(propis); !ordenats.isEmpty())
        return ordenats.first().second;
    if (!paletes.isEmpty())
        return paletes.first().colors;
    return {QStringLiteral("#131722"), QStringLiteral("#1f2733"), QStringLiteral("#26a69a"),
        QStringLiteral("#ef5350"), QStringLiteral("#9aa3b2"), QStringLiteral("#262c38"),
        QStringLiteral("#6b7688"), {}, {}, {}, {}};
}

bool abansUnicode(const QString &a, const QString &b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

QList<std::pair<QString, Tema>> temesOrdenats(const QMap<QString, Tema> &temes)
{
    QList<std::pair<QString, Tema>> r;
    for (auto it = temes.begin(); it != temes.end(); ++it)
        r.append({it.key(), it.value()});
    std::stable_sort(r.begin(), r.end(),
        [](const auto &a, const auto &b) { return abansUnicode(a.second.nom, b.second.nom); });
    return r;
}

QList<std::pair<QString, TemaColors>> propisOrdenats(const QMap<QString, TemaColors> &propis)
{
    QList<std::pair<QString, TemaColors>> r;
    for (auto it = propis.begin(); it != propis.end(); ++it)
        r.append({it.key(), it.value()});
    std::stable_sort(
        r.begin(), r.end(), [](const auto &a, const auto &b) { return abansUnicode(a.first, b.first); });
    return r;
}

} // namespace EdicioTemes
