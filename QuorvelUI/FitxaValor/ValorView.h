#pragma once

// The security sheet: one stock, fund or crypto-asset over the current
// screen. It loads the "valor" screen record and lays out its sections in
// one column; a fund hands over to the fund sheet, a crypto-asset gets the
// coin blocks. The blocks that load their own data load when first shown.

#include "Directe/ConfigDirecte.h"
#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/PantallaValor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DirecteVM;
class NavegacioClosa;
class QLabel;
class QPushButton;
class QuorvelAPI;
class QVBoxLayout;
class TargetaKPI;
class TextKit;

// The key figures: the price card (live while the regular session streams)
// and five figure cards, then the year's range. Shown, it follows the sheet
// ticker's quote; hidden, it lets go of it.
class XifresClauValor : public WidgetKit {
    Q_OBJECT
public:
    XifresClauValor(const PantallaValor &p, const QString &ticker, DirecteVM &directe, const Entorn *entorn,
        QWidget *parent = nullptr);
    ~XifresClauValor() override;
    // The price card's lines as shown.
    QStringList targetaPreu() const;
    // How many times the price card was redrawn (one per publication).
    int redibuixos() const { return m_redibuixos; }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void posaPreu();

    PantallaValor m_p;
    QString m_ticker;
    DirecteVM &m_directe;
    TargetaKPI *m_preu = nullptr;
    int m_redibuixos = 0;
};

class ValorView : public QWidget {
    Q_OBJECT
public:
    ValorView(QuorvelAPI &api, const QString &t, NavegacioClosa &navegacio, const Entorn *entorn,
        QWidget *parent = nullptr, ConfigDirecte config = ConfigDirecte::perDefecte());
    ~ValorView() override;

    const QString &t() const { return m_t; }
    PantallaBase<PantallaValor> *carregador() const { return m_carregador; }
    DirecteVM &directe() { return *m_directe; }
    bool seguint() const { return m_seguint; }
    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }

    // The sheet's content for a record, as the loader builds it.
    QWidget *contingut(const PantallaValor &p);
    // The header's actions, as its buttons run them.
    void segueix();
    void obreTerminal();

private:
    QWidget *capcalera(const PantallaValor &p, const FitxaCripto *cripto);
    QWidget *fitxaAccio(const PantallaValor &p);
    QWidget *fitxaCripto(const PantallaValor &p);
    QWidget *grafic(const PantallaValor &p, const QString &nom);
    void actualitzaCapcalera();

    QuorvelAPI &m_api;
    QString m_t;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaValor> *m_carregador;
    std::unique_ptr<DirecteVM> m_directe;
    std::optional<PantallaValor> m_p;
    bool m_seguint = false;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    bool m_ambEdgar = false;
    bool m_redirigit = false;
    // Alive while the sheet shows a record; any follow reply checks it.
    std::shared_ptr<bool> m_viva = std::make_shared<bool>(true);
    QPointer<QPushButton> m_botoSegueix;
    QPointer<TextKit> m_textError;
};
