#pragma once

// Records of the portfolio family that the client exchanges: the movements
// ledger of one position (Moviments.h), and an import proposal with the rows
// kept from it.

#include "Fonaments/Descodifica.h"
#include "Pantalles/Moviments.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// An alternative ticker offered for a proposed row.
struct Suggeriment {
    QString ticker;
    QString nom;
    std::optional<QString> tipus;
    bool operator==(const Suggeriment &) const = default;
    static Suggeriment descodifica(const Lector &l);
};

inline size_t qHash(const Suggeriment &s, size_t seed = 0)
{
    return qHashMulti(seed, s.ticker, s.nom, s.tipus.value_or(QString()), s.tipus.has_value());
}

// One position the backend read, as the review sheet edits it.
struct FilaProposada {
    qint64 id = 0; // position in the proposal, set after bad rows are dropped
    QString name;
    QString ticker;
    QString isin;
    std::optional<double> quantity;
    std::optional<double> avgPrice;
    QString currency = QStringLiteral("EUR");
    QString assetType = QStringLiteral("accio");
    QString platform;
    bool tokenized = false;
    QList<Suggeriment> suggeriments;
    bool proposat = false; // the backend asks the user to check this row
    bool operator==(const FilaProposada &) const = default;
    static FilaProposada descodifica(const Lector &l);
};

// An import proposal to review. Every key may be absent; a row that does not
// read is left out and the others are numbered without gaps.
struct PropostaImport {
    QList<FilaProposada> files;
    QString font; // where the proposal came from
    std::optional<QString> error;
    qint64 petits = 0; // small balances left out
    std::optional<double> llindarPols; // below it (in euros) a balance counts as dust
    bool operator==(const PropostaImport &) const = default;
    static PropostaImport descodifica(const Lector &l);
};

// One chosen row as it is saved.
struct FilaImporta {
    QString ticker;
    QString label;
    double quantity = 0;
    double avgPrice = 0;
    QString currency;
    QString assetType;
    QString platform;
    bool tokenized = false;
    QString isin;
    bool operator==(const FilaImporta &) const = default;
    // A missing quantity or price goes as 0; the name goes as the label.
    static FilaImporta de(const FilaProposada &f);
    // Throws ErrorCodificacio for a number that is not finite.
    QJsonObject json() const;
};

struct PeticioImporta {
    QString font;
    QList<FilaImporta> files;
    bool operator==(const PeticioImporta &) const = default;
    QJsonObject json() const;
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
