#include "Figures/Menes.h"

#include "Figures/Figure.h"

const QHash<QString, Mena> &menes()
{
    // punts, esLinia, esCaixa, esTancada, lliure, prolongaImplicit
    static const QHash<QString, Mena> taula{
        {QStringLiteral("tendencia"), {2, true, false, false, false, std::nullopt}},
        {QStringLiteral("ray"), {2, true, false, false, false, QStringLiteral("dreta")}},
        {QStringLiteral("linia_estesa"), {2, true, false, false, false, QStringLiteral("totes")}},
        {QStringLiteral("horitzontal"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("ray_horitzontal"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("vertical"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("creu"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("fletxa"), {2, true, false, false, false, std::nullopt}},
        {QStringLiteral("linia_info"), {2, true, false, false, false, std::nullopt}},
        {QStringLiteral("angle_tendencia"), {2, true, false, false, false, std::nullopt}},
        {QStringLiteral("canal"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("regressio"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("sostre_pla"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("canal_disjunt"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("rectangle"), {2, false, true, true, false, std::nullopt}},
        {QStringLiteral("ellipse"), {3, false, false, true, false, std::nullopt}},
        {QStringLiteral("rectangle_girat"), {3, false, false, true, false, std::nullopt}},
        {QStringLiteral("cercle"), {2, false, false, true, false, std::nullopt}},
        {QStringLiteral("triangle"), {3, false, false, true, false, std::nullopt}},
        {QStringLiteral("poligonal"), {0, false, false, true, false, std::nullopt}},
        {QStringLiteral("pinzell"), {0, false, false, false, true, std::nullopt}},
        {QStringLiteral("fib"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_ext"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_canal"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_temps"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_ventall"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_temps_tendencia"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_cercles"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_espiral"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_arcs"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fib_falca"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("ventall_forca"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("forca"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("forca_schiff"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("forca_schiff_mod"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("forca_interior"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("gann_caixa"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("gann_quadrat_fix"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("gann_quadrat"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("gann_ventall"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("vwap"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("perfil_fix"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("perfil_ancorat"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("xabcd"), {5, false, false, false, false, std::nullopt}},
        {QStringLiteral("cypher"), {5, false, false, false, false, std::nullopt}},
        {QStringLiteral("hch"), {7, false, false, false, false, std::nullopt}},
        {QStringLiteral("abcd"), {4, false, false, false, false, std::nullopt}},
        {QStringLiteral("triangle_patro"), {4, false, false, false, false, std::nullopt}},
        {QStringLiteral("tres_impulsos"), {7, false, false, false, false, std::nullopt}},
        {QStringLiteral("elliott_impuls"), {6, false, false, false, false, std::nullopt}},
        {QStringLiteral("elliott_correccio"), {4, false, false, false, false, std::nullopt}},
        {QStringLiteral("elliott_triangle"), {6, false, false, false, false, std::nullopt}},
        {QStringLiteral("elliott_doble"), {4, false, false, false, false, std::nullopt}},
        {QStringLiteral("elliott_triple"), {6, false, false, false, false, std::nullopt}},
        {QStringLiteral("linies_cicliques"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("cicles_temps"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("sinusoide"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("previsio"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("patro_barres"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("fantasma"), {0, false, false, false, false, std::nullopt}},
        {QStringLiteral("sector"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("fluorescent"), {0, false, false, false, true, std::nullopt}},
        {QStringLiteral("marcador_fletxa"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("marca_amunt"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("marca_avall"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("cami"), {0, false, false, false, false, std::nullopt}},
        {QStringLiteral("arc"), {3, false, false, false, false, std::nullopt}},
        {QStringLiteral("corba"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("corba_doble"), {4, false, false, false, false, std::nullopt}},
        {QStringLiteral("text_ancorat"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("nota"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("nota_preu"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("xinxeta"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("taula"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("globus"), {2, false, false, false, false, std::nullopt}},
        {QStringLiteral("comentari"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("etiqueta_preu"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("senyal"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("bandera"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("emoji"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("llarg"), {1, false, false, true, false, std::nullopt}},
        {QStringLiteral("curt"), {1, false, false, true, false, std::nullopt}},
        {QStringLiteral("mesura"), {2, false, true, false, false, std::nullopt}},
        {QStringLiteral("mesura_preu"), {2, false, true, false, false, std::nullopt}},
        {QStringLiteral("mesura_data"), {2, false, true, false, false, std::nullopt}},
        {QStringLiteral("text"), {1, false, false, false, false, std::nullopt}},
        {QStringLiteral("imatge"), {2, false, true, false, false, std::nullopt}},
    };
    return taula;
}

const Mena *mena(const QString &codi)
{
    const auto &t = menes();
    const auto it = t.constFind(codi);
    return it == t.constEnd() ? nullptr : &it.value();
}

const QSet<QString> &menesAmbRectaAB()
{
    static const QSet<QString> s{QStringLiteral("canal"), QStringLiteral("regressio"),
        QStringLiteral("sostre_pla"), QStringLiteral("canal_disjunt"), QStringLiteral("fib_ext"),
        QStringLiteral("fib_canal"), QStringLiteral("fib_temps_tendencia"), QStringLiteral("ventall_forca"),
        QStringLiteral("forca"), QStringLiteral("forca_schiff"), QStringLiteral("forca_schiff_mod"),
        QStringLiteral("forca_interior")};
    return s;
}

bool admetRecta45(const QString &codi)
{
    if (const Mena *m = mena(codi); m && m->esLinia)
        return true;
    return menesAmbRectaAB().contains(codi);
}

QString prolongaDe(const Figure &f)
{
    if (const Mena *m = mena(f.mena); m && m->prolongaImplicit)
        return *m->prolongaImplicit;
    return f.prolonga.value_or(QStringLiteral("no"));
}
