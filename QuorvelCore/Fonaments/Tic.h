#pragma once

// The small value types shared by every live-price source and its consumers.

#include "Fonaments/Descodifica.h"

#include <QString>

#include <optional>

// The trading session a price belongs to (raw values as the stream sends them).
enum class SessioTic { pre = 0, regular = 1, post = 2, estesa = 3 };

// 0 to 3 give a session; any other integer gives nothing.
std::optional<SessioTic> sessioTicDe(qint64 valor);
int valorBrut(SessioTic s);
// True for every session but the regular one.
bool foraDHores(SessioTic s);
// The short label shown beside an out-of-hours price; not translated.
QString rotul(SessioTic s);

// One live price update. `simbol` is the system's symbol, never a stream id.
struct Tic {
    QString simbol;
    double preu = 0;
    double canvi = 0;
    SessioTic sessio = SessioTic::regular;
    bool operator==(const Tic &) const = default;
};

// The state of a quote stream as screens show it.
struct EstatDirecte {
    // senseSimbols: no symbol asked for can be followed (every stream id was
    // refused), so no socket is opened.
    enum class Cas { enDirecte, tancat, connectant, reconnectant, senseSimbols };
    Cas cas = Cas::connectant;
    int n = 0; // enDirecte: symbols asked for
    QString properaObertura; // tancat: when the market opens next

    static EstatDirecte enDirecte(int n) { return {Cas::enDirecte, n, {}}; }
    static EstatDirecte tancat(const QString &properaObertura) { return {Cas::tancat, 0, properaObertura}; }
    static EstatDirecte connectant() { return {Cas::connectant, 0, {}}; }
    static EstatDirecte reconnectant() { return {Cas::reconnectant, 0, {}}; }
    static EstatDirecte senseSimbols() { return {Cas::senseSimbols, 0, {}}; }
    bool operator==(const EstatDirecte &) const = default;
};

enum class FontDirecte { yahoo, binance };

enum class HorariDirecte { eua, divises, sempre, mixt };

// The backend's quote of one symbol.
struct Cotitzacio {
    std::optional<double> preu;
    std::optional<double> canvi;
    std::optional<QString> moneda;
    bool operator==(const Cotitzacio &) const = default;
    static Cotitzacio descodifica(const Lector &l);
};

// The backend's out-of-hours quote of one symbol (strict decoding).
struct ForaHoresRemota {
    QString sessio;
    double preu = 0;
    double canviPct = 0;
    qint64 quan = 0;
    bool operator==(const ForaHoresRemota &) const = default;
    // "pre" (exactly) is the pre-market; any other text the after-market.
    SessioTic sessioTic() const;
    static ForaHoresRemota descodifica(const Lector &l);
};

// The day change in percent of a live price, against the previous close that
// the backend's quote implies; nothing when the quote cannot give it.
std::optional<double> canviViu(double preu, const std::optional<Cotitzacio> &servidor);
