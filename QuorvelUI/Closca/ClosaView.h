#pragma once

// The root view of a main window while a user is logged in: the sidebar
// beside the screen area, the chart terminal built once and kept for the
// window's life, the overlay or selected screen over it, and the start-up
// steps of a logged-in window.

#include "Closca/NavegacioClosa.h"
#include "Temes/TemaAplicada.h"
#include "Terminal/AvisSortida.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QStackedLayout;
class QVariantAnimation;
class BarraLateralView;
class QDialog;
class Entorn;
class FranjaSenseConnexio;
class QuorvelAPI;
class TerminalView;

class ClosaView : public QWidget {
    Q_OBJECT
public:
    static inline const QString clauMenuAmagat = QStringLiteral("menu.amagat");
    static inline const QString clauBarraPlegada = QStringLiteral("barra.plegada");
    static constexpr int ampladaBarra = 216;
    static constexpr int ampladaBarraPlegada = 72;

    // Takes the window's backend client; `onSessioCaducada` ends the
    // session (the application shows the log-in view again).
    ClosaView(std::unique_ptr<QuorvelAPI> api, QUrl baseURL, std::function<void()> onSessioCaducada,
        QWidget *parent = nullptr);
    ~ClosaView() override;

    QuorvelAPI &api() const { return *m_api; }
    const QUrl &baseURL() const { return m_baseURL; }
    NavegacioClosa &navegacio() const { return *m_navegacio; }
    TerminalView *terminal() const { return m_terminal; }
    // The overlay or selected screen over the terminal; none while the
    // terminal shows.
    QWidget *contingut() const { return m_contingut; }
    QWidget *barra() const;

    // The environment handed to the screens: the applied theme, the
    // palette derived from it and the text scale.
    Entorn &entorn() const { return *m_entorn; }
    // Applies the terminal's theme to the application: the palette of every
    // window (light or dark), the background, the divider.
    void aplicaTema(const TemaAplicada &tema);
    // The divider's colour for a light or a dark background.
    static QColor colorDivisor(bool fonsClar);

    // The terminal is the visible screen: no overlay is open and the
    // selected id is "terminal" or names no registry screen.
    bool esTerminal() const;
    bool barraMostrada() const;
    bool barraPlegada() const;
    // The sidebar's width once its animation ends.
    int ampladaBarraObjectiu() const;
    // Collapses the sidebar to icons or expands it (Ctrl+Cmd+S).
    void commutaBarraPlegada();
    // What the sidebar's row does: closes every overlay, then selects.
    void tria(const QString &id);
    // What builds the selected screen's view instead of the router when it
    // gives one (a test's own screen); nothing: the router decides.
    using FabricaPantalla = std::function<QWidget *(const QString &id)>;
    void setFabricaPantalla(FabricaPantalla f) { m_fabricaPantalla = std::move(f); }
    // The web pages' link rule: a route that names a native view opens it.
    void navegaANativa(const QString &ruta);
    // Before something destroys this shell (log-out, a language change): the
    // terminal's waiting chart edits go now. True when nothing is left
    // unsaved and the caller goes on at once; otherwise `continua` runs once
    // they are saved or the user leaves anyway (AvisSortida).
    bool demanaSortida(AvisSortida::Motiu motiu, std::function<void()> continua);

Q_SIGNALS:
    // The backend holds another interface language: the application stores
    // it and rebuilds the window.
    void idiomaDemanat(const QString &codi);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *capaSobreposada(const QString &titol, std::function<void()> torna, QWidget *contingut = nullptr);
    // The backend's web page of a route, its links handed back to this window.
    QWidget *web(const QString &ruta);
    QString clauContingut() const;
    void actualitza();
    void aplicaBarra(bool animada);
    void pintaCroma();
    void arrenca();
    QCoro::Task<void> carregaIdioma();
    // The welcome sheet for a new user, then the release notes when due.
    QCoro::Task<void> mostraFullsInicials();
    void obreFull(QDialog *full);
    // The session-expiry handler for a sheet's call answered 401, run once
    // the sheet's own handling is over.
    std::function<void()> sessioCaducadaDiferida();

    std::unique_ptr<QuorvelAPI> m_api;
    QUrl m_baseURL;
    std::function<void()> m_onSessioCaducada;
    std::unique_ptr<NavegacioClosa> m_navegacio;
    bool m_barraVisible = true;
    bool m_barraAbansDeSencer = true;
    bool m_arrencada = false;
    Entorn *m_entorn = nullptr;

    QWidget *m_grupBarra = nullptr;
    BarraLateralView *m_barra = nullptr;
    QFrame *m_divisor = nullptr;
    FranjaSenseConnexio *m_franja = nullptr;
    QStackedLayout *m_capes = nullptr;
    TerminalView *m_terminal = nullptr;
    QPointer<QWidget> m_contingut;
    QString m_clauContingut;
    // The screen an overlay covers: kept, hidden (which pauses its refreshes
    // and live prices), and shown again as it was when the overlay closes.
    QPointer<QWidget> m_pantallaTapada;
    FabricaPantalla m_fabricaPantalla;
    QVariantAnimation *m_animacio = nullptr;
};
