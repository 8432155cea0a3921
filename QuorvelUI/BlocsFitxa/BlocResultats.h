#pragma once

// "Resultats": a company's quarterly earnings against the consensus, as a
// tally of surprises, a chart of estimated and actual earnings per share,
// a table with the price's reaction, and the next release. As a banner it
// shows only a release of today or yesterday. It loads when first shown.

#include "Kit/EstilKit.h"
#include "Pantalles/Resultats.h"

#include <QPointer>

#include <memory>
#include <optional>

class QuorvelAPI;
class QVBoxLayout;

class BlocResultats : public WidgetKit {
    Q_OBJECT
public:
    BlocResultats(QuorvelAPI &api, const QString &t, const QString &nom, bool nomesFranja, const Entorn *entorn,
        QWidget *parent = nullptr);
    ~BlocResultats() override;

    const std::optional<ResultatsValor> &resultats() const { return m_r; }
    // Another ticker: a new load; the reply on screen stays until it ends.
    void setTicker(const QString &t);
    // The next release's line after "Propers resultats: ": its day, time,
    // estimate, number of analysts and whether the day is estimated.
    static QString textPropera(const ProperaPresentacio &p);

Q_SIGNALS:
    void carregat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void carrega();
    void omple();
    QWidget *franja(const TrimestreResultats &q);
    QWidget *bloc(const ResultatsValor &r);

    QuorvelAPI &m_api;
    QString m_t;
    QString m_nom;
    bool m_nomesFranja;
    std::optional<ResultatsValor> m_r;
    bool m_carregat = false;
    quint64 m_generacio = 0;
    std::shared_ptr<bool> m_viu = std::make_shared<bool>(true);
    QVBoxLayout *m_columna;
};
