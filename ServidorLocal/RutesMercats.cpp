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

// The actions of the market screens: the refreshes of the
// disclosure screens and heat maps (the first refresh of each answers that
// the backend is still gathering, the next that it is done), a heat map's
// live changes, the SEC contact address, the followed institutional managers
// and their search.

namespace {

struct Compte {
    QString contacte;
    QList<QJsonObject> gurus;
    QHash<QString, int> refrescos;
};

struct Estat {
    QHash<QString, Compte> comptes;
    qint64 seguent = 1;
};

struct Gestora {
    const char *cik, *nom, *darrer;
};

// Made-up managers: neither the firms nor the people exist.
const Gestora gestores[] = {
    {"0009140217", "Harrowgate Capital Holdings", "2026-11-14"},
    {"0009140388", "Wendmere Associates, LP", "2026-11-13"},
    {"0009140452", "Calvik Square Capital Management, L.P.", "2026-11-14"},
    {"0009140519", "Oberhale Asset Management, LLC", "2026-11-12"},
    {"0009140603", "Brisewood Capital Inc", "2026-11-14"},
    {"0009140771", "Vastelle Corin R", "2026-11-14"},
    {"0009140825", "Solvane Partners LP", "2026-11-13"},
};

QJsonObject jsonGestora(const Gestora &g)
{
    return QJsonObject{{QStringLiteral("cik"), QString::fromLatin1(g.cik)},
        {QStringLiteral("name"), QString::fromLatin1(g.nom)}, {QStringLiteral("last"), QString::fromLatin1(g.darrer)}};
}

QJsonArray llista(const QList<QJsonObject> &files)
{
    QJsonArray a;
    for (const auto &f : files)
        a.append(f);
    return a;
}

Resposta refusa(const QString &text)
{
    return Resposta::json(QJsonObject{{QStringLiteral("error"), text}});
}

} // namespace

void registraRutesMercats(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();
    // The heat maps' refreshes live with the maps (RutesMapes.cpp), the
    // Congress one with its screen (RutesCongres.cpp).
    for (const char *cami : {"api/insiders-refresca", "api/gurus-refresca"}) {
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

    s.afegeixRuta("POST", QStringLiteral("api/edgar-contacte"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString contacte = o ? o->value(QStringLiteral("contact")).toString().trimmed() : QString();
        if (!contacte.contains(QLatin1Char('@')))
            return refusa(QStringLiteral("Cal una adreça de correu."));
        estat->comptes[p.correu].contacte = contacte;
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("contact"), contacte}});
    });

    auto respostaGurus = [estat](const QString &correu, const QJsonValue &cik) {
        QJsonObject r{{QStringLiteral("ok"), true}, {QStringLiteral("people"), llista(estat->comptes[correu].gurus)}};
        if (!cik.isUndefined())
            r.insert(QStringLiteral("cik"), cik);
        return Resposta::json(r);
    };
    s.afegeixRuta("POST", QStringLiteral("api/gurus-afegeix"), Acces::Sessio, [estat, respostaGurus](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"cik", QJsonValue::String}, {"name", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        auto &seguits = estat->comptes[p.correu].gurus;
        const QString cik = o->value(QStringLiteral("cik")).toString();
        if (seguits.size() >= 20)
            return refusa(QStringLiteral("massa"));
        if (std::none_of(seguits.begin(), seguits.end(),
                [&](const QJsonObject &g) { return g.value(QStringLiteral("cik")).toString() == cik; }))
            seguits.append(QJsonObject{{QStringLiteral("cik"), cik}, {QStringLiteral("name"), o->value(QStringLiteral("name"))}});
        return respostaGurus(p.correu, cik);
    });
    s.afegeixRuta("POST", QStringLiteral("api/gurus-esborra"), Acces::Sessio, [estat, respostaGurus](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString cik = o ? o->value(QStringLiteral("cik")).toString() : QString();
        estat->comptes[p.correu].gurus.removeIf(
            [&](const QJsonObject &g) { return g.value(QStringLiteral("cik")).toString() == cik; });
        return respostaGurus(p.correu, QJsonValue::Undefined);
    });
    s.afegeixRuta("GET", QStringLiteral("gurus-cerca"), Acces::Sessio, [](const Peticio &p) {
        const QString q = p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        QJsonArray r;
        if (!q.isEmpty())
            for (const auto &g : gestores)
                if (QString::fromLatin1(g.nom).contains(q, Qt::CaseInsensitive) || QLatin1String(g.cik) == q)
                    r.append(jsonGestora(g));
        return Resposta::json(r);
    });
}
