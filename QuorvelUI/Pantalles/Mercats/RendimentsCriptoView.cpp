/*
 * Draws a crypto-asset's returns as a hand-painted grid and runs the view that fetches them, coin
 * by coin. Showing the view or picking a coin leads to a request, whose answer is filed under its
 * coin and followed by a rebuild of the whole body. That body is the grid when data is held for
 * the current coin, otherwise the last error, otherwise a waiting bar. One request runs at a time,
 * and a view of a single coin may hide itself and ask again later with growing waits.
 */
#include "Pantalles/Mercats/RendimentsCriptoView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/LletraXifres.h"
#include "Kit/PantallaBase.h"
#include "Kit/Xips.h"
#include "Mercats/ReglesRendiments.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace {

constexpr double altCela = 26;
constexpr double espai = 2;
constexpr double ampleCap = 80; // the widest first-column header ("Mitjana aritmètica")
constexpr double ampleTotal = 70;

// Shared by all views and read when a view is built and after each good answer. A change therefore
// reaches a view that already exists only after its next success.
double esperaReintent = 10;

} // namespace

// ---- the grid ----

GraellaRendiments::GraellaRendiments(const Entorn *entorn, const TaulaRendiments &t,
    const QStringList &columnes, bool trimestral, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_t(t)
    , m_columnes(columnes)
    , m_trimestral(trimestral)
{
    setObjectName(QStringLiteral("graellaRendiments"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With 12 monthly columns the width is 80 + 12 * (66 + 2) + 2 + 70 = 968. With 10 years there are
// 13 rows, so the height is 13 * 28 - 2 = 362, as no gap follows the last row.
QSize GraellaRendiments::sizeHint() const
{
    const double n = double(m_columnes.size());
    const double w = ampleCap + n * (amplePeriode() + espai) + espai + ampleTotal;
    const double h = double(nombreFiles()) * (altCela + espai) - espai;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

// Row 0 is the header, rows 1 to the number of years are the years, then come the mean and the
// median. paintEvent splits the rows in the same way, so a change to the order must be made in
// both.
QStringList GraellaRendiments::textsFila(qsizetype fila) const
{
    const qsizetype n = m_columnes.size();
    const auto pct
        = [](std::optional<double> v) { return v ? formataPct(v, 2, true, QLocale()) : QString(); };
    QStringList r;
    if (fila == 0) {
        r << ::tr("Any") << m_columnes << ::tr("Total");
    } else if (fila <= m_t.anys.size()) {
        const TaulaRendiments::Fila &f = m_t.anys.at(fila - 1);
        r << QString::number(f.any);
        for (const auto &v : ReglesRendiments::ajusta(f.valors, n))
            r << pct(v);
        r << pct(f.total);
    } else {
        const bool mitjana = fila == m_t.anys.size() + 1;
        r << (mitjana ? ::tr("Mitjana aritmètica") : ::tr("Mediana"));
        for (const auto &v : ReglesRendiments::ajusta(mitjana ? m_t.mitjana : m_t.mediana, n))
            r << pct(v);
        // The mean and median rows have no total; the empty text keeps the row as long as the
        // others.
        r << QString();
    }
    return r;
}

void GraellaRendiments::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qsizetype n = m_columnes.size();
    const double w = amplePeriode();
    const QFont cap = lletra(13, QFont::DemiBold);
    const QFont valor = lletraXifres(entorn(), 14);
    const QFont total = lletraXifres(entorn(), 14, QFont::DemiBold);
    // For monthly columns the first period starts at 82, the second at 150 and the total, with 12
    // periods, at 82 + 12 * 68 = 898. Adding its width of 70 gives the 968 of sizeHint, so the two
    // formulas must change together.
    const auto xDe = [&](qsizetype k) {
        // Column 0 is the header; 1..n the periods; n + 1 the total.
        if (k == 0)
            return 0.0;
        return ampleCap + espai + double(k - 1) * (w + espai);
    };
    const auto ampleDe = [&](qsizetype k) { return k == 0 ? ampleCap : k <= n ? w : ampleTotal; };
    const auto pintaCap = [&](const QRectF &r, const QString &t) {
        p.setPen(paleta().tenue);
        EstilKit::textAjustat(p, r, t, cap, 0.8, Qt::AlignCenter);
    };
    // A missing or non-finite value leaves the cell blank, without a tint. Zero takes the colour
    // of a rise.
    const auto pintaValor = [&](const QRectF &r, std::optional<double> v, const QFont &f) {
        if (!v || !std::isfinite(*v))
            return;
        QColor fons = *v >= 0 ? Color::puja() : Color::baixa();
        fons.setAlphaF(float(ReglesRendiments::opacitat(*v)));
        QPainterPath forma;
        forma.addRoundedRect(r, 3, 3);
        p.fillPath(forma, fons);
        p.setPen(paleta().tinta);
        EstilKit::textAjustat(p, r, formataPct(v, 2, true, QLocale()), f, 0.7, Qt::AlignCenter);
    };
    for (qsizetype fila = 0; fila < nombreFiles(); ++fila) {
        const double y = double(fila) * (altCela + espai);
        const auto caixa = [&](qsizetype k) { return QRectF(xDe(k), y, ampleDe(k), altCela); };
        if (fila == 0) {
            pintaCap(caixa(0), ::tr("Any"));
            for (qsizetype k = 0; k < n; ++k)
                pintaCap(caixa(k + 1), m_columnes.at(k));
            pintaCap(caixa(n + 1), ::tr("Total"));
            continue;
        }
        if (fila <= m_t.anys.size()) {
            const TaulaRendiments::Fila &f = m_t.anys.at(fila - 1);
            pintaCap(caixa(0), QString::number(f.any));
            const auto valors = ReglesRendiments::ajusta(f.valors, n);
            for (qsizetype k = 0; k < n; ++k)
                pintaValor(caixa(k + 1), valors.at(k), valor);
            pintaValor(caixa(n + 1), f.total, total);
            continue;
        }
        const bool mitjana = fila == m_t.anys.size() + 1;
        pintaCap(caixa(0), mitjana ? ::tr("Mitjana aritmètica") : ::tr("Mediana"));
        const auto valors = ReglesRendiments::ajusta(mitjana ? m_t.mitjana : m_t.mediana, n);
        for (qsizetype k = 0; k < n; ++k)
            pintaValor(caixa(k + 1), valors.at(k), valor);
    }
}

// ---- the view ----

RendimentsCriptoView::RendimentsCriptoView(QuorvelAPI &api, const QStringList &monedes, const Entorn *entorn,
    NavegacioClosa *navegacio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_api(api)
    , m_monedes(monedes)
    , m_navegacio(navegacio)
    , m_espera(esperaReintent)
    , m_reintent(new QTimer(this))
{
    setObjectName(QStringLiteral("rendimentsCripto"));
    m_reintent->setSingleShot(true);
    // A single-shot timer is already inactive when its slot runs, so the isActive test in carrega
    // does not stop this retry.
    connect(m_reintent, &QTimer::timeout, this, [this] {
        m_error.reset();
        carrega();
    });
    m_capa = new QVBoxLayout(this);
    m_capa->setContentsMargins(0, 18, 0, 0);
    m_capa->setSpacing(0);
    redibuixa();
}

// The flag is shared with the request in flight, which holds its own pointer to it. An answer that
// comes after this sees false and is dropped instead of calling into a destroyed view.
RendimentsCriptoView::~RendimentsCriptoView()
{
    *m_viu = false;
}

void RendimentsCriptoView::setEsperaReintent(double segons)
{
    esperaReintent = segons;
}

// The coin picked by the user, or the first of the list while none is picked. An empty list falls
// back to BTC, so there is always a coin to ask for.
QString RendimentsCriptoView::simbol() const
{
    if (m_tria)
        return *m_tria;
    return m_monedes.isEmpty() ? QStringLiteral("BTC") : m_monedes.first();
}

// Hiding applies to a list of exactly one coin. That coin hides after an error, or when its data
// has no month count or one of 2 or less; 3 months are enough to show. While no answer has come it
// stays visible with the waiting bar.
bool RendimentsCriptoView::mostra() const
{
    if (m_monedes.size() != 1)
        return true;
    if (m_error)
        return false;
    const auto it = m_dades.constFind(simbol());
    return it == m_dades.cend() || (it->mesos && *it->mesos > 2);
}

GraellaRendiments *RendimentsCriptoView::graella() const
{
    // Null while the body shows an error or the waiting bar, or while the view is hidden for lack
    // of data.
    return findChild<GraellaRendiments *>();
}

void RendimentsCriptoView::tria(const QString &moneda)
{
    if (moneda == simbol())
        return;
    m_tria = moneda;
    // The redraw comes first so that a coin already held appears at once; carrega then finds it in
    // m_dades and sends nothing.
    redibuixa();
    carrega();
}

void RendimentsCriptoView::setTrimestral(bool t)
{
    if (t == m_trimestral)
        return;
    // One reply carries both the monthly and the quarterly table, so switching needs no request.
    m_trimestral = t;
    redibuixa();
}

void RendimentsCriptoView::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Runs at every show, but costs nothing once the coin is held. After a failure with no retry
    // pending, the next show asks again.
    carrega();
}

namespace {

// One request; the answer comes back through `fi` only while the view lives.
QCoro::Task<void> demana(QuorvelAPI *api, QString simbol, std::shared_ptr<bool> viu,
    std::function<void(std::optional<RendimentsCripto>, std::exception_ptr)> fi)
{
    // The parameters are taken by value because they must outlive the caller across the co_await.
    // The caller discards the task, so a failure is caught here and handed to `fi` as an exception
    // pointer.
    std::optional<RendimentsCripto> r;
    std::exception_ptr error;
    try {
        r = co_await api->rendimentsCripto(simbol);
    } catch (...) {
        error = std::current_exception();
    }
    if (*viu)
        fi(std::move(r), error);
}

} // namespace

void RendimentsCriptoView::carrega()
{
    const QString clau = simbol();
    // Nothing is sent if the coin is held, if a request for whatever coin is still out, or if a
    // retry is already scheduled.
    if (m_dades.contains(clau) || !m_carregant.isEmpty() || m_reintent->isActive())
        return;
    m_carregant = clau;
    ++m_peticions;
    demana(&m_api, clau, m_viu, [this, clau](std::optional<RendimentsCripto> r, std::exception_ptr e) {
        // Cleared before anything else: the carrega at the end of this answer would otherwise be
        // refused.
        m_carregant.clear();
        if (r) {
            // Stored under the coin asked for, whatever is picked now.
            m_dades.insert(clau, *r);
            m_error.reset();
            m_espera = esperaReintent;
        } else {
            if (PantallaBaseNucli::sessioCaducada(e)) {
                if (m_navegacio && m_navegacio->onSessioCaducada)
                    m_navegacio->onSessioCaducada();
            }
            m_error = PantallaBaseNucli::missatge(e);
            // A single coin hides itself on a failure; a passing one is
            // asked again later rather than hiding it for good.
            if (m_monedes.size() == 1 && PantallaBaseNucli::passatger(e)) {
                // The timer starts with the current wait and the wait doubles afterwards: from 10
                // seconds the retries come after 10, 20, 40 and then 60 seconds each time. A good
                // answer resets it.
                m_reintent->start(int(m_espera * 1000));
                m_espera = std::min(m_espera * 2, 60.0);
            }
        }
        redibuixa();
        // If another coin was picked while this one was being asked for, its own carrega was
        // turned away by the guard. It is asked for now.
        if (simbol() != clau)
            carrega();
    });
}

void RendimentsCriptoView::redibuixa()
{
    // Deleting the body also takes it out of the layout. The pointer is cleared at once because
    // the hidden case returns without building a new one.
    delete m_cos;
    m_cos = nullptr;
    if (!mostra()) {
        hide();
        return;
    }
    // A view not yet placed in a window must not show as one of its own.
    if (parentWidget())
        show();
    const Entorn *e = entorn();
    m_cos = new QWidget;
    auto *v = new QVBoxLayout(m_cos);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    auto *titol = new TextKit(
        e, m_trimestral ? ::tr("Rendiments per trimestre") : ::tr("Rendiments per mes"), 16, QFont::DemiBold);
    titol->setObjectName(QStringLiteral("titol"));
    cap->addWidget(titol);
    const QString actual = simbol();
    // With a single coin there is nothing to choose, so no coin chips are made.
    if (m_monedes.size() >= 2)
        for (const QString &m : m_monedes) {
            auto *x = new Xip(e, m, m == actual, [this, m] { tria(m); });
            x->setObjectName(QStringLiteral("moneda-") + m);
            cap->addWidget(x);
        }
    auto *mensual = new Xip(e, ::tr("Mensual"), !m_trimestral, [this] { setTrimestral(false); });
    mensual->setObjectName(QStringLiteral("mensual"));
    cap->addWidget(mensual);
    auto *trimestral = new Xip(e, ::tr("Trimestral"), m_trimestral, [this] { setTrimestral(true); });
    trimestral->setObjectName(QStringLiteral("trimestral"));
    cap->addWidget(trimestral);
    cap->addStretch(1);
    v->addLayout(cap);

    // Held data goes before the error, so a failure for one coin does not cover the table of
    // another.
    if (const auto it = m_dades.constFind(actual); it != m_dades.cend()) {
        auto *g = new GraellaRendiments(e, m_trimestral ? it->trimestral : it->mensual,
            ReglesRendiments::columnes(m_trimestral, Idioma::localeDeTaula()), m_trimestral);
        // Mice have no sideways wheel: the bar stays when the table is wider.
        auto *desplaca = new QScrollArea;
        desplaca->setFrameShape(QFrame::NoFrame);
        desplaca->setWidget(g);
        desplaca->setWidgetResizable(false);
        desplaca->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desplaca->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The scroll bar's height is reserved under the grid, plus 2, so the bar does not cover
        // the last row when the columns do not fit.
        desplaca->setFixedHeight(
            g->sizeHint().height() + desplaca->horizontalScrollBar()->sizeHint().height() + 2);
        desplaca->setAutoFillBackground(false);
        desplaca->viewport()->setAutoFillBackground(false);
        v->addWidget(desplaca);
        auto *pista = new Pista(e,
            ::tr("Tancament contra el tancament del període anterior, en dòlars. El període en curs, amb el "
                 "preu d'ara."));
        pista->setMultilinia(true);
        v->addWidget(pista);
    } else if (m_error) {
        auto *t = new TextKit(e, *m_error, 13);
        t->setObjectName(QStringLiteral("error"));
        t->setColor(Color::baixa());
        t->setMultilinia(true);
        v->addWidget(t);
    } else {
        auto *roda = new QProgressBar;
        roda->setObjectName(QStringLiteral("carregant"));
        // A range from 0 to 0 makes Qt show a busy bar without a percentage.
        roda->setRange(0, 0);
        roda->setTextVisible(false);
        roda->setFixedSize(80, 6);
        v->addWidget(roda);
    }
    m_capa->addWidget(m_cos);
}

#include "moc_RendimentsCriptoView.cpp"
