/*
 * Maps a screen id to the widget that draws it, by exact string comparison. The set in
 * pantallesNatives is the gate: vistaPantalla checks it first, then walks a chain of ids and
 * builds the matching view, or a titled placeholder when no branch matches. teVistaNativa answers
 * from its own list whether a real view exists, so a caller can ask before building. The set, the
 * chain and that list are kept in step by hand: a new screen needs its id in all three.
 */
#include "Closca/Encaminador.h"

#include "Closca/PantallaPendent.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "Pantalles/Avui/AvuiView.h"
#include "Pantalles/Bons/BonsView.h"
#include "Pantalles/Calendari/CalendariView.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Configuracio/ConfiguracioView.h"
#include "Pantalles/Divulgacio/CongresView.h"
#include "Pantalles/Fiscal/FiscalView.h"
#include "Pantalles/Cercador/CercadorView.h"
#include "Pantalles/Fons/FonsView.h"
#include "Pantalles/Idoneitat/InformeView.h"
#include "Pantalles/Idoneitat/PerfilView.h"
#include "Pantalles/Inici/IniciView.h"
#include "Pantalles/Mercats/CriptoFitxaView.h"
#include "Pantalles/Mercats/ForexView.h"
#include "Pantalles/Mercats/LiquidacionsView.h"
#include "Pantalles/Mercats/MapaView.h"
#include "Pantalles/Mercats/MateriesView.h"
#include "Pantalles/Mercats/MercatsView.h"
#include "Pantalles/Seguiment/SeguimentView.h"
#include "Pantalles/Resultats/ResultatsView.h"
#include "Pantalles/Setmana/SetmanaView.h"

#include <QPointer>

// The set is built on the first call and shared by later ones, so the returned reference stays
// valid while the program runs.
const QSet<QString> &pantallesNatives()
{
    // "mercat" and "mercats" are two different screens, as the chain in vistaPantalla shows, so
    // neither is a misspelling of the other.
    static const QSet<QString> s{QStringLiteral("inici"), QStringLiteral("avui"), QStringLiteral("cartera"),
        QStringLiteral("calendari"), QStringLiteral("resultats"), QStringLiteral("setmana"),
        QStringLiteral("cercador"), QStringLiteral("fons"), QStringLiteral("fiscal"), QStringLiteral("perfil"),
        QStringLiteral("informe"), QStringLiteral("mercat"), QStringLiteral("forex"), QStringLiteral("bons"),
        QStringLiteral("materies"), QStringLiteral("insiders"), QStringLiteral("congres"),
        QStringLiteral("gurus"), QStringLiteral("mercats"), QStringLiteral("mapa"), QStringLiteral("cripto"),
        QStringLiteral("liquidacions"), QStringLiteral("configuracio")};
    return s;
}

// Each call builds a new widget and nothing is cached. With a null parent the caller owns the
// result.
QWidget *vistaPantalla(const QString &id, QuorvelAPI &api, NavegacioClosa &navegacio, Entorn &entorn, QWidget *parent)
{
    // This test comes before the chain, so a branch for an id missing from the set would never be
    // reached. "Inici" with a capital also ends here, as an empty widget.
    if (!pantallesNatives().contains(id))
        return new QWidget(parent);
    if (id == QLatin1String("configuracio"))
        return new ConfiguracioView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("perfil"))
        return new PerfilView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("informe"))
        return new InformeView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("cartera"))
        return new CarteraView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("cercador")) {
        auto *v = new CercadorView(api, navegacio, &entorn, parent);
        // A crypto-asset row opens the crypto-asset sheet over the screener.
        v->setFitxaCripto([&api, nav = QPointer<NavegacioClosa>(&navegacio), e = &entorn](
                              QWidget *pare, const QString &simbol) -> QDialog * {
            // The search view may run this long after the router has returned. The navigation
            // state is held weakly, and once it is gone the answer is a null dialog. `api` and the
            // environment are held as a plain reference and pointer, so both must outlive the
            // view.
            return nav ? obreFitxaCripto(pare, api, *nav, e, simbol) : nullptr;
        });
        return v;
    }
    if (id == QLatin1String("fons"))
        return new FonsView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("avui"))
        return new AvuiView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("mercat"))
        return new SeguimentView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("inici"))
        return new IniciView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("mercats"))
        return new MercatsView(api, navegacio, &entorn, parent);
    // Two ids share one view class and differ only in the kind of map: "mapa" gives the sp500
    // kind, "cripto" the other.
    if (id == QLatin1String("mapa") || id == QLatin1String("cripto"))
        return new MapaView(
            api, id == QLatin1String("mapa") ? MenaMapa::sp500 : MenaMapa::cripto, navegacio, &entorn, parent);
    if (id == QLatin1String("forex"))
        return new ForexView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("liquidacions"))
        return new LiquidacionsView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("materies"))
        return new MateriesView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("calendari"))
        return new CalendariView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("bons"))
        return new BonsView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("congres"))
        return new CongresView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("resultats"))
        return new ResultatsView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("setmana"))
        return new SetmanaView(api, navegacio, &entorn, parent);
    if (id == QLatin1String("fiscal"))
        return new FiscalView(api, navegacio, &entorn, parent);
    // The screens' own views replace these one by one; until then each
    // native screen shows its title.
    auto *v = new PantallaPendent(::tr(pantalla(id).value_or(Pantalla{}).titol), parent);
    // "insiders" and "gurus" are the native ids that get this far. The object name lets the
    // placeholder be found by its screen id.
    v->setObjectName(id);
    return v;
}

// True for the ids that have a branch of their own in vistaPantalla, false for the two that end in
// its placeholder and for unknown ids.
bool teVistaNativa(const QString &id)
{
    // Each screen adds its id here with its view.
    static const QSet<QString> fetes{QStringLiteral("configuracio"), QStringLiteral("cartera"), QStringLiteral("mapa"),
        QStringLiteral("cripto"), QStringLiteral("mercats"), QStringLiteral("cercador"), QStringLiteral("fons"),
        QStringLiteral("forex"), QStringLiteral("liquidacions"), QStringLiteral("materies"), QStringLiteral("avui"),
        QStringLiteral("calendari"), QStringLiteral("bons"), QStringLiteral("mercat"), QStringLiteral("inici"),
        QStringLiteral("perfil"), QStringLiteral("informe"), QStringLiteral("resultats"),
        QStringLiteral("setmana"), QStringLiteral("fiscal")};
    if (id == QLatin1String("congres"))
        return true;
    // Both sets must hold the id: one listed here but not native would get the empty widget from
    // vistaPantalla.
    return pantallesNatives().contains(id) && fetes.contains(id);
}
