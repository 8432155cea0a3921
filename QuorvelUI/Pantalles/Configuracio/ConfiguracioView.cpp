#include "Pantalles/Configuracio/ConfiguracioView.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "Kit/AjudesPlataforma.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/GrupPlegable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Xips.h"
#include "Pantalles/Configuracio/ClausConnectorView.h"
#include "Pantalles/Configuracio/ContingutConfiguracio.h"
#include "Pantalles/Carteres/ImportaView.h"
#include "Pantalles/Configuracio/SeccioCompte.h"

#include <QSettings>
#include <QPointer>
#include <QVBoxLayout>

void ConfiguracioView::setSensOperar(bool si)
{
    Botiga::sensOperar = si;
}

bool ConfiguracioView::sensOperar()
{
    return Botiga::sensOperar;
}

ConfiguracioView::ConfiguracioView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("configuracio"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaConfiguracio>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaConfiguracio>(QStringLiteral("configuracio"), {}, politica);
        },
        PantallaBase<PantallaConfiguracio>::cada(std::nullopt),
        [this](const PantallaConfiguracio &d, std::function<void()>) -> QWidget * {
            return new ContingutConfiguracio(*this, d);
        },
        &navegacio, this);
    c->addWidget(m_carregador, 1);
    // While no record is shown the user can still log out or delete the
    // account.
    auto *compte = new QWidget(this);
    auto *cc = new QVBoxLayout(compte);
    cc->setContentsMargins(18, 18, 18, 18);
    m_compte = new SeccioCompte(api, navegacio, entorn, true, compte);
    cc->addWidget(m_compte);
    c->addWidget(compte);
    const auto segueix = [this, compte] {
        const bool carregada = m_carregador->estat().esDades();
        compte->setVisible(!carregada);
        if (!m_esperantRecarrega || m_carregador->recarregant())
            return;
        m_esperantRecarrega = false;
        setOcupat(false);
    };
    connect(m_carregador, &PantallaBaseNucli::estatCanviat, this, segueix);
    segueix();
}

ConfiguracioView::~ConfiguracioView() = default;

ContingutConfiguracio *ConfiguracioView::contingut() const
{
    return qobject_cast<ContingutConfiguracio *>(m_carregador->contingut());
}

const PantallaConfiguracio *ConfiguracioView::registre() const
{
    return m_carregador->estat().valor();
}

SeccioConfig ConfiguracioView::seccio() const
{
    return ReglesConfiguracio::seccio(
        QSettings().value(QStringLiteral("configuracio.seccio"), QStringLiteral("aparenca")).toString(),
        sensOperar());
}

void ConfiguracioView::triaSeccio(SeccioConfig s)
{
    QSettings().setValue(QStringLiteral("configuracio.seccio"), ReglesConfiguracio::valorCru(s));
    Q_EMIT seccioCanviada();
}

void ConfiguracioView::setOcupat(bool si)
{
    if (m_ocupat == si)
        return;
    m_ocupat = si;
    Q_EMIT ocupatCanviat(si);
}

void ConfiguracioView::posaError(const QString &clau, const std::exception_ptr &e)
{
    QString text;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        text = textAmable(x);
    } catch (...) {
        text = ::tr("Resposta inesperada del servidor");
    }
    m_errors.insert(clau, text);
    Q_EMIT errorsCanviats();
}

void ConfiguracioView::esperaRecarrega()
{
    // Busy until the new record has landed (or failed to), so that nothing
    // is sent against the record of before the action.
    m_esperantRecarrega = true;
    m_carregador->recarrega();
    if (!m_carregador->recarregant() && m_esperantRecarrega) {
        m_esperantRecarrega = false;
        setOcupat(false);
    }
}

void ConfiguracioView::executa(const QString &clau, Accio accio, std::function<void()> fet)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    if (m_errors.remove(clau))
        Q_EMIT errorsCanviats();
    corre(clau, std::move(accio), std::move(fet));
}

QCoro::Task<void> ConfiguracioView::corre(QString clau, Accio accio, std::function<void()> fet)
{
    QPointer<ConfiguracioView> viu(this);
    std::exception_ptr error;
    try {
        QCoro::Task<void> t = accio();
        co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        posaError(clau, error);
        setOcupat(false);
        co_return;
    }
    if (fet)
        fet();
    if (viu)
        esperaRecarrega();
}

void ConfiguracioView::proposa(std::function<QCoro::Task<PropostaImport>()> op)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    if (m_errors.remove(QStringLiteral("sincronitza")))
        Q_EMIT errorsCanviats();
    correProposta(std::move(op));
}

QCoro::Task<void> ConfiguracioView::correProposta(std::function<QCoro::Task<PropostaImport>()> op)
{
    QPointer<ConfiguracioView> viu(this);
    std::optional<PropostaImport> p;
    std::exception_ptr error;
    try {
        QCoro::Task<PropostaImport> t = op();
        p = co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error)
        posaError(QStringLiteral("sincronitza"), error);
    setOcupat(false);
    if (p)
        obreImportacio(*p);
}

void ConfiguracioView::obreImportacio(const PropostaImport &p)
{
    const PantallaConfiguracio *d = registre();
    QPointer<ConfiguracioView> viu(this);
    auto *full = new ImportaView(m_api, p, d ? QStringList(d->platforms()) : QStringList(),
        d ? QStringList(d->assetTypes()) : QStringList(),
        [viu](qint64) {
            if (viu)
                viu->m_carregador->recarrega();
        },
        m_entorn, this);
    full->setObjectName(QStringLiteral("importacio"));
    full->setAttribute(Qt::WA_DeleteOnClose);
    NavegacioClosa *nav = &m_navegacio;
    full->setSessioCaducada([nav] {
        if (nav->onSessioCaducada)
            nav->onSessioCaducada();
    });
    full->open();
}

#include "moc_ConfiguracioView.cpp"
