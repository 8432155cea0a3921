/*
 * Turns a liquidation record into widgets and lets the user change what is loaded. A chip stores
 * its choice in the navigation and then asks the loader to reload; the load function reads that
 * choice back, so the two steps must run in this order. Each record goes through contingut(),
 * which builds the header, then either an error with a retry button or the figures, warnings and
 * map. The map has a fixed height taken from the view's own height, both when it is built and on
 * each resize.
 */
#include "Pantalles/Mercats/LiquidacionsView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Advertiment.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Xips.h"
#include "Pantalles/Mercats/MapaCalorLiq.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

LiquidacionsView::LiquidacionsView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("liquidacions"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    // The load function can run after the navigation is gone, so it holds a QPointer and falls
    // back to BTCUSDT and 7d instead of reading a dead object.
    QPointer<NavegacioClosa> nav(&navegacio);
    m_carregador = new PantallaBase<PantallaLiquidacions>(
        [a, nav](CauPantalles::Politica politica) {
            // The choice is read when the load starts, on the main thread.
            const QString simbol = nav ? nav->liqSimbol() : QStringLiteral("BTCUSDT");
            const QString rang = nav ? nav->liqRang() : QStringLiteral("7d");
            return a->carregaPantalla<PantallaLiquidacions>(QStringLiteral("liquidacions"),
                {{QStringLiteral("simbol"), simbol}, {QStringLiteral("rang"), rang}}, politica);
        },
        PantallaBase<PantallaLiquidacions>::cada(std::nullopt),
        [this](const PantallaLiquidacions &r, std::function<void()> recarrega) {
            return contingut(r, std::move(recarrega));
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

MapaCalorLiq *LiquidacionsView::mapa() const
{
    QWidget *w = m_carregador->contingut();
    // Null before any content exists, and also when the content shows an error or the no-data
    // message, since neither holds a map. Callers must test the result.
    return w ? w->findChild<MapaCalorLiq *>() : nullptr;
}

int LiquidacionsView::altMapa(int altArea)
{
    // Leaves 170 pixels for what surrounds the map but never goes below 420. A height of 800 gives
    // 630, while 500 would give 330 and so returns 420; the floor applies up to 590.
    return std::max(altArea - 170, 420);
}

// The distance gets its sign from the caller: a dist of 2.5 with signe -1 is formatted as -2.5.
// The title plays no part in the result, as contingut() draws it in a separate label. A missing
// wall becomes a dash.
QString LiquidacionsView::mur(const QString &titol, const std::optional<Mur> &m, int signe)
{
    Q_UNUSED(titol);
    if (!m)
        return QStringLiteral("—");
    return MapaCalorLiq::preu(m->preu) + QStringLiteral(" · ") + formataFix(m->milions, 1)
        + QStringLiteral(" M$ · ") + formataPct(signe * m->dist, 1, true, QLocale());
}

void LiquidacionsView::triaSimbol(const QString &s)
{
    if (!m_navegacio)
        return;
    // The choice must be stored before reloading, because the load function reads it from the
    // navigation when it starts. Without a navigation there is nowhere to keep it, so nothing
    // reloads.
    m_navegacio->setLiqSimbol(s);
    m_carregador->recarrega();
}

void LiquidacionsView::triaRang(const QString &r)
{
    if (!m_navegacio)
        return;
    // Same order as in triaSimbol(): a reload started first would fetch the old range.
    m_navegacio->setLiqRang(r);
    m_carregador->recarrega();
}

void LiquidacionsView::resizeEvent(QResizeEvent *e)
{
    // The map's height is fixed, so the layout will not stretch it and it has to be set again
    // here. With no map on screen there is nothing to adjust.
    QWidget::resizeEvent(e);
    if (MapaCalorLiq *m = mapa())
        m->setFixedHeight(altMapa(height()));
}

QWidget *LiquidacionsView::contingut(const PantallaLiquidacions &r, std::function<void()> recarrega)
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(12);

    auto *cap = new QHBoxLayout;
    cap->setSpacing(8);
    auto *titol = new TextKit(e, ::tr("Mapa de liquidacions"), 19, QFont::DemiBold);
    titol->setContentsMargins(0, 0, 4, 0);
    cap->addWidget(titol);
    // The selected chips follow the navigation state and not the record, which carries only the
    // lists to choose from.
    const QString simbol = m_navegacio ? m_navegacio->liqSimbol() : QString();
    const QString rang = m_navegacio ? m_navegacio->liqRang() : QString();
    for (const QString &s : r.simbols) {
        // The symbol is captured by value, since the click comes long after this loop and possibly
        // after the record is gone.
        auto *x = new Xip(e, s, s == simbol, [this, s] { triaSimbol(s); });
        x->setObjectName(QStringLiteral("simbol-") + s);
        cap->addWidget(x);
    }
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::VLine);
    divisor->setFixedHeight(18);
    divisor->setContentsMargins(4, 0, 4, 0);
    cap->addSpacing(4);
    cap->addWidget(divisor);
    cap->addSpacing(4);
    for (const QString &x : r.rangs) {
        auto *xip = new Xip(e, x, x == rang, [this, x] { triaRang(x); });
        xip->setObjectName(QStringLiteral("rang-") + x);
        cap->addWidget(xip);
    }
    cap->addStretch(1);
    auto *edat = new Pista(e, r.frescor.edatText);
    edat->setObjectName(QStringLiteral("edat"));
    cap->addWidget(edat);
    v->addLayout(cap);

    // An error replaces the figures, warnings and map through the early return. The chips above
    // are already in place, so the user can pick another pair or range as well as retry.
    if (!r.error.isEmpty()) {
        auto *err = new TextKit(e, r.error, 14);
        err->setObjectName(QStringLiteral("error"));
        err->setColor(Color::baixa());
        err->setMultilinia(true);
        v->addWidget(err);
        auto *boto = new QPushButton(::tr("Torna-ho a provar"));
        boto->setObjectName(QStringLiteral("tornaHoAProvar"));
        // The content widget is the connection's context, and the lambda keeps its own copy of the
        // reload function.
        connect(boto, &QPushButton::clicked, w, [recarrega] { recarrega(); });
        v->addWidget(boto, 0, Qt::AlignLeft);
        v->addStretch(1);
        return w;
    }

    auto *xifres = new QHBoxLayout;
    xifres->setSpacing(24);
    // Adds one dim label and its value to the row of figures. The object name goes on the value,
    // so the figure can be found without its label.
    const auto parella
        = [e, xifres](const QString &titol, const QString &valor, const QString &nom, bool negreta) {
              auto *h = new QHBoxLayout;
              h->setSpacing(0);
              auto *t = new TextKit(e, titol, 14);
              t->setTo(TextKit::To::tenue);
              h->addWidget(t);
              auto *x = new TextKit(e, valor, 14, negreta ? QFont::Bold : QFont::Normal);
              x->setDisseny(DissenyLletra::monospai);
              x->setObjectName(nom);
              h->addWidget(x);
              xifres->addLayout(h);
          };
    parella(::tr("Ara: "), MapaCalorLiq::preu(r.ara), QStringLiteral("ara"), true);
    // The wall above is passed +1 and the wall below -1, which is what makes its distance read as
    // negative.
    parella(::tr("Mur a sobre") + QStringLiteral(": "), mur(::tr("Mur a sobre"), r.sobre, +1),
        QStringLiteral("sobre"), false);
    parella(::tr("Mur a sota") + QStringLiteral(": "), mur(::tr("Mur a sota"), r.sota, -1),
        QStringLiteral("sota"), false);
    xifres->addStretch(1);
    v->addLayout(xifres);

    // Warnings do not stop the build: the map below is still drawn from whatever data came.
    if (!r.oiOk) {
        auto *a = new Advertiment(
            e, ::tr("Binance no ha donat l'interès obert d'aquest període: el mapa queda buit o molt prim."));
        a->setObjectName(QStringLiteral("avisOi"));
        v->addWidget(a);
    }
    // The share is in percent and must exceed 1: exactly 1 stays silent, 1.4 shows the warning.
    if (r.foraPct > 1) {
        auto *a = new Advertiment(e, ::tr("Un %@ %% del volum cau fora del marc.", formataFix(r.foraPct, 1)));
        a->setObjectName(QStringLiteral("avisFora"));
        v->addWidget(a);
    }
    // Both a missing data block and an empty grid lead to the no-data message, so the map is never
    // built without cells.
    if (r.dades && !r.dades->graella.isEmpty()) {
        auto *mapa = new MapaCalorLiq(*r.dades);
        // Uses the height of the whole view, as resizeEvent() does, so a reload and a resize give
        // the same map height.
        mapa->setFixedHeight(altMapa(height()));
        v->addWidget(mapa);
    } else {
        v->addWidget(new Buit(e, ::tr("Encara no hi ha dades.")));
    }
    v->addStretch(1);
    return w;
}

#include "moc_LiquidacionsView.cpp"
