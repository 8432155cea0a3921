#pragma once

// The chart terminal's place in the main window until the terminal itself is
// built: the same interface the window drives (visible or not, the theme it
// is asked to apply, full-chart mode, the sidebar toggle of its top bar), so
// that the window's rules are in place and tested now. Built once per
// window and only hidden while another screen shows.

#include "Temes/TemaAplicada.h"

#include <QString>
#include <QWidget>

#include <optional>

class PantallaPendent;
class NavegacioClosa;
class QuorvelAPI;

class TerminalProvisional : public QWidget {
    Q_OBJECT
public:
    static inline const QString simbolInicial = QStringLiteral("BINANCEF:BTCUSDT");

    TerminalProvisional(QuorvelAPI &api, NavegacioClosa *navegacio, QWidget *parent = nullptr);

    // True while the terminal is the visible screen. The terminal drops its
    // live connections while hidden and makes them again when shown.
    bool activa() const { return m_activa; }
    void setActiva(bool activa);
    // How many times it was told it became visible or hidden.
    int canvisActiva() const { return m_canvisActiva; }

    // The name of a theme to apply: taken and set back to none.
    void setTemaDemanat(const std::optional<QString> &nom);
    const std::optional<QString> &temaDemanat() const { return m_temaDemanat; }

    // The timeframe it starts on: QUORVEL_MARC, or "1W".
    static QString marcInicial();
    const QString &simbol() const { return m_simbol; }

Q_SIGNALS:
    void temaDemanatCanviat(const std::optional<QString> &nom);
    void sessioCaducada();
    void graficSencer(bool entra);
    void amagaMenu();
    // The terminal's theme: when it is first shown and whenever the theme's
    // background colour changes.
    void tema(const TemaAplicada &tema);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void obreDemanat();

    [[maybe_unused]] QuorvelAPI &m_api;
    NavegacioClosa *m_navegacio;
    bool m_activa = false;
    int m_canvisActiva = 0;
    std::optional<QString> m_temaDemanat;
    QString m_simbol = simbolInicial;
    PantallaPendent *m_vista = nullptr;
    bool m_temaDit = false;
};
