#pragma once

// The settings screen: a menu of sections beside the chosen section, over
// the settings record. Every action of every section goes through one
// runner (executa): one busy flag for the whole screen, the content disabled
// while it is set, one error line per action key, and a reload of the record
// after a success. The content stays disabled until that reload lands, so
// that nothing goes out for a record the server no longer has (a portfolio
// switched meanwhile).
//
// A new record is shown in the widgets that exist: typed texts, open groups,
// an open sheet and the scroll position survive every reload.

#include "Configuracio/ReglesConfiguracio.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Carteres.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QLabel;
class SeccioCompte;
class ContingutConfiguracio;

class ConfiguracioView : public QWidget {
    Q_OBJECT
public:
    ConfiguracioView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    ~ConfiguracioView() override;

    using Accio = std::function<QCoro::Task<void>()>;
    // Runs one backend action under `clau`; `fet` runs after a success,
    // before the reload. Dropped without a word while another action runs.
    void executa(const QString &clau, Accio accio, std::function<void()> fet = {});
    // The import proposal of an exchange, kept for its review sheet.
    void proposa(std::function<QCoro::Task<PropostaImport>()> op);

    bool ocupat() const { return m_ocupat; }
    // The error line of an action key (empty when none).
    QString error(const QString &clau) const { return m_errors.value(clau); }
    const QHash<QString, QString> &errors() const { return m_errors; }
    SeccioConfig seccio() const;
    void triaSeccio(SeccioConfig s);
    // The record shown, if any.
    const PantallaConfiguracio *registre() const;
    PantallaBase<PantallaConfiguracio> *carregador() const { return m_carregador; }
    ContingutConfiguracio *contingut() const;
    // The account block shown under the loader while no record is.
    SeccioCompte *compteSenseRegistre() const { return m_compte; }
    QuorvelAPI &api() const { return m_api; }
    NavegacioClosa &navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }
    // Whether the build hides trading (the shop build); tests switch it.
    static void setSensOperar(bool si);
    static bool sensOperar();

Q_SIGNALS:
    void ocupatCanviat(bool ocupat);
    void errorsCanviats();
    // A language saved on the backend, for the window to adopt once the
    // action is over (the window is rebuilt in it).
    void idiomaDemanat(const QString &codi);
    void seccioCanviada();

private:
    QCoro::Task<void> corre(QString clau, Accio accio, std::function<void()> fet);
    QCoro::Task<void> correProposta(std::function<QCoro::Task<PropostaImport>()> op);
    void setOcupat(bool si);
    void posaError(const QString &clau, const std::exception_ptr &e);
    void esperaRecarrega();
    void obreImportacio(const PropostaImport &p);

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaConfiguracio> *m_carregador = nullptr;
    SeccioCompte *m_compte = nullptr;
    bool m_ocupat = false;
    bool m_esperantRecarrega = false;
    QHash<QString, QString> m_errors;
};
