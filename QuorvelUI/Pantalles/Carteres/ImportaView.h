#pragma once

// The review of an import proposal before anything is saved: the positions
// the backend read, as an editable table (name, platform, ticker, quantity,
// price, currency, type, tokenised, chosen or not), saved together with one
// request that names no portfolio. The rows live in a widget-free review
// model; the table keeps widgets only for the rows on screen.

#include "Carteres/EstatsCarteres.h"
#include "Kit/Cela.h"
#include "Kit/Taules.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QuorvelAPI;
class Entorn;
class TaulaSimple;
class TextKit;
class QPushButton;

class ImportaView : public QDialog {
    Q_OBJECT
public:
    // `onFet` gets the number of rows saved, even when the sheet was closed
    // while the save ran.
    ImportaView(QuorvelAPI &api, const PropostaImport &proposta, const QStringList &platforms,
        const QStringList &assetTypes, std::function<void(qint64)> onFet, const Entorn *entorn,
        QWidget *parent = nullptr);

    enum Columna {
        colTriada,
        colTitol,
        colPlataforma,
        colTicker,
        colIsin,
        colQuantitat,
        colPreu,
        colDivisa,
        colTipus,
        colTokenitzat
    };

    const Carteres::RevisioImport &revisio() const { return m_revisio; }
    TaulaSimple *taula() const { return m_taula; }
    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoCancella() const { return m_cancella; }
    bool ocupat() const { return m_ocupat; }
    QString error() const;
    // Called after a save refused for an expired session (the shell's
    // session-expiry handler).
    void setSessioCaducada(std::function<void()> f) { m_sessioCaducada = std::move(f); }
    void desa();

private:
    Cela cel(qsizetype fila, int col) const;
    ValorOrdre valor(qsizetype fila, int col) const;
    void edita(qsizetype fila, int col, const QVariant &valor);
    void actualitza();

    QuorvelAPI &m_api;
    QStringList m_platforms;
    QStringList m_assetTypes;
    QStringList m_nomsTipus; // as the type picker shows them
    std::function<void(qint64)> m_onFet;
    std::function<void()> m_sessioCaducada;
    Carteres::RevisioImport m_revisio;
    bool m_ocupat = false;
    // The save's Idempotency-Key, kept while the same rows are retried.
    QByteArray m_clau;
    PeticioImporta m_peticioClau;
    TaulaSimple *m_taula = nullptr;
    TextKit *m_error;
    QPushButton *m_desa = nullptr;
    QPushButton *m_cancella;
};
