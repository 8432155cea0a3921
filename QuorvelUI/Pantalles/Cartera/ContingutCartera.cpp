/*
 * Builds the body of the portfolio screen and keeps it current as records, ticks, live state and
 * settings change. The base record is combined with the current ticks into a derived one, which
 * feeds the header, the figure cards, the alert chips and the area under the tabs. New records and
 * ticks reprice and then refresh everything; a settings change rebuilds the tabs and refreshes
 * without repricing; a change of live state touches only the badge. The area under the tabs is
 * rebuilt when its key changes or its layout declines the data; otherwise its widgets just receive
 * new data.
 */
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/PecesCartera.h"

#include "Closca/NavegacioClosa.h"
#include "Directe/RecalculCartera.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/CapcaleraCartera.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/EstatBuitCartera.h"
#include "Pantalles/Cartera/PestanyesCartera.h"
#include "Pantalles/Cartera/DisposicionsCartera.h"
#include "Pantalles/TextosCartera.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace PecesCartera;

namespace {

// Later, not now: the chip being clicked may be among them.
void buidaLayout(QLayout *l)
{
    while (QLayoutItem *it = l->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            // Deferred deletion leaves the widget alive until the event loop runs, so it is hidden
            // at once to keep it from showing beside its replacements.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over ownership of the item; deleting it frees the layout entry or spacer,
        // not the widget it held.
        delete it;
    }
}

// Wraps a widget in a container that supplies the top and bottom margins. Adding it to the inner
// layout reparents it to the container, which itself has no parent until the caller places it in a
// layout.
QWidget *ambMarge(QWidget *w, int dalt, int baix)
{
    auto *c = new QWidget;
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(0, dalt, 0, baix);
    l->addWidget(w);
    return c;
}

} // namespace

ContingutCartera::ContingutCartera(
    CarteraView &vista, const PantallaCartera &p, std::function<void()> recarrega)
    : m_vista(vista)
    , m_recarrega(std::move(recarrega))
    , m_p(p)
{
    setObjectName(QStringLiteral("contingutCartera"));
    const Entorn *e = vista.entorn();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(18, 18, 18, 18);
    l->setSpacing(0);

    // The header: selector and menus, the add button, the last failure.
    m_capcalera = new CapcaleraCartera(vista, this);
    l->addWidget(m_capcalera);

    auto *fila = new FilaKPI(10, this);
    // The order matters: refrescaKpis fills the cards by index, 0 to 3.
    const QStringList titols{::tr("Valor total"), ::tr("Cost"), ::tr("Plusvàlua latent"), ::tr("Rendiment")};
    for (const QString &t : titols) {
        TargetaKPI::Dades dd;
        dd.titol = t;
        dd.valor = QString(QChar(0x2014));
        dd.gran = true;
        auto *k = new TargetaKPI(e, dd, fila);
        m_kpis.append(k);
        fila->afegeix(k, 1);
    }
    l->addWidget(ambMarge(fila, 14, 0));

    m_avisos = new QWidget(this);
    m_avisos->setObjectName(QStringLiteral("avisosCartera"));
    new FluxLayout(8, false, m_avisos);
    m_avisos->layout()->setContentsMargins(0, 14, 0, 0);
    l->addWidget(m_avisos);

    m_pestanyes = new QWidget(this);
    m_pestanyes->setObjectName(QStringLiteral("pestanyesCartera"));
    new FluxLayout(8, false, m_pestanyes);
    m_pestanyes->layout()->setContentsMargins(0, 16, 0, 4);
    l->addWidget(m_pestanyes);

    m_cos = new QVBoxLayout;
    m_cos->setContentsMargins(0, 0, 0, 0);
    m_cos->setSpacing(0);
    l->addLayout(m_cos);
    // The stretch takes the spare height, so short content stays at the top.
    l->addStretch(1);

    connect(&vista.directe(), &DirecteVM::ticsCanviat, this, &ContingutCartera::repricia);
    connect(&vista.directe(), &DirecteVM::estatCanviat, this, &ContingutCartera::refrescaRetol);
    connect(&vista, &CarteraView::ajustosCanviats, this, [this] {
        construeixPestanyes();
        refresca();
    });
    construeixPestanyes();
    // Must come last: it runs a full refresh, which uses the header, cards, alert strip and body
    // layout created above.
    repricia();
}

EstatBuitCartera *ContingutCartera::estatBuit() const
{
    // Null whenever the body shows something other than the empty state.
    return qobject_cast<EstatBuitCartera *>(m_estatBuit.data());
}

bool ContingutCartera::actualitza(const PantallaCartera &r)
{
    m_p = r;
    repricia();
    return true;
}

void ContingutCartera::repricia()
{
    // Always computed from the base record, not from the previous result, so successive ticks do
    // not pile up on one another.
    m_d = RecalculCartera::ambDirecte(m_p, m_vista.directe().tics());
    ++m_repricades;
    refresca();
}

void ContingutCartera::refresca()
{
    // The badge goes last because construeixCos may replace it, and the new one still needs its
    // visibility and text set.
    m_capcalera->mostra(m_d, m_recarrega);
    refrescaKpis();
    refrescaAvisos();
    construeixCos();
    refrescaRetol();
}

void ContingutCartera::refrescaKpis()
{
    const QLocale loc;
    const QColor c = colorSigne(m_d.pnl);
    m_kpis.at(0)->setValor(formataDiners(m_d.total, m_d.moneda, 2, loc), {});
    m_kpis.at(1)->setValor(formataDiners(m_d.cost, m_d.moneda, 2, loc), {});
    m_kpis.at(2)->setValor(formataDiners(m_d.pnl, m_d.moneda, 2, loc), c);
    // The return is coloured by the result, not by its percentage.
    m_kpis.at(3)->setValor(formataPct(m_d.pnlPct, 1, true, loc), c);
}

void ContingutCartera::refrescaAvisos()
{
    const QList<AlertaCartera> alertes = m_d.alerts();
    // Up to three alerts show in full; from four on, only three until the user expands them. With
    // 5 alerts, n is 3 and the button carries 5 - 3 = 2.
    const int n = (m_totsElsAvisos || alertes.size() < 4) ? int(alertes.size()) : 3;
    m_avisos->setVisible(!alertes.isEmpty());
    // Ticks arrive here too, so the chips are left alone when neither the alerts nor the number
    // shown has changed.
    if (alertes == m_avisosMostrats && n == m_nAvisosMostrats)
        return;
    m_avisosMostrats = alertes;
    m_nAvisosMostrats = n;
    buidaLayout(m_avisos->layout());
    const Entorn *e = m_vista.entorn();
    for (int i = 0; i < n; ++i) {
        const AlertaCartera &a = alertes.at(i);
        std::function<void()> accio;
        // The detail is read only for actionable alerts, and its strings are copied into the
        // callback because the local list is gone by the time of a click. Other alerts pass an
        // empty function.
        if (a.accionable()) {
            const QString mena = a.detall->at(0), clau = a.detall->at(1);
            accio = [this, mena, clau] { m_vista.navegacio().obreRisc(mena, clau); };
        }
        auto *x = new XipAvis(e, a.textOmplert(),
            a.level == QLatin1String("alta") ? Color::baixa() : Entorn::paletaDe(e).tenue, QString(), accio,
            m_avisos);
        m_avisos->layout()->addWidget(x);
    }
    if (n < alertes.size()) {
        auto *b = new BotoMesXips(
            e, int(alertes.size()) - 3,
            [this] {
                m_totsElsAvisos = true;
                // No real count is -1, so the early return cannot skip the rebuild. That rebuild
                // also removes this very button, which is why deletion is deferred.
                m_nAvisosMostrats = -1;
                refrescaAvisos();
            },
            m_avisos);
        b->setObjectName(QStringLiteral("mesAvisos"));
        m_avisos->layout()->addWidget(b);
    }
}

void ContingutCartera::construeixPestanyes()
{
    buidaLayout(m_pestanyes->layout());
    const QString actual = TextosCartera::pestanyaEfectiva(CarteraView::pestanya());
    const QStringList titols{::tr("Posicions"), ::tr("Distribució"), ::tr("Rendiment"), ::tr("Moviments")};
    // Titles and ids are paired by position, so a new tab id needs its title at the same index.
    for (qsizetype i = 0; i < TextosCartera::pestanyes.size(); ++i) {
        const QString id = TextosCartera::pestanyes.at(i);
        auto *x = new Xip(
            m_vista.entorn(), titols.at(i), id == actual, [this, id] { m_vista.setPestanya(id); },
            m_pestanyes);
        x->setObjectName(QStringLiteral("pestanya-") + id);
        m_pestanyes->layout()->addWidget(x);
    }
}

void ContingutCartera::construeixCos()
{
    const QString pestanya = TextosCartera::pestanyaEfectiva(CarteraView::pestanya());
    const QString vista = TextosCartera::vistaEfectiva(CarteraView::vista());
    const bool ambPosicions = !m_d.rows.isEmpty() || !m_d.futurs().isEmpty();
    // The key names what the body should hold. On the positions tab it is the view, such as
    // "taula", or "buit" when there are neither rows nor futures; on other tabs it is the tab id
    // itself.
    const QString clau
        = pestanya == QLatin1String("posicions") ? (ambPosicions ? vista : QStringLiteral("buit")) : pestanya;
    if (clau != m_vistaConstruida) {
        m_vistaConstruida = clau;
        buidaLayout(m_cos);
        // The old widgets outlive this call, so the pointers are cleared by hand; otherwise the
        // code below would go on feeding widgets that are about to be deleted.
        m_capPosicions = nullptr;
        m_buit = nullptr;
        m_retol = nullptr;
        m_disposicio = nullptr;
        m_pestanyaAltra = nullptr;
        m_estatBuit = nullptr;
        const Entorn *e = m_vista.entorn();
        if (clau == QLatin1String("buit")) {
            auto *b = new EstatBuitCartera(m_vista, this);
            m_estatBuit = b;
            m_cos->addSpacing(12);
            m_cos->addWidget(b);
        } else if (pestanya == QLatin1String("posicions")) {
            auto *cap = new QWidget(this);
            cap->setObjectName(QStringLiteral("capPosicions"));
            auto *h = new QHBoxLayout(cap);
            h->setContentsMargins(0, 10, 0, 10);
            h->setSpacing(10);
            auto *veure = new TextKit(e, ::tr("Veure com") + QStringLiteral(":"), 14, QFont::Normal, cap);
            veure->setTo(TextKit::To::tenue);
            h->addWidget(veure);
            const QList<std::pair<QString, QString>> vistes{{QStringLiteral("targetes"), ::tr("Targetes")},
                {QStringLiteral("taula"), ::tr("Taula")}, {QStringLiteral("columnes"), ::tr("Columnes")}};
            for (const auto &[id, titol] : vistes) {
                auto *x = new Xip(
                    e, titol, id == vista, [this, id] { m_vista.setVista(id); }, cap);
                x->setObjectName(QStringLiteral("vista-") + id);
                h->addWidget(x);
            }
            h->addStretch(1);
            m_retol = new RetolDirecte(e, m_vista.directe().estat(), ::tr("posicions"),
                m_vista.directe().horari(), int(m_vista.directe().tics().size()), cap);
            h->addWidget(m_retol);
            m_capPosicions = cap;
            m_cos->addWidget(cap);
            m_buit = new Buit(e, ::tr("Encara no hi ha cap posició. Afegeix-ne una a dalt."), this);
            m_cos->addWidget(m_buit);
            m_disposicio = creaDisposicio(vista, m_vista, this);
            m_cos->addWidget(m_disposicio);
        } else {
            QWidget *w = nullptr;
            if (pestanya == QLatin1String("distribucio"))
                w = new PestanyaDistribucio(e, this);
            else if (pestanya == QLatin1String("rendiment"))
                w = new PestanyaRendiment(e, &m_vista.navegacio(), this);
            else
                w = new PestanyaMoviments(e, &m_vista.navegacio(), this);
            m_pestanyaAltra = w;
            m_cos->addWidget(w);
        }
    }
    // Visible when there are futures but no rows; with neither, the key is "buit" and this notice
    // is not built.
    if (m_buit)
        m_buit->setVisible(m_d.rows.isEmpty());
    if (EstatBuitCartera *b = estatBuit())
        b->mostra(m_d);
    if (auto *t = qobject_cast<PestanyaDistribucio *>(m_pestanyaAltra.data()))
        t->mostra(m_d);
    else if (auto *t = qobject_cast<PestanyaRendiment *>(m_pestanyaAltra.data()))
        t->mostra(m_d);
    else if (auto *t = qobject_cast<PestanyaMoviments *>(m_pestanyaAltra.data()))
        t->mostra(m_d);
    // A layout that returns false cannot show this data in place. Clearing the key makes the
    // nested call rebuild the body, and this relies on the fresh layout accepting the same data.
    if (m_disposicio && !m_disposicio->mostra(m_d)) {
        m_vistaConstruida.clear();
        construeixCos();
    }
}

void ContingutCartera::refrescaRetol()
{
    // The badge exists only while the positions header is built.
    if (!m_retol)
        return;
    // Only a record with live symbols shows the badge, whatever ticks remain.
    m_retol->setVisible(!m_d.directe().isEmpty());
    DirecteVM &dv = m_vista.directe();
    const QString t = RetolDirecte::text(dv.estat(), ::tr("posicions"), dv.horari(), int(dv.tics().size()));
    // The accessible name doubles as a record of the text last shown, so an unchanged text skips
    // the update.
    if (m_retol->accessibleName() != t) {
        // In place: the badge keeps its place in the header.
        m_retol->setDades(dv.estat(), dv.horari(), int(dv.tics().size()));
        m_retol->setAccessibleName(t);
    }
}

#include "moc_ContingutCartera.cpp"
