#pragma once

// The replies of the user's named symbol lists, the server-side watch list
// and the tracking screen.

#include "Fonaments/Descodifica.h"
#include "Llistes/PantallaMercat.h"
#include "Pantalles/PantallaSeguiment.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One named list of the user.
struct LlistaSimbols {
    QString id;
    QString nom;
    qint64 n = 0;

    bool operator==(const LlistaSimbols &) const = default;
    static LlistaSimbols descodifica(const Lector &l)
    {
        return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<qint64>("n")};
    }
    QJsonObject json() const
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}, {QStringLiteral("n"), n}};
    }
};

// The named lists: the active one, the lists, the symbols an import could
// not bring in. Decoded strictly.
struct EstatLlistes {
    QString activa;
    QList<LlistaSimbols> llistes;
    std::optional<QStringList> fora;

    bool operator==(const EstatLlistes &) const = default;
    static EstatLlistes descodifica(const Lector &l)
    {
        return {l.requerit<QString>("activa"), l.requerit<QList<LlistaSimbols>>("llistes"),
            l.opcional<QList<QString>>("fora")};
    }
    QJsonObject json() const;
    // The active list's name, or "" when no list bears the active id.
    QString nomActiva() const;
};

// The name of a list imported from a file, from the file's last path
// component.
QString nomDeLlista(const QString &fitxer);
// The largest list file read.
inline constexpr qsizetype midaMaximaFitxerLlista = 1024 * 1024;
// The text of a list file: UTF-8, else UTF-16 (with a byte-order mark or
// NULs in alternate bytes), else Latin-1; none for a blank or oversized
// file, or NUL bytes outside UTF-16.
std::optional<QString> textDeFitxerDeLlista(const QByteArray &bytes);
// The panel's width from a stored or dragged one.
double ampleLlista(double ample);
// A numeric column's width for its longest text (in graphemes) and its cap.
double ampleColumnaNumeros(const QStringList &textos, double maxim);
double ampleDeLongitud(int longitud, double maxim);
// Length of a text in user-perceived characters.
int longitudGrafemes(const QString &text);

