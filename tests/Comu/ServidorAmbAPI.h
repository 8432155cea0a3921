#pragma once

// An in-process stand-in with the demo account logged in and a backend client
// on its session, plus readers of the requests it received.

#include "Comu/EsperaTasca.h"

#include "Client/QuorvelAPI.h"
#include "Comu/EntradaDemo.h"
#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>

#include <memory>

struct ServidorAmbAPI {
    ServidorLocal servidor;
    QNetworkAccessManager nam;
    std::unique_ptr<QuorvelAPI> api;

    // Starts on a free port, records request bodies, logs in; false on failure.
    bool inicia()
    {
        if (!servidor.inicia())
            return false;
        servidor.registraCossos(true);
        if (!entraDemo(servidor, nam))
            return false;
        api = std::make_unique<QuorvelAPI>(servidor.adreca(), &nam);
        return true;
    }

    // The POST bodies received on a path, oldest first, as JSON objects.
    QList<QJsonObject> cossos(const QString &cami) const
    {
        QList<QJsonObject> r;
        for (const auto &p : servidor.registre())
            if (p.metode == "POST" && p.cami.endsWith(cami))
                r << QJsonDocument::fromJson(p.cos).object();
        return r;
    }
    // Requests of any method received on a path.
    qsizetype peticions(const QString &cami) const
    {
        qsizetype n = 0;
        for (const auto &p : servidor.registre())
            n += p.cami.endsWith(cami) ? 1 : 0;
        return n;
    }
};
