#pragma once

#include "Fonaments/Descodifica.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One symbol row of the chart's symbol list.
struct FilaSimbol {
    QString simbol;
    QString curt;
    QString casa;
    QString inicial;
    QString logo;
    QString logo2;

    bool operator==(const FilaSimbol &) const = default;

    static FilaSimbol descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<QString>("curt"), l.requerit<QString>("casa"),
            l.requerit<QString>("inicial"), l.requerit<QString>("logo"), l.requerit<QString>("logo2")};
    }
};

// One titled group of the symbol list: a server group, or one of the user's
// own sections (`propi`).
struct GrupSimbols {
    QString titol;
    bool propi = false;
    QList<FilaSimbol> files;

    bool operator==(const GrupSimbols &) const = default;

    static GrupSimbols descodifica(const Lector &l)
    {
        return {
            l.requerit<QString>("titol"), l.requerit<bool>("propi"), l.requerit<QList<FilaSimbol>>("files")};
    }
};

// One of the user's own sections as the client saves it.
struct SeccioPersonalitzada {
    QString nom;
    QStringList simbols;

    bool operator==(const SeccioPersonalitzada &) const = default;

    static SeccioPersonalitzada descodifica(const Lector &l)
    {
        return {l.requerit<QString>("nom"), l.requerit<QList<QString>>("simbols")};
    }
    QJsonObject json() const
    {
        return {
            {QStringLiteral("nom"), nom}, {QStringLiteral("simbols"), QJsonArray::fromStringList(simbols)}};
    }
};
