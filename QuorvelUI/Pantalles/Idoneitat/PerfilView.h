#pragma once

// The investor-profile test: the result of the current evaluation, the
// questions block by block, who made it, the save, and the earlier
// evaluations. The backend scores; the screen only keeps the answers picked.
//
// A reload (after a save, or the network coming back) is shown in the
// widgets that exist: the answers picked, the author typed, the error line
// and the saved state stay for as long as the screen is open.

#include "Kit/PantallaBase.h"
#include "Pantalles/Idoneitat.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TaulaSimple;

class PerfilView : public QWidget {
    Q_OBJECT
public:
    PerfilView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    PantallaBase<PantallaPerfil> *carregador() const { return m_carregador; }

private:
    PantallaBase<PantallaPerfil> *m_carregador;
};

class ContingutPerfil : public QWidget, public ContingutPantalla<PantallaPerfil> {
    Q_OBJECT
public:
    ContingutPerfil(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, const PantallaPerfil &d,
        std::function<void()> recarrega, QWidget *parent = nullptr);
    bool actualitza(const PantallaPerfil &d) override;

    const PantallaPerfil &registre() const { return m_d; }
    const QMap<QString, QString> &respostes() const { return m_respostes; }
    QString autor() const;
    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    bool desat() const { return m_desat; }
    // Newer saved answers arrived while the form held the user's picks.
    bool canviatFora() const { return m_canviatFora; }

    // Picks an option (what a press of its button does).
    void tria(const QString &clau, const QString &valor);
    // "Desa l'avaluació".
    void desa();
    // The option button of a question, if shown.
    QAbstractButton *opcio(const QString &clau, const QString &valor) const;

Q_SIGNALS:
    void estatCanviat();

private:
    QCoro::Task<void> corre(QMap<QString, QString> respostes, QString autor);
    void construeixResum();
    void construeixFormulari();
    void mostraHistorial();
    void mostraEstat();
    void obreInforme();

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    PantallaPerfil m_d;
    std::function<void()> m_recarrega;

    QMap<QString, QString> m_respostes;
    // The saved answers the form started from: while the user has not
    // changed them, a newer record's answers replace them.
    QMap<QString, QString> m_base;
    bool m_canviatFora = false;
    bool m_avisat = false; // told, by a press of the save that wrote nothing
    bool m_ocupat = false;
    std::optional<QString> m_error;
    bool m_desat = false;

    QLabel *m_cartera = nullptr;
    QPushButton *m_enllacInforme = nullptr;
    QVBoxLayout *m_resum = nullptr;
    QWidget *m_formulari = nullptr;
    QVBoxLayout *m_llocFormulari = nullptr;
    QMap<QString, QAbstractButton *> m_opcions; // "clau\nvalor"
    QLineEdit *m_autor = nullptr;
    QPushButton *m_desa = nullptr;
    QPushButton *m_veureInforme = nullptr;
    QLabel *m_textError = nullptr;
    QLabel *m_textCanvi = nullptr;
    QWidget *m_seccioHistorial = nullptr;
    TaulaSimple *m_historial = nullptr;
};
