#include "Figures/GrupsEines.h"

#include "Fonaments/Idioma.h"

#include <QHashFunctions>

QList<EinaCarril> GrupCarril::eines() const
{
    QList<EinaCarril> r;
    for (const SeccioCarril &s : seccions)
        r += s.eines;
    return r;
}

const QList<GrupCarril> &grupsCarril()
{
    static const QList<GrupCarril> grups{
        {QStringLiteral("linies"), QString::fromUtf8(perTraduir("Línies")),
            {
                {QString::fromUtf8(perTraduir("LÍNIES")),
                    {
                        {QStringLiteral("tendencia"), QString::fromUtf8(perTraduir("Línia de tendència"))},
                        {QStringLiteral("ray"), QString::fromUtf8(perTraduir("Semirecta"))},
                        {QStringLiteral("linia_estesa"), QString::fromUtf8(perTraduir("Línia estesa"))},
                        {QStringLiteral("horitzontal"), QString::fromUtf8(perTraduir("Línia horitzontal"))},
                        {QStringLiteral("ray_horitzontal"),
                            QString::fromUtf8(perTraduir("Semirecta horitzontal"))},
                        {QStringLiteral("vertical"), QString::fromUtf8(perTraduir("Línia vertical"))},
                        {QStringLiteral("creu"), QString::fromUtf8(perTraduir("Creu"))},
                        {QStringLiteral("linia_info"), QString::fromUtf8(perTraduir("Línia d'informació"))},
                        {QStringLiteral("angle_tendencia"),
                            QString::fromUtf8(perTraduir("Angle de tendència"))},
                    }},
                {QString::fromUtf8(perTraduir("CANALS")),
                    {
                        {QStringLiteral("canal"), QString::fromUtf8(perTraduir("Canal paral·lel"))},
                        {QStringLiteral("regressio"),
                            QString::fromUtf8(perTraduir("Tendència de regressió"))},
                        {QStringLiteral("sostre_pla"), QString::fromUtf8(perTraduir("Sostre/terra pla"))},
                        {QStringLiteral("canal_disjunt"), QString::fromUtf8(perTraduir("Canal disjunt"))},
                    }},
                {QString::fromUtf8(perTraduir("FORQUES")),
                    {
                        {QStringLiteral("forca"), QString::fromUtf8(perTraduir("Forca"))},
                        {QStringLiteral("forca_schiff"), QString::fromUtf8(perTraduir("Forca de Schiff"))},
                        {QStringLiteral("forca_schiff_mod"),
                            QString::fromUtf8(perTraduir("Forca de Schiff modificada"))},
                        {QStringLiteral("forca_interior"), QString::fromUtf8(perTraduir("Forca interior"))},
                    }},
            }},
        {QStringLiteral("fib"), QString::fromUtf8(perTraduir("Gann i Fibonacci")),
            {
                {QString::fromUtf8(perTraduir("FIBONACCI")),
                    {
                        {QStringLiteral("fib"), QString::fromUtf8(perTraduir("Retrocés de Fibonacci"))},
                        {QStringLiteral("fib_ext"),
                            QString::fromUtf8(perTraduir("Extensió de Fibonacci basada en tendència"))},
                        {QStringLiteral("fib_canal"), QString::fromUtf8(perTraduir("Canal de Fibonacci"))},
                        {QStringLiteral("fib_temps"),
                            QString::fromUtf8(perTraduir("Zones de temps de Fibonacci"))},
                        {QStringLiteral("fib_ventall"),
                            QString::fromUtf8(perTraduir("Ventall de velocitat de Fibonacci"))},
                        {QStringLiteral("fib_temps_tendencia"),
                            QString::fromUtf8(perTraduir("Temps de Fibonacci basat en tendència"))},
                        {QStringLiteral("fib_cercles"),
                            QString::fromUtf8(perTraduir("Cercles de Fibonacci"))},
                        {QStringLiteral("fib_espiral"),
                            QString::fromUtf8(perTraduir("Espiral de Fibonacci"))},
                        {QStringLiteral("fib_arcs"),
                            QString::fromUtf8(perTraduir("Arcs de velocitat de Fibonacci"))},
                        {QStringLiteral("fib_falca"), QString::fromUtf8(perTraduir("Falca de Fibonacci"))},
                        {QStringLiteral("ventall_forca"), QString::fromUtf8(perTraduir("Ventall de forca"))},
                    }},
                {QString::fromUtf8(perTraduir("GANN")),
                    {
                        {QStringLiteral("gann_caixa"), QString::fromUtf8(perTraduir("Caixa de Gann"))},
                        {QStringLiteral("gann_quadrat_fix"),
                            QString::fromUtf8(perTraduir("Quadrat de Gann fix"))},
                        {QStringLiteral("gann_quadrat"), QString::fromUtf8(perTraduir("Quadrat de Gann"))},
                        {QStringLiteral("gann_ventall"), QString::fromUtf8(perTraduir("Ventall de Gann"))},
                    }},
            }},
        {QStringLiteral("patrons"), QString::fromUtf8(perTraduir("Patrons")),
            {
                {QString::fromUtf8(perTraduir("PATRONS")),
                    {
                        {QStringLiteral("xabcd"), QString::fromUtf8(perTraduir("Patró XABCD"))},
                        {QStringLiteral("cypher"), QString::fromUtf8(perTraduir("Patró Cypher"))},
                        {QStringLiteral("hch"), QString::fromUtf8(perTraduir("Espatlla-cap-espatlla"))},
                        {QStringLiteral("abcd"), QString::fromUtf8(perTraduir("Patró ABCD"))},
                        {QStringLiteral("triangle_patro"),
                            QString::fromUtf8(perTraduir("Patró de triangle"))},
                        {QStringLiteral("tres_impulsos"),
                            QString::fromUtf8(perTraduir("Patró de tres impulsos"))},
                    }},
                {QString::fromUtf8(perTraduir("ONES D'ELLIOTT")),
                    {
                        {QStringLiteral("elliott_impuls"),
                            QString::fromUtf8(perTraduir("Ona d'impuls d'Elliott (12345)"))},
                        {QStringLiteral("elliott_correccio"),
                            QString::fromUtf8(perTraduir("Ona de correcció d'Elliott (ABC)"))},
                        {QStringLiteral("elliott_triangle"),
                            QString::fromUtf8(perTraduir("Ona de triangle d'Elliott (ABCDE)"))},
                        {QStringLiteral("elliott_doble"),
                            QString::fromUtf8(perTraduir("Combinació doble d'Elliott (WXY)"))},
                        {QStringLiteral("elliott_triple"),
                            QString::fromUtf8(perTraduir("Combinació triple d'Elliott (WXYXZ)"))},
                    }},
                {QString::fromUtf8(perTraduir("CICLES")),
                    {
                        {QStringLiteral("linies_cicliques"),
                            QString::fromUtf8(perTraduir("Línies cícliques"))},
                        {QStringLiteral("cicles_temps"), QString::fromUtf8(perTraduir("Cicles de temps"))},
                        {QStringLiteral("sinusoide"), QString::fromUtf8(perTraduir("Línia sinusoidal"))},
                    }},
            }},
        {QStringLiteral("formes"), QString::fromUtf8(perTraduir("Formes")),
            {
                {QString::fromUtf8(perTraduir("PINZELLS")),
                    {
                        {QStringLiteral("pinzell"), QString::fromUtf8(perTraduir("Pinzell"))},
                        {QStringLiteral("fluorescent"),
                            QString::fromUtf8(perTraduir("Marcador fluorescent"))},
                    }},
                {QString::fromUtf8(perTraduir("FLETXES")),
                    {
                        {QStringLiteral("fletxa"), QString::fromUtf8(perTraduir("Fletxa"))},
                        {QStringLiteral("marcador_fletxa"),
                            QString::fromUtf8(perTraduir("Marcador de fletxa"))},
                        {QStringLiteral("marca_amunt"), QString::fromUtf8(perTraduir("Marca amunt"))},
                        {QStringLiteral("marca_avall"), QString::fromUtf8(perTraduir("Marca avall"))},
                    }},
                {QString::fromUtf8(perTraduir("FORMES")),
                    {
                        {QStringLiteral("rectangle"), QString::fromUtf8(perTraduir("Rectangle"))},
                        {QStringLiteral("rectangle_girat"), QString::fromUtf8(perTraduir("Rectangle girat"))},
                        {QStringLiteral("cercle"), QString::fromUtf8(perTraduir("Cercle"))},
                        {QStringLiteral("ellipse"), QString::fromUtf8(perTraduir("El·lipse"))},
                        {QStringLiteral("poligonal"), QString::fromUtf8(perTraduir("Poligonal"))},
                        {QStringLiteral("triangle"), QString::fromUtf8(perTraduir("Triangle"))},
                        {QStringLiteral("cami"), QString::fromUtf8(perTraduir("Camí"))},
                        {QStringLiteral("arc"), QString::fromUtf8(perTraduir("Arc"))},
                        {QStringLiteral("corba"), QString::fromUtf8(perTraduir("Corba"))},
                        {QStringLiteral("corba_doble"), QString::fromUtf8(perTraduir("Corba doble"))},
                    }},
            }},
        {QStringLiteral("operacions"), QString::fromUtf8(perTraduir("Previsió i mesures")),
            {
                {QString::fromUtf8(perTraduir("PREVISIÓ")),
                    {
                        {QStringLiteral("llarg"), QString::fromUtf8(perTraduir("Posició llarga"))},
                        {QStringLiteral("curt"), QString::fromUtf8(perTraduir("Posició curta"))},
                        {QStringLiteral("previsio"), QString::fromUtf8(perTraduir("Previsió"))},
                        {QStringLiteral("patro_barres"), QString::fromUtf8(perTraduir("Patró de barres"))},
                        {QStringLiteral("fantasma"),
                            QString::fromUtf8(perTraduir("Fantasma (previsió de barres)"))},
                        {QStringLiteral("sector"), QString::fromUtf8(perTraduir("Sector"))},
                    }},
                {QString::fromUtf8(perTraduir("VOLUM")),
                    {
                        {QStringLiteral("vwap"), QString::fromUtf8(perTraduir("VWAP ancorat"))},
                        {QStringLiteral("perfil_fix"),
                            QString::fromUtf8(perTraduir("Perfil de volum de rang fix"))},
                        {QStringLiteral("perfil_ancorat"),
                            QString::fromUtf8(perTraduir("Perfil de volum ancorat"))},
                    }},
                {QString::fromUtf8(perTraduir("MESURES")),
                    {
                        {QStringLiteral("mesura"), QString::fromUtf8(perTraduir("Rang de preu i data"))},
                        {QStringLiteral("mesura_preu"), QString::fromUtf8(perTraduir("Rang de preu"))},
                        {QStringLiteral("mesura_data"), QString::fromUtf8(perTraduir("Rang de dates"))},
                    }},
            }},
        {QStringLiteral("notes"), QString::fromUtf8(perTraduir("Text i notes")),
            {
                {QString::fromUtf8(perTraduir("TEXT I NOTES")),
                    {
                        {QStringLiteral("text"), QString::fromUtf8(perTraduir("Text"))},
                        {QStringLiteral("text_ancorat"), QString::fromUtf8(perTraduir("Text ancorat"))},
                        {QStringLiteral("nota"), QString::fromUtf8(perTraduir("Nota"))},
                        {QStringLiteral("nota_preu"), QString::fromUtf8(perTraduir("Nota de preu"))},
                        {QStringLiteral("xinxeta"), QString::fromUtf8(perTraduir("Xinxeta"))},
                        {QStringLiteral("taula"), QString::fromUtf8(perTraduir("Taula"))},
                        {QStringLiteral("globus"), QString::fromUtf8(perTraduir("Globus"))},
                        {QStringLiteral("comentari"), QString::fromUtf8(perTraduir("Comentari"))},
                        {QStringLiteral("etiqueta_preu"), QString::fromUtf8(perTraduir("Etiqueta de preu"))},
                        {QStringLiteral("senyal"), QString::fromUtf8(perTraduir("Senyal#eina"))},
                        {QStringLiteral("bandera"), QString::fromUtf8(perTraduir("Bandera"))},
                    }},
                {QString::fromUtf8(perTraduir("CONTINGUT")),
                    {
                        {QStringLiteral("imatge"), QString::fromUtf8(perTraduir("Imatge"))},
                    }},
                {QString::fromUtf8(perTraduir("ICONES")),
                    {
                        {QStringLiteral("emoji"), QString::fromUtf8(perTraduir("Emoji"))},
                    }},
            }},
    };
    return grups;
}

QString Drecera::text() const
{
    return QStringLiteral("\u2325") + (shift ? QStringLiteral("\u21e7") : QString()) + lletra;
}

size_t qHash(const Drecera &d, size_t seed) noexcept
{
    return qHashMulti(seed, d.keyCode, d.shift);
}

const QHash<Drecera, QString> &dreceresEines()
{
    static const QHash<Drecera, QString> d{
        {{Qt::Key_T, false, QStringLiteral("T")}, QStringLiteral("tendencia")},
        {{Qt::Key_H, false, QStringLiteral("H")}, QStringLiteral("horitzontal")},
        {{Qt::Key_J, false, QStringLiteral("J")}, QStringLiteral("ray_horitzontal")},
        {{Qt::Key_V, false, QStringLiteral("V")}, QStringLiteral("vertical")},
        {{Qt::Key_C, false, QStringLiteral("C")}, QStringLiteral("creu")},
        {{Qt::Key_F, false, QStringLiteral("F")}, QStringLiteral("fib")},
        {{Qt::Key_R, true, QStringLiteral("R")}, QStringLiteral("rectangle")},
    };
    return d;
}

std::optional<QString> nomEina(const QString &codi)
{
    for (const GrupCarril &g : grupsCarril())
        for (const SeccioCarril &s : g.seccions)
            for (const EinaCarril &e : s.eines)
                if (e.codi == codi)
                    return e.nom;
    return std::nullopt;
}

std::optional<GrupCarril> grupDeEina(const QString &codi)
{
    for (const GrupCarril &g : grupsCarril())
        for (const SeccioCarril &s : g.seccions)
            for (const EinaCarril &e : s.eines)
                if (e.codi == codi)
                    return g;
    return std::nullopt;
}

std::optional<QString> einaPerDrecera(int keyCode, bool ambShift)
{
    const auto &d = dreceresEines();
    const auto it = d.constFind(Drecera{keyCode, ambShift, {}});
    if (it == d.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<Drecera> dreceraDe(const QString &codi)
{
    const auto &d = dreceresEines();
    for (auto it = d.begin(); it != d.end(); ++it)
        if (it.value() == codi)
            return it.key();
    return std::nullopt;
}
