#pragma once

// Records of the portfolio family that the client exchanges: the movements
// ledger of one position, the import proposal and the rows kept from it.

#include "Fonaments/Descodifica.h"
#include "Pantalles/RegistreOpac.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One position's ledger. Its rows are read by the ledger view; the client
// needs only that it is an object, and its "error" text.
struct PantallaMoviments {
    QJsonObject dades;
    std::optional<QString> error;
    bool operator==(const PantallaMoviments &) const = default;
    static PantallaMoviments descodifica(const Lector &l) { return {l.objecte(), l.opcional<QString>("error")}; }
};

// One movement typed into the ledger's form, and the rows the user kept from
// an import proposal: built by their views, sent whole.
using PeticioMoviment = RegistreOpac<struct EtiquetaPeticioMoviment>;
using PeticioImporta = RegistreOpac<struct EtiquetaPeticioImporta>;

// An import proposal to review. Every key is optional, so a reply that holds
// only "error" is a proposal with that error and no rows.
struct PropostaImport {
    QList<QJsonObject> files; // the proposed rows, read by the review sheet
    QString font; // where the proposal came from
    std::optional<QString> error;
    qint64 petits = 0; // small balances left out
    std::optional<double> llindarPols; // below it a balance counts as dust
    bool operator==(const PropostaImport &) const = default;
    static PropostaImport descodifica(const Lector &l)
    {
        return {l.o<QList<QJsonObject>>("files", {}), l.o<QString>("font", {}), l.opcional<QString>("error"),
            l.o<qint64>("petits", 0), l.opcional<double>("llindar_pols")};
    }
};

// How many rows of an import were saved.
struct RespostaImport {
    bool ok = false;
    qint64 desades = 0;
    bool operator==(const RespostaImport &) const = default;
    static RespostaImport descodifica(const Lector &l)
    {
        return {l.requerit<bool>("ok"), l.requerit<qint64>("desades")};
    }
};
