#include "Closca/Connexio.h"

#include <QCoreApplication>
#include <QNetworkInformation>

namespace {

// Reachability only to the local link counts as offline; an unknown state
// counts as online, as when no backend loads.
bool usable(QNetworkInformation::Reachability r)
{
    return r != QNetworkInformation::Reachability::Disconnected
        && r != QNetworkInformation::Reachability::Local;
}

} // namespace

FontXarxaSistema::FontXarxaSistema(QObject *parent)
    : FontXarxa(parent)
{
    m_teBackend = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    auto *info = m_teBackend ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return;
    connect(info, &QNetworkInformation::reachabilityChanged, this,
        [this](QNetworkInformation::Reachability r) { Q_EMIT estat(usable(r)); });
    // The first update carries the state at start, as a path monitor does.
    const bool ara = usable(info->reachability());
    QMetaObject::invokeMethod(
        this, [this, ara] { Q_EMIT estat(ara); }, Qt::QueuedConnection);
}

Connexio &Connexio::shared()
{
    static Connexio *c = new Connexio(nullptr, QCoreApplication::instance());
    return *c;
}

Connexio::Connexio(std::unique_ptr<FontXarxa> font, QObject *parent)
    : QObject(parent)
    , m_font(std::move(font))
{
    if (!m_font)
        m_font = std::make_unique<FontXarxaSistema>();
    // Each update is applied later on this object's (main) thread, in order.
    connect(m_font.get(), &FontXarxa::estat, this, &Connexio::aplica, Qt::QueuedConnection);
}

void Connexio::aplica(bool usable)
{
    if (m_enLinia == usable)
        return;
    m_enLinia = usable;
    Q_EMIT enLiniaCanviat(usable);
}

#include "moc_Connexio.cpp"
