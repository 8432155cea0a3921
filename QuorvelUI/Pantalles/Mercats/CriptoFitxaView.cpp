/*
 * Builds the sheet of a coin from one loaded record and keeps only its price card live. The
 * dialog's loader calls a builder that makes either an empty notice or a header followed by the
 * blocks widget. That widget lays out everything from its own copy of the record, then follows one
 * pair while it is shown and stops when it is hidden. Each publication of ticks replaces the price
 * card and leaves the other figures as loaded. Optional figures decide which blocks appear, and
 * ratios are computed only once their divisor is known to be positive.
 */
#include "Pantalles/Mercats/CriptoFitxaView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/CanviDia.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Mercats/ReglesRendiments.h"
#include "Pantalles/Mercats/RendimentsCriptoView.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A missing value and an exact zero both fall through to the neutral ink, so only a real rise or
// fall is coloured.
QColor colorSigne(std::optional<double> v, const Paleta &p)
{
    if (v && *v > 0)
        return Color::puja();
    if (v && *v < 0)
        return Color::baixa();
    return p.tinta;
}

// The widget comes back without a parent; the layout it is added to takes ownership. Its layout is
// a QVBoxLayout in every case, which is what makes the static casts in blocs() and its columns
// valid.
QWidget *bloc(double espai)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(espai));
    return w;
}

} // namespace

// ---- range bar ----

BarraMesura::BarraMesura(const Entorn *entorn, double fraccio, bool marca, const QColor &color, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_fraccio(fraccio)
    , m_marca(marca)
    , m_color(color)
{
    setObjectName(QStringLiteral("mesura"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BarraMesura::sizeHint() const
{
    // The height of 18 has to match paintEvent: the marker fills it, and the track of 10 starts at
    // 4, which leaves 4 below.
    return QSize(200, 18);
}

void BarraMesura::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A price outside the day's range gives a fraction below 0 or above 1, and the clamp holds it
    // at the nearer end. std::clamp does not tame NaN, so a value that is not finite becomes 0
    // first.
    const double f = std::isfinite(m_fraccio) ? std::clamp(m_fraccio, 0.0, 1.0) : 0.0;
    const double w = width();
    const QRectF pista(0, 4, w, 10);
    QPainterPath capsula;
    capsula.addRoundedRect(pista, 5, 5);
    if (m_marca) {
        QLinearGradient g(pista.topLeft(), pista.topRight());
        g.setColorAt(0, EstilKit::ambOpacitat(Color::baixa(), 0.6));
        g.setColorAt(1, EstilKit::ambOpacitat(Color::puja(), 0.6));
        p.fillPath(capsula, g);
        QPainterPath marca;
        // The marker travels over the width less its own 4 pixels, so it stays whole at both ends.
        // On a bar 200 wide, 0.25 puts its left edge at 49 and 1 puts it at 196.
        marca.addRoundedRect(QRectF(f * (w - 4), 0, 4, 18), 2, 2);
        p.fillPath(marca, paleta().tinta);
    } else {
        p.fillPath(capsula, EstilKit::ambOpacitat(paleta().tenue, 0.2));
        if (f > 0) {
            QPainterPath ple;
            // The horizontal radius is limited to half the filled width, so a short fill stays a
            // rounded sliver: 0.02 of 200 is 4 pixels wide and gets a radius of 2.
            ple.addRoundedRect(QRectF(0, 4, f * w, 10), std::min(5.0, f * w / 2), 5);
            p.fillPath(ple, m_color);
        }
    }
}

// ---- the blocks ----

BlocsCripto::BlocsCripto(QuorvelAPI &api, const FitxaCripto &m, QWidget *mig, const Entorn *e,
    NavegacioClosa *navegacio, QWidget *parent, ConfigDirecte config)
    : WidgetKit(e, parent)
    , m_m(m)
    , m_directe(std::move(config))
{
    setObjectName(QStringLiteral("blocsCripto"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    auto *kpi = new FilaKPI(10);
    // The card is replaced as a whole at each publication, so this holder keeps its place and its
    // stretch in the row.
    m_llocPreu = new QWidget;
    auto *lp = new QVBoxLayout(m_llocPreu);
    lp->setContentsMargins(0, 0, 0, 0);
    kpi->afegeix(m_llocPreu, 1);
    // The feed is started by showEvent, not here, so this first card is built from the record's
    // figures.
    posaTargetaPreu();
    const Paleta &pal = Entorn::paletaDe(e);
    const std::pair<const char *, std::optional<double>> canvis[]
        = {{"1 hora", m.c1h}, {"7 dies", m.c7d}, {"30 dies", m.c30d}, {"1 any", m.c1a}};
    for (const auto &[titol, valor] : canvis) {
        TargetaKPI::Dades d;
        d.titol = ::tr(titol);
        d.valor = formataPct(valor, 1, true, QLocale());
        d.color = colorSigne(valor, pal);
        kpi->afegeix(new TargetaKPI(e, d), 1);
    }
    TargetaKPI::Dades cap;
    cap.titol = ::tr("Capitalització");
    cap.valor = ReglesFitxaCripto::milions(m.cap, 0, true);
    cap.detall = m.rang ? QStringLiteral("#") + QString::number(*m.rang) : QString();
    auto *targetaCap = new TargetaKPI(e, cap);
    targetaCap->setObjectName(QStringLiteral("capitalitzacio"));
    kpi->afegeix(targetaCap, 1);
    v->addWidget(kpi);
    connect(&m_directe, &DirecteVM::ticsCanviat, this, &BlocsCripto::posaTargetaPreu);

    if (mig)
        v->addWidget(mig);
    v->addWidget(blocs());
    // An empty symbol leaves out the returns, just as it keeps showEvent from subscribing.
    if (!m.simbol.isEmpty())
        v->addWidget(new RendimentsCriptoView(api, {m.simbol.toUpper()}, e, navegacio));
    if (m.categories && !m.categories->isEmpty()) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("categories"));
        auto *f = new FluxLayout(6, false, w);
        f->setContentsMargins(0, 0, 0, 0);
        for (const QString &c : *m.categories)
            f->addWidget(new Etiqueta(e, c, false));
        v->addWidget(w);
    }
    const QList<FitxaCripto::Enllac> enllacos = m.enllacos();
    if (!enllacos.isEmpty()) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("enllacos"));
        auto *f = new FluxLayout(12, false, w);
        f->setContentsMargins(0, 0, 0, 0);
        for (const FitxaCripto::Enllac &x : enllacos) {
            auto *b = new QPushButton(EstilKit::textLiteral(x.titol + QStringLiteral(" ↗")));
            b->setObjectName(QStringLiteral("enllac"));
            b->setFlat(true);
            // Push buttons inside a dialog are auto-default, so without this the Enter key could
            // open a link.
            b->setAutoDefault(false);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(x.url.toString().toHtmlEscaped());
            b->setFont(EstilKit::lletra(e, 14));
            b->setStyleSheet(
                QStringLiteral("QPushButton { border: none; color: %1; }").arg(EstilKit::accent().name()));
            // The address is copied into the slot because the list that x refers to is local to
            // the constructor and is gone by the time of a click.
            connect(b, &QPushButton::clicked, this, [url = x.url] { obreEnllacSegur(url); });
            f->addWidget(b);
        }
        v->addWidget(w);
    }
    if (m.descripcio && !m.descripcio->isEmpty()) {
        auto *b = bloc(6);
        b->layout()->addWidget(new TextKit(e, ::tr("Què és"), 15, QFont::DemiBold));
        auto *t = new TextKit(e, m.descripcioNeta(), 14);
        t->setObjectName(QStringLiteral("descripcio"));
        t->setTo(TextKit::To::tenue);
        t->setMultilinia(true);
        b->layout()->addWidget(t);
        v->addWidget(b);
    }
    v->addWidget(new Pista(e, ::tr("Font: CoinGecko.")));
}

BlocsCripto::~BlocsCripto()
{
    m_directe.atura();
}

void BlocsCripto::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    if (m_m.simbol.isEmpty())
        return;
    // The symbol is passed unchanged because posaTargetaPreu looks the tick up under the same
    // spelling. Only the pair name is lower-cased: BTC gives btcusdt.
    m_directe.segueix({{m_m.simbol, m_m.simbol.toLower() + QStringLiteral("usdt")}}, FontDirecte::binance, {},
        HorariDirecte::sempre);
}

void BlocsCripto::hideEvent(QHideEvent *e)
{
    WidgetKit::hideEvent(e);
    // Unlike the home screen, this does not tell spontaneous hides apart: minimising the window
    // stops the feed too, and the next showEvent subscribes again.
    m_directe.atura();
}

// Runs once from the constructor and then on each ticsCanviat. It builds a complete new card
// rather than editing the old one, so a pointer to the card must not be kept across publications.
void BlocsCripto::posaTargetaPreu()
{
    const auto it = m_directe.tics().constFind(m_m.simbol);
    const Tic *tic = it == m_directe.tics().cend() ? nullptr : &*it;
    // A live price takes precedence; without a tick the record's price is used, which may itself
    // be missing.
    const std::optional<double> preu = tic ? std::optional<double>(tic->preu) : m_m.preu;
    std::optional<VariacioDia> variacio;
    if (tic)
        variacio = VariacioDia::crea(tic->preu, tic->canvi);
    // The record's price and 24-hour change step in when there is no tick or when the tick's
    // figures gave no variation. Both must be present.
    if (!variacio && m_m.preu && m_m.c24h)
        variacio = VariacioDia::crea(*m_m.preu, *m_m.c24h);
    TargetaKPI::Dades d;
    d.titol = ::tr("Preu");
    // The count is taken from the price on show and reused for the variation, so both amounts in
    // the card have the same precision.
    const int decimals = ReglesFitxaCripto::decimalsPreu(preu);
    d.valor = formataFix(preu, decimals) + QStringLiteral(" $");
    d.detall = QStringLiteral("24 h");
    d.ambVariacio = true;
    d.variacio = variacio;
    d.divisaVariacio = QStringLiteral("$");
    d.decimalsVariacio = decimals;
    auto *nova = new TargetaKPI(entorn(), d);
    nova->setObjectName(QStringLiteral("preu"));
    // Deleting the old card also takes it out of the holder's layout, so the holder has one card
    // at a time. On the first call the pointer is null and the delete does nothing.
    delete m_preu;
    m_preu = nova;
    m_llocPreu->layout()->addWidget(nova);
}

QStringList BlocsCripto::targetaPreu() const
{
    return m_preu ? m_preu->linies() : QStringList();
}

QString BlocsCripto::textComunitat(double sentiment) const
{
    QString t = ::tr("Vots positius a CoinGecko") + QStringLiteral(": ") + formataFix(sentiment, 0)
        + QLatin1Char('%');
    if (m_m.seguidors)
        t += QStringLiteral(" · ") + ::tr("La segueixen") + QLatin1Char(' ') + formataFix(m_m.seguidors, 0);
    return t;
}

QWidget *BlocsCripto::blocs()
{
    const Entorn *e = entorn();
    const FitxaCripto &m = m_m;
    const Paleta &pal = Entorn::paletaDe(e);
    QList<QWidget *> llista;
    const auto titol = [e](const QString &t) { return new TextKit(e, t, 15, QFont::DemiBold); };
    const auto linia = [e](const QString &t) {
        auto *x = new TextKit(e, t, 13);
        return x;
    };

    // Requiring the low to be strictly under the high keeps the divisor positive. With a low of
    // 90, a high of 110 and a price of 95 the fraction is 5 / 20, or 0.25.
    if (m.alt24h && m.baix24h && m.preu && *m.baix24h < *m.alt24h) {
        auto *b = bloc(6);
        b->setObjectName(QStringLiteral("rangDia"));
        b->layout()->addWidget(titol(::tr("Rang del dia")));
        b->layout()->addWidget(
            new BarraMesura(e, (*m.preu - *m.baix24h) / (*m.alt24h - *m.baix24h), true, EstilKit::accent()));
        auto *fila = new QHBoxLayout;
        // Prices under 1 get four decimals, since two would hide most of a small coin's range.
        const auto preu = [](double x) { return formataFix(x, x < 1 ? 4 : 2) + QStringLiteral(" $"); };
        for (const QString &t : {preu(*m.baix24h), preu(*m.alt24h)}) {
            auto *x = linia(t);
            x->setTo(TextKit::To::tenue);
            x->setDisseny(DissenyLletra::monospai);
            fila->addWidget(x);
            // The stretch goes in after the first label only, which pushes the low to the left
            // edge and the high to the right one.
            if (fila->count() == 1)
                fila->addStretch(1);
        }
        static_cast<QVBoxLayout *>(b->layout())->addLayout(fila);
        llista << b;
    }

    {
        auto *b = bloc(6);
        b->setObjectName(QStringLiteral("oferta"));
        // The bar needs a positive maximum to divide by. With 15 in circulation out of 20 it is
        // filled to 0.75 and the line below reads 75 percent. The table that follows is added in
        // either case.
        if (m.maxOferta && *m.maxOferta > 0 && m.circulant) {
            b->layout()->addWidget(new BarraMesura(e, *m.circulant / *m.maxOferta, false, EstilKit::accent()));
            auto *t = linia(::tr("Emès del màxim") + QStringLiteral(": ")
                + formataFix(100 * *m.circulant / *m.maxOferta, 1) + QLatin1Char('%'));
            t->setObjectName(QStringLiteral("emes"));
            b->layout()->addWidget(t);
        }
        b->layout()->addWidget(new MiniTaula(e, ::tr("Oferta"),
            {{::tr("En circulació"), ReglesFitxaCripto::milions(m.circulant, 0, false), {}, {}},
                {::tr("Total"), ReglesFitxaCripto::milions(m.totalOferta, 0, false), {}, {}},
                {::tr("Màxima"),
                    m.maxOferta ? ReglesFitxaCripto::milions(m.maxOferta, 1, false) : ::tr("sense límit"), {},
                    {}}}));
        llista << b;
    }

    {
        // Both ratios divide by the capitalisation, so a missing or zero one turns them into
        // dashes. With a capitalisation of 100, a diluted value of 120 shows as 1.20 times and a
        // volume of 5 as 5 percent.
        const bool ambCap = m.cap && *m.cap > 0;
        const QString diluida
            = ambCap && m.fdv ? formataFix(*m.fdv / *m.cap, 2) + QStringLiteral("×") : QStringLiteral("—");
        const QString volum = ambCap && m.volum ? formataFix(100 * *m.volum / *m.cap, 1) + QLatin1Char('%')
                                                : QStringLiteral("—");
        auto *t = new MiniTaula(e, ::tr("Mercat"),
            {{::tr("Capitalització"), ReglesFitxaCripto::milions(m.cap, 0, true), {}, {}},
                {::tr("Valoració diluïda"), ReglesFitxaCripto::milions(m.fdv, 0, true), {}, {}},
                {::tr("Diluïda / capitalització"), diluida, {}, {}},
                {::tr("Volum 24 h"), ReglesFitxaCripto::milions(m.volum, 0, true), {}, {}},
                {::tr("Volum / capitalització"), volum, {}, {}}});
        t->setObjectName(QStringLiteral("mercat"));
        llista << t;
    }

    {
        const auto pct = [&pal](std::optional<double> v) {
            return std::pair{formataPct(v, 1, true, QLocale()), colorSigne(v, pal)};
        };
        // ath and atl are percentages measured from the extremes, not prices; the prices
        // themselves are in maxim and minim.
        const auto [ath, colorAth] = pct(m.ath);
        const auto [atl, colorAtl] = pct(m.atl);
        auto *t = new MiniTaula(e, ::tr("Història"),
            {{::tr("Màxim històric"),
                 formataFix(m.maxim, 2) + QStringLiteral(" $ · ") + ReglesFitxaCripto::diaCurt(m.maximDia),
                 {}, {}},
                {::tr("Des del màxim"), ath, colorAth, {}},
                {::tr("Mínim històric"),
                    formataFix(m.minim, 4) + QStringLiteral(" $ · ") + ReglesFitxaCripto::diaCurt(m.minimDia),
                    {}, {}},
                {::tr("Des del mínim"), atl, colorAtl, {}}});
        t->setObjectName(QStringLiteral("historia"));
        llista << t;
    }

    if (m.sentiment) {
        auto *b = bloc(6);
        b->setObjectName(QStringLiteral("comunitat"));
        b->layout()->addWidget(titol(::tr("Comunitat")));
        // The vote share is on a scale of 0 to 100 and the bar takes 0 to 1, so 80 fills it to
        // 0.8.
        b->layout()->addWidget(new BarraMesura(e, *m.sentiment / 100, false, Color::puja()));
        auto *t = linia(textComunitat(*m.sentiment));
        t->setObjectName(QStringLiteral("textComunitat"));
        b->layout()->addWidget(t);
        llista << b;
    }

    if (m.xarxes && !m.xarxes->isEmpty()) {
        QList<FilaMini> files;
        for (const XarxaCripto &x : *m.xarxes)
            files.append({x.xarxa, ReglesFitxaCripto::contracte(x.contracte), {}, {}});
        auto *t = new MiniTaula(e, ::tr("Xarxes i contractes"), files);
        t->setObjectName(QStringLiteral("xarxes"));
        llista << t;
    }

    // Two columns, filled in turn.
    auto *dues = new DuesColumnes(28);
    QWidget *cols[2] = {bloc(18), bloc(18)};
    // Blocks alternate by their position in the list: with five, the first, third and fifth go
    // left and the others right. When an optional block is absent, those after it change sides.
    for (qsizetype k = 0; k < llista.size(); ++k)
        cols[k % 2]->layout()->addWidget(llista.at(k));
    for (QWidget *c : cols) {
        // The stretch takes up the spare height, so the blocks of the shorter column stay at the
        // top instead of spreading out.
        static_cast<QVBoxLayout *>(c->layout())->addStretch(1);
        dues->afegeix(c, 1);
    }
    return dues;
}

// ---- the sheet ----

CriptoFitxaView::CriptoFitxaView(QuorvelAPI &api, const QString &simbol, NavegacioClosa &navegacio,
    const Entorn *e, QWidget *parent, ConfigDirecte config)
    : QDialog(parent)
    , m_simbol(simbol)
    , m_navegacio(&navegacio)
{
    setObjectName(QStringLiteral("criptoFitxa"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(720, 520);
    segueixPaleta(this, e);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(18, 16, 18, 16);
    QuorvelAPI *a = &api;
    // The loader is given no reload interval, unlike the home page with its 60 seconds. The
    // builder keeps its own config and copies it into each blocks widget, so it can run more than
    // once.
    m_carregador = new PantallaBase<PantallaCriptoFitxa>(
        [a, simbol](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaCriptoFitxa>(
                QStringLiteral("cripto-fitxa"), {{QStringLiteral("s"), simbol}}, politica);
        },
        PantallaBase<PantallaCriptoFitxa>::cada(std::nullopt),
        [this, e, a, config](const PantallaCriptoFitxa &r, std::function<void()>) -> QWidget * {
            // Stored before the check, so a record without a coin also clears what obreGrafic
            // would act on.
            m_m = r.m;
            if (!r.m) {
                auto *b = new Buit(e, ::tr("No trobo aquesta moneda entre les 250 més grosses."));
                b->setObjectName(QStringLiteral("buit"));
                return b;
            }
            const FitxaCripto &m = *r.m;
            auto *w = new QWidget;
            auto *v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(10);
            auto *cap = new QHBoxLayout;
            cap->setSpacing(8);
            cap->addWidget(new TextKit(e, m.nom, 22, QFont::DemiBold), 0, Qt::AlignBaseline);
            auto *s = new TextKit(e, m.simbol, 15);
            s->setTo(TextKit::To::tenue);
            cap->addWidget(s, 0, Qt::AlignBaseline);
            if (m.rang) {
                auto *x = new Etiqueta(e, QStringLiteral("#") + QString::number(*m.rang), false);
                x->setObjectName(QStringLiteral("rang"));
                cap->addWidget(x, 0, Qt::AlignVCenter);
            }
            cap->addStretch(1);
            auto *grafic = new QPushButton(::tr("gràfic") + QStringLiteral(" →"));
            grafic->setObjectName(QStringLiteral("grafic"));
            grafic->setAutoDefault(false);
            connect(grafic, &QPushButton::clicked, this, &CriptoFitxaView::obreGrafic);
            cap->addWidget(grafic);
            auto *tanca = new QPushButton(::tr("Tanca"));
            tanca->setObjectName(QStringLiteral("tanca"));
            tanca->setAutoDefault(false);
            connect(tanca, &QPushButton::clicked, this, &QDialog::reject);
            cap->addWidget(tanca);
            v->addLayout(cap);
            v->addWidget(new BlocsCripto(*a, m, nullptr, e, m_navegacio, nullptr, config));
            v->addStretch(1);
            return w;
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

// The blocks belong to the loaded content, so this is null until a record has been built and also
// when the coin was not found. Look it up again after a load rather than keeping the pointer.
BlocsCripto *CriptoFitxaView::blocs() const
{
    return findChild<BlocsCripto *>();
}

void CriptoFitxaView::obreGrafic()
{
    // Without a loaded coin there is no pair to open, and the sheet stays as it is.
    if (!m_m)
        return;
    const QString simbol = m_m->simbol + QStringLiteral("USDT");
    // The QPointer turns null if the navigation object is destroyed first; the sheet then just
    // closes.
    if (m_navegacio)
        m_navegacio->obreTerminal(simbol);
    reject();
}

QDialog *obreFitxaCripto(
    QWidget *pare, QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, const QString &simbol)
{
    auto *d = new CriptoFitxaView(api, simbol, navegacio, entorn, pare);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->resize(860, 720);
    // open() returns at once instead of waiting for the sheet to close. As closing deletes the
    // dialog, a caller that keeps the result should hold it in a QPointer.
    d->open();
    return d;
}

#include "moc_CriptoFitxaView.cpp"
