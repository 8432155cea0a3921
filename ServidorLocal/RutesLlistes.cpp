#include "RutesComu.h"
#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

// The user's named symbol lists (with the import of a list exported from
// another charting site), the server-side watch list, the followed Congress
// members and the tracking screen.

namespace {

struct Llista {
    QString id;
    QString nom;
    QStringList simbols;
};

struct Compte {
    QList<Llista> llistes;
    QString activa;
    QStringList fallits; // what the last import could not bring in
    QHash<QString, QList<QJsonObject>> watch; // group -> rows
    QStringList grupsWatch;
    QJsonArray congres; // followed members
};

struct Estat {
    QHash<QString, Compte> comptes;
    qint64 seguent = 1;
};

const QStringList simbolsConeguts{QStringLiteral("NASDAQ:AAPL"), QStringLiteral("NASDAQ:MSFT"),
    QStringLiteral("NASDAQ:NVDA"), QStringLiteral("NASDAQ:AMZN"), QStringLiteral("NYSE:JPM"),
    QStringLiteral("NYSE:XOM"), QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("BINANCE:ETHUSDT"),
    QStringLiteral("BINANCE:SOLUSDT"), QStringLiteral("FX:EURUSD"), QStringLiteral("SP:SPX"),
    QStringLiteral("TVC:GOLD")};

// Made-up members: none of them is a real person.
const char *membresCongres[][3] = {
    {"Dana Whitlorne", "D", "Cambra"},
    {"Curtis Oberhale", "R", "Cambra"},
    {"Renata Solvik", "D", "Cambra"},
    {"Tamsin Rookwell", "R", "Senat"},
    {"Miles Trenholt", "D", "Senat"},
    {"Joanna Perivale", "D", "Cambra"},
    {"Grant Ellsworthy", "R", "Cambra"},
};
constexpr int maxCongressistes = 5;

Compte &compte(Estat &e, const QString &correu)
{
    auto it = e.comptes.find(correu);
    if (it == e.comptes.end()) {
        Compte c;
        c.llistes.append(Llista{QStringLiteral("l%1").arg(e.seguent++), QStringLiteral("Seguiment"),
            {QStringLiteral("NASDAQ:AAPL"), QStringLiteral("NASDAQ:NVDA"), QStringLiteral("BINANCE:BTCUSDT"),
                QStringLiteral("FX:EURUSD")}});
        c.activa = c.llistes.first().id;
        c.grupsWatch = {QStringLiteral("Altres")};
        it = e.comptes.insert(correu, c);
    }
    return it.value();
}

QJsonObject estatLlistes(const Compte &c)
{
    QJsonArray llistes;
    for (const auto &l : c.llistes)
        llistes.append(QJsonObject{{QStringLiteral("id"), l.id}, {QStringLiteral("nom"), l.nom},
            {QStringLiteral("simbols"), QJsonArray::fromStringList(l.simbols)}});
    return QJsonObject{{QStringLiteral("activa"), c.activa}, {QStringLiteral("llistes"), llistes},
        {QStringLiteral("fallits"), QJsonArray::fromStringList(c.fallits)}};
}

Llista *llista(Compte &c, const QString &id)
{
    for (auto &l : c.llistes)
        if (l.id == id)
            return &l;
    return nullptr;
}

// A list exported from another charting site: symbols separated by commas or
// lines, sections written as "###Name" (dropped). Known symbols come in; the
// others are listed as failed.
std::pair<QStringList, QStringList> importa(const QString &text)
{
    QStringList bons, fallits;
    for (QString s : text.split(QRegularExpression(QStringLiteral("[,\\r\\n]+")), Qt::SkipEmptyParts)) {
        s = s.trimmed();
        if (s.isEmpty() || s.startsWith(QLatin1String("###")))
            continue;
        const QString majuscules = s.toUpper();
        if (simbolsConeguts.contains(majuscules)) {
            if (!bons.contains(majuscules))
                bons.append(majuscules);
        } else if (!fallits.contains(s)) {
            fallits.append(s);
        }
    }
    return {bons, fallits};
}

QJsonObject pantallaMercat(const Compte &c)
{
    QJsonArray grups;
    for (const auto &g : c.grupsWatch) {
        QJsonArray files;
        for (const auto &f : c.watch.value(g))
            files.append(f);
        grups.append(QJsonObject{{QStringLiteral("nom"), g}, {QStringLiteral("files"), files}});
    }
    return QJsonObject{{QStringLiteral("grups"), grups}};
}

QJsonObject congres(const Compte &c)
{
    QJsonArray membres;
    for (const auto &m : membresCongres)
        membres.append(QJsonObject{{QStringLiteral("nom"), QString::fromUtf8(m[0])},
            {QStringLiteral("partit"), QString::fromLatin1(m[1])}, {QStringLiteral("cambra"), QString::fromUtf8(m[2])}});
    return QJsonObject{{QStringLiteral("seguits"), c.congres}, {QStringLiteral("membres"), membres}};
}

bool esMembre(const QString &nom)
{
    return std::any_of(std::begin(membresCongres), std::end(membresCongres),
        [&](const auto &m) { return nom == QString::fromUtf8(m[0]); });
}

Resposta refusa(const QString &text)
{
    return Resposta::json(QJsonObject{{QStringLiteral("error"), text}});
}

} // namespace

void registraRutesLlistes(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("GET", QStringLiteral("api/llistes"), Acces::Sessio,
        [estat](const Peticio &p) { return Resposta::json(estatLlistes(compte(*estat, p.correu))); });

    s.afegeixRuta("POST", QStringLiteral("api/llista"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"accio", QJsonValue::String}, {"id", QJsonValue::String}, {"nom", QJsonValue::String},
                      {"text", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Acció no vàlida"));
        Compte &c = compte(*estat, p.correu);
        const QString accio = o->value(QStringLiteral("accio")).toString();
        const QString id = o->value(QStringLiteral("id")).toString();
        const QString nom = o->value(QStringLiteral("nom")).toString().trimmed();
        if (accio == QLatin1String("tria")) {
            if (!llista(c, id))
                return refusa(QStringLiteral("La llista no existeix."));
            c.activa = id;
        } else if (accio == QLatin1String("nova") || accio == QLatin1String("importa")) {
            if (nom.isEmpty())
                return refusa(QStringLiteral("Cal un nom."));
            Llista l{QStringLiteral("l%1").arg(estat->seguent++), nom, {}};
            c.fallits.clear();
            if (accio == QLatin1String("importa")) {
                auto [bons, fallits] = importa(o->value(QStringLiteral("text")).toString());
                l.simbols = bons;
                c.fallits = fallits;
            }
            c.llistes.append(l);
            c.activa = l.id;
        } else if (accio == QLatin1String("reanomena")) {
            Llista *l = llista(c, id);
            if (!l || nom.isEmpty())
                return refusa(QStringLiteral("No es pot reanomenar."));
            l->nom = nom;
        } else if (accio == QLatin1String("buida")) {
            if (Llista *l = llista(c, id))
                l->simbols.clear();
        } else if (accio == QLatin1String("treu")) {
            if (c.llistes.size() <= 1)
                return refusa(QStringLiteral("Cal conservar almenys una llista."));
            c.llistes.removeIf([&](const Llista &l) { return l.id == id; });
            if (!llista(c, c.activa))
                c.activa = c.llistes.first().id;
        } else {
            return Resposta::error(400, QStringLiteral("Acció desconeguda"));
        }
        return Resposta::json(estatLlistes(c));
    });

    s.afegeixRuta("POST", QStringLiteral("api/watchlist"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !teTipus(*o, {{"ticker", QJsonValue::String}, {"label", QJsonValue::String},
                      {"grup", QJsonValue::String}}))
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Compte &c = compte(*estat, p.correu);
        const QString ticker = o->value(QStringLiteral("ticker")).toString();
        const QString grup = o->value(QStringLiteral("grup")).toString().isEmpty()
            ? QStringLiteral("Altres")
            : o->value(QStringLiteral("grup")).toString();
        if (ticker.isEmpty())
            return refusa(QStringLiteral("Falta el ticker."));
        if (!c.grupsWatch.contains(grup))
            c.grupsWatch.append(grup);
        auto &files = c.watch[grup];
        if (std::none_of(files.begin(), files.end(),
                [&](const QJsonObject &f) { return f.value(QStringLiteral("ticker")).toString() == ticker; }))
            files.append(QJsonObject{{QStringLiteral("ticker"), ticker}, {QStringLiteral("label"), o->value(QStringLiteral("label"))}});
        return Resposta::json(pantallaMercat(c));
    });

    s.afegeixRuta("GET", QStringLiteral("api/congres-seguits"), Acces::Sessio,
        [estat](const Peticio &p) { return Resposta::json(congres(compte(*estat, p.correu))); });
    s.afegeixRuta("POST", QStringLiteral("api/congres-segueix"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("membres")).isArray() || !o->value(QStringLiteral("vendes")).isBool())
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        Compte &c = compte(*estat, p.correu);
        QJsonArray seguits = c.congres;
        for (const auto &m : o->value(QStringLiteral("membres")).toArray()) {
            const QString nom = m.toString();
            if (!esMembre(nom))
                return refusa(QStringLiteral("Congressista desconegut."));
            for (qsizetype i = seguits.size() - 1; i >= 0; --i)
                if (seguits.at(i).toObject().value(QStringLiteral("membre")).toString() == nom)
                    seguits.removeAt(i);
            seguits.append(QJsonObject{{QStringLiteral("membre"), nom}, {QStringLiteral("vendes"), o->value(QStringLiteral("vendes"))}});
        }
        if (seguits.size() > maxCongressistes)
            return Resposta::error(400, QStringLiteral("massa"));
        c.congres = seguits;
        return Resposta::json(congres(c));
    });
    s.afegeixRuta("POST", QStringLiteral("api/congres-deixa"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        const QString nom = o ? o->value(QStringLiteral("membre")).toString() : QString();
        Compte &c = compte(*estat, p.correu);
        for (qsizetype i = c.congres.size() - 1; i >= 0; --i)
            if (c.congres.at(i).toObject().value(QStringLiteral("membre")).toString() == nom)
                c.congres.removeAt(i);
        return Resposta::json(congres(c));
    });

    // The tracking screen: the active list's symbols with metrics that move
    // from minute to minute.
    s.afegeixRuta("GET", QStringLiteral("api/seguiment"), Acces::Sessio, [estat](const Peticio &p) {
        Compte &c = compte(*estat, p.correu);
        const qint64 minut = QDateTime::currentSecsSinceEpoch() / 60;
        QJsonArray grups;
        for (const auto &l : c.llistes) {
            QJsonArray files;
            for (const auto &simbol : l.simbols) {
                Sintetic r(QStringLiteral("seguiment:%1:%2").arg(simbol).arg(minut));
                Sintetic base(QStringLiteral("preu:") + simbol);
                const double preu = Sintetic::arrodoneix(base.entre(20, 500) * (1 + r.entre(-0.02, 0.02)), 2);
                files.append(QJsonObject{{QStringLiteral("simbol"), simbol}, {QStringLiteral("preu"), preu},
                    {QStringLiteral("canvi_dia"), Sintetic::arrodoneix(r.entre(-4, 4), 2)},
                    {QStringLiteral("canvi_mes"), Sintetic::arrodoneix(r.entre(-12, 12), 2)},
                    {QStringLiteral("volum_rel"), Sintetic::arrodoneix(r.entre(0.4, 2.5), 2)}});
            }
            grups.append(QJsonObject{{QStringLiteral("nom"), l.nom}, {QStringLiteral("files"), files}});
        }
        return Resposta::json(QJsonObject{{QStringLiteral("grups"), grups}});
    });
}
