#pragma once

// The settings screen's record (GET api/pantalla/configuracio) and the
// records its rows are made of. Strict: a required key that is missing, null
// or of another type fails the whole record; only the connector and wallet
// rows are read one by one, a bad row being left out.

#include "Calaix/Calaix.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Pantalles/LimitsCartera.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One key field of a connector; in JSON an array of two texts, key first.
struct CampConnector {
    QString camp;
    QString etiqueta;
    bool operator==(const CampConnector &) const = default;
};

template <> struct Descodificador<CampConnector> {
    static CampConnector llegeix(const QJsonValue &v, const QString &cami);
};

// One exchange connection of the active portfolio.
struct Connector {
    enum class EstatProva { cap, be, error };

    QString id;
    QString nom;
    QString tipus;
    std::optional<bool> oficial;
    QList<CampConnector> camps;
    std::optional<QString> ajuda;
    bool configurat = false;
    QString estat;
    std::optional<bool> trade;
    std::optional<qint64> actius;
    std::optional<QString> provat;
    std::optional<QString> logo;

    bool operator==(const Connector &) const = default;
    static Connector descodifica(const Lector &l);

    EstatProva estatProva() const;
    // The message after "ERROR", without the spaces and middle dots around it.
    QString detallError() const;
    // When the connection was last tested; none for a text of another form.
    std::optional<QDateTime> dataProvat() const;
};

// A public crypto wallet, read from its chain.
struct Moneder {
    qint64 id = 0;
    QString xarxa;
    QString adreca;
    std::optional<QString> label;
    bool operator==(const Moneder &) const = default;
    static Moneder descodifica(const Lector &l)
    {
        return {l.requerit<qint64>("id"), l.requerit<QString>("xarxa"), l.requerit<QString>("adreca"),
            l.opcional<QString>("label")};
    }
};

struct PantallaConfiguracio {
    Moneda monedaActual;
    QMap<QString, QString> pwaRutes;
    QString pwaInici;
    std::optional<LimitsCartera> limits;
    std::optional<QString> ipServidor;
    QList<Tolerant<Connector>> connectorsCrus;
    QList<Tolerant<Moneder>> monedersCrus;
    bool tradeActiu = false;
    std::optional<double> sostre;
    QList<QString> operables;
    bool avisosActius = false;
    QString avisosChat;
    QString avisosEstat;
    bool teClau = false;
    QString idioma;
    QMap<QString, QString> idiomes;
    QList<QString> monedes;
    Moneda moneda;
    std::optional<double> polsEur;
    std::optional<CarteraBreu> cartera;
    std::optional<QList<CarteraBreu>> carteres;
    std::optional<QList<QString>> platformsCrus;
    std::optional<QList<QString>> assetTypesCrus;

    bool operator==(const PantallaConfiguracio &) const = default;
    static PantallaConfiguracio descodifica(const Lector &l);

    QList<Connector> connectors() const { return llegides(connectorsCrus); }
    QList<Moneder> moneders() const { return llegides(monedersCrus); }
    QList<QString> platforms() const { return platformsCrus.value_or(QList<QString>{}); }
    QList<QString> assetTypes() const { return assetTypesCrus.value_or(QList<QString>{}); }
};
