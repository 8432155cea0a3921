#pragma once

// The stand-in's one FIFO engine: from a position's dated operations it
// computes the open lots, the statement of the ledger and every sale and
// dividend that a tax year reports. Fees of a purchase go into its cost and
// fees of a sale come off its proceeds; a split multiplies the units of the
// open lots; a transfer keeps the lots' cost without realising anything; a
// loss is deferred while the same security was bought within two months
// before or after the sale, and counts when those units are sold.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace FiscalLocal {

struct Operacio {
    qint64 id = 0;
    QString data; // yyyy-MM-dd
    QString tipus; // compra, venda, traspas_entrada, traspas_sortida, dividend, comissio, split
    double quantitat = 0;
    std::optional<double> preu;
    QString moneda = QStringLiteral("EUR");
    std::optional<double> canvi; // units of `moneda` per euro
    std::optional<double> comissio;
    QString nota;
};

struct Venda {
    QString dia;
    double quantitat = 0;
    double ingres = 0; // net of the sale's fee, in euros
    double cost = 0; // FIFO cost of the units sold, in euros
    double resultat = 0;
    std::optional<QString> bloqueig; // the repurchase that defers this loss
};

struct Dividend {
    QString dia;
    double quantitat = 0;
    double import = 0; // in euros
};

struct Estat {
    double quantitat = 0;
    double costEur = 0;
    double costMoneda = 0; // the same cost in the operations' own currency
    double realitzatEur = 0;
    double dividendsEur = 0;
    double comissionsEur = 0;
    qint64 lots = 0;
    bool traspas = false; // some units came in by a transfer
    QList<Venda> vendes;
    QList<Dividend> dividends;
    QJsonArray avisos; // texts, or [template, [arguments]]
};

// The operations in date order (ties in id order).
Estat calcula(QList<Operacio> operacions);

// Euros per one unit of `moneda` on a day: 1/canvi when given, else a fixed
// approximation of the stand-in.
double canviPerDefecte(const QString &moneda);

// The seven types with their names and signs, as the ledger record offers them.
QJsonObject tipusOferts();

struct PosicioFiscal {
    QString nom;
    QString ticker;
    QList<Operacio> operacions; // empty: a balance written by hand
};

// The tax report of one year ("a"; none: the latest year with operations).
QJsonObject informe(const QList<PosicioFiscal> &posicions, std::optional<int> any, const QDate &avui);

// `n` deterministic ledgers over `anys` years up to `finsA` (buys, sales,
// dividends, a split now and then), for timing the report.
QList<PosicioFiscal> posicionsSintetiques(int n, int anys, int finsA);

// The brackets of the savings scale and the tax on a base.
QJsonArray trams();
double quota(double base);

} // namespace FiscalLocal
