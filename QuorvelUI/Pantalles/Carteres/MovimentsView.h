#pragma once

// The ledger of one position, shown over the screen area while the
// navigation state holds its id: the position, the statement the backend
// computed (or, for a balance written by hand, the block that opens a
// ledger), the operations with their delete action and the form that adds
// one. The view formats and checks input; every figure is the backend's.

#include "Carteres/EstatsCarteres.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Moviments.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QLabel;
class QPushButton;
class TaulaSimple;

class MovimentsView : public QWidget {
    Q_OBJECT
public:
    MovimentsView(QuorvelAPI &api, qint64 posicio, NavegacioClosa &navegacio, const Entorn *entorn,
        QWidget *parent = nullptr);

    PantallaBase<PantallaMoviments> *carregador() const { return m_carregador; }
    qint64 posicio() const { return m_posicio; }
    const Carteres::FormulariMoviment &formulari() const { return m_form; }
    std::optional<QString> error() const { return m_error; }
    int ocupat() const { return m_ocupat; }

    // The actions, as the buttons run them (tests drive them too).
    void desa();
    void comenca();
    // Asks for the confirmation of deleting an operation, then deletes it.
    void esborra(const Moviment &m);

private:
    QWidget *contingut(const PantallaMoviments &r, std::function<void()> recarrega);
    QWidget *capcalera(const PantallaMoviments &r);
    QWidget *estat(const PantallaMoviments &r, const EstatMoviments &e);
    QWidget *obre(const PantallaMoviments &r);
    QWidget *taula(const PantallaMoviments &r);
    QWidget *formulari(const PantallaMoviments &r);
    // Runs one backend action; on success clears the error, runs `despres`
    // and reloads.
    void fes(std::function<QCoro::Task<PantallaMoviments>()> crida, std::function<void()> despres);
    void actualitzaEstat();

    QuorvelAPI &m_api;
    qint64 m_posicio;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaMoviments> *m_carregador;

    Carteres::FormulariMoviment m_form;
    std::optional<QDate> m_dataObertura;
    std::optional<QString> m_error;
    int m_ocupat = 0; // actions running
    std::optional<PantallaMoviments> m_registre;
    std::function<void()> m_recarrega;
    // The Idempotency-Key of the add being tried, kept while the same
    // operation is retried.
    QByteArray m_clau;
    QJsonObject m_cosClau;

    QPointer<QLabel> m_textError;
    QPointer<QPushButton> m_desa;
    QPointer<QPushButton> m_comenca;
    QPointer<TaulaSimple> m_taula;
};
