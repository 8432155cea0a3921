#pragma once

// The forex screen ("forex"): cards of the chosen pairs, the tables of the
// majors and of the crosses, the cross-rate matrix and a closing note. The
// record reloads every minute; between loads live quotes move the prices
// and day changes of cards and rows, and only what changed is repainted.

#include "Directe/ConfigDirecte.h"
#include "Directe/DirecteVM.h"
#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Forex.h"

#include <QPointer>

#include <functional>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class TaulaSimple;
class TextKit;
class Espurna;
class ContingutForex;

// The price and day change a pair shows: its live quote's when there is
// one, else the record's.
struct MostratForex {
    std::optional<double> preu;
    std::optional<double> canvi;
    bool operator==(const MostratForex &) const = default;
};
MostratForex mostratForex(const TargetaForex &t, const QHash<QString, Tic> &tics);

// One pair's card; the whole card opens the pair in the terminal.
class TargetaParell : public WidgetKit {
    Q_OBJECT
public:
    TargetaParell(
        const Entorn *entorn, const TargetaForex &t, std::function<void()> accio, QWidget *parent = nullptr);
    // The shown price and change, written again only when they changed.
    void mostra(const MostratForex &m);
    const TargetaForex &parell() const { return m_t; }
    QString textPreu() const;
    QString textCanvi() const;
    std::optional<bool> puja() const { return m_puja; }
    void clica();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TargetaForex m_t;
    std::function<void()> m_accio;
    TextKit *m_canvi;
    TextKit *m_preu;
    Espurna *m_espurna = nullptr;
    std::optional<MostratForex> m_mostrat;
    std::optional<bool> m_puja;
};

class ForexView : public QWidget {
    Q_OBJECT
public:
    ForexView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr,
        ConfigDirecte config = ConfigDirecte::perDefecte());
    ~ForexView() override;

    PantallaBase<PantallaForex> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return m_directe; }
    const Entorn *entorn() const { return m_entorn; }
    ContingutForex *contingut() const;

    // Opens a pair in the chart terminal; a pair with neither a symbol nor
    // a code opens nothing.
    void obre(const TargetaForex &t);

private:
    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    DirecteVM m_directe;
    PantallaBase<PantallaForex> *m_carregador = nullptr;
};

// The content for one record. A newer record with the same pairs is shown
// in place, so that the tables keep their order.
class ContingutForex : public QWidget, public ContingutPantalla<PantallaForex> {
    Q_OBJECT
public:
    ContingutForex(ForexView &vista, const PantallaForex &r);
    bool actualitza(const PantallaForex &r) override;

    const QList<TargetaParell *> &targetes() const { return m_targetes; }
    TaulaSimple *majors() const { return m_majors; }
    TaulaSimple *creuats() const { return m_creuats; }
    QString nota() const;
    // Whether a matrix cell is in the secondary style; none when absent.
    std::optional<bool> celaTenue(int fila, int col) const;
    // Takes the published quotes: cards and rows whose shown figures changed
    // are redrawn, and only those. Returns how many cards and rows that was.
    int enTics();

private:
    void construeix();
    TaulaSimple *taula(
        const QList<TargetaForex> *llista, const QString &titol, QWidget *pare, class QVBoxLayout *v);
    QWidget *matriu(const MatriuForex &m);
    QWidget *graella();

    ForexView &m_vista;
    PantallaForex m_r;
    QList<TargetaParell *> m_targetes;
    TaulaSimple *m_majors = nullptr;
    TaulaSimple *m_creuats = nullptr;
    class Pista *m_nota = nullptr;
    QWidget *m_retol = nullptr;
    QWidget *m_matriu = nullptr;
    QWidget *m_graella = nullptr;
    class QVBoxLayout *m_capa = nullptr;
    QHash<QString, MostratForex> m_mostrats;
};
