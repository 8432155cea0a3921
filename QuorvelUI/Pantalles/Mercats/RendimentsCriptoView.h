#pragma once

// A crypto-asset's returns by year: one column per month or quarter, the
// year's total, and the mean and median of each period, every figure on a
// tint of its sign and size. Under the crypto heat map it offers a choice
// of coins; in a coin's sheet it shows that coin alone and hides itself
// while it has nothing meaningful to show. Replies are kept per coin for
// the life of the view.

#include "Client/RegistresGenerals.h"
#include "Kit/EstilKit.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class QTimer;
class QVBoxLayout;

// The table of one reply, painted whole: rows of 26 points, 2 between
// cells, the first column as wide as its widest header.
class GraellaRendiments : public WidgetKit {
    Q_OBJECT
public:
    GraellaRendiments(const Entorn *entorn, const TaulaRendiments &t, const QStringList &columnes,
        bool trimestral, QWidget *parent = nullptr);
    double amplePeriode() const { return m_trimestral ? 88 : 66; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The cells of one row as drawn (texts; empty for an empty cell),
    // header row first.
    QStringList textsFila(qsizetype fila) const;
    qsizetype nombreFiles() const { return m_t.anys.size() + 3; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TaulaRendiments m_t;
    QStringList m_columnes;
    bool m_trimestral;
};

class RendimentsCriptoView : public WidgetKit {
    Q_OBJECT
public:
    RendimentsCriptoView(QuorvelAPI &api, const QStringList &monedes, const Entorn *entorn,
        NavegacioClosa *navegacio = nullptr, QWidget *parent = nullptr);
    ~RendimentsCriptoView() override;

    QString simbol() const;
    bool trimestral() const { return m_trimestral; }
    const QHash<QString, RendimentsCripto> &dades() const { return m_dades; }
    const std::optional<QString> &error() const { return m_error; }
    // Whether anything is shown (a single coin hides itself without data).
    bool mostra() const;
    GraellaRendiments *graella() const;
    // The requests started so far.
    int peticions() const { return m_peticions; }

    void tria(const QString &moneda);
    void setTrimestral(bool t);

    // Seconds of the first wait before a single coin asks again after a
    // passing fault (tests shorten it).
    static void setEsperaReintent(double segons);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void carrega();
    void redibuixa();

    QuorvelAPI &m_api;
    QStringList m_monedes;
    QPointer<NavegacioClosa> m_navegacio;
    std::optional<QString> m_tria;
    bool m_trimestral = false;
    QHash<QString, RendimentsCripto> m_dades;
    std::optional<QString> m_error;
    QString m_carregant; // the coin being asked for, if any
    int m_peticions = 0;
    double m_espera;
    QTimer *m_reintent;
    std::shared_ptr<bool> m_viu = std::make_shared<bool>(true);
    QVBoxLayout *m_capa;
    QWidget *m_cos = nullptr;
};
