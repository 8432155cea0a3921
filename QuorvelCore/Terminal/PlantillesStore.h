#pragma once

// The user's style templates per kind of drawing, as the backend last
// answered them. Every operation answers the whole map; operations run one
// after another in the order they were asked for, so that the last answer
// is also the newest state (an older save answered late would otherwise
// bring back a template deleted meanwhile).

#include "Figures/Plantilles.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <optional>

class QuorvelAPI;

class PlantillesStore : public QObject {
    Q_OBJECT
public:
    explicit PlantillesStore(QuorvelAPI *api = nullptr, QObject *parent = nullptr);
    void setAPI(QuorvelAPI *api) { m_api = api; }

    const ColleccioPlantilles &perMena() const { return m_perMena; }
    // The last failure, "Plantilla: " and its friendly text; never cleared.
    const std::optional<QString> &error() const { return m_error; }
    // An operation is running or waiting.
    bool ocupat() const { return m_enMarxa; }

    // The start-up load: a failure leaves the map as it is and says nothing.
    void carrega();
    void desa(const QString &mena, const QString &nom, const Estil &estil);
    void esborra(const QString &mena, const QString &nom);
    void reanomena(const QString &mena, const QString &nom, const QString &nou);

Q_SIGNALS:
    void perMenaChanged();
    void errorChanged();
    void ocupatChanged();
    // A call answered 401: the log-in session is over.
    void sessioCaducada();

private:
    using Crida = std::function<QCoro::Task<ColleccioPlantilles>(QuorvelAPI &)>;
    struct Operacio {
        Crida crida;
        bool silenciosa = false;
    };
    void posaEnCua(Operacio op);
    QCoro::Task<void> bomba();

    QuorvelAPI *m_api = nullptr;
    ColleccioPlantilles m_perMena;
    std::optional<QString> m_error;
    std::deque<Operacio> m_cua;
    bool m_enMarxa = false;
};
