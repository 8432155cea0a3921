/*
 * Shows one risk notice, found by its kind and key: its weight against the user's limit, what
 * would have to leave, the weight over time and the positions involved. RiscView asks for the
 * record with those two values, and its loader's factory builds a ContingutRisc. That widget keeps
 * the record in m_p and rebuilds its whole content when a different one arrives, as nothing here
 * is edited. The table callbacks read m_p when called, and a click on a row passes the position's
 * ticker to the navigation.
 */
#include "Pantalles/Idoneitat/RiscView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Idoneitat/ReglesIdoneitat.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/Grafics.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Idoneitat/PecesIdoneitat.h"
#include "Pantalles/NomTipus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

using namespace PecesIdoneitat;

namespace {

const QString guio = QStringLiteral("—");

// A key-figure card of title, value, detail and colour (the rest at its defaults).
TargetaKPI::Dades kpi(
    const QString &titol, const QString &valor, std::optional<QString> detall, const QColor &color)
{
    TargetaKPI::Dades d;
    d.titol = titol;
    d.valor = valor;
    d.detall = std::move(detall);
    d.color = color;
    return d;
}

void buida(QLayout *l)
{
    // The labels are children of the screen widget, not of the layouts that place them, so
    // deleting the layouts alone would leave them showing. Hiding comes first because deleteLater
    // acts only once the event loop runs again.
    while (QLayoutItem *i = l->takeAt(0)) {
        if (QWidget *w = i->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout *f = i->layout())
            buida(f);
        delete i;
    }
}

} // namespace

RiscView::RiscView(QuorvelAPI &api, const QString &mena, const QString &clau, NavegacioClosa &navegacio,
    const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_mena(mena)
    , m_clau(clau)
{
    setObjectName(QStringLiteral("risc"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    NavegacioClosa *n = &navegacio;
    // mena and clau are captured by value, so each load asks for the same notice however long
    // after construction it runs.
    m_carregador = new PantallaBase<PantallaRisc>(
        [a, mena, clau](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaRisc>(QStringLiteral("risc"),
                {{QStringLiteral("mena"), mena}, {QStringLiteral("clau"), clau}}, politica);
        },
        PantallaBase<PantallaRisc>::cada(std::nullopt),
        [n, entorn](const PantallaRisc &p, std::function<void()>) -> QWidget * {
            // The reload callback is ignored because this content never writes anything that would
            // call for one.
            return new ContingutRisc(p, *n, entorn);
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

ContingutRisc::ContingutRisc(
    const PantallaRisc &p, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_p(p)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("contingutRisc"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignTop);
    construeix();
}

bool ContingutRisc::actualitza(const PantallaRisc &p)
{
    // An identical record leaves the widgets alone, which avoids rebuilding the table and chart
    // for nothing.
    if (p == m_p)
        return true;
    m_p = p;
    construeix();
    return true;
}

// Clears the column and fills it again from m_p. The cast relies on the constructor having
// installed a QVBoxLayout before the first call.
void ContingutRisc::construeix()
{
    auto *col = static_cast<QVBoxLayout *>(layout());
    buida(col);
    // The old table is already queued for deletion, and the early return below creates no other,
    // so the pointer must not keep its address.
    m_taula = nullptr;
    const Entorn *e = m_entorn;
    if (!m_p.d) {
        // The backend's own words, as they came.
        auto *b = new Buit(e, m_p.error.value_or(::tr("Cap avís amb aquesta clau.")), this);
        b->setObjectName(QStringLiteral("buit"));
        col->addWidget(b);
        return;
    }
    const DetallRisc &d = *m_p.d;
    const bool cal = ReglesIdoneitat::cal(d);
    const QLocale locale = QLocale();
    // Captures by reference, so it may be used only within this function; the chart and table
    // callbacks, which live longer, copy the locale instead.
    const auto diners = [&](std::optional<double> x) { return formataDiners(x, m_p.moneda, 2, locale); };

    auto *titol = new QHBoxLayout;
    titol->setSpacing(10);
    auto *nom = text(e, ::tr(d.nomMena), 22, QFont::DemiBold, false, this);
    nom->setObjectName(QStringLiteral("nomMena"));
    nom->setWordWrap(false);
    titol->addWidget(nom, 0, Qt::AlignBottom);
    if (!d.titol.isEmpty()) {
        auto *t = text(e, d.titol, 13, QFont::Normal, true, this);
        t->setObjectName(QStringLiteral("titol"));
        titol->addWidget(t, 0, Qt::AlignBottom);
    }
    titol->addStretch(1);
    col->addLayout(titol);

    col->addSpacing(14);
    auto *cards = new FilaKPI(10, this);
    cards->setObjectName(QStringLiteral("targetes"));
    const auto targeta = [&](const char *nomObj, const TargetaKPI::Dades &dd) {
        auto *k = new TargetaKPI(e, dd, cards);
        k->setObjectName(QLatin1String(nomObj));
        cards->afegeix(k);
        return k;
    };
    targeta("valor", kpi(::tr("Valor"), diners(d.valor), ::tr("de %@ en total", diners(d.total)), QColor()));
    targeta("pes",
        kpi(::tr("Pes ara"), formataPct(d.pes, 1, false, locale), std::nullopt,
            cal ? Color::baixa() : QColor()));
    // The limit as the user set it (12.5 stays 12.5, beside its guide line
    // at 12.5): as many decimals as it has, up to two.
    int decimalsLimit = 0;
    // Raises the count until the scaled limit is whole. For 12.5, zero decimals leave a difference
    // of 0.5 and one decimal gives 125, so it stops at 1; 12.345 stops at the cap of 2. The 1e-9
    // absorbs binary rounding in the multiplication.
    if (d.limit && std::isfinite(*d.limit))
        while (decimalsLimit < 2
            && std::abs(*d.limit * std::pow(10, decimalsLimit)
                   - std::round(*d.limit * std::pow(10, decimalsLimit)))
                > 1e-9)
            ++decimalsLimit;
    targeta("limit",
        kpi(::tr("El teu límit"), formataPct(d.limit, decimalsLimit, false, locale), std::nullopt, QColor()));
    if (cal) {
        // Relies on cal(d) being true only when objectiu holds a value.
        const ObjectiuRisc &o = *d.objectiu;
        auto *k = targeta("sortir",
            kpi(::tr("Hauria de sortir"), diners(o.treient),
                ::tr("o repartir-ne %@ dins la cartera", diners(o.repartint)), Color::baixa()));
        k->setToolTip(
            ::tr("El primer, si surt de la cartera; el segon, si es queda a la cartera en una altra cosa."));
    }
    cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    col->addWidget(cards, 0, Qt::AlignLeft);

    if (!cal) {
        col->addSpacing(8);
        auto *pista = new Pista(e, ::tr("Ara mateix això és per sota del teu límit."), this);
        pista->setObjectName(QStringLiteral("pista"));
        col->addWidget(pista);
    }

    if (m_p.serieCrua && !m_p.serieCrua->punts().isEmpty()) {
        // Stays empty without a limit, and the chart then gets no guide line.
        QList<double> guies;
        if (d.limit)
            guies.append(*d.limit);
        auto *g = new GraficLinia(
            e, {SerieNomenada{::tr("Pes"), *m_p.serieCrua}}, 220, guies,
            [locale](double x) { return formataPct(x, 0, false, locale); }, std::nullopt, QString());
        g->setObjectName(QStringLiteral("grafic"));
        auto *f = new Figura(
            e, ::tr("Pes sobre la cartera"), ::tr("Amb les posicions d'avui, un any enrere"), g, this);
        f->setObjectName(QStringLiteral("figura"));
        col->addSpacing(14);
        col->addWidget(f);
    }

    col->addWidget(new Seccio(e, ::tr("Què hi ha aquí dins"), this));
    m_taula = new TaulaSimple(e, this);
    m_taula->setObjectName(QStringLiteral("implicats"));
    m_taula->setAlCompletAlContingut(true);
    m_taula->setPadVertical(5);
    m_taula->setColumnes({Columna{::tr("Posició"), std::nullopt, Alineacio::inici, false, {}},
        Columna{::tr("Plataforma"), 110, Alineacio::inici, false, {}},
        Columna{::tr("Tipus"), 90, Alineacio::inici, false, {}},
        Columna{::tr("Valor"), 110, Alineacio::inici, true, {}},
        Columna{::tr("Pes"), 60, Alineacio::inici, true, {}}});
    // Typed values by column, matching the text set in setFiles below. m_p.d can be read directly
    // because the table is built only when the record has a detail.
    m_taula->setValor([this](qsizetype f, int c) -> ValorOrdre {
        const auto &rs = m_p.d->implicats;
        if (f < 0 || f >= rs.size())
            return ValorOrdre::cap();
        const FilaCartera &r = rs.at(f);
        switch (c) {
        case 0:
            return ValorOrdre::t(r.nom());
        case 1:
            return ValorOrdre::t(r.platform);
        case 2:
            return ValorOrdre::t(nomTipus(r.assetType.value_or(QString())));
        default:
            return ValorOrdre::n(r.value); // the weight follows the value
        }
    });
    m_taula->setFiles(d.implicats.size(), [this, locale](qsizetype f, int c) {
        Cela x;
        const auto &rs = m_p.d->implicats;
        if (f < 0 || f >= rs.size())
            return x;
        const FilaCartera &r = rs.at(f);
        switch (c) {
        case 0:
            x.text = r.nom();
            x.pes = QFont::DemiBold;
            x.logo = r.logo.value_or(QString());
            // Falls back to the first letter of the name, so "Fons" gives "F"; an empty name gives
            // an empty string.
            x.inicial = r.inicial.value_or(r.nom().left(1));
            // The ticker is added as a note only when a label exists and differs from it, so the
            // same text does not appear twice.
            if (r.label && *r.label != r.ticker)
                x.nota = r.ticker;
            if (r.tokenized.value_or(false))
                x.xips.append(XipCela{::tr("tokenitzat"), QColor(), {}, false, QFont::Normal});
            break;
        case 1:
            x.text = r.platform.value_or(guio);
            break;
        case 2:
            x.text = nomTipus(r.assetType.value_or(QString()));
            break;
        case 3:
            x.text = formataDiners(r.value, m_p.moneda, 2, locale);
            break;
        default:
            x.text = formataPct(ReglesIdoneitat::pesFila(r, m_p.d->total), 1, false, locale);
            break;
        }
        return x;
    });
    m_taula->setAlClicar([this](qsizetype f) { clicaFila(f); });
    col->addWidget(m_taula);
}

// Checks the row against the current record and does nothing for a position without a ticker, as
// there would be nothing to open. The ticker is upper-cased, so "abc" opens as "ABC", and the web
// route is reset after the value is set.
void ContingutRisc::clicaFila(qsizetype fila)
{
    if (!m_p.d || fila < 0 || fila >= m_p.d->implicats.size())
        return;
    const QString t = m_p.d->implicats.at(fila).ticker;
    if (t.isEmpty())
        return;
    m_navegacio.setValorObert(t.toUpper());
    m_navegacio.setRutaWeb(std::nullopt);
}

#include "moc_RiscView.cpp"
