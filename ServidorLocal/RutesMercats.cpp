#include "Mercats.h"
#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <memory>

// The actions of the market screens: the Congress screen's refresh (the
// first answers that the backend is still gathering, the next that it is
// done) and a heat map's live changes.

namespace {

struct Compte {
    QHash<QString, int> refrescos;
};

struct Estat {
    QHash<QString, Compte> comptes;
};

} // namespace

void registraRutesMercats(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();
    // The heat maps' refreshes live with the maps (RutesMapes.cpp), the
    // managers' and insiders' with their screens (RutesDivulgacio.cpp).
    for (const char *cami : {"api/congres-refresca"}) {
        const QString c = QString::fromLatin1(cami);
        s.afegeixRuta("POST", c, Acces::Sessio, [estat, c](const Peticio &p) {
            const int n = estat->comptes[p.correu].refrescos[c]++;
            return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("baixant"), n % 2 == 0}});
        });
    }

    // The live changes of a heat map, on the path its screen record names:
    // its members' day changes as their quotes give them. A map named after
    // an index of the catalogue ("ibex") shows that index's members, any
    // other the S&P 500's.
    ServidorLocal *servidor = &s;
    s.afegeixRuta("GET", QStringLiteral("api/mapa-canvis/*"), Acces::Sessio, [servidor](const Peticio &p) {
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        QList<Mercats::Membre> membres
            = Mercats::cataleg().composicio(QStringLiteral("INDEX:") + p.resta.toUpper());
        if (membres.isEmpty())
            membres = Mercats::cataleg().composicio(QStringLiteral("INDEX:SPX"));
        QJsonObject canvis;
        for (const Mercats::Membre &m : membres)
            canvis.insert(m.instrument->curt, Mercats::cotitza(*m.instrument, ara).canvi);
        return Resposta::json(QJsonObject{{QStringLiteral("ts"), double(ara)}, {QStringLiteral("rows"), canvis}});
    });
}
