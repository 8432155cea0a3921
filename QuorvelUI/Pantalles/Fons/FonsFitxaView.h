#pragma once

// The fund sheet: any fund over the current screen, loaded as one record.
// A header with the fund's name, its follow and chart buttons, a warning
// when its data carry one, six key-figure cards, a tab picker and the chosen
// tab: summary (value chart with its ranges, data rows, cards), returns,
// risk, holdings, category neighbours and documents. The chosen tab and
// chart range are kept in the settings and carry over to the next fund.

#include "Kit/EstilKit.h"
#include "Kit/PantallaBase.h"
#include "Pantalles/FonsFitxa.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class QPushButton;
class SelectorSegmentat;

class FonsFitxaView : public QWidget {
    Q_OBJECT
public:
    static inline const QString clauPestanya = QStringLiteral("fonsFitxa.pestanya");
    static inline const QString clauRang = QStringLiteral("fonsFitxa.rang");

    FonsFitxaView(QuorvelAPI &api, const QString &t, const QString &isin, NavegacioClosa &navegacio,
        const Entorn *entorn, bool compacte = false, QWidget *parent = nullptr);

    PantallaBase<PantallaFonsFitxa> *carregador() const { return m_carregador; }
    const QString &t() const { return m_t; }
    const QString &isin() const { return m_isin; }
    bool compacte() const { return m_compacte; }
    QuorvelAPI &api() const { return *m_api; }
    NavegacioClosa *navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }

    // The stored tab and range (shared by every sheet).
    static QString pestanya();
    static void setPestanya(const QString &codi);
    static QString rang();
    static void setRang(const QString &codi);

    // The follow state shown: the last reply's, else the record's.
    bool seguit(const PantallaFonsFitxa &p) const { return m_seguitAra.value_or(p.seguit); }
    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    bool rendPerAnys() const { return m_rendPerAnys; }
    void setRendPerAnys(bool si);
    // Follows or stops following the fund; one action at a time.
    void canviaSeguit(const PantallaFonsFitxa &p, bool seguir);
    // The ticker the blocks and the chart button use.
    QString tickerDe(const PantallaFonsFitxa &p) const { return p.t.isEmpty() ? m_t : p.t; }

Q_SIGNALS:
    // The follow state, the busy flag or the error text changed.
    void estatCanviat();
    void rendPerAnysCanviat();

private:
    QuorvelAPI *m_api;
    QString m_t, m_isin;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    bool m_compacte;
    PantallaBase<PantallaFonsFitxa> *m_carregador = nullptr;
    std::optional<bool> m_seguitAra;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    bool m_rendPerAnys = true;
};

// The content of one loaded record: the header, the cards, the picker and
// the tab shown. Rebuilds the tab when the user picks another one.
class FitxaFons : public WidgetKit {
    Q_OBJECT
public:
    FitxaFons(const PantallaFonsFitxa &p, FonsFitxaView *vista, QWidget *parent = nullptr);

    const PantallaFonsFitxa &registre() const { return m_p; }
    FonsFitxa::Pestanya pestanyaMostrada() const { return m_mostrada; }
    SelectorSegmentat *selector() const { return m_selector; }
    QWidget *contingutPestanya() const { return m_pestanya; }
    void mostra(FonsFitxa::Pestanya p);

private:
    QWidget *capcalera();
    void actualitzaCapcalera();
    QWidget *pestanyaDe(FonsFitxa::Pestanya p);

    PantallaFonsFitxa m_p;
    QPointer<FonsFitxaView> m_vista;
    FonsFitxa::Pestanya m_mostrada = FonsFitxa::Pestanya::resum;
    SelectorSegmentat *m_selector = nullptr;
    QWidget *m_pestanya = nullptr;
    QPushButton *m_seguir = nullptr;
    TextKit *m_error = nullptr;
};
