#include "Closca/RegistrePantalles.h"

#include "Fonaments/Idioma.h"

#include <QHash>

namespace {

const QString avui = QString::fromUtf8(perTraduir("Avui"));
const QString configuracio = QString::fromUtf8(perTraduir("Configuració"));

Pantalla p(const char *id, const char *titol, const char *ruta, const char *simbol)
{
    return {QString::fromUtf8(id), QString::fromUtf8(titol), QString::fromUtf8(ruta),
        QString::fromUtf8(simbol), true};
}

qsizetype indexGrup(const QList<GrupPantalles> &grups, const QString &titol)
{
    for (qsizetype i = 0; i < grups.size(); ++i)
        if (grups.at(i).titol == titol)
            return i;
    return -1;
}

qsizetype indexPantalla(const QList<Pantalla> &ps, const QString &id)
{
    for (qsizetype i = 0; i < ps.size(); ++i)
        if (ps.at(i).id == id)
            return i;
    return -1;
}

qsizetype grupAmb(const QList<GrupPantalles> &grups, const QString &id)
{
    for (qsizetype i = 0; i < grups.size(); ++i)
        if (indexPantalla(grups.at(i).pantalles, id) >= 0)
            return i;
    return -1;
}

QList<GrupPantalles> ambTitol(const QList<GrupPantalles> &grups, const QString &titol)
{
    QList<GrupPantalles> r;
    for (const auto &g : grups)
        if (g.titol == titol)
            r.append(g);
    return r;
}

} // namespace

QJsonObject OrdreGrup::json() const
{
    QJsonArray ids;
    for (const auto &id : e)
        ids.append(id);
    return QJsonObject{{QStringLiteral("g"), g}, {QStringLiteral("e"), ids}};
}

QJsonArray jsonOrdre(const QList<OrdreGrup> &ordre)
{
    QJsonArray a;
    for (const auto &g : ordre)
        a.append(g.json());
    return a;
}

const QSet<QString> &grupsFixos()
{
    static const QSet<QString> s{avui, configuracio};
    return s;
}

const QList<GrupPantalles> &grupsPantalles()
{
    static const QList<GrupPantalles> r{
        {avui, {p("inici", perTraduir("Avui"), ".", "house")}},
        {QString::fromUtf8(perTraduir("Cartera")),
            {p("avui", perTraduir("Avui a la cartera"), "avui", "sun.max"),
                p("cartera", perTraduir("Gestió de carteres"), "cartera", "briefcase"),
                p("fiscal", perTraduir("Fiscalitat"), "fiscal", "doc.text"),
                p("perfil", perTraduir("Idoneïtat"), "perfil", "person.crop.circle"),
                p("informe", perTraduir("Informe"), "informe", "doc.richtext")}},
        {QString::fromUtf8(perTraduir("Mercats")),
            {p("mercats", perTraduir("Mercats d'avui"), "mercats", "globe"),
                p("mapa", perTraduir("Mapa del S&P 500"), "mapa", "square.grid.3x3"),
                p("cripto", perTraduir("Cripto"), "cripto", "bitcoinsign.circle"),
                p("mercat", perTraduir("Seguiment"), "mercat", "chart.line.uptrend.xyaxis"),
                p("forex", perTraduir("Divises"), "forex", "dollarsign.arrow.circlepath"),
                p("bons", perTraduir("Bons i tipus"), "bons", "percent"),
                p("materies", perTraduir("Matèries i futurs"), "materies", "flask"),
                p("liquidacions", perTraduir("Liquidacions"), "liquidacions", "flame"),
                p("calendari", perTraduir("Calendari econòmic"), "calendari", "calendar"),
                p("resultats", perTraduir("Resultats empresarials"), "resultats", "chart.bar.doc.horizontal"),
                p("setmana", perTraduir("Agenda de la setmana"), "setmana", "calendar.badge.clock")}},
        {QString::fromUtf8(perTraduir("Recerca")),
            {p("cercador", perTraduir("Cercador"), "cercador", "line.3.horizontal.decrease.circle"),
                p("fons", perTraduir("Fons i ETF"), "fons", "chart.pie"),
                p("gurus", perTraduir("Gurus (13F)"), "gurus", "person.3"),
                p("insiders", perTraduir("Insiders"), "insiders", "person.badge.key"),
                p("congres", perTraduir("Congrés"), "congres", "building.columns")}},
        {QString::fromUtf8(perTraduir("Operar")),
            {p("terminal", perTraduir("Terminal"), "terminal", "chart.xyaxis.line")}},
        {configuracio, {p("configuracio", perTraduir("Configuració"), "configuracio", "gearshape")}},
    };
    return r;
}

std::optional<Pantalla> pantalla(const QString &id)
{
    for (const auto &g : grupsPantalles())
        for (const auto &s : g.pantalles)
            if (s.id == id)
                return s;
    return std::nullopt;
}

const QMap<QString, QString> &dreceresPantalles()
{
    static const QMap<QString, QString> m = [] {
        QMap<QString, QString> r;
        int n = 0;
        for (const auto &g : grupsPantalles())
            for (const auto &s : g.pantalles) {
                if (s.id == QLatin1String("terminal") || s.id == QLatin1String("configuracio"))
                    continue;
                if (n < 9)
                    r.insert(QString::number(++n), s.id);
            }
        r.insert(QStringLiteral("0"), QStringLiteral("terminal"));
        r.insert(QStringLiteral(","), QStringLiteral("configuracio"));
        return r;
    }();
    return m;
}

std::optional<QString> drecera(const QString &id)
{
    const auto &m = dreceresPantalles();
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.value() == id)
            return it.key();
    return std::nullopt;
}

QList<GrupPantalles> grupsOrdenats(const std::optional<QList<OrdreGrup>> &ordre)
{
    QList<GrupPantalles> mobils;
    for (const auto &g : grupsPantalles())
        if (!grupsFixos().contains(g.titol))
            mobils.append(g);
    return ambTitol(grupsPantalles(), avui) + aplicaOrdre(mobils, ordre)
        + ambTitol(grupsPantalles(), configuracio);
}

QList<GrupPantalles> aplicaOrdre(
    const QList<GrupPantalles> &grups, const std::optional<QList<OrdreGrup>> &ordre)
{
    if (!ordre || ordre->isEmpty())
        return grups;

    QHash<QString, Pantalla> perId;
    QList<QString> base;
    for (const auto &g : grups) {
        base.append(g.titol);
        for (const auto &s : g.pantalles)
            if (!perId.contains(s.id))
                perId.insert(s.id, s);
    }

    QList<QString> nouOrdre;
    QHash<QString, QList<QString>> llistes;
    QSet<QString> col·locats;
    for (const auto &entrada : *ordre) {
        if (!base.contains(entrada.g) || llistes.contains(entrada.g))
            continue;
        nouOrdre.append(entrada.g);
        QList<QString> &ids = llistes[entrada.g];
        for (const auto &id : entrada.e) {
            if (!perId.contains(id) || col·locats.contains(id))
                continue;
            ids.append(id);
            col·locats.insert(id);
        }
    }
    if (nouOrdre.isEmpty())
        return grups;

    // Groups the saved order does not name go after their registry neighbour.
    for (qsizetype i = 0; i < base.size(); ++i) {
        const QString &t = base.at(i);
        if (llistes.contains(t))
            continue;
        qsizetype on = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const qsizetype k = nouOrdre.indexOf(base.at(j));
            if (k >= 0) {
                on = k + 1;
                break;
            }
        }
        nouOrdre.insert(on, t);
        llistes.insert(t, {});
    }

    // Screens the saved order does not place go after their registry
    // neighbour within their own group.
    for (const auto &g : grups) {
        QList<QString> &ids = llistes[g.titol];
        for (qsizetype i = 0; i < g.pantalles.size(); ++i) {
            const QString &id = g.pantalles.at(i).id;
            if (col·locats.contains(id))
                continue;
            qsizetype on = 0;
            for (qsizetype j = i - 1; j >= 0; --j) {
                const qsizetype k = ids.indexOf(g.pantalles.at(j).id);
                if (k >= 0) {
                    on = k + 1;
                    break;
                }
            }
            ids.insert(on, id);
            col·locats.insert(id);
        }
    }

    QList<GrupPantalles> r;
    for (const auto &t : nouOrdre) {
        GrupPantalles g{t, {}};
        for (const auto &id : llistes.value(t))
            g.pantalles.append(perId.value(id));
        r.append(g);
    }
    return r;
}

QList<OrdreGrup> ordreDe(const QList<GrupPantalles> &grups)
{
    QList<OrdreGrup> r;
    for (const auto &g : grups) {
        if (grupsFixos().contains(g.titol))
            continue;
        OrdreGrup o{g.titol, {}};
        for (const auto &s : g.pantalles)
            o.e.append(s.id);
        r.append(o);
    }
    return r;
}

QList<GrupPantalles> mou(
    const PecaMenu &peca, const PecaMenu &sobre, bool abans, const QList<GrupPantalles> &grups)
{
    if (peca == sobre)
        return grups;
    QList<GrupPantalles> mig;
    for (const auto &g : grups)
        if (!grupsFixos().contains(g.titol))
            mig.append(g);

    if (peca.tipus == PecaMenu::Tipus::grup) {
        const qsizetype i = indexGrup(mig, peca.nom);
        if (i < 0)
            return grups;
        const GrupPantalles g = mig.takeAt(i);
        if (sobre.tipus == PecaMenu::Tipus::grup) {
            const qsizetype u = indexGrup(mig, sobre.nom);
            if (u < 0)
                return grups;
            mig.insert(abans ? u : u + 1, g);
        } else {
            // Dropped on a screen: after that screen's group, before or not.
            const qsizetype u = grupAmb(mig, sobre.nom);
            if (u < 0)
                return grups;
            mig.insert(u + 1, g);
        }
    } else {
        const qsizetype i = grupAmb(mig, peca.nom);
        if (i < 0)
            return grups;
        auto &origen = mig[i].pantalles;
        const Pantalla s = origen.takeAt(indexPantalla(origen, peca.nom));
        if (sobre.tipus == PecaMenu::Tipus::grup) {
            const qsizetype u = indexGrup(mig, sobre.nom);
            if (u < 0)
                return grups;
            if (abans && u > 0)
                mig[u - 1].pantalles.append(s);
            else
                mig[u].pantalles.prepend(s);
        } else {
            const qsizetype u = grupAmb(mig, sobre.nom);
            if (u < 0)
                return grups;
            auto &desti = mig[u].pantalles;
            const qsizetype k = indexPantalla(desti, sobre.nom);
            desti.insert(abans ? k : k + 1, s);
        }
    }
    return ambTitol(grups, avui) + mig + ambTitol(grups, configuracio);
}
