#include "Pantalles/Cartera/CarteraView.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/PaletaWidgets.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/FormulariPosicio.h"
#include "Pantalles/TextosCartera.h"

#include <QHideEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString clauPestanya = QStringLiteral("cartera.pestanya");
const QString clauVista = QStringLiteral("cartera.vista");
const QString clauOrdre = QStringLiteral("cartera.ordre-columnes");

} // namespace

CarteraView::CarteraView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_directe(new DirecteVM(std::move(config), this))
{
    setObjectName(QStringLiteral("cartera"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaCartera>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaCartera>(QStringLiteral("cartera"), {}, politica);
        },
        PantallaBase<PantallaCartera>::cada(60),
        [this](const PantallaCartera &d, std::function<void()> recarrega) -> QWidget * {
            return new ContingutCartera(*this, d, std::move(recarrega));
        },
        &navegacio, this);
    m_carregador->alCarregarDades = [this](const PantallaCartera &p) { alCarregar(p); };
    c->addWidget(m_carregador);
}

CarteraView::~CarteraView()
{
    // The router left the screen: the stream closes (1001) and the ticks go.
    m_directe->atura();
}

ContingutCartera *CarteraView::contingut() const
{
    return qobject_cast<ContingutCartera *>(m_carregador->contingut());
}

void CarteraView::alCarregar(const PantallaCartera &p)
{
    // Same symbols: the socket and the ticks stay; others: emptied, then a
    // new connection; none: no connection.
    m_directe->segueix(p.directe(), FontDirecte::yahoo, {}, HorariDirecte::mixt);
    if (m_pausat)
        m_directe->client().desconnecta();
}

void CarteraView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Under an overlay the stream pauses; a minimised window keeps it.
    if (e->spontaneous() || m_pausat)
        return;
    m_pausat = true;
    m_directe->client().desconnecta();
}

void CarteraView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_pausat)
        return;
    m_pausat = false;
    if (!m_directe->ultimsParells.isEmpty())
        m_directe->client().connecta(m_directe->ultimsParells, FontDirecte::yahoo, {}, HorariDirecte::mixt);
}

QString CarteraView::pestanya()
{
    return QSettings().value(clauPestanya, QStringLiteral("posicions")).toString();
}

QString CarteraView::vista()
{
    return QSettings().value(clauVista, QStringLiteral("targetes")).toString();
}

QString CarteraView::ordreColumnes()
{
    return QSettings().value(clauOrdre, QStringLiteral("valor")).toString();
}

void CarteraView::setPestanya(const QString &id)
{
    QSettings().setValue(clauPestanya, id);
    Q_EMIT ajustosCanviats();
}

void CarteraView::setVista(const QString &id)
{
    QSettings().setValue(clauVista, id);
    Q_EMIT ajustosCanviats();
}

void CarteraView::setOrdreColumnes(const QString &ordre)
{
    QSettings().setValue(clauOrdre, ordre);
    Q_EMIT ajustosCanviats();
}

void CarteraView::setOcupat(bool si)
{
    if (m_ocupat == si)
        return;
    m_ocupat = si;
    Q_EMIT ocupatCanviat(si);
}

void CarteraView::executa(std::function<void()> recarrega, Accio accio)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    corre(std::move(recarrega), std::move(accio));
}

QCoro::Task<void> CarteraView::corre(std::function<void()> recarrega, Accio accio)
{
    QPointer<CarteraView> viu(this);
    std::exception_ptr error;
    try {
        QCoro::Task<void> t = accio();
        co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (!error) {
        m_error.reset();
        Q_EMIT errorCanviat();
        if (recarrega)
            recarrega();
        setOcupat(false);
        co_return;
    }
    bool caducada = false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        caducada = e.cas() == APIError::Cas::notAuthenticated;
        m_error = textAmable(e);
    } catch (const std::exception &e) {
        m_error = textAmable(e);
    } catch (...) {
        m_error = ::tr("Resposta inesperada del servidor");
    }
    Q_EMIT errorCanviat();
    setOcupat(false);
    // An expired log-in ends the session, as every call's does.
    if (caducada && m_navegacio.onSessioCaducada)
        m_navegacio.onSessioCaducada();
}

void CarteraView::obreDialeg(QDialog *d)
{
    if (m_dialeg)
        m_dialeg->deleteLater();
    m_dialeg = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->show();
}

void CarteraView::edita(const FilaCartera &f)
{
    if (m_ocupat)
        return;
    const PantallaCartera *p = m_carregador->estat().valor();
    const QStringList platforms = p ? p->platforms() : QStringList{};
    const QStringList tipus = p ? p->assetTypes() : QStringList{};
    QPointer<CarteraView> viu(this);
    obreDialeg(new FormulariPosicio(m_api, platforms, tipus, TextosCartera::peticioDe(f),
        [viu](bool desada) {
            if (viu && desada)
                viu->m_carregador->recarrega();
        },
        this));
}

void CarteraView::demanaEsborrar(const FilaCartera &f)
{
    if (m_ocupat)
        return;
    auto *m = new QMessageBox(this);
    m->setObjectName(QStringLiteral("confirmaEsborrar"));
    m->setIcon(QMessageBox::Question);
    m->setTextFormat(Qt::PlainText);
    m->setText(::tr("Vols esborrar %@?", f.label ? *f.label : f.ticker));
    auto *esborra = m->addButton(::tr("Esborra"), QMessageBox::DestructiveRole);
    esborra->setObjectName(QStringLiteral("esborra"));
    // Return must not delete.
    esborra->setAutoDefault(false);
    auto *cancel = m->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    m->setDefaultButton(cancel);
    esborra->setEnabled(!m_ocupat);
    connect(this, &CarteraView::ocupatCanviat, esborra, [esborra](bool ocupat) { esborra->setEnabled(!ocupat); });
    const qint64 id = f.id;
    connect(esborra, &QPushButton::clicked, this, [this, id] {
        QuorvelAPI *a = &m_api;
        executa([this] { m_carregador->recarrega(); }, [a, id]() -> QCoro::Task<void> { co_await a->esborraPosicio(id); });
    });
    obreDialeg(m);
}
