#include "QuorvelApp.h"

#include "FinestraQuorvel.h"

#include "Client/CauDisc.h"
#include "Client/QuorvelAPI.h"
#include "Client/SessionManager.h"
#include "Closca/ClosaView.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/KeychainStore.h"

#include "Kit/CarregadorLogos.h"
#include "Kit/Paleta.h"
#include "Kit/PaletaWidgets.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

#ifndef QUORVEL_ADRECA_BASE
#define QUORVEL_ADRECA_BASE ""
#endif

std::unique_ptr<QApplication> QuorvelApp::creaAplicacio(int &argc, char **argv)
{
    // Qt's glyph cache keeps its own size limit: glyphs above a raised one
    // are not drawn at all (large figures, the share card's symbol and
    // result), so nothing here touches QT_MAX_CACHED_GLYPH_SIZE.
    auto app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    return app;
}

void QuorvelApp::aplicaAspecte()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(paletaQt(Paleta::perDefecte()));
    QSvgRenderer svg(QStringLiteral(":/aplicacio/quorvel.svg"));
    if (!svg.isValid())
        return;
    QIcon icona;
    for (int costat : {16, 32, 64, 128, 256}) {
        QPixmap px(costat, costat);
        px.fill(Qt::transparent);
        QPainter p(&px);
        svg.render(&p);
        p.end();
        icona.addPixmap(px);
    }
    QApplication::setWindowIcon(icona);
}

QUrl QuorvelApp::adrecaBuild()
{
    const QString literal = QString::fromUtf8(QUORVEL_ADRECA_BASE);
    const QUrl url(literal, QUrl::StrictMode);
    // Scheme and host (a port is allowed), nothing else.
    static const QRegularExpression forma(QStringLiteral("^https://[^/?#@]+/?$"));
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !forma.match(literal).hasMatch()) {
        std::fputs("quorvel: the backend address of this build is not an https address\n", stderr);
        std::abort();
    }
    QUrl base = url;
    base.setPath(QStringLiteral("/"));
    return base;
}

QuorvelApp::QuorvelApp(QUrl baseURL, QString servei, QNetworkAccessManager *session, QObject *parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
{
    Idioma::instal·la();
    m_session = std::make_unique<SessionManager>(m_baseURL, KeychainStore(std::move(servei)), session);
    m_loggedIn = m_session->isLoggedIn();
    // Logos on the backend's own host are fetched with the session; any
    // other host gets no cookie.
    CarregadorLogos::shared().setBase(m_baseURL);
    CarregadorLogos::shared().setSessio(m_session->session());
}

QuorvelApp::~QuorvelApp()
{
    for (const auto &f : std::as_const(m_finestres))
        delete f.data();
}

QCoro::Task<void> QuorvelApp::inicia()
{
    QPointer<QuorvelApp> viu(this);
    co_await m_session->restoreSession();
    if (viu)
        setLoggedIn(m_session->isLoggedIn());
}

void QuorvelApp::setLoggedIn(bool si)
{
    if (si == m_loggedIn)
        return;
    m_loggedIn = si;
    Q_EMIT loggedInCanviat(si);
}

void QuorvelApp::onEntered()
{
    setLoggedIn(true);
}

void QuorvelApp::onSessioCaducada()
{
    // The cookie goes at once; the keychain item when the store answers.
    m_session->logout();
    setLoggedIn(false);
}

namespace {

// Asks the windows' shells one after another; the log-out happens once the
// last has let it go. A window gone meanwhile asks nothing.
void tancaSessioDesDe(QPointer<QuorvelApp> app, QList<QPointer<FinestraQuorvel>> queden)
{
    while (!queden.isEmpty()) {
        const QPointer<FinestraQuorvel> f = queden.takeFirst();
        ClosaView *c = f ? f->closa() : nullptr;
        if (c && !c->demanaSortida(AvisSortida::Motiu::tancaSessio, [app, queden] {
                tancaSessioDesDe(app, queden);
            }))
            return;
    }
    if (!app || !app->loggedIn())
        return;
    // The same log-out as the account settings': the screen caches, in
    // memory and on disk with the chart's copies, go before the session.
    bool buidada = false;
    for (FinestraQuorvel *f : app->finestres())
        if (ClosaView *c = f->closa()) {
            c->api().buidaCauPantalles();
            buidada = true;
        }
    if (!buidada)
        CauDisc::buida();
    app->onSessioCaducada();
}

} // namespace

void QuorvelApp::tancaSessio()
{
    if (m_loggedIn)
        tancaSessioDesDe(this, m_finestres);
}

QString QuorvelApp::idioma() const
{
    return Idioma::codi();
}

void QuorvelApp::setIdioma(const QString &codi)
{
    if (codi.isEmpty() || codi == Idioma::codi())
        return;
    Idioma::setCodi(codi);
    // The rebuilt windows format and read figures in the new language.
    Idioma::instal·la();
    Q_EMIT idiomaCanviat(codi);
}

FinestraQuorvel *QuorvelApp::novaFinestra()
{
    auto *f = new FinestraQuorvel(*this);
    m_finestres.append(f);
    f->show();
    return f;
}

QList<FinestraQuorvel *> QuorvelApp::finestres() const
{
    QList<FinestraQuorvel *> r;
    for (const auto &f : m_finestres)
        if (f)
            r.append(f);
    return r;
}

#include "moc_QuorvelApp.cpp"
