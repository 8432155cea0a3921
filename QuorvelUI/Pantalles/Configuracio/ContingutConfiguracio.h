#pragma once

// The loaded settings screen: the section menu and the sections, built once
// and then updated in place from each new record (typed texts, open groups
// and the scroll position stay).

#include "Configuracio/ReglesConfiguracio.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/Configuracio/ClausConnectorView.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ConfiguracioView;
class ClausConnectorView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QAbstractButton;

class ContingutConfiguracio : public QWidget, public ContingutPantalla<PantallaConfiguracio> {
    Q_OBJECT
public:
    ContingutConfiguracio(ConfiguracioView &vista, const PantallaConfiguracio &d);
    bool actualitza(const PantallaConfiguracio &d) override;

    const PantallaConfiguracio &registre() const { return m_d; }
    // The menu items, in order, by section.
    QAbstractButton *elementMenu(SeccioConfig s) const { return m_menu.value(s); }
    QWidget *pagina(SeccioConfig s) const { return m_pagines.value(s); }
    QWidget *paginaVisible() const;
    // The sheet of keys open now, if any.
    ClausConnectorView *clausObertes() const { return m_claus; }
    void obreClaus(const Connector &c);
    // Forgets the trading edits (a portfolio switch).
    void oblidaEdicionsOperar();

private:
    struct Camp {
        QPointer<QLineEdit> e;
        bool tocat = false;
    };

    void construeixMenu();
    QWidget *aparenca();
    QWidget *connexions();
    QWidget *moneders();
    QWidget *captures();
    QWidget *pols();
    QWidget *automatismes();
    QWidget *operar();
    QWidget *compte();
    void mostraSeccio();
    void mostraErrors();
    void refresca();
    QLabel *liniaError(const QString &clau, QWidget *pare);
    QLineEdit *campNumero(const QString &nom, const char *titol, QWidget *pare);
    QWidget *camp(const QString &nom, const char *titol, QWidget *pare);
    void confirma(const QString &titol, const QString &boto, std::function<void()> accio);

    ConfiguracioView &m_vista;
    PantallaConfiguracio m_d;
    QHash<SeccioConfig, QAbstractButton *> m_menu;
    QHash<SeccioConfig, QWidget *> m_pagines;
    QStackedWidget *m_pila = nullptr;
    QLabel *m_titol = nullptr;
    QLabel *m_descripcio = nullptr;
    QList<std::function<void()>> m_refrescos;
    QList<QPair<QString, QPointer<QLabel>>> m_liniesError;
    QHash<QString, Camp> m_camps;
    std::optional<bool> m_tradeActiu;
    QMap<QString, bool> m_perExchange;
    QPointer<ClausConnectorView> m_claus;
    QPointer<QWidget> m_beta;
    std::function<void()> m_omple; // builds the wallet rows
};
