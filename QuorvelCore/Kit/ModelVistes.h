#pragma once

// The saved views of one configurable table, as the table uses them: loaded
// once when the table is first shown, chosen by name, saved and deleted when
// the backend allows it. Every change sends the whole set; saves run one at
// a time and only the newest waiting one is sent next, so the backend always
// ends with the user's last change.

#include "Client/DesaEnSerie.h"
#include "Kit/VistesTaula.h"

#include <QObject>
#include <QStringList>

class QuorvelAPI;

class ModelVistes : public QObject {
    Q_OBJECT
public:
    // `api` must outlive the model's saves.
    ModelVistes(QuorvelAPI *api, QString taula, QObject *parent = nullptr);

    const VistesTaula &vistes() const { return m_vistes; }
    // View names in ascending character order (not locale-aware).
    QStringList noms() const { return m_vistes.vistes.keys(); }

    // Asks the backend; the state of the current view, when the reply has
    // one. A failed load, or a reply that arrives after a local change,
    // leaves everything as it was.
    QCoro::Task<std::optional<EstatTaula>> carrega();
    // Makes a view current; its state, or nothing for an unknown name.
    std::optional<EstatTaula> tria(const QString &nom);
    // Stores a state under a name and makes it current (only when allowed).
    bool desa(const QString &nom, const EstatTaula &estat);
    // Stores a state as a new view under a free name ("Vista N") and makes
    // it current; the name, or none when saving is not allowed.
    std::optional<QString> desaNova(const EstatTaula &estat);
    // Removes the current view (only when allowed).
    bool esborra();

Q_SIGNALS:
    void canviat();

private:
    void envia();

    QuorvelAPI *m_api;
    QString m_taula;
    VistesTaula m_vistes;
    DesaEnSerie<VistesTaula> m_desa;
};
