#pragma once

// The positions drawer without its widgets: the preferences it keeps, the
// data it loads, which body it shows, and its two loops.
//
// While the drawer is shown and open it loads api/operar, then api/calaix,
// then the coin logos it lacks, and again 15 s after the end of each pass
// (a single-shot call re-armed after each pass, so passes never pile up).
// Every pass takes a generation; a pass that is no longer the latest applies
// nothing. Folding the drawer ends the loop: nothing is fetched while it is
// folded. The trade-history loop runs every 60 s while the history tab's
// content is on screen. An expired log-in stops both loops and goes to the
// session handler instead of polling a dead session.

#include "Calaix/Calaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Calaix/Targeta.h"
#include "Client/RegistresGenerals.h"
#include "Ordres/Ordres.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QuorvelAPI;
class Rellotge;

class ModelCalaix : public QObject {
    Q_OBJECT
public:
    static inline const QString clauObert = QStringLiteral("calaix.obert");
    static inline const QString clauVisible = QStringLiteral("calaix.visible");
    static inline const QString clauAlt = QStringLiteral("calaix.alt");
    static inline const QString clauExchange = QStringLiteral("calaix.exchange");
    static inline const QString clauVista = QStringLiteral("calaix.vista");
    static inline const QString clauRiscCompte = QStringLiteral("risc.compte");
    static constexpr double altPerDefecte = 260;
    static constexpr qint64 periodeMs = 15000;
    static constexpr qint64 periodeHistorialMs = 60000;

    // The five sorted tables, each with its own stored order.
    enum class Taula { futurs, spot, ordres, historial, historialEx };
    static QString clauOrdre(Taula t);
    static QString ordrePerDefecte(Taula t);

    // What the body shows (its precedence follows the enum's order).
    enum class Cos { senseConnectors, carregant, errorCarrega, contingut };

    // Parts of the state a change touched, so that a view redraws only those.
    enum Part {
        PartCalaix = 1, // snapshot
        PartLogos = 2,
        PartHistorial = 4, // trade history or its error
        PartOperar = 8,
        PartCapcalera = 16, // error, age, open state
        PartVista = 32, // tab, chosen account
        PartOrdre = 64, // a table's sort text
        PartTargeta = 128,
        PartPetits = 256,
    };

    explicit ModelCalaix(QuorvelAPI *api, Rellotge *rellotge = nullptr, QObject *parent = nullptr);
    ~ModelCalaix() override;

    // --- preferences (settings store) ---
    bool obert() const { return m_obert; }
    void setObert(bool b);
    void alternaObert() { setObert(!m_obert); }
    bool visible() const;
    // The hide button: the drawer only ever sets it to false.
    void amaga();
    double alt() const { return m_alt; }
    void setAlt(double a);
    const QString &exchangeTriat() const { return m_exchange; }
    void setExchangeTriat(const QString &id);
    const QString &vista() const { return m_vista; }
    void setVista(const QString &v);
    QString ordre(Taula t) const;
    void setOrdre(Taula t, const QString &text);

    // The open body's height in a terminal area this high.
    static double altMostrada(double alt, double altFinestra);
    // The height during a drag that started at `altInici`, moved `dy`
    // (upward negative).
    static double altArrossegant(double altInici, double dy, double altFinestra);

    // --- data ---
    const std::optional<Calaix> &calaix() const { return m_calaix; }
    const QHash<QString, LogoMoneda> &logos() const { return m_logos; }
    const std::optional<HistorialExchanges> &historialExchanges() const { return m_historial; }
    const std::optional<QString> &errorHistorial() const { return m_errorHistorial; }
    const std::optional<OperarInfo> &operar() const { return m_operar; }
    const std::optional<qint64> &darrerRefresc() const { return m_darrerRefresc; }
    const std::optional<QString> &error() const { return m_error; }
    qint64 generacio() const { return m_generacio; }
    // Now, on the model's clock (ms since the epoch).
    qint64 araMs() const;

    // The chosen account: the stored one, else the first; none without any.
    const ConnectorCalaix *connectorTriat() const;
    Cos cos() const;
    // Whether the "Operar" tab is offered.
    bool ofereixOperar() const;
    // The age text at a moment (ms since the epoch); empty before any data.
    QString edat(qint64 araMs) const;
    static QString textOperar(const OperarEstat &o);
    // The tab's ids that need an account to show.
    static bool vistaSenseCompte(const QString &v);

    bool veurePetits() const { return m_veurePetits; }
    void alternaPetits();
    const std::optional<DadesTargeta> &targeta() const { return m_targeta; }
    void setTargeta(std::optional<DadesTargeta> t);

    // --- loops ---
    // The drawer is on screen (built by the terminal and shown).
    void setMostrat(bool b);
    bool mostrat() const { return m_mostrat; }
    // Whether the trade-history loop runs now.
    bool historialEnMarxa() const { return m_historialEnMarxa; }
    // One pass, outside the loop (after an order was sent).
    void refrescaAra();
    QCoro::Task<void> refresca() { return passa(-1); }

    // Failures that end the session (401) go here, once per failure.
    std::function<void(std::exception_ptr)> alCaducarSessio;

Q_SIGNALS:
    void canviat(int parts);
    void visibleCanviat(bool visible);

private:
    QCoro::Task<void> passa(qint64 bucle);
    QCoro::Task<void> carregaLogos();
    QCoro::Task<void> bucleHistorial(qint64 torn);
    void reiniciaBucle();
    void bucle(qint64 torn);
    void actualitzaHistorial();
    // True (and reported) when the error is an expired log-in.
    bool caducada(std::exception_ptr e);
    Rellotge *rellotge() const;
    void avisa(int parts) { Q_EMIT canviat(parts); }

    QuorvelAPI *m_api;
    Rellotge *m_rellotge;
    std::unique_ptr<Rellotge> m_rellotgePropi;

    bool m_obert = true;
    double m_alt = altPerDefecte;
    QString m_exchange;
    QString m_vista;

    std::optional<Calaix> m_calaix;
    QHash<QString, LogoMoneda> m_logos;
    std::optional<HistorialExchanges> m_historial;
    std::optional<QString> m_errorHistorial;
    std::optional<OperarInfo> m_operar;
    std::optional<qint64> m_darrerRefresc;
    std::optional<QString> m_error;
    qint64 m_generacio = 0;
    bool m_veurePetits = false;
    std::optional<DadesTargeta> m_targeta;

    bool m_mostrat = false;
    bool m_sessioMorta = false;
    qint64 m_bucle = 0; // the refresh loop's turn; a new turn cancels the old
    qint64 m_tornHistorial = 0;
    bool m_historialEnMarxa = false;
};
