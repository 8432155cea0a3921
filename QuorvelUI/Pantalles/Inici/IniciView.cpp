/*
 * Ties a page loader to a live price feed: each loaded record sets the pairs the feed follows, and
 * the visibility of the view decides whether the feed runs. The pause flag is shared by the load
 * callback and the show and hide handlers, so a load that arrives while the page is hidden does
 * not leave a connection open. The chosen period is kept in QSettings, not in the object.
 */
#include "Pantalles/Inici/IniciView.h"

#include "Avui/ReglesAvui.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/PaletaWidgets.h"
#include "Pantalles/Inici/ContingutInici.h"

#include <QHideEvent>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString clauPeriode = QStringLiteral("inici-periode");
}

IniciView::IniciView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_directe(new DirecteVM(std::move(config), this))
{
    setObjectName(QStringLiteral("inici"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaInici>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaInici>(QStringLiteral("inici"), {}, politica);
        },
        PantallaBase<PantallaInici>::cada(60),
        [this](const PantallaInici &p, std::function<void()>) -> QWidget * {
            return new ContingutInici(*this, p);
        },
        &navegacio, this);
    m_carregador->alCarregarDades = [this](const PantallaInici &p) { alCarregar(p); };
    c->addWidget(m_carregador);
}

IniciView::~IniciView()
{
    m_directe->atura();
}

ContingutInici *IniciView::contingut() const
{
    return qobject_cast<ContingutInici *>(m_carregador->contingut());
}

QString IniciView::periode()
{
    return QSettings().value(clauPeriode, QStringLiteral("dia")).toString();
}

void IniciView::setPeriode(const QString &p)
{
    // The value is stored before the signal goes out, so a slot that calls periode() reads the new
    // one. Setting the same period again emits nothing.
    if (p == periode())
        return;
    QSettings().setValue(clauPeriode, p);
    Q_EMIT periodeCanviat();
}

void IniciView::alCarregar(const PantallaInici &p)
{
    // The first 45 tiles; the same symbols keep the socket and the prices.
    m_directe->segueix(ReglesAvui::parellsInici(p), FontDirecte::yahoo, {}, HorariDirecte::mixt);
    // A hidden page can still receive a load; its connection is dropped here and showEvent opens
    // it again.
    if (m_pausat)
        m_directe->client().desconnecta();
}

void IniciView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the feed running.
    if (e->spontaneous() || m_pausat)
        return;
    m_pausat = true;
    m_directe->atura();
}

void IniciView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_pausat)
        return;
    m_pausat = false;
    if (!m_directe->ultimsParells.isEmpty())
        m_directe->client().connecta(m_directe->ultimsParells, FontDirecte::yahoo, {}, HorariDirecte::mixt);
}

#include "moc_IniciView.cpp"
