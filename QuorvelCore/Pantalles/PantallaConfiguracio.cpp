/*
 * Decodes the settings reply and its connector rows, leaving the reading of a connector's status
 * and test date to ReglesConfiguracio. The record pulls its keys through one Lector; each
 * connector decodes itself and hands its key fields to the CampConnector reader. Status and date
 * stay as the texts received and are interpreted on every call, so equality compares the raw
 * reply.
 */
#include "Pantalles/PantallaConfiguracio.h"

#include "Configuracio/ReglesConfiguracio.h"

#include <QJsonArray>

// Reads by position, and adds the index to cami so an error names the element: with cami "x", a
// bad second text is reported at "x[1]".
CampConnector Descodificador<CampConnector>::llegeix(const QJsonValue &v, const QString &cami)
{
    if (!v.isArray())
        errorTipus(cami, "llista de dos textos", v);
    const QJsonArray a = v.toArray();
    if (a.size() < 2)
        throw ErrorDescodificacio(cami, QStringLiteral("calen dos textos"));
    // Extra elements are not read.
    return {descodifica<QString>(a.at(0), cami + QStringLiteral("[0]")),
        descodifica<QString>(a.at(1), cami + QStringLiteral("[1]"))};
}

Connector Connector::descodifica(const Lector &l)
{
    // The values fill the fields by position, so they must follow the declaration order in the
    // struct; swapping two texts would still compile. camps is not a Tolerant list, so one bad
    // pair fails the whole connector.
    return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<QString>("tipus"),
        l.opcional<bool>("oficial"), l.requerit<QList<CampConnector>>("camps"), l.opcional<QString>("ajuda"),
        l.requerit<bool>("configurat"), l.requerit<QString>("estat"), l.opcional<bool>("trade"),
        l.opcional<qint64>("actius"), l.opcional<QString>("provat"), l.opcional<QString>("logo")};
}

Connector::EstatProva Connector::estatProva() const
{
    return ReglesConfiguracio::estatProva(estat);
}

QString Connector::detallError() const
{
    return ReglesConfiguracio::detallError(estat);
}

std::optional<QDateTime> Connector::dataProvat() const
{
    return ReglesConfiguracio::dataProvat(provat);
}

PantallaConfiguracio PantallaConfiguracio::descodifica(const Lector &l)
{
    // The first required key that fails throws out of this method, so a half-filled record is
    // never returned.
    PantallaConfiguracio d;
    d.monedaActual = l.requerit<Moneda>("moneda_actual");
    d.pwaRutes = l.requerit<QMap<QString, QString>>("pwa_rutes");
    d.pwaInici = l.requerit<QString>("pwa_inici");
    d.limits = l.opcional<LimitsCartera>("limits");
    d.ipServidor = l.opcional<QString>("ip_servidor");
    // The list itself is required; Tolerant only lets single rows fail, and connectors() later
    // returns those that could be read.
    d.connectorsCrus = l.requerit<QList<Tolerant<Connector>>>("connectors");
    d.monedersCrus = l.requerit<QList<Tolerant<Moneder>>>("moneders");
    d.tradeActiu = l.requerit<bool>("trade_actiu");
    d.sostre = l.opcional<double>("sostre");
    d.operables = l.requerit<QList<QString>>("operables");
    d.avisosActius = l.requerit<bool>("avisos_actius");
    d.avisosChat = l.requerit<QString>("avisos_chat");
    d.avisosEstat = l.requerit<QString>("avisos_estat");
    d.teClau = l.requerit<bool>("te_clau");
    d.idioma = l.requerit<QString>("idioma");
    d.idiomes = l.requerit<QMap<QString, QString>>("idiomes");
    d.monedes = l.requerit<QList<QString>>("monedes");
    d.moneda = l.requerit<Moneda>("moneda");
    d.polsEur = l.opcional<double>("pols_eur");
    d.cartera = l.opcional<CarteraBreu>("cartera");
    d.carteres = l.opcional<QList<CarteraBreu>>("carteres");
    // Absence is kept here as nullopt; platforms() turns it into an empty list, yet equality still
    // tells the two apart.
    d.platformsCrus = l.opcional<QList<QString>>("platforms");
    d.assetTypesCrus = l.opcional<QList<QString>>("asset_types");
    return d;
}
