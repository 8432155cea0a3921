#pragma once

// Order entry's records: the user's trading permissions, the order request
// and the replies of the two order steps.

#include "Calaix/Calaix.h"
#include "Fonaments/Descodifica.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One exchange account that can take orders.
struct ExchangeOperable {
    QString id;
    QString nom;
    bool permes = false;
    bool operator==(const ExchangeOperable &) const = default;
    static ExchangeOperable descodifica(const Lector &l);
};

// GET api/operar.
struct OperarInfo {
    bool actiu = false;
    double sostre = 0;
    bool demo = false;
    QList<ExchangeOperable> operables;
    std::optional<CarteraBreu> cartera;
    bool operator==(const OperarInfo &) const = default;
    static OperarInfo descodifica(const Lector &l);
};

// One order as the user entered it; only ever encoded.
struct PeticioOrdre {
    QString ident; // an ExchangeOperable id
    QString simbol;
    QString costat; // "buy" or "sell"
    QString tipus; // "market" or "limit"
    double quantitat = 0;
    std::optional<double> preu; // sent as null when absent
    bool prova = false; // dry run
    std::optional<qint64> cartera; // left out when absent

    bool operator==(const PeticioOrdre &) const = default;
    static const QStringList &claus();
    // The keys in the order of claus(), written by hand so that the order
    // holds. Throws ErrorCodificacio for a number that is not finite.
    QByteArray json() const;
};

// The summary of an order to confirm.
struct ResumOrdre {
    QString ident;
    QString simbol;
    QString costat;
    QString tipus;
    double quantitat = 0;
    std::optional<double> preu;
    double euros = 0;
    double maxim = 0;
    bool prova = false;
    std::optional<qint64> cartera;
    std::optional<QString> carteraNom;
    std::optional<QString> exchangeNom;

    bool operator==(const ResumOrdre &) const = default;
    bool esCompra() const { return costat == QLatin1String("buy"); }
    static ResumOrdre descodifica(const Lector &l);
};

struct FilaPreTrade {
    QString label;
    double pesAbans = 0;
    double pesDespres = 0;
    double valorDespres = 0;
    bool canvia = false;
    bool operator==(const FilaPreTrade &) const = default;
    static FilaPreTrade descodifica(const Lector &l);
};

struct Empitjorat {
    QString text;
    QString abans;
    bool operator==(const Empitjorat &) const = default;
    static Empitjorat descodifica(const Lector &l);
};

// The order's effect on the portfolio.
struct PreTrade {
    QList<FilaPreTrade> files;
    QStringList avisosNous;
    QList<Empitjorat> empitjorats;
    std::optional<qint64> perfil;
    QString nomPerfil;
    bool deFora = false;
    QString quote;
    double comissio = 0;
    QString tarifa;
    bool operator==(const PreTrade &) const = default;
    static PreTrade descodifica(const Lector &l);
};

// POST api/ordre-prepara; a refusal comes in `error`.
struct Preparacio {
    std::optional<ResumOrdre> confirma;
    std::optional<PreTrade> pre;
    QString error;
    bool operator==(const Preparacio &) const = default;
    static const QStringList &claus();
    static Preparacio descodifica(const Lector &l);
};

// What was sent and the exchange's answer.
struct OrdreFeta {
    ResumOrdre resum; // every field of the summary
    QString resposta;
    bool operator==(const OrdreFeta &) const = default;
    bool esCompra() const { return resum.esCompra(); }
    static OrdreFeta descodifica(const Lector &l);
};

// POST api/ordre-envia; a failure comes in `error`.
struct Enviament {
    std::optional<OrdreFeta> fet;
    QString error;
    bool operator==(const Enviament &) const = default;
    static const QStringList &claus();
    static Enviament descodifica(const Lector &l);
};

// The exchange's symbol for a chart symbol: the part after the last ":",
// without "_", in upper case.
QString simbolPerOperar(const QString &simbol);
// A number typed in the order form: positive and finite, a comma or a
// point as the decimal mark; nothing otherwise.
std::optional<double> numeroOrdre(const QString &text);
// A number written back into a field: point, no grouping, at most eight
// decimals (ties to even), no trailing zeros.
QString textOrdre(double x);
// A quantity rounded down to `decimals` decimals; the tiny factor keeps a
// quantity already on the grid (0.3 read as 0.29999…) where it is.
double quantitatArrodonidaAvall(double q, int decimals);
