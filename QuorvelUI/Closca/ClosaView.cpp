/*
 * Builds the logged-in window and keeps what it shows in step with the navigation state. User
 * actions, web links and overlay back buttons change NavegacioClosa, whose change signal runs
 * actualitza; that compares a text key of the wanted content with the key of the current one and
 * swaps the layer over the terminal when they differ. The terminal stays at the bottom of the
 * stack and supplies the theme, which is passed on to the palette, the sidebar and the open
 * sheets. The first show starts the backend requests, whose coroutines check that the view still
 * exists after waiting.
 */
#include "Closca/ClosaView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/BarraLateralView.h"
#include "Closca/Benvinguda.h"
#include "Closca/BenvingudaView.h"
#include "Closca/Novetats.h"
#include "Closca/NovetatsView.h"
#include "Closca/SuggerimentView.h"
#include "Closca/Connexio.h"
#include "Closca/Diagnostic.h"
#include "Closca/Encaminador.h"
#include "Closca/OrdreMenu.h"
#include "Closca/PantallaPendent.h"
#include "Pantalles/Carteres/MovimentsView.h"
#include "Pantalles/Fons/FonsFitxaView.h"
#include "Closca/PantallaWebView.h"
#include "Closca/RegistrePantalles.h"
#include "Terminal/DesaTerminal.h"
#include "Terminal/TerminalView.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/FranjaSenseConnexio.h"
#include "Kit/PaletaWidgets.h"
#include "Pantalles/Configuracio/DiagnosticView.h"
#include "Pantalles/Idoneitat/RiscView.h"
#include "FitxaValor/ValorView.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QApplication>
#include <QDialog>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStackedLayout>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <charconv>
#include <climits>

namespace {

// A decimal integer: an optional sign, then digits only, within 64 bits.
std::optional<qint64> enter(const QString &text)
{
    QByteArray b = text.toLatin1();
    // Empty text stops here. toLatin1 puts a question mark in place of a character outside
    // Latin-1, and the parse below then refuses it.
    if (text.isEmpty() || text.size() != b.size())
        return std::nullopt;
    const char *inici = b.constData();
    const char *fi = inici + b.size();
    if (*inici == '+')
        ++inici;
    if (inici == fi || (*inici == '-' && inici + 1 == fi))
        return std::nullopt;
    qint64 v = 0;
    // from_chars ignores the locale and stops at the first character that is not a digit. With
    // "12a" p ends before fi, and with 9223372036854775808 ec reports a value out of range; both
    // give nullopt.
    const auto [p, ec] = std::from_chars(inici, fi, v);
    if (ec != std::errc() || p != fi)
        return std::nullopt;
    return v;
}

} // namespace

// The order of construction matters: the sidebar and the terminal take the environment and the
// navigation state, and the three calls at the end use the widgets built before them. The backend
// requests wait for the first showEvent.
ClosaView::ClosaView(
    std::unique_ptr<QuorvelAPI> api, QUrl baseURL, std::function<void()> onSessioCaducada, QWidget *parent)
    : QWidget(parent)
    , m_api(std::move(api))
    , m_baseURL(std::move(baseURL))
    , m_onSessioCaducada(std::move(onSessioCaducada))
    , m_navegacio(std::make_unique<NavegacioClosa>())
{
    setObjectName(QStringLiteral("closa"));
    m_entorn = new Entorn(this);
    m_entorn->segueixTextDelSistema();
    // Makes Qt paint this widget with its Window colour, which pintaCroma sets to the theme's
    // background.
    setAutoFillBackground(true);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);

    m_grupBarra = new QWidget(this);
    auto *filaBarra = new QHBoxLayout(m_grupBarra);
    filaBarra->setContentsMargins(0, 0, 0, 0);
    filaBarra->setSpacing(0);
    BarraLateralView::Accions accions;
    accions.onPlega = [this] { commutaBarraPlegada(); };
    // m_terminal is still null when this lambda is made. It is read when the action runs, so the
    // sidebar must not call it from its own constructor.
    accions.onTema = [this](const QString &nom) { m_terminal->setTemaDemanat(nom); };
    accions.onSuggeriment = [this] {
        // The sheet is built on each click, so it takes the selection and theme of that moment
        // rather than those of start-up.
        auto *full = new SuggerimentView(*m_api, m_navegacio->seleccio(), m_entorn->tema(), this);
        full->setOnSessioCaducada(sessioCaducadaDiferida());
        obreFull(full);
    };
    accions.onNovetats = [this] {
        auto *full = new NovetatsView(*m_api, m_entorn->tema(), FullNovetats{}, this);
        full->setOnSessioCaducada(sessioCaducadaDiferida());
        obreFull(full);
    };
    accions.onOrdre = [this](const std::optional<QList<OrdreGrup>> &o) { OrdreMenu::shared().desa(o, *m_api); };
    accions.onTria = [this](const QString &id) { tria(id); };
    m_barra = new BarraLateralView(m_entorn->tema(), m_baseURL, m_navegacio->seleccio(), barraPlegada(),
        std::move(accions), OrdreMenu::shared(), m_grupBarra);
    filaBarra->addWidget(m_barra);
    m_divisor = new QFrame(m_grupBarra);
    m_divisor->setFixedWidth(1);
    m_divisor->setAutoFillBackground(true);
    filaBarra->addWidget(m_divisor);
    fila->addWidget(m_grupBarra);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    auto *columna = new QVBoxLayout(area);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    m_franja = new FranjaSenseConnexio(area);
    columna->addWidget(m_franja);
    auto *capes = new QWidget(area);
    m_capes = new QStackedLayout(capes);
    m_capes->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(capes, 1);
    fila->addWidget(area, 1);

    // The first widget added to a QStackedLayout becomes the current one, so the terminal shows
    // until actualitza puts another layer in front.
    m_terminal = new TerminalView(*m_api, m_navegacio.get(), capes, m_entorn);
    m_capes->addWidget(m_terminal);
    connect(m_terminal, &TerminalView::sessioCaducada, this, [this] {
        if (m_onSessioCaducada)
            m_onSessioCaducada();
    });
    // A full-window chart hides the sidebar through m_barraVisible alone. The value from before is
    // put back on leaving, and the stored menu preference is not touched.
    connect(m_terminal, &TerminalView::graficSencer, this, [this](bool entra) {
        if (entra) {
            m_barraAbansDeSencer = m_barraVisible;
            m_barraVisible = false;
        } else {
            m_barraVisible = m_barraAbansDeSencer;
        }
        actualitza();
    });
    connect(m_terminal, &TerminalView::tema, this, &ClosaView::aplicaTema);
    // The terminal may lie hidden under another screen: the sidebar, where
    // the appearance buttons are, says why a theme did not come.
    connect(m_terminal, &TerminalView::temaNoAplicat, this, [this](const QString &text) {
        m_barra->setAvisTema(::tr("No s'ha pogut aplicar el tema: %@", text));
    });
    connect(m_terminal, &TerminalView::amagaMenu, this, [this] {
        // QSettings sends no change signal, so the flipped value takes effect through the explicit
        // actualitza call, which reads it again in barraMostrada.
        QSettings s;
        s.setValue(clauMenuAmagat, !s.value(clauMenuAmagat, false).toBool());
        actualitza();
    });

    // Ctrl+Cmd+S: Cmd is Ctrl here and Ctrl is Meta.
    auto *plega = new QShortcut(QKeySequence(QStringLiteral("Meta+Ctrl+S")), this);
    // The shortcut works wherever the focus is within this window, the terminal or an open screen
    // included.
    plega->setContext(Qt::WindowShortcut);
    connect(plega, &QShortcut::activated, this, &ClosaView::commutaBarraPlegada);

    m_animacio = new QVariantAnimation(this);
    m_animacio->setDuration(150);
    m_animacio->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step sets a fixed width, so the layout gives the screen area the space that
    // the sidebar leaves.
    connect(m_animacio, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { m_barra->setFixedWidth(v.toInt()); });

    const Connexio &connexio = Connexio::shared();
    // The signal below reports changes only, so the state at start-up has to be read once here.
    m_franja->setVisible(!connexio.enLinia());
    connect(&connexio, &Connexio::enLiniaCanviat, this, [this](bool enLinia) { m_franja->setVisible(!enLinia); });

    connect(m_navegacio.get(), &NavegacioClosa::canviat, this, &ClosaView::actualitza);
    // Colours and width are set before actualitza chooses the content. The width is applied
    // without animation, as there is no earlier width to move from.
    pintaCroma();
    aplicaBarra(false);
    actualitza();
}

// Member smart pointers are destroyed after this body but before the QWidget base deletes its
// children. Left to the base, the child views would outlive the client and navigation state they
// hold references to, so they are deleted here by hand.
ClosaView::~ClosaView()
{
    // A running animation would go on calling setFixedWidth on m_barra, which is deleted below.
    m_animacio->stop();
    // Pairs with the arrenca call made at the first show. It must come while m_api still holds the
    // client that identifies the registration.
    Diagnostic::shared().oblida(m_api.get());
    // The screens and the terminal go before the client and the navigation
    // state they were given.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QColor ClosaView::colorDivisor(bool fonsClar)
{
    // Qt::gray stands in if colorHex gives no colour for the text.
    return colorHex(fonsClar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38")).value_or(Qt::gray);
}

void ClosaView::aplicaTema(const TemaAplicada &tema)
{
    // A theme that arrives ends the sidebar's message about an earlier one that could not be
    // applied.
    m_barra->setAvisTema(std::nullopt);
    // The environment takes the theme first, because both the application palette and pintaCroma
    // read the palette back from it.
    m_entorn->setTema(tema);
    // Light or dark for the whole application: every window, its menus and
    // dialogs take the palette, and with it the theme's background.
    QApplication::setPalette(paletaQt(m_entorn->paleta()));
    pintaCroma();
    // The open sheets were built with the theme of their time (at start-up,
    // often the default one before the terminal reported its own).
    for (BenvingudaView *f : findChildren<BenvingudaView *>())
        f->setTema(tema);
    for (NovetatsView *f : findChildren<NovetatsView *>())
        f->setTema(tema);
}

void ClosaView::pintaCroma()
{
    // Touches this view's own widgets only, so the constructor can call it before the terminal has
    // reported a theme. The application-wide palette is left to aplicaTema.
    const TemaAplicada &t = m_entorn->tema();
    QPalette p = paletaQt(m_entorn->paleta());
    p.setColor(QPalette::Window, t.fons);
    setPalette(p);
    // The divider is a one-pixel frame filled with its Window colour. It needs a palette of its
    // own, or it would inherit the background set just above and vanish into it.
    QPalette d = m_divisor->palette();
    d.setColor(QPalette::Window, colorDivisor(t.fonsClar));
    m_divisor->setPalette(d);
    m_barra->setTema(t);
}

QWidget *ClosaView::barra() const
{
    return m_barra;
}

bool ClosaView::esTerminal() const
{
    if (m_navegacio->capaVisible() != NavegacioClosa::Capa::cap)
        return false;
    // An id with no registry entry counts as the terminal. clauContingut applies the same rule,
    // and the two must agree, or the terminal could be marked active while another screen covers
    // it.
    const auto p = pantalla(m_navegacio->seleccio());
    return !p || p->id == QLatin1String("terminal");
}

bool ClosaView::barraMostrada() const
{
    const bool menuAmagat = QSettings().value(clauMenuAmagat, false).toBool();
    // The stored preference hides the sidebar over the terminal only, so with it on, opening
    // another screen brings the sidebar back. A false m_barraVisible hides it over any content.
    return m_barraVisible && !(menuAmagat && esTerminal());
}

bool ClosaView::barraPlegada() const
{
    return QSettings().value(clauBarraPlegada, false).toBool();
}

int ClosaView::ampladaBarraObjectiu() const
{
    return barraPlegada() ? ampladaBarraPlegada : ampladaBarra;
}

void ClosaView::commutaBarraPlegada()
{
    // The new value is stored first, because aplicaBarra reads it back through barraPlegada.
    QSettings().setValue(clauBarraPlegada, !barraPlegada());
    aplicaBarra(true);
}

void ClosaView::aplicaBarra(bool animada)
{
    m_barra->setPlegada(barraPlegada());
    // Stopped in both cases, so that an earlier animation cannot overwrite the width set below.
    m_animacio->stop();
    if (!animada) {
        m_barra->setFixedWidth(ampladaBarraObjectiu());
        return;
    }
    // Starts from the present width, not from the nominal one. If the sidebar is expanded again
    // while it has shrunk to 150, it moves from 150 to 216 without a jump.
    m_animacio->setStartValue(m_barra->width());
    m_animacio->setEndValue(ampladaBarraObjectiu());
    m_animacio->start();
}

void ClosaView::tria(const QString &id)
{
    m_navegacio->buida();
    m_navegacio->setSeleccio(id);
}

bool ClosaView::demanaSortida(AvisSortida::Motiu motiu, std::function<void()> continua)
{
    // With no terminal or no save object there is nothing to wait for. True comes back and
    // continua is dropped without being called, so the caller must go on by itself.
    if (!m_terminal || !m_terminal->desaTerminal())
        return true;
    return m_terminal->desaTerminal()->avisSortida()->demana(motiu, std::move(continua));
}

// Tries the routes that carry arguments first. A branch returns only when its arguments are
// usable; otherwise control falls to the end, where the whole text becomes the selected id and the
// overlays are closed.
void ClosaView::navegaANativa(const QString &ruta)
{
    NavegacioClosa &n = *m_navegacio;
    const QUrl url(ruta);
    const QUrlQuery query(url.isValid() ? url.query() : QString());
    auto valor = [&query](const QString &nom) -> std::optional<QString> {
        if (!query.hasQueryItem(nom))
            return std::nullopt;
        // Decoding happens after the query is split, so an encoded ampersand stays part of its
        // value. If a name is repeated, the first item wins.
        const auto items = query.queryItems(QUrl::FullyDecoded);
        for (const auto &[k, v] : items)
            if (k == nom)
                return v;
        return std::nullopt;
    };
    if (ruta.startsWith(QLatin1String("valor?t="))) {
        // The ticker is the decoded item, not the rest of the text (which may
        // carry other items).
        if (const auto t = valor(QStringLiteral("t")); t && !t->isEmpty()) {
            // The route "valor?t=abc&x=1" opens ABC: the ticker is put in upper case and the other
            // item is ignored. Clearing the web route next drops the page the link may have come
            // from.
            n.setValorObert(t->toUpper());
            n.setRutaWeb(std::nullopt);
            return;
        }
    }
    if (ruta.startsWith(QLatin1String("fons-fitxa?"))) {
        if (const auto t = valor(QStringLiteral("t"))) {
            n.obreFons(*t, valor(QStringLiteral("isin")));
            return;
        }
    }
    if (ruta.startsWith(QLatin1String("risc?"))) {
        const auto mena = valor(QStringLiteral("mena"));
        const auto clau = valor(QStringLiteral("clau"));
        if (mena && clau) {
            n.obreRisc(*mena, *clau);
            return;
        }
    }
    if (ruta.startsWith(QLatin1String("moviments?"))) {
        if (const auto p = valor(QStringLiteral("posicio"))) {
            // The position must be a whole number: "posicio=42" opens the movements of 42, while
            // "posicio=42x" falls through to the plain selection below.
            if (const auto posicio = enter(*p)) {
                n.obreMoviments(*posicio);
                return;
            }
        }
    }
    n.buida();
    n.setSeleccio(ruta);
}

// Names the content that should show, so that actualitza can tell a real change from a repeated
// signal. An empty key means the terminal. The "pantalla:" prefix is kept for registry screens,
// since actualitza uses it to tell them from overlays; a new overlay must not use it.
QString ClosaView::clauContingut() const
{
    const NavegacioClosa &n = *m_navegacio;
    switch (n.capaVisible()) {
    case NavegacioClosa::Capa::web:
        // The route is left out on purpose of the comparison: a change of route keeps the key, and
        // actualitza hands the new route to the page already open.
        return QStringLiteral("web");
    case NavegacioClosa::Capa::valor:
        return QStringLiteral("valor:") + *n.valorObert();
    case NavegacioClosa::Capa::fons:
        return QStringLiteral("fons:") + n.fonsObert()->t + QLatin1Char('\n') + n.fonsObert()->isin;
    case NavegacioClosa::Capa::risc:
        // Escaped, so that no two pairs share a key (a new pair, a new view).
        return QStringLiteral("risc:") + perQuery(n.riscObert()->mena) + QLatin1Char('&') + perQuery(n.riscObert()->clau);
    case NavegacioClosa::Capa::moviments:
        return QStringLiteral("moviments:") + QString::number(*n.movimentsObert());
    case NavegacioClosa::Capa::diagnostic:
        return QStringLiteral("diagnostic");
    case NavegacioClosa::Capa::cap:
        break;
    }
    const auto p = pantalla(n.seleccio());
    if (!p || p->id == QLatin1String("terminal"))
        return {};
    return QStringLiteral("pantalla:") + p->id;
}

QWidget *ClosaView::web(const QString &ruta)
{
    // The callbacks may run when this view is already gone. The weak pointer is tested again
    // inside the queued call, as the view can also disappear between queuing and running.
    QPointer<ClosaView> viu(this);
    return new PantallaWebView(
        ruta, m_baseURL,
        [viu](const QString &r) {
            // Handed over from inside the page's own callback: act after it.
            QMetaObject::invokeMethod(
                viu, [viu, r] { if (viu) viu->navegaANativa(r); }, Qt::QueuedConnection);
        },
        [viu] {
            // Queued because the handler replaces this view, and with it the page that is still
            // running its callback.
            QMetaObject::invokeMethod(
                viu, [viu] { if (viu && viu->m_onSessioCaducada) viu->m_onSessioCaducada(); },
                Qt::QueuedConnection);
        },
        m_api->sessio() ? m_api->sessio()->cookieJar() : nullptr);
}

// Wraps an overlay under a bar with a back button. The button only changes the navigation state
// through torna; the layer itself is removed later by actualitza, when the change signal arrives.
QWidget *ClosaView::capaSobreposada(const QString &titol, std::function<void()> torna, QWidget *contingut)
{
    auto *capa = new QWidget;
    auto *columna = new QVBoxLayout(capa);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto *barraTorna = new QWidget(capa);
    auto *fila = new QHBoxLayout(barraTorna);
    fila->setContentsMargins(12, 6, 12, 6);
    auto *boto = new QPushButton(::tr("← Torna"), barraTorna);
    boto->setObjectName(QStringLiteral("torna"));
    boto->setFlat(true);
    boto->setAutoDefault(false);
    connect(boto, &QPushButton::clicked, this, std::move(torna));
    fila->addWidget(boto);
    fila->addStretch(1);
    columna->addWidget(barraTorna);
    auto *linia = new QFrame(capa);
    linia->setFrameShape(QFrame::HLine);
    linia->setFrameShadow(QFrame::Plain);
    columna->addWidget(linia);
    if (contingut)
        contingut->setParent(capa);
    // Without content, a placeholder carrying the title fills the layer. Otherwise the title is
    // not used.
    columna->addWidget(contingut ? contingut : new PantallaPendent(titol, capa), 1);
    return capa;
}

// Brings the widgets in line with the navigation state. It may be called at any time: with the
// same key the content is kept, and the last three calls still refresh the terminal's activity,
// the sidebar's visibility and its selected row.
void ClosaView::actualitza()
{
    NavegacioClosa &n = *m_navegacio;
    const QString clau = clauContingut();
    // The second test catches a content widget that was destroyed elsewhere: the key still matches
    // but the QPointer is null, so the content is built again.
    if (clau != m_clauContingut || (clau.isEmpty() != m_contingut.isNull())) {
        const bool esPantalla = clau.startsWith(QLatin1String("pantalla:"));
        m_clauContingut = clau;
        if (m_contingut) {
            // Going from "pantalla:x" to "valor:ABC" keeps the screen aside. Going on from
            // "valor:ABC" to "risc:..." discards the first overlay, whose key lacks the prefix,
            // and the screen stays kept underneath.
            if (!esPantalla && !clau.isEmpty()
                && m_contingut->property("clau").toString().startsWith(QLatin1String("pantalla:"))) {
                // An overlay opens over a screen: the screen stays, hidden.
                m_pantallaTapada = m_contingut;
            } else {
                m_capes->removeWidget(m_contingut);
                // Deleted later, not at once: the change may come from the layer's own back
                // button, whose click is still being handled.
                m_contingut->deleteLater();
            }
            m_contingut = nullptr;
        }
        // Closing the overlay over "pantalla:x" gives that same key, so the kept screen survives
        // this test and is restored below. With "pantalla:y" or an empty key it is dropped. While
        // an overlay is open, neither condition holds and it is left alone.
        if (m_pantallaTapada && (esPantalla || clau.isEmpty())
            && m_pantallaTapada->property("clau").toString() != clau) {
            // Another screen, or the terminal, took its place.
            m_capes->removeWidget(m_pantallaTapada);
            m_pantallaTapada->deleteLater();
            m_pantallaTapada = nullptr;
        }
        QWidget *nou = nullptr;
        if (m_pantallaTapada && esPantalla) {
            // The overlay closed: the covered screen comes back as it was.
            m_contingut = m_pantallaTapada;
            m_pantallaTapada = nullptr;
            // The kept screen never left the stack, so it only has to be made current. It is not
            // added or connected a second time.
            m_capes->setCurrentWidget(m_contingut);
        } else {
            switch (n.capaVisible()) {
            case NavegacioClosa::Capa::web:
                nou = capaSobreposada(
                    *n.rutaWeb(), [this] { m_navegacio->setRutaWeb(std::nullopt); }, web(*n.rutaWeb()));
                break;
            case NavegacioClosa::Capa::valor:
                nou = capaSobreposada(*n.valorObert(), [this] { m_navegacio->setValorObert(std::nullopt); },
                    new ValorView(*m_api, *n.valorObert(), *m_navegacio, m_entorn));
                break;
            case NavegacioClosa::Capa::fons:
                // A new sheet, with fresh view state, for every fund opened.
                nou = capaSobreposada(n.fonsObert()->t, [this] { m_navegacio->setFonsObert(std::nullopt); },
                    new FonsFitxaView(*m_api, n.fonsObert()->t, n.fonsObert()->isin, *m_navegacio, m_entorn));
                break;
            case NavegacioClosa::Capa::risc:
                nou = capaSobreposada(n.riscObert()->mena + QStringLiteral(" · ") + n.riscObert()->clau,
                    [this] { m_navegacio->setRiscObert(std::nullopt); },
                    new RiscView(*m_api, n.riscObert()->mena, n.riscObert()->clau, *m_navegacio, m_entorn));
                break;
            case NavegacioClosa::Capa::moviments:
                nou = capaSobreposada(QString::number(*n.movimentsObert()),
                    [this] { m_navegacio->setMovimentsObert(std::nullopt); },
                    new MovimentsView(*m_api, *n.movimentsObert(), *m_navegacio, m_entorn));
                break;
            case NavegacioClosa::Capa::diagnostic:
                nou = capaSobreposada(::tr("Diagnòstic"), [this] { m_navegacio->setDiagnosticObert(false); },
                    new DiagnosticView(*m_api, m_navegacio.get(), m_entorn));
                break;
            case NavegacioClosa::Capa::cap:
                if (!clau.isEmpty()) {
                    // A screen whose own view is not drawn yet shows its web page.
                    const Pantalla p = *pantalla(n.seleccio());
                    // The injected factory goes first. If it is not set or returns null, the
                    // registry decides between a native view and the web page.
                    if (m_fabricaPantalla)
                        nou = m_fabricaPantalla(p.id);
                    if (!nou)
                        nou = teVistaNativa(p.id) ? vistaPantalla(p.id, *m_api, *m_navegacio, *m_entorn)
                                                  : web(p.ruta);
                }
                break;
            }
        }
        if (nou) {
            // A screen that saves the interface language asks the window for
            // it; queued, so that the rebuild comes after its action.
            if (nou->metaObject()->indexOfSignal("idiomaDemanat(QString)") >= 0)
                connect(nou, SIGNAL(idiomaDemanat(QString)), this, SIGNAL(idiomaDemanat(QString)),
                    Qt::QueuedConnection);
            // The key travels with the widget, so that a later pass can tell whether it is a
            // screen and whether a kept screen is the one wanted again.
            nou->setProperty("clau", clau);
            m_contingut = nou;
            m_capes->addWidget(nou);
            m_capes->setCurrentWidget(nou);
        } else if (!m_contingut) {
            // Nothing was built and nothing was restored, so the terminal comes to the front.
            m_capes->setCurrentWidget(m_terminal);
        }
    } else if (n.capaVisible() == NavegacioClosa::Capa::web && m_contingut) {
        // The web page is not keyed by its route: the same page takes the
        // new one.
        if (auto *w = m_contingut->findChild<PantallaWebView *>())
            w->setRuta(*n.rutaWeb());
    }
    // Run on each pass, because the sidebar's visibility also depends on settings and on the
    // full-window chart, which leave the key unchanged.
    m_terminal->setActiva(esTerminal());
    m_grupBarra->setVisible(barraMostrada());
    m_barra->setSeleccio(n.seleccio());
}

void ClosaView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again, while the start-up steps must run
    // once.
    if (!m_arrencada) {
        m_arrencada = true;
        arrenca();
        // The terminal lies under whatever screen the window opens on: it
        // starts now and reports the applied theme, which the whole window
        // takes, without waiting to be shown.
        m_terminal->apareix();
    }
}

void ClosaView::arrenca()
{
    m_navegacio->onSessioCaducada = m_onSessioCaducada;
    // A selection that names no registry screen is replaced by the terminal's id, so that the
    // sidebar has a row to mark.
    if (!pantalla(m_navegacio->seleccio()))
        m_navegacio->setSeleccio(QStringLiteral("terminal"));
    Diagnostic::shared().arrenca(m_api.get());
    OrdreMenu::shared().carrega(*m_api);
    // Neither this task nor the next is awaited. Each runs to its first wait and returns, so the
    // language request and the sheets go on independently and may finish in either order.
    carregaIdioma();
    mostraFullsInicials();
}

std::function<void()> ClosaView::sessioCaducadaDiferida()
{
    // Run after the caller's own handling: the handler replaces this view.
    QPointer<ClosaView> viu(this);
    // The returned function only queues the work, so a sheet can call it from its own error
    // handling. If the view is gone by then, nothing happens.
    return [viu] {
        QMetaObject::invokeMethod(
            viu,
            [viu] {
                if (viu && viu->m_onSessioCaducada)
                    viu->m_onSessioCaducada();
            },
            Qt::QueuedConnection);
    };
}

void ClosaView::obreFull(QDialog *full)
{
    // The sheet deletes itself on closing, so callers keep no pointer to it. open returns at once
    // and blocks input to this window only, not the event loop.
    full->setAttribute(Qt::WA_DeleteOnClose);
    full->setWindowModality(Qt::WindowModal);
    full->open();
}

QCoro::Task<void> ClosaView::mostraFullsInicials()
{
    // The view can be destroyed while a request is pending, so members are used after a wait only
    // once this pointer has been tested.
    QPointer<ClosaView> viu(this);
    const bool benvinguda = co_await benvingudaPendent(*m_api);
    if (!viu)
        co_return;
    if (benvinguda) {
        // Whichever button closes it, the welcome counts as seen; a failed
        // mark shows it again at the next start.
        const auto tanca = [viu] {
            if (!viu)
                return;
            // Hidden, not closed: closing a dialog asks its reject(), which
            // is the skip button here.
            if (auto *f = viu->findChild<BenvingudaView *>()) {
                // Hiding does not trigger the delete-on-close attribute, so the sheet is deleted
                // by hand, and later, because its own button is still running this code.
                f->hide();
                f->deleteLater();
            }
            // Other failures are ignored; an expired session ends it.
            [](QuorvelAPI &api, std::function<void()> caducada) -> QCoro::Task<void> {
                try {
                    co_await api.marcaBenvinguda();
                } catch (...) {
                    if (esSessioCaducada(std::current_exception()))
                        caducada();
                }
            }(viu->api(), viu->sessioCaducadaDiferida());
        };
        obreFull(new BenvingudaView(
            m_entorn->tema(),
            [this, tanca](const QString &id) {
                // The sheet is put away and the mark is sent before the screen is selected, so
                // choosing a step counts as seen just as skipping does.
                tanca();
                tria(id);
            },
            tanca, this));
    }
    // obreFull did not block, so this request goes out while the welcome sheet may still be open.
    const auto notes = co_await novetatsPendents(*m_api, benvinguda);
    if (viu && notes) {
        auto *full = new NovetatsView(*m_api, m_entorn->tema(), *notes, this);
        full->setOnSessioCaducada(sessioCaducadaDiferida());
        obreFull(full);
    }
}

QCoro::Task<void> ClosaView::carregaIdioma()
{
    QPointer<ClosaView> viu(this);
    std::optional<PantallaConfiguracio> r;
    bool caducada = false;
    try {
        // A failure leaves r empty, and the test further down then ends the task without a change.
        r = co_await m_api->carregaPantalla<PantallaConfiguracio>(QStringLiteral("configuracio"));
    } catch (const APIError &e) {
        // Any other failure leaves the current language; an expired session
        // goes to the session-expiry handler, as from any call.
        caducada = e.cas() == APIError::Cas::notAuthenticated;
    } catch (...) {
    }
    if (viu && caducada) {
        // The handler may replace this view, so the task returns right after it and reads no
        // member again.
        if (m_navegacio->onSessioCaducada)
            m_navegacio->onSessioCaducada();
        co_return;
    }
    // The comparison with the current code also stops a loop: the window rebuilt in the new
    // language asks again, finds the same code and emits nothing.
    if (!viu || !r || r->idioma.isEmpty() || r->idioma == Idioma::codi())
        co_return;
    Q_EMIT idiomaDemanat(r->idioma);
}

#include "moc_ClosaView.cpp"
