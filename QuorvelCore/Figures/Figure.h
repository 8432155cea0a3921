#pragma once

// One drawing on a chart: its kind, its anchors and every style and content
// property any kind of drawing can carry. One record serves every kind; a
// property a kind does not use stays absent.
//
// The JSON form survives changes on either side: every property but the kind
// and the points may be missing or ill-typed without failing the record,
// numbers may come as texts and yes/no values as numbers, and every member
// the record cannot read travels with it in `extra` and goes back unchanged.

#include "Grafic/FigurePoint.h"
#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Descodifica.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One partial take-profit of a position drawing: the price and the share of
// the position taken there, in percent.
struct TPParcial {
    double preu = 0;
    double pct = 0;
    bool operator==(const TPParcial &) const = default;
};

struct Figure {
    // Identity inside the running application only: fresh on creation and on
    // every read, never written.
    QUuid id = QUuid::createUuid();
    QString mena;
    QList<FigurePoint> p;
    std::optional<QString> color;
    std::optional<double> gruix;
    std::optional<QString> trac;
    std::optional<QString> prolonga;
    std::optional<QString> text;
    std::optional<bool> etiquetes;
    std::optional<double> ompliment;
    std::optional<QString> fons;
    std::optional<bool> esquerra;
    std::optional<bool> dreta;
    std::optional<bool> mig50;
    std::optional<bool> senseVora;
    std::optional<QString> colorObjectiu;
    std::optional<QString> colorStop;
    std::optional<QString> fonsStop;
    std::optional<double> omplimentStop;
    std::optional<bool> etiquetaObjectiu;
    std::optional<bool> etiquetaStop;
    std::optional<bool> nomesPct;
    std::optional<bool> tancat;
    std::optional<QList<double>> nivells;
    std::optional<QMap<QString, QString>> colors;
    std::optional<bool> unColor;
    std::optional<double> ombra;
    std::optional<bool> invers;
    std::optional<bool> punta;
    std::optional<bool> preus;
    std::optional<bool> numeros;
    std::optional<double> rr;
    std::optional<double> risc;
    std::optional<double> compte;
    std::optional<QList<TPParcial>> tps;
    std::optional<QString> textColor;
    std::optional<double> lletra;
    std::optional<bool> negreta;
    std::optional<bool> cursiva;
    std::optional<QString> textOn;
    std::optional<QString> textH;
    std::optional<QString> marcMin;
    std::optional<QString> marcMax;
    std::optional<QString> src;
    std::optional<double> opacitat;
    std::optional<double> desviacio;
    std::optional<QString> font;
    std::optional<QList<double>> bandes;
    std::optional<double> files;
    std::optional<double> ample;
    std::optional<double> areaValor;
    std::optional<double> fx;
    std::optional<double> fy;
    std::optional<QList<QStringList>> taula;
    std::optional<QString> emoji;
    std::optional<bool> bloquejada;
    std::optional<bool> amagada;
    std::optional<QString> nom;
    // Every member that was not read into a field: unknown members, and known
    // ones whose value was null or of the wrong form.
    QMap<QString, AnyCodableValue> extra;

    Figure() = default;
    Figure(QString mena, QList<FigurePoint> p, std::optional<QString> color, std::optional<double> gruix,
        std::optional<QString> trac, std::optional<QString> prolonga, std::optional<QString> text,
        std::optional<bool> etiquetes);

    // Compares every field, the identifier and `extra` included.
    bool operator==(const Figure &) const = default;

    // Fails (ErrorDescodificacio) only when "mena" is not a text or "p" is not
    // a list of points with the numbers "t" and "preu".
    static Figure descodifica(const Lector &l);
    static Figure deJson(const QJsonObject &o);
    // Throws ErrorCodificacio for a number that is not finite: JSON has no
    // such number and QJsonDocument would silently write null. A field that is
    // set wins over an `extra` entry of the same name.
    QJsonObject json() const;

    // Drops the `extra` entries that a set field writes under the same name,
    // so that a value set later by the editor or a template is the one kept.
    void treuExtraOcupat();

    // The JSON member names of the optional fields, in writing order.
    static const QStringList &membresOpcionals();

    bool teOmpliment() const { return !ompliment || *ompliment > 0; }
    double omplimentEfectiu() const { return ompliment.value_or(12); }
    double lletraEfectiva() const { return lletra.value_or(11); }
    double opacitatEfectiva() const { return opacitat.value_or(100); }
    bool textADalt() const { return textOn.value_or(QStringLiteral("dalt")) != QLatin1String("baix"); }
    bool textAlMig() const { return textOn == QStringLiteral("mig"); }

    // Whether the drawing is painted and can be touched on a chart of that
    // timeframe. Both bounds are inclusive; a bound that does not parse is
    // ignored.
    bool esVisible(const QString &enMarc, bool amagatTot) const;
    bool esMovible(bool bloquejatTot) const { return !bloquejatTot && !bloquejada.value_or(false); }

    // The colour kept in a field named as the quick toolbar names it ("fons",
    // "color_objectiu", "color_stop", "fons_stop"; any other name: `color`).
    std::optional<QString> colorDeCamp(const QString &camp) const;
    void posaColor(const QString &color, const QString &camp);

    // A closed shape of a known kind; a free polygon only when `tancat`.
    bool esTancada() const;
    // Too few distinct points to be drawn.
    bool esDegenerada() const;
};

// The list without the degenerate drawings of known kinds, in order.
QList<Figure> filtraDegenerades(const QList<Figure> &figures);

// Reads a number from a data text: the whole text in the plain C syntax
// (decimal or hexadecimal), finite; nothing for anything else. Independent of
// the process locale.
std::optional<double> nombreDeText(const QString &text);

// Writes a list of drawings; throws ErrorCodificacio as Figure::json.
QJsonArray jsonDeFigures(const QList<Figure> &figures);
