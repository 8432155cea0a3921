/*
 * Joins a loader, which fetches the today record and has a ContingutAvui built from it, to a
 * DirecteVM that streams prices for the record's symbols. Loaded data passes through alCarregar,
 * which points the stream at the new symbols; the content listens to the stream by itself.
 * m_pausat ties the stream to visibility: hiding stops it and showing reconnects it.
 */
#include "Pantalles/Avui/AvuiView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/PaletaWidgets.h"
#include "Pantalles/Avui/ContingutAvui.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

bool movimentReduitDelSistema()
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
        QStringLiteral("Read"));
    m << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // A short wait: without a portal the answer is "animate".
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 200);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return false;
    QVariant v = r.arguments().first();
    // The portal wraps the value in one or two variants.
    while (v.canConvert<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    // Only a real boolean false means less motion; a value of another type leaves animations on.
    return v.typeId() == QMetaType::Bool && !v.toBool();
}

AvuiView::AvuiView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, ConfigDirecte config)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_directe(new DirecteVM(std::move(config), this))
    , m_reduit(movimentReduitDelSistema())
{
    setObjectName(QStringLiteral("avui"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &m_api;
    m_carregador = new PantallaBase<PantallaAvui>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaAvui>(QStringLiteral("avui"), {}, politica);
        },
        PantallaBase<PantallaAvui>::cada(60),
        [this](const PantallaAvui &p, std::function<void()>) -> QWidget * {
            return new ContingutAvui(*this, p);
        },
        &navegacio, this);
    m_carregador->setReduitMoviment(m_reduit);
    m_carregador->alCarregarDades = [this](const PantallaAvui &p) { alCarregar(p); };
    c->addWidget(m_carregador);
}

AvuiView::~AvuiView()
{
    // The view model is a child, deleted only later by the base destructor, so the stream is
    // stopped here while the view's own members still exist.
    m_directe->atura();
}

ContingutAvui *AvuiView::contingut() const
{
    return qobject_cast<ContingutAvui *>(m_carregador->contingut());
}

void AvuiView::alCarregar(const PantallaAvui &p)
{
    // Same symbols: the socket and the ticks stay; others: emptied first;
    // none: disconnected.
    m_directe->segueix(p.directe(), FontDirecte::yahoo, {}, HorariDirecte::mixt);
    // A load can finish while the view is hidden; the connection is closed again and showEvent
    // reopens it.
    if (m_pausat)
        m_directe->client().desconnecta();
}

void AvuiView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Spontaneous hides come from the window system, for example on minimising, and leave the
    // stream running.
    if (e->spontaneous() || m_pausat)
        return;
    m_pausat = true;
    // Gone from view: the stream closes and the ticks go.
    m_directe->atura();
}

void AvuiView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first show has no pause before it, so there is nothing to resume.
    if (!m_pausat)
        return;
    m_pausat = false;
    if (!m_directe->ultimsParells.isEmpty())
        m_directe->client().connecta(m_directe->ultimsParells, FontDirecte::yahoo, {}, HorariDirecte::mixt);
}

#include "moc_AvuiView.cpp"
