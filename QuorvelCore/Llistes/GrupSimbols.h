#pragma once

#include "Fonaments/Descodifica.h"
#include "Fonaments/Idioma.h"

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
    QJsonObject json() const
    {
        return {{QStringLiteral("simbol"), simbol}, {QStringLiteral("curt"), curt},
            {QStringLiteral("casa"), casa}, {QStringLiteral("inicial"), inicial},
            {QStringLiteral("logo"), logo}, {QStringLiteral("logo2"), logo2}};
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
    QJsonObject json() const
    {
        QJsonArray a;
        for (const auto &f : files)
            a.append(f.json());
        return {
            {QStringLiteral("titol"), titol}, {QStringLiteral("propi"), propi}, {QStringLiteral("files"), a}};
    }
    // The title shown: the top section's name, the user's own text as
    // typed, or a server title translated.
    QString titolVisible() const
    {
        if (titol.isEmpty())
            return ::tr("A dalt de tot");
        return propi ? titol : ::tr(titol);
    }
    // An own section shows even when empty; a server group only with rows.
    bool esVisible() const { return propi || !files.isEmpty(); }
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
