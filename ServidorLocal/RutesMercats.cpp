#include "Mercats.h"
#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

// A heat map's live changes. The screens' refreshes live with their
// screens: the heat maps' in RutesMapes.cpp, Congress's in RutesCongres.cpp,
// the managers' and insiders' in RutesDivulgacio.cpp.

void registraRutesMercats(ServidorLocal &s)
{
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
