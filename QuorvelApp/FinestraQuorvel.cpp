#include "FinestraQuorvel.h"

#include "Actualitzador.h"
#include "QuorvelApp.h"

#include "Client/QuorvelAPI.h"
#include "Client/SessionManager.h"
#include "Closca/ClosaView.h"
#include "Closca/LoginView.h"
#include "Closca/OrdresQuorvel.h"
#include "Fonaments/Idioma.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

FinestraQuorvel::FinestraQuorvel(QuorvelApp &app, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvel"));
    setMinimumSize(720, 480);
    resize(1280, 800);
    construeixMenus();
    mostraContingut();
    connect(&m_app, &QuorvelApp::loggedInCanviat, this, &FinestraQuorvel::mostraContingut);
    connect(&m_app, &QuorvelApp::idiomaCanviat, this, [this] {
        // The whole content and the menus come back in the new language,
        // once the chart edits not saved yet are (or the user leaves them).
        const QPointer<FinestraQuorvel> viu(this);
        const auto refes = [viu] {
            if (!viu)
                return;
            viu->construeixMenus();
            viu->mostraContingut();
        };
        if (ClosaView *c = closa(); c && !c->demanaSortida(AvisSortida::Motiu::canviaIdioma, refes))
            return;
        refes();
    });
}

ClosaView *FinestraQuorvel::closa() const
{
    return qobject_cast<ClosaView *>(m_contingut.data());
}

LoginView *FinestraQuorvel::login() const
{
    return qobject_cast<LoginView *>(m_contingut.data());
}

void FinestraQuorvel::construeixMenus()
{
    // A new menu bar each time: the old one goes with its menus.
    auto *barra = new QMenuBar(this);
    setMenuBar(barra);
    delete m_ordres;
    delete m_actualitzacio;
    m_ordres = new OrdresQuorvel(this, this);
    m_actualitzacio = new OrdresActualitzacio(Actualitzador::shared(), this);

    QMenu *aplicacio = barra->addMenu(QStringLiteral("Quorvel"));
    QAction *quant = aplicacio->addAction(::tr("Quant a Quorvel"));
    quant->setMenuRole(QAction::AboutRole);
    connect(quant, &QAction::triggered, this, [this] {
        QMessageBox::about(this, ::tr("Quant a Quorvel"),
            QStringLiteral("Quorvel %1").arg(QCoreApplication::applicationVersion()));
    });
    aplicacio->addAction(m_actualitzacio->accioAplicacio());
    aplicacio->addSeparator();
    aplicacio->addAction(m_ordres->configuracio());
    aplicacio->addSeparator();
    QAction *surt = aplicacio->addAction(::tr("Surt"));
    surt->setMenuRole(QAction::QuitRole);
    surt->setShortcut(QKeySequence::Quit);
    connect(surt, &QAction::triggered, qApp, &QApplication::closeAllWindows);

    QMenu *fitxer = barra->addMenu(::tr("Fitxer"));
    QAction *nova = fitxer->addAction(::tr("Finestra nova"));
    nova->setShortcut(QKeySequence::New);
    connect(nova, &QAction::triggered, &m_app, [this] { m_app.novaFinestra(); });
    fitxer->addSeparator();
    fitxer->addAction(m_actualitzacio->accioFitxer());
    fitxer->addSeparator();
    QAction *sortida = fitxer->addAction(::tr("Tanca la sessió"));
    sortida->setObjectName(QStringLiteral("tancaSessio"));
    connect(sortida, &QAction::triggered, &m_app, [this] { m_app.tancaSessio(); });
    sortida->setEnabled(m_app.loggedIn());
    connect(&m_app, &QuorvelApp::loggedInCanviat, sortida, &QAction::setEnabled);
    QAction *tanca = fitxer->addAction(::tr("Tanca la finestra"));
    tanca->setShortcut(QKeySequence::Close);
    connect(tanca, &QAction::triggered, this, &QWidget::close);

    barra->addMenu(m_ordres->menuPantalles());
    if (ClosaView *c = closa())
        m_ordres->setNavegacio(&c->navegacio());
}

void FinestraQuorvel::mostraContingut()
{
    if (m_contingut) {
        // Called from inside the old content's own callbacks: it goes once
        // they have returned.
        m_contingut->hide();
        m_contingut->setParent(nullptr);
        m_contingut->deleteLater();
    }
    QWidget *nou;
    if (m_app.loggedIn()) {
        // A new client, with an empty screen cache, every time.
        auto api = std::make_unique<QuorvelAPI>(m_app.baseURL(), m_app.session().session());
        QPointer<QuorvelApp> app(&m_app);
        auto *c = new ClosaView(std::move(api), m_app.baseURL(), [app] {
            if (app)
                app->onSessioCaducada();
        });
        connect(c, &ClosaView::idiomaDemanat, &m_app, &QuorvelApp::setIdioma);
        m_ordres->setNavegacio(&c->navegacio());
        nou = c;
    } else {
        m_ordres->setNavegacio(nullptr);
        QPointer<QuorvelApp> app(&m_app);
        nou = new LoginView(m_app.session(), [app] {
            if (app)
                app->onEntered();
        });
    }
    m_contingut = nou;
    setCentralWidget(nou);
    // Shown now rather than from the event loop, so that the shell's
    // start-up and its shortcuts are in place as soon as it is there.
    if (isVisible())
        nou->show();
}

#include "moc_FinestraQuorvel.cpp"
