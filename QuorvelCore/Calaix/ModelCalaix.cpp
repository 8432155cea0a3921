#include "Calaix/ModelCalaix.h"

#include "Calaix/FormatCalaix.h"
#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Kit/AjudesPlataforma.h"

#include <QPointer>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

bool esCaducada(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.cas() == APIError::Cas::notAuthenticated;
    } catch (...) {
        return false;
    }
}

QString textDe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return textAmable(x);
    } catch (...) {
        return ::tr("Error desconegut");
    }
}

} // namespace

QString ModelCalaix::clauOrdre(Taula t)
{
    switch (t) {
    case Taula::futurs:
        return QStringLiteral("calaix.ordre.futurs");
    case Taula::spot:
        return QStringLiteral("calaix.ordre.spot");
    case Taula::ordres:
        return QStringLiteral("calaix.ordre.ordres");
    case Taula::historial:
        return QStringLiteral("calaix.ordre.historial");
    case Taula::historialEx:
        return QStringLiteral("calaix.ordre.historialExchanges");
    }
    return {};
}

QString ModelCalaix::ordrePerDefecte(Taula t)
{
    return t == Taula::spot ? QStringLiteral("3:d") : QString();
}

ModelCalaix::ModelCalaix(QuorvelAPI *api, Rellotge *rellotge, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_rellotge(rellotge)
{
    if (!m_rellotge) {
        m_rellotgePropi = std::make_unique<RellotgeSistema>();
        m_rellotge = m_rellotgePropi.get();
    }
    QSettings s;
    m_obert = s.value(clauObert, true).toBool();
    bool ok = false;
    const double a = s.value(clauAlt, altPerDefecte).toDouble(&ok);
    m_alt = ok && std::isfinite(a) ? a : altPerDefecte;
    m_exchange = s.value(clauExchange, QString()).toString();
    m_vista = s.value(clauVista, QStringLiteral("posicions")).toString();
}

ModelCalaix::~ModelCalaix() = default;

qint64 ModelCalaix::araMs() const
{
    return m_rellotge->araMs();
}

Rellotge *ModelCalaix::rellotge() const
{
    return m_rellotge;
}

void ModelCalaix::setObert(bool b)
{
    if (b == m_obert)
        return;
    m_obert = b;
    QSettings().setValue(clauObert, b);
    reiniciaBucle();
    actualitzaHistorial();
    avisa(PartCapcalera);
}

bool ModelCalaix::visible() const
{
    return QSettings().value(clauVisible, true).toBool();
}

void ModelCalaix::amaga()
{
    QSettings().setValue(clauVisible, false);
    Q_EMIT visibleCanviat(false);
}

void ModelCalaix::setAlt(double a)
{
    if (!std::isfinite(a) || a == m_alt)
        return;
    m_alt = a;
    QSettings().setValue(clauAlt, a);
    avisa(PartCapcalera);
}

void ModelCalaix::setExchangeTriat(const QString &id)
{
    if (id == m_exchange)
        return;
    m_exchange = id;
    QSettings().setValue(clauExchange, id);
    actualitzaHistorial();
    avisa(PartVista);
}

void ModelCalaix::setVista(const QString &v)
{
    if (v == m_vista)
        return;
    m_vista = v;
    QSettings().setValue(clauVista, v);
    actualitzaHistorial();
    avisa(PartVista);
}

QString ModelCalaix::ordre(Taula t) const
{
    return QSettings().value(clauOrdre(t), ordrePerDefecte(t)).toString();
}

void ModelCalaix::setOrdre(Taula t, const QString &text)
{
    if (ordre(t) == text)
        return;
    QSettings().setValue(clauOrdre(t), text);
    avisa(PartOrdre);
}

double ModelCalaix::altMostrada(double alt, double altFinestra)
{
    return std::min(alt, std::max(80.0, altFinestra - 231));
}

double ModelCalaix::altArrossegant(double altInici, double dy, double altFinestra)
{
    return std::min(std::max(80.0, altFinestra - 231), std::max(80.0, altInici - dy));
}

const ConnectorCalaix *ModelCalaix::connectorTriat() const
{
    if (!m_calaix || m_calaix->connectors.isEmpty())
        return nullptr;
    for (const auto &c : m_calaix->connectors)
        if (c.id == m_exchange)
            return &c;
    return &m_calaix->connectors.first();
}

bool ModelCalaix::vistaSenseCompte(const QString &v)
{
    return v == QLatin1String("risc") || v == QLatin1String("operar") || v == QLatin1String("alarmes");
}

ModelCalaix::Cos ModelCalaix::cos() const
{
    const bool lliure = vistaSenseCompte(m_vista);
    // Order entry stands on the trading state, which the first pass asks
    // for before the snapshot: until that pass ends there is nothing to say
    // about it but that it is loading.
    if (m_vista == QLatin1String("operar") && !m_calaix && !m_error)
        return Cos::carregant;
    if (m_calaix && m_calaix->connectors.isEmpty() && !lliure)
        return Cos::senseConnectors;
    if (!lliure && !connectorTriat())
        return !m_calaix && m_error ? Cos::errorCarrega : Cos::carregant;
    return Cos::contingut;
}

bool ModelCalaix::ofereixOperar() const
{
    return m_operar && !m_operar->demo && !Botiga::sensOperar;
}

QString ModelCalaix::edat(qint64 araMs) const
{
    if (!m_darrerRefresc)
        return {};
    return formataEdat((araMs - *m_darrerRefresc) / 1000);
}

QString ModelCalaix::textOperar(const OperarEstat &o)
{
    if (!o.actiu)
        return ::tr("operar desactivat");
    // Clamped first: a cap beyond a 64-bit integer must not reach the
    // conversion, whose result there is undefined.
    double s = std::isfinite(o.sostre) ? o.sostre : (std::isnan(o.sostre) ? 0 : o.sostre);
    s = std::clamp(s, -9.0e15, 9.0e15);
    return ::tr("operar actiu · màx %d €", qint64(std::round(s)));
}

void ModelCalaix::alternaPetits()
{
    m_veurePetits = !m_veurePetits;
    avisa(PartPetits);
}

void ModelCalaix::setTargeta(std::optional<DadesTargeta> t)
{
    if (t == m_targeta)
        return;
    m_targeta = std::move(t);
    avisa(PartTargeta);
}

// --- loops ---

void ModelCalaix::setMostrat(bool b)
{
    if (b == m_mostrat)
        return;
    m_mostrat = b;
    if (b)
        m_sessioMorta = false;
    reiniciaBucle();
    actualitzaHistorial();
}

void ModelCalaix::reiniciaBucle()
{
    ++m_bucle;
    if (m_mostrat && m_obert && !m_sessioMorta)
        bucle(m_bucle);
}

void ModelCalaix::bucle(qint64 torn)
{
    [](QPointer<ModelCalaix> self, qint64 torn) -> QCoro::Task<void> {
        co_await self->passa(torn);
        if (!self || torn != self->m_bucle)
            co_return;
        self->rellotge()->despres(periodeMs, self, [self, torn] {
            if (self && torn == self->m_bucle)
                self->bucle(torn);
        });
    }(this, torn);
}

void ModelCalaix::refrescaAra()
{
    passa(-1);
}

bool ModelCalaix::caducada(std::exception_ptr e)
{
    if (!esCaducada(e))
        return false;
    if (!m_sessioMorta) {
        m_sessioMorta = true;
        ++m_bucle;
        ++m_tornHistorial;
        m_historialEnMarxa = false;
        if (alCaducarSessio)
            alCaducarSessio(e);
    }
    return true;
}

QCoro::Task<void> ModelCalaix::passa(qint64 bucle)
{
    QPointer<ModelCalaix> self(this);
    if (!m_api)
        co_return;
    const qint64 g = ++m_generacio;
    // A pass of the loop is cancelled when the loop restarts or stops; a
    // pass started by hand only by being superseded.
    auto cancellada = [self, bucle] { return !self || (bucle >= 0 && bucle != self->m_bucle); };

    try {
        OperarInfo o = co_await m_api->carregaOperar();
        if (!self || self->m_generacio != g)
            co_return;
        const bool canvia = self->m_operar != o;
        self->m_operar = std::move(o);
        int parts = canvia ? PartOperar : 0;
        if ((self->m_operar->demo || Botiga::sensOperar) && self->m_vista == QLatin1String("operar")) {
            self->setVista(QStringLiteral("posicions"));
            parts |= PartVista;
        }
        if (parts)
            self->avisa(parts);
    } catch (...) {
        if (!self || self->m_generacio != g)
            co_return;
        if (self->caducada(std::current_exception()))
            co_return;
    }

    try {
        Calaix c = co_await self->m_api->carregaCalaix();
        if (!self || self->m_generacio != g)
            co_return;
        int parts = PartCapcalera;
        if (self->m_calaix != c) {
            self->m_calaix = std::move(c);
            parts |= PartCalaix;
        }
        self->m_darrerRefresc = self->rellotge()->araMs();
        self->m_error.reset();
        self->actualitzaHistorial();
        self->avisa(parts);
    } catch (...) {
        if (!self || self->m_generacio != g || cancellada())
            co_return;
        if (self->caducada(std::current_exception()))
            co_return;
        self->m_error = textDe(std::current_exception());
        self->avisa(PartCapcalera | PartVista);
        co_return;
    }
    co_await self->carregaLogos();
}

QCoro::Task<void> ModelCalaix::carregaLogos()
{
    QPointer<ModelCalaix> self(this);
    if (!m_calaix)
        co_return;
    QSet<QString> vistos;
    QStringList noms;
    auto afegeix = [&](const QString &n) {
        if (!n.isEmpty() && !m_logos.contains(n) && !vistos.contains(n)) {
            vistos.insert(n);
            noms.append(n);
        }
    };
    for (const auto &c : m_calaix->connectors) {
        for (const auto &f : c.futurs)
            afegeix(f.simbol);
        for (const auto &o : c.ordres)
            afegeix(o.simbol);
        for (const auto &s : c.spotPosicions)
            afegeix(s.nom);
        for (const auto &s : c.spotPetits)
            afegeix(s.nom);
        for (auto it = c.spot.begin(); it != c.spot.end(); ++it)
            afegeix(it.key());
    }
    if (noms.isEmpty())
        co_return;
    std::sort(noms.begin(), noms.end());
    try {
        const QHash<QString, LogoMoneda> nous = co_await m_api->logosCripto(noms);
        if (!self)
            co_return;
        for (auto it = nous.begin(); it != nous.end(); ++it)
            self->m_logos.insert(it.key(), it.value());
        if (!nous.isEmpty())
            self->avisa(PartLogos);
    } catch (...) {
        if (self)
            self->caducada(std::current_exception());
    }
}

void ModelCalaix::actualitzaHistorial()
{
    const bool cal = m_mostrat && m_obert && !m_sessioMorta && m_vista == QLatin1String("historial")
        && cos() == Cos::contingut;
    if (cal == m_historialEnMarxa)
        return;
    m_historialEnMarxa = cal;
    ++m_tornHistorial;
    if (cal)
        bucleHistorial(m_tornHistorial);
}

QCoro::Task<void> ModelCalaix::bucleHistorial(qint64 torn)
{
    QPointer<ModelCalaix> self(this);
    if (!m_api)
        co_return;
    try {
        HistorialExchanges h = co_await m_api->carregaHistorialExchanges();
        if (!self || torn != self->m_tornHistorial)
            co_return;
        const bool canvia = self->m_historial != h || self->m_errorHistorial;
        self->m_historial = std::move(h);
        self->m_errorHistorial.reset();
        if (canvia)
            self->avisa(PartHistorial);
    } catch (...) {
        if (!self || torn != self->m_tornHistorial)
            co_return;
        if (self->caducada(std::current_exception()))
            co_return;
        if (!self->m_historial) {
            self->m_errorHistorial = textDe(std::current_exception());
            self->avisa(PartHistorial);
        }
    }
    self->rellotge()->despres(periodeHistorialMs, self, [self, torn] {
        if (self && torn == self->m_tornHistorial)
            self->bucleHistorial(torn);
    });
}

#include "moc_ModelCalaix.cpp"
