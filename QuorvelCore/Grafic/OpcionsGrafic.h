#pragma once

// The user's chart options, kept on the backend. Read whole and leniently:
// the decoder never fails.

#include "Grafic/ChartTransform.h"
#include "Fonaments/Descodifica.h"
#include "Grafic/Indicador.h"
#include "Fonaments/Formatadors.h"
#include "Grafic/TipusGrafic.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

enum class LiniaPreu { valor, nomes, cap };

QString rawValue(LiniaPreu l);
std::optional<LiniaPreu> liniaPreuDeRaw(const QString &text);
QString rawValue(FormatData f);
std::optional<FormatData> formatDataDeRaw(const QString &text);

struct OpcionsGrafic {
    bool compteEnrere = true;
    LiniaPreu liniaPreu = LiniaPreu::valor;
    bool liniaMaxMin = false;
    bool liniaTancament = false;
    qint64 dretaBarres = 20; // 0..60
    QString creuat = QStringLiteral("#6b7688");
    double coixi = 8.0; // percent, 0..40
    FormatData formatData = FormatData::curt;
    bool eOhlc = true;
    bool eCanvi = true;
    bool eVolum = false;
    bool eDia = false;
    EscalaPreu escala = EscalaPreu::normal;
    bool reixaV = true;
    bool reixaH = true;
    QString zona; // time-zone id; empty or unknown: the computer's zone
    QString voraPuja;
    QString voraBaixa;
    QString metxaPuja;
    QString metxaBaixa;
    TipusGrafic tipusGrafic = TipusGrafic::espelmes;
    QList<Indicador> indicadors{Indicador::volumDeSerie()};

    bool operator==(const OpcionsGrafic &) const = default;

    // The time zone of time labels.
    QTimeZone zonaHoraria() const;

    // Never fails: missing, null or mistyped keys take their defaults, and
    // a value that is not an object gives the defaults.
    static OpcionsGrafic descodifica(const QJsonValue &v);
    // The same reading laid over `base`: keys absent from `v` keep the
    // values of `base` (used to apply a set of changed keys).
    static OpcionsGrafic descodifica(const QJsonValue &v, const OpcionsGrafic &base);
};

// descodifica<OpcionsGrafic> and descodificaJson<OpcionsGrafic> never fail on
// valid JSON, whatever its shape.
template <> struct Descodificador<OpcionsGrafic> {
    static OpcionsGrafic llegeix(const QJsonValue &v, const QString &)
    {
        return OpcionsGrafic::descodifica(v);
    }
};
