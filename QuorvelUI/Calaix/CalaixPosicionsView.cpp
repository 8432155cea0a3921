/*
 * Shows positions, orders, history, a risk calculator, order entry and alerts as pages under one
 * header, in step with a ModelCalaix. The model reports changes as a bit mask, and canvi turns the
 * bits into refresh methods that read the model again. Clicks go the other way: tabs, sort headers
 * and the small-balance toggle change the model and leave the redraw to its signal. The lists of
 * shown records keep the displayed order, so a clicked row number finds its record. All pages and
 * tables must exist before refesPaleta and canvi first run.
 */
#include "Calaix/CalaixPosicionsView.h"

#include "Ordres/AlarmesView.h"
#include "Ordres/OperarView.h"

#include "Calaix/CalculadoraRiscView.h"
#include "Calaix/CapcaleraCalaix.h"
#include "Calaix/TargetaPosicioSheet.h"
#include "Calaix/TaulaCalaix.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/AjudesPlataforma.h"
#include "Kit/CarregadorLogos.h"
#include "Ordres/OperarView.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Changes only text colour, pixel size and weight, and keeps the rest of the label's palette and
// font. The weight is set on each call, so leaving out negreta turns bold off again.
void pinta(QLabel *l, const QColor &c, int px = 12, bool negreta = false)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(negreta ? QFont::DemiBold : QFont::Normal);
    l->setFont(f);
}

QLabel *etiqueta(QWidget *pare)
{
    auto *l = new QLabel(pare);
    // Plain text keeps Qt from reading names and error messages that come with the data as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Returns a widget without margins, owned by pare, and hands its layout back through capsa, which
// must not be null. Callers add the children to that layout.
QWidget *columna(QWidget *pare, int espai, QVBoxLayout **capsa)
{
    auto *w = new QWidget(pare);
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(espai);
    *capsa = c;
    return w;
}

} // namespace

// Builds the six pages once and for good; afterwards refesCos only shows or hides them. The
// model's signals are connected near the end, so no refresh can run over half-built widgets.
CalaixPosicionsView::CalaixPosicionsView(Entrades e, QWidget *parent)
    : QWidget(parent)
    , m_e(std::move(e))
    , m_model(new ModelCalaix(m_e.api, m_e.rellotge, this))
    , m_locale(QLocale())
{
    setObjectName(QStringLiteral("calaixPosicions"));
    setAutoFillBackground(false);
    auto *capsa = new QVBoxLayout(this);
    // The free pixel at the top is where paintEvent draws the rule, and refesAlcada counts it in
    // the total height.
    capsa->setContentsMargins(0, 1, 0, 0);
    capsa->setSpacing(0);
    m_capcalera = new CapcaleraCalaix(m_model, this);
    capsa->addWidget(m_capcalera);

    m_cos = new QWidget(this);
    auto *capsaCos = new QVBoxLayout(m_cos);
    capsaCos->setContentsMargins(0, 0, 0, 0);
    capsaCos->setSpacing(0);
    m_pestanyes = new QWidget(m_cos);
    m_capsaPestanyes = new QHBoxLayout(m_pestanyes);
    m_capsaPestanyes->setContentsMargins(10, 6, 10, 6);
    m_capsaPestanyes->setSpacing(4);
    capsaCos->addWidget(m_pestanyes);
    m_missatge = etiqueta(m_cos);
    m_missatge->setWordWrap(true);
    m_missatge->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_missatge->setContentsMargins(12, 12, 12, 12);
    capsaCos->addWidget(m_missatge, 1);

    m_desplaca = new QScrollArea(m_cos);
    m_desplaca->setFrameShape(QFrame::NoFrame);
    m_desplaca->setWidgetResizable(true);
    m_desplaca->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contingut = new QWidget;
    m_contingut->setAutoFillBackground(false);
    auto *capsaCont = new QVBoxLayout(m_contingut);
    // The two side margins of 10 are the 20 that the refresh methods take off the viewport's width
    // for the tables: a viewport of 620 gives tables at least 600 wide. Change them together.
    capsaCont->setContentsMargins(10, 10, 10, 10);
    capsaCont->setSpacing(10);
    m_error = etiqueta(m_contingut);
    m_avis = etiqueta(m_contingut);
    m_error->setWordWrap(true);
    m_avis->setWordWrap(true);
    capsaCont->addWidget(m_error);
    capsaCont->addWidget(m_avis);
    // setWidget takes ownership of m_contingut, which was created without a parent. Its layout is
    // already in place, as QScrollArea expects.
    m_desplaca->setWidget(m_contingut);
    m_desplaca->viewport()->setAutoFillBackground(false);
    capsaCos->addWidget(m_desplaca, 1);
    capsa->addWidget(m_cos);

    // Positions.
    QVBoxLayout *c = nullptr;
    QWidget *pos = columna(m_contingut, 10, &c);
    m_buitFuturs = buitCalaix(::tr("Cap posició oberta en aquest exchange."), m_paleta, pos);
    c->addWidget(m_buitFuturs);
    m_taulaFuturs = novaTaula(ModelCalaix::Taula::futurs, pos);
    m_taulaFuturs->setColumnes(FilesCalaix::colsFuturs(), {0});
    c->addWidget(m_taulaFuturs);
    // The sheet is not opened here: the card goes to the model, and obreFull opens the sheet when
    // the model reports PartTargeta.
    connect(m_taulaFuturs, &TaulaCalaix::botoClicat, this, [this](int f) {
        const auto &files = m_futursMostrats;
        if (f >= 0 && f < files.size())
            m_model->setTargeta(
                FilesCalaix::dadesTargeta(files.at(f), m_locale, QDateTime::currentDateTime()));
    });
    // f is a displayed row, so it indexes the sorted copy and not the model's list. The bounds
    // check drops a row number that no longer fits, and onSelect may be unset.
    connect(m_taulaFuturs, &TaulaCalaix::filaClicada, this, [this](int f) {
        if (f >= 0 && f < m_futursMostrats.size() && m_e.onSelect)
            m_e.onSelect(m_futursMostrats.at(f).grafic);
    });
    QVBoxLayout *cs = nullptr;
    QWidget *spot = columna(pos, 4, &cs);
    spot->setContentsMargins(0, 6, 0, 0);
    m_titolSpot = etiqueta(spot);
    m_titolSpot->setText(::tr("Saldos spot"));
    cs->addWidget(m_titolSpot);
    // The three spot tables share the sort order stored under Taula::spot, so sorting one sorts
    // them all. This one shows bare quantities, and its row clicks are not connected.
    m_taulaSpotPla = novaTaula(ModelCalaix::Taula::spot, spot);
    m_taulaSpotPla->setColumnes(FilesCalaix::colsSpotPla(), {0});
    cs->addWidget(m_taulaSpotPla);
    m_taulaSpot = novaTaula(ModelCalaix::Taula::spot, spot);
    m_taulaSpot->setColumnes(FilesCalaix::colsSpot(), {0});
    cs->addWidget(m_taulaSpot);
    connect(m_taulaSpot, &TaulaCalaix::filaClicada, this, [this](int f) {
        if (f >= 0 && f < m_spotMostrats.size() && m_e.onSelect)
            m_e.onSelect(m_spotMostrats.at(f).grafic);
    });
    m_buitSpot = buitCalaix(::tr("Cap saldo spot."), m_paleta, spot);
    cs->addWidget(m_buitSpot);
    auto *petits = new QToolButton(spot);
    petits->setAutoRaise(true);
    petits->setToolButtonStyle(Qt::ToolButtonTextOnly);
    petits->setCursor(Qt::PointingHandCursor);
    connect(petits, &QToolButton::clicked, m_model, &ModelCalaix::alternaPetits);
    // refesSpot casts this member back to QToolButton to set its text, so it must go on holding
    // one.
    m_botoPetits = petits;
    cs->addWidget(petits, 0, Qt::AlignLeft);
    m_textPols = etiqueta(spot);
    cs->addWidget(m_textPols);
    m_taulaPetits = novaTaula(ModelCalaix::Taula::spot, spot);
    m_taulaPetits->setColumnes(FilesCalaix::colsSpot(), {0});
    cs->addWidget(m_taulaPetits);
    connect(m_taulaPetits, &TaulaCalaix::filaClicada, this, [this](int f) {
        if (f >= 0 && f < m_petitsMostrats.size() && m_e.onSelect)
            m_e.onSelect(m_petitsMostrats.at(f).grafic);
    });
    c->addWidget(spot);
    // The key is the view name: refesPestanyes passes it to setVista and refesCos compares it with
    // the model's vista, so the names must match in all three places.
    m_pagines.insert(QStringLiteral("posicions"), pos);

    // Open orders.
    QWidget *ord = columna(m_contingut, 0, &c);
    m_buitOrdres = buitCalaix(::tr("Cap ordre pendent en aquest exchange."), m_paleta, ord);
    c->addWidget(m_buitOrdres);
    m_taulaOrdres = novaTaula(ModelCalaix::Taula::ordres, ord);
    m_taulaOrdres->setColumnes(FilesCalaix::colsOrdres(), {0, 1, 4});
    c->addWidget(m_taulaOrdres);
    connect(m_taulaOrdres, &TaulaCalaix::filaClicada, this, [this](int f) {
        if (f >= 0 && f < m_ordresMostrades.size() && m_e.onSelect)
            m_e.onSelect(m_ordresMostrades.at(f).grafic);
    });
    m_pagines.insert(QStringLiteral("ordres"), ord);

    // History: sent orders, then the exchanges' own trades.
    QWidget *hist = columna(m_contingut, 10, &c);
    m_buitHistorial = buitCalaix(::tr("Encara no s'ha enviat cap ordre."), m_paleta, hist);
    c->addWidget(m_buitHistorial);
    m_taulaHistorial = novaTaula(ModelCalaix::Taula::historial, hist);
    m_taulaHistorial->setColumnes(FilesCalaix::colsHistorial(), {1, 2, 3, 6, 7});
    c->addWidget(m_taulaHistorial);
    // Holds one block per exchange. refesHistorial appends them after m_estatEx, the line that
    // stands in while there is no history to show.
    m_blocsEx = columna(hist, 10, &m_capsaBlocs);
    m_estatEx = buitCalaix(QString(), m_paleta, m_blocsEx);
    m_capsaBlocs->addWidget(m_estatEx);
    c->addWidget(m_blocsEx);
    m_pagines.insert(QStringLiteral("historial"), hist);

    // Risk calculator; the trading and alerts tabs are filled elsewhere.
    m_risc = new CalculadoraRiscView(m_e.tema, std::nullopt, m_contingut);
    m_risc->setFontPreu(m_e.preuActual);
    m_pagines.insert(QStringLiteral("risc"), m_risc);
    // Order entry: one panel for the drawer's life, so a refresh keeps what
    // is typed and the step shown. Its callback runs when a send's answer
    // comes, which can be after the drawer (or its window) has gone.
    const QPointer<ModelCalaix> model(m_model);
    m_operar = new OperarView({m_e.api, m_e.tema, m_e.simbolActiu, m_model->operar(),
                                  [model] {
                                      if (model)
                                          model->refrescaAra();
                                  },
                                  std::nullopt},
        m_contingut);
    m_pagines.insert(QStringLiteral("operar"), m_operar);
    m_alarmes = new AlarmesView({m_e.api, m_e.tema, m_e.simbolActiu, m_e.marc, m_e.onSelect,
                                    [this] {
                                        if (m_e.onAlarmesCanviades)
                                            m_e.onAlarmesCanviades();
                                    }},
        m_contingut);
    m_pagines.insert(QStringLiteral("alarmes"), m_alarmes);
    // Loaded alerts are no change in the model, so canvi would not hear of them. The tab row is
    // refreshed directly to show their count.
    connect(m_alarmes, &AlarmesView::alarmesCarregades, this, &CalaixPosicionsView::refesPestanyes);
    // Sets the order in the layout. Each name must have been inserted above, since value() gives a
    // null pointer for a missing key.
    for (const char *k : {"posicions", "ordres", "historial", "risc", "operar", "alarmes"})
        capsaCont->addWidget(m_pagines.value(QLatin1String(k)));
    capsaCont->addStretch(1);

    // The strip belongs to no layout: resizeEvent places it by hand over the top of the header,
    // and it has to be raised to stay above it.
    m_franja = new FranjaCalaix(
        m_model, [this] { return m_e.altFinestra; }, this);
    m_franja->raise();

    m_model->alCaducarSessio = [](std::exception_ptr) {};
    connect(m_model, &ModelCalaix::canviat, this, &CalaixPosicionsView::canvi);
    connect(m_model, &ModelCalaix::visibleCanviat, this, [this](bool v) {
        if (!v)
            Q_EMIT amagat();
    });
    // The palette comes first because the rows and tabs that canvi builds take their colours from
    // it. ~0 sets all bits, so each part gets its first fill.
    refesPaleta();
    canvi(~0);
}

CalaixPosicionsView::~CalaixPosicionsView() = default;

// Creates a table that already has the stored sort order and its logo source, but no palette.
// Tables made in the constructor get theirs from refesPaleta; later ones need it set by the
// caller.
TaulaCalaix *CalaixPosicionsView::novaTaula(ModelCalaix::Taula t, QWidget *pare)
{
    auto *taula = new TaulaCalaix(pare);
    taula->setOrdre(m_model->ordre(t));
    taula->setFontLogo([this](const QString &codi) { return logoDe(codi); });
    // A header click does not sort the table itself. The model stores the order asked for, and the
    // next refresh hands back the rows sorted.
    connect(
        taula, &TaulaCalaix::ordreDemanat, m_model, [this, t](const QString &o) { m_model->setOrdre(t, o); });
    return taula;
}

// Answers at once with what is at hand: the cached image, or a null image with a letter to draw
// instead. A missing image is fetched in the background, and the tables repaint when it arrives. A
// code the model has no logo entry for gives its own first character.
std::pair<QImage, QString> CalaixPosicionsView::logoDe(const QString &codi)
{
    const auto it = m_model->logos().constFind(codi);
    if (it == m_model->logos().constEnd())
        return {QImage(), codi.left(1)};
    // The second reference counts only when the first is empty, and the result is also the key of
    // the image cache.
    const QString ref = it->logo.isEmpty() ? it->logo2 : it->logo;
    if (const auto img = m_imatgesLogo.constFind(ref); img != m_imatgesLogo.constEnd())
        return {*img, it->inicial};
    if (!ref.isEmpty() && !m_logosDemanats.contains(ref)) {
        // Marked before the fetch starts, so repaints during the wait do not ask again. The mark
        // stays after a failure too, and the letter then remains.
        m_logosDemanats.insert(ref);
        [](QPointer<CalaixPosicionsView> self, QString ref) -> QCoro::Task<void> {
            // The wait can outlast the view, and self is then null. ref is the coroutine's own
            // copy, because the caller's variable is gone by the time the image arrives.
            const QImage img = co_await CarregadorLogos::shared().imatge(ref);
            if (!self || img.isNull())
                co_return;
            // Fits the image into 32 by 32 without distorting it: 64 by 32 becomes 32 by 16.
            self->m_imatgesLogo.insert(
                ref, img.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            self->update();
            for (auto *t : self->findChildren<TaulaCalaix *>())
                t->update();
        }(this, ref);
    }
    return {QImage(), it->inicial};
}

// The theme is stored before refesPaleta, which derives the palette from it. Repainting would not
// be enough, since the rows are built with colours in them, so canvi builds them again.
void CalaixPosicionsView::setTema(const TemaAplicada &t)
{
    m_e.tema = t;
    m_operar->setTema(t);
    m_alarmes->setTema(t);
    refesPaleta();
    canvi(ModelCalaix::PartCalaix | ModelCalaix::PartVista | ModelCalaix::PartHistorial);
}

void CalaixPosicionsView::setSimbolActiu(const QString &s)
{
    // An unchanged symbol stops here, because a new one rebuilds the rows of all the tables: the
    // active symbol is part of their context.
    if (s == m_e.simbolActiu)
        return;
    m_e.simbolActiu = s;
    m_operar->setSimbolActiu(s);
    m_alarmes->setSimbolActiu(s);
    canvi(ModelCalaix::PartCalaix);
}

void CalaixPosicionsView::setAltFinestra(double a)
{
    // Stored before the height is worked out, since altCos reads it. The strip's callback reads
    // the same field, so it follows without being told.
    m_e.altFinestra = a;
    refesAlcada();
}

// The rows hold text that is already formatted, so a new locale means building them again. The
// calculator formats its own figures and is told separately.
void CalaixPosicionsView::setLocale(const QLocale &l)
{
    m_locale = l;
    m_risc->setLocale(l);
    canvi(ModelCalaix::PartCalaix | ModelCalaix::PartHistorial);
}

// Height of the part below the header: 0 while the drawer is closed, otherwise the model's height
// adjusted by altMostrada to the window's.
int CalaixPosicionsView::altCos() const
{
    return m_model->obert() ? int(ModelCalaix::altMostrada(m_model->alt(), m_e.altFinestra)) : 0;
}

void CalaixPosicionsView::refesAlcada()
{
    m_cos->setVisible(m_model->obert());
    m_cos->setFixedHeight(altCos());
    // One pixel for the rule, 30 for the header, then the body: 31 in all when closed, 231 with a
    // body of 200.
    setFixedHeight(1 + 30 + altCos());
}

void CalaixPosicionsView::refesPaleta()
{
    m_paleta = PaletaCalaix::de(m_e.tema.fonsClar, m_e.tema.panell(), m_e.tema.fons);
    m_capcalera->setPaleta(m_paleta);
    // The search also finds the tables inside the exchange blocks, which have no member of their
    // own.
    for (auto *t : findChildren<TaulaCalaix *>())
        t->setPaleta(m_paleta);
    for (QLabel *l : {m_buitFuturs, m_buitSpot, m_buitOrdres, m_buitHistorial, m_estatEx, m_textPols})
        pinta(l, m_paleta.muted, l == m_textPols ? 11 : 12);
    pinta(m_missatge, m_paleta.muted);
    pinta(m_titolSpot, m_paleta.ink, 11, true);
    pinta(m_error, m_paleta.loss, 11);
    pinta(m_avis, m_paleta.warn, 11);
    QPalette pb = m_botoPetits->palette();
    pb.setColor(QPalette::ButtonText, m_paleta.muted);
    m_botoPetits->setPalette(pb);
    QFont fb = m_botoPetits->font();
    fb.setPixelSize(11);
    m_botoPetits->setFont(fb);
    m_risc->setTema(m_e.tema);
    // The body takes the chart's background, whatever the style fills.
    for (QWidget *w : {static_cast<QWidget *>(m_desplaca), m_desplaca->viewport(), m_contingut, m_cos}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, m_paleta.fons);
        pal.setColor(QPalette::Base, m_paleta.fons);
        pal.setColor(QPalette::Text, m_paleta.ink);
        pal.setColor(QPalette::WindowText, m_paleta.ink);
        pal.setColor(QPalette::ButtonText, m_paleta.ink);
        pal.setColor(QPalette::Button, m_paleta.rule);
        w->setPalette(pal);
        // Replaces the false that the constructor set on the viewport and the content: from here
        // on each of the four fills itself with the Window colour.
        w->setAutoFillBackground(true);
    }
    update();
}

// Gathers what a row depends on beyond its own record. Each refresh takes a new one, so rows are
// built with the current palette, locale and symbol.
ContextFiles CalaixPosicionsView::context() const
{
    ContextFiles c;
    c.p = m_paleta;
    c.locale = m_locale;
    c.simbolActiu = m_e.simbolActiu;
    // Read from the settings at each refresh, 0 when nothing is stored. valorFutur needs it to
    // sort the futures.
    c.compte = QSettings().value(ModelCalaix::clauRiscCompte, 0.0).toDouble();
    return c;
}

QList<TaulaCalaix *> CalaixPosicionsView::taulesExchanges() const
{
    QList<TaulaCalaix *> r;
    for (const auto &b : m_blocs)
        r.append(b.taula);
    return r;
}

// parts may carry several bits, and a method runs once however many of its bits are set. Height,
// tabs and page visibility come before the contents. PartOrdre alone, for example, refreshes
// positions, spot, orders and history but leaves tabs and pages as they are.
void CalaixPosicionsView::canvi(int parts)
{
    using M = ModelCalaix;
    if (parts & M::PartCapcalera)
        refesAlcada();
    if (parts & (M::PartCalaix | M::PartVista | M::PartOperar | M::PartLogos | M::PartCapcalera))
        refesPestanyes();
    if (parts & M::PartOperar)
        m_operar->setInfo(m_model->operar());
    if (parts & (M::PartCalaix | M::PartVista | M::PartCapcalera))
        refesCos();
    if (parts & (M::PartCalaix | M::PartVista | M::PartOrdre | M::PartPetits)) {
        refesPosicions();
        refesSpot();
        refesOrdres();
    }
    if (parts & (M::PartCalaix | M::PartHistorial | M::PartOrdre | M::PartVista))
        refesHistorial();
    // Logos are looked up through logoDe when a table needs them, so a repaint is enough and no
    // row is rebuilt.
    if (parts & M::PartLogos)
        for (auto *t : findChildren<TaulaCalaix *>())
            t->update();
    if (parts & M::PartTargeta)
        obreFull();
}

void CalaixPosicionsView::refesPestanyes()
{
    const ConnectorCalaix *triat = m_model->connectorTriat();
    // The alerts' count once the alerts tab has loaded them, none before.
    const std::optional<qint64> nombreAlarmes = m_alarmes && m_alarmes->alarmes()
        ? std::optional<qint64>(m_alarmes->alarmes()->size())
        : std::nullopt;
    // Rebuilt only when what the row shows changed (not on every refresh).
    QStringList firma{m_model->vista(), triat ? triat->id : QString(), m_model->ofereixOperar() ? "o" : "",
        m_paleta.ink.name(), nombreAlarmes ? QString::number(*nombreAlarmes) : QString()};
    // Whatever a tab shows has to be in the signature, or a change to it would not reach the row.
    // Of the error only its presence counts, because the button shows a mark and not the text.
    if (const auto &c = m_model->calaix())
        for (const auto &k : c->connectors)
            firma << k.id << k.nom << QString::number(k.quants())
                  << (k.error.isEmpty() ? QStringLiteral("") : QStringLiteral("!"))
                  << QString::number(k.futurs.size()) << QString::number(k.ordres.size());
    // The separator, a control character, keeps the fields apart: "a" and "bc" must not give the
    // same signature as "ab" and "c".
    const QString f = firma.join(QChar(0x1f));
    if (f == m_firmaPestanyes && !m_botons.isEmpty())
        return;
    m_firmaPestanyes = f;
    while (QLayoutItem *it = m_capsaPestanyes->takeAt(0)) {
        if (it->widget()) {
            // This can run inside the click of the very button being removed: the click changes
            // the model, whose signal leads here. So the widget is hidden now and deleted later,
            // while the layout item, which does not own it, can go at once.
            it->widget()->hide();
            it->widget()->deleteLater();
        }
        delete it;
    }
    m_botons.clear();
    const QString vista = m_model->vista();
    auto afegeix = [&](const QString &id, const QString &titol, std::optional<qint64> compte, bool alerta,
                       bool actiu, std::function<void()> accio) {
        auto *b = new BotoPestanya(titol, compte, alerta, actiu, m_paleta, m_pestanyes);
        connect(b, &QAbstractButton::clicked, this, std::move(accio));
        m_capsaPestanyes->addWidget(b);
        m_botons.insert(id, b);
    };
    const auto &c = m_model->calaix();
    // A single exchange leaves nothing to choose, so its button and the separator appear only from
    // two up.
    if (c && c->connectors.size() >= 2) {
        for (const auto &k : c->connectors) {
            // The click handler keeps its own copy, because k points into the model's data and a
            // later refresh may replace that.
            const QString id = k.id;
            // The prefix keeps exchanges and views apart in m_botons: an exchange with the id
            // "risc" would otherwise take the key of the risk tab.
            afegeix(QStringLiteral("exchange:") + id, k.nom, k.quants(), !k.error.isEmpty(),
                triat && triat->id == id, [this, id] { m_model->setExchangeTriat(id); });
        }
        auto *sep = new QWidget(m_pestanyes);
        sep->setFixedSize(9, 16);
        sep->setAutoFillBackground(false);
        auto *barra = new QWidget(sep);
        // Centres the line in the 9 pixel gap: 4 before, 1 for the line, 4 after.
        barra->setGeometry(4, 0, 1, 16);
        barra->setAutoFillBackground(true);
        QPalette pal = barra->palette();
        pal.setColor(QPalette::Window, m_paleta.rule);
        barra->setPalette(pal);
        m_capsaPestanyes->addWidget(sep);
    }
    auto tab = [&](const char *id, const char *titol, std::optional<qint64> compte) {
        const QString v = QLatin1String(id);
        afegeix(v, ::tr(titol), compte, false, vista == v, [this, v] { m_model->setVista(v); });
    };
    // These three views show account data and need a chosen exchange. The risk and alerts tabs are
    // offered without one.
    if (triat) {
        tab("posicions", "Posicions", triat->futurs.size());
        tab("ordres", "Ordres pendents", triat->ordres.size());
        tab("historial", "Historial", std::nullopt);
    }
    tab("risc", "Risc", std::nullopt);
    if (m_model->ofereixOperar())
        tab("operar", "Operar", std::nullopt);
    tab("alarmes", "Alarmes", nombreAlarmes);
    m_capsaPestanyes->addStretch(1);
}

// isVisible is false as soon as a parent is hidden, so a closed drawer gives an empty text even
// when a message is set.
QString CalaixPosicionsView::textCos() const
{
    return m_missatge->isVisible() ? m_missatge->text() : QString();
}

QWidget *CalaixPosicionsView::paginaActual() const
{
    // Asks whether the page would show if m_contingut did, so the answer holds while the drawer is
    // closed. Null when refesCos has hidden every page.
    for (auto *w : m_pagines)
        if (w->isVisibleTo(m_contingut))
            return w;
    return nullptr;
}

void CalaixPosicionsView::refesCos()
{
    const auto cos = m_model->cos();
    // The tabs stay when no exchange is connected, so a view that needs no account can still be
    // picked. The message and the scroll area below are never shown together.
    m_pestanyes->setVisible(cos == ModelCalaix::Cos::senseConnectors || cos == ModelCalaix::Cos::contingut);
    m_missatge->setVisible(cos != ModelCalaix::Cos::contingut);
    m_desplaca->setVisible(cos == ModelCalaix::Cos::contingut);
    switch (cos) {
    case ModelCalaix::Cos::senseConnectors:
        m_missatge->setText(::tr("Cap exchange connectat. Les claus es posen a Cartera → Connecta amb els "
                                 "teus bròquers, sempre de només lectura."));
        break;
    case ModelCalaix::Cos::errorCarrega:
        m_missatge->setText(
            ::tr("No s'ha pogut carregar el calaix: %@", m_model->error().value_or(QString())));
        break;
    case ModelCalaix::Cos::carregant:
        m_missatge->setText(::tr("Carregant…"));
        break;
    case ModelCalaix::Cos::contingut:
        break;
    }
    const ConnectorCalaix *k = m_model->connectorTriat();
    m_error->setText(k ? k->error : QString());
    m_error->setVisible(k && !k->error.isEmpty());
    m_avis->setText(k ? k->avis : QString());
    m_avis->setVisible(k && !k->avis.isEmpty());
    // A view name without a page falls back to positions for display only; the model keeps the
    // name it has.
    QString v = m_model->vista();
    if (!m_pagines.contains(v))
        v = QStringLiteral("posicions");
    // Account views need a chosen exchange. Without one the loop hides all the pages; otherwise
    // exactly the page named v is shown.
    const bool calCompte = !ModelCalaix::vistaSenseCompte(v);
    for (auto it = m_pagines.begin(); it != m_pagines.end(); ++it)
        it.value()->setVisible(it.key() == v && (!calCompte || k));
    // The "vist" property remembers that the calculator is already on show, so comenca runs once
    // on entering the tab and not again at each refresh.
    if (v == QLatin1String("risc") && !m_risc->property("vist").toBool()) {
        m_risc->setProperty("vist", true);
        m_risc->comenca(m_e.preuActual ? m_e.preuActual() : std::nullopt);
    } else if (v != QLatin1String("risc") && m_risc->property("vist").toBool()) {
        // Leaving the tab starts it afresh next time.
        m_risc->setProperty("vist", false);
    }
}

// Fills the futures table for the chosen exchange. No exchange counts as an empty list, so the
// note takes the table's place.
void CalaixPosicionsView::refesPosicions()
{
    const ConnectorCalaix *k = m_model->connectorTriat();
    const QList<PosicioCalaix> futurs = k ? k->futurs : QList<PosicioCalaix>();
    m_buitFuturs->setVisible(futurs.isEmpty());
    m_taulaFuturs->setVisible(!futurs.isEmpty());
    const QString ordre = m_model->ordre(ModelCalaix::Taula::futurs);
    m_taulaFuturs->setOrdre(ordre);
    const ContextFiles ctx = context();
    // Besides the rows, the result lists for each displayed row its index in futurs. With {2, 0,
    // 1} the third position comes first, and a click on row 0 must find that one.
    const auto r = m_cauFuturs.construeix(
        futurs, ordre, 11, ctx, [&](const PosicioCalaix &f) { return FilesCalaix::filaFutur(f, ctx); },
        [&](const PosicioCalaix &f, int col) { return FilesCalaix::valorFutur(f, col, ctx.compte); });
    // Refilled together with the table's rows: if the two got out of step, a click would open
    // another position than the one shown.
    m_futursMostrats.clear();
    for (qsizetype i : r.ordre)
        m_futursMostrats.append(futurs.at(i));
    m_taulaFuturs->setAmpleMinim(m_desplaca->viewport()->width() - 20);
    m_taulaFuturs->setFiles(r.files);
}

// Chooses between three displays: a plain table when only quantities are known, the full table
// when there are spot positions, or the empty note. The small balances below are handled apart
// from that choice.
void CalaixPosicionsView::refesSpot()
{
    const ConnectorCalaix *k = m_model->connectorTriat();
    const ContextFiles ctx = context();
    const QString ordre = m_model->ordre(ModelCalaix::Taula::spot);
    const double minim = m_desplaca->viewport()->width() - 20;
    for (auto *t : {m_taulaSpotPla, m_taulaSpot, m_taulaPetits}) {
        t->setOrdre(ordre);
        t->setAmpleMinim(minim);
    }
    const bool ambSpot = k && !k->spot.isEmpty();
    const bool pla = ambSpot && k->spotPosicions.isEmpty();
    // Also true when only small or hidden balances exist. With an empty spot, no small ones listed
    // and pols at 3, the note saying there is no balance stays away, because three are merely
    // hidden.
    const bool preus = (ambSpot && !k->spotPosicions.isEmpty())
        || (k && k->spot.isEmpty() && (!k->spotPetits.isEmpty() || k->pols != 0));
    m_taulaSpotPla->setVisible(pla);
    m_taulaSpot->setVisible(preus);
    m_buitSpot->setVisible(k && !pla && !preus);
    if (pla) {
        // Codes in ascending order, then by the table's sort text; any
        // column from 1 up sorts by quantity.
        QList<QString> codis = k->spot.keys();
        const auto o = OrdreTaula::llegeix(ordre);
        if (o) {
            const int col = o->col;
            codis = ordenaFiles(codis, col, o->desc, [&](const QString &codi, int c) {
                return c == 0 ? ValorOrdre::t(codi) : ValorOrdre::n(k->spot.value(codi));
            });
        }
        QList<FilaCalaix> files;
        for (const auto &codi : codis)
            files.append(FilesCalaix::filaSpotPla(codi, k->spot.value(codi), ctx));
        m_taulaSpotPla->setFiles(files);
    }
    // valor and fila serve both the main table and the small balances, so a balance is sorted and
    // shown the same way in either.
    auto valor = [](const PosicioSpot &s, int col) { return FilesCalaix::valorSpot(s, col); };
    auto fila = [&](const PosicioSpot &s) { return FilesCalaix::filaSpot(s, ctx); };
    // When the table is hidden its rows and m_spotMostrats stay as they were; a hidden table gets
    // no clicks.
    if (preus) {
        const auto r = m_cauSpot.construeix(k->spotPosicions, ordre, 7, ctx, fila, valor);
        m_spotMostrats.clear();
        for (qsizetype i : r.ordre)
            m_spotMostrats.append(k->spotPosicions.at(i));
        m_taulaSpot->setFiles(r.files);
    }
    // Small balances come either as a list, which gets a button and a table that unfolds, or as a
    // bare count, which gets a line of text. The list wins when both are present.
    const bool ambPetits = k && !k->spotPetits.isEmpty();
    m_botoPetits->setVisible(ambPetits);
    m_textPols->setVisible(k && !ambPetits && k->pols >= 1);
    if (k && !ambPetits && k->pols >= 1)
        m_textPols->setText(
            k->pols == 1 ? ::tr("1 saldo petit amagat") : ::tr("%d saldos petits amagats", k->pols));
    m_taulaPetits->setVisible(ambPetits && m_model->veurePetits());
    if (ambPetits) {
        const qint64 n = k->spotPetits.size();
        // The limit is mentioned only when the exchange's data gives one, and one balance has its
        // own wording. Three balances without a limit read "3 saldos petits amagats".
        const QString text = k->llindarPols
            ? (n == 1
                    ? ::tr("1 saldo petit amagat (menys de %@ €)", textPreuCalaix(*k->llindarPols, m_locale))
                    : ::tr("%d saldos petits amagats (menys de %@ €)", n,
                        textPreuCalaix(*k->llindarPols, m_locale)))
            : (n == 1 ? ::tr("1 saldo petit amagat") : ::tr("%d saldos petits amagats", n));
        static_cast<QToolButton *>(m_botoPetits)
            ->setText((m_model->veurePetits() ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + text);
        // The rows are built while the table is folded too, so unfolding it shows current data.
        const auto r = m_cauPetits.construeix(k->spotPetits, ordre, 7, ctx, fila, valor);
        m_petitsMostrats.clear();
        for (qsizetype i : r.ordre)
            m_petitsMostrats.append(k->spotPetits.at(i));
        m_taulaPetits->setFiles(r.files);
    }
}

// Follows the same steps as refesPosicions: without a chosen exchange the list is empty and the
// note shows, and m_ordresMostrades must keep the order of the rows.
void CalaixPosicionsView::refesOrdres()
{
    const ConnectorCalaix *k = m_model->connectorTriat();
    const QList<OrdrePendent> ordres = k ? k->ordres : QList<OrdrePendent>();
    m_buitOrdres->setVisible(ordres.isEmpty());
    m_taulaOrdres->setVisible(!ordres.isEmpty());
    const QString ordre = m_model->ordre(ModelCalaix::Taula::ordres);
    m_taulaOrdres->setOrdre(ordre);
    m_taulaOrdres->setAmpleMinim(m_desplaca->viewport()->width() - 20);
    const ContextFiles ctx = context();
    const auto r = m_cauOrdres.construeix(
        ordres, ordre, 5, ctx, [&](const OrdrePendent &o) { return FilesCalaix::filaOrdre(o, ctx); },
        [](const OrdrePendent &o, int col) { return FilesCalaix::valorOrdre(o, col); });
    m_ordresMostrades.clear();
    for (qsizetype i : r.ordre)
        m_ordresMostrades.append(ordres.at(i));
    m_taulaOrdres->setFiles(r.files);
}

// Joins two sources that load separately: the sent orders, which come with the drawer's data, and
// the exchanges' own trades. Neither looks at the chosen exchange, so this page covers all of
// them.
void CalaixPosicionsView::refesHistorial()
{
    const ContextFiles ctx = context();
    const double minim = m_desplaca->viewport()->width() - 20;
    const QList<OrdreHistorial> hist
        = m_model->calaix() ? m_model->calaix()->historial : QList<OrdreHistorial>();
    m_buitHistorial->setVisible(hist.isEmpty());
    m_taulaHistorial->setVisible(!hist.isEmpty());
    const QString ordre = m_model->ordre(ModelCalaix::Taula::historial);
    m_taulaHistorial->setOrdre(ordre);
    m_taulaHistorial->setAmpleMinim(minim);
    const auto r = m_cauHistorial.construeix(
        hist, ordre, 8, ctx, [&](const OrdreHistorial &o) { return FilesCalaix::filaHistorial(o, ctx); },
        [](const OrdreHistorial &o, int col) { return FilesCalaix::valorHistorial(o, col); });
    // No list of shown records is kept here, because clicks on history rows are not connected to
    // anything.
    m_taulaHistorial->setFiles(r.files);

    const auto &h = m_model->historialExchanges();
    const QList<HistorialExchanges::Connector> blocs
        = h ? h->connectors : QList<HistorialExchanges::Connector>();
    // The line shows while there is no exchange history at all, and the model's error decides
    // whether it reports a failure or loading. Blocks left from before are then removed below, as
    // blocs is empty.
    m_estatEx->setVisible(!h);
    if (!h)
        m_estatEx->setText(m_model->errorHistorial()
                ? ::tr("No s'ha pogut carregar l'historial dels exchanges: %@", *m_model->errorHistorial())
                : ::tr("Carregant l'historial dels exchanges…"));
    // Blocks are reused by position and not by exchange: the surplus goes from the end, missing
    // ones are added, and the rest are filled again. Going from three exchanges to one deletes the
    // last two blocks.
    while (m_blocs.size() > blocs.size()) {
        m_blocs.last().w->deleteLater();
        m_blocs.removeLast();
    }
    const QString ordreEx = m_model->ordre(ModelCalaix::Taula::historialEx);
    for (qsizetype i = 0; i < blocs.size(); ++i) {
        if (i >= m_blocs.size()) {
            BlocEx b;
            QVBoxLayout *c = nullptr;
            b.w = columna(m_blocsEx, 4, &c);
            b.w->setContentsMargins(0, 6, 0, 0);
            auto *fila = new QHBoxLayout;
            fila->setSpacing(8);
            b.titol = etiqueta(b.w);
            b.error = etiqueta(b.w);
            fila->addWidget(b.titol);
            fila->addWidget(b.error);
            fila->addStretch(1);
            c->addLayout(fila);
            b.taula = novaTaula(ModelCalaix::Taula::historialEx, b.w);
            b.taula->setColumnes(FilesCalaix::colsExchanges(), {1, 2, 3});
            // A block can be made long after refesPaleta last ran, so its table takes the current
            // palette here.
            b.taula->setPaleta(m_paleta);
            c->addWidget(b.taula);
            b.buit = buitCalaix(::tr("Cap operació en 30 dies."), m_paleta, b.w);
            c->addWidget(b.buit);
            // Each block keeps a row cache of its own. The shared pointer lets copies of the
            // BlocEx, such as the one appended to the list, refer to the same cache.
            b.cau = std::make_shared<CauFiles<HistorialExchanges::Fila>>();
            m_capsaBlocs->addWidget(b.w);
            m_blocs.append(b);
        }
        // Taken after the append, which may move the list's elements and leave an earlier
        // reference dangling.
        BlocEx &b = m_blocs[i];
        const auto &k = blocs.at(i);
        // Title, colours and texts are set on each pass, because a reused block may now stand for
        // another exchange.
        b.titol->setText(::tr("%@ · últims 30 dies", k.nom));
        pinta(b.titol, m_paleta.ink, 11, true);
        b.error->setText(k.error);
        pinta(b.error, m_paleta.warn, 11);
        pinta(b.buit, m_paleta.muted);
        b.error->setVisible(!k.error.isEmpty());
        b.taula->setVisible(!k.files.isEmpty());
        // With an error the missing rows do not prove that there were no trades, so only the error
        // shows. Rows that arrived in spite of an error are still listed.
        b.buit->setVisible(k.files.isEmpty() && k.error.isEmpty());
        b.taula->setOrdre(ordreEx);
        b.taula->setAmpleMinim(minim);
        const auto rx = b.cau->construeix(
            k.files, ordreEx, 9, ctx,
            [&](const HistorialExchanges::Fila &f) { return FilesCalaix::filaExchange(f, ctx); },
            [](const HistorialExchanges::Fila &f, int col) { return FilesCalaix::valorExchange(f, col); });
        b.taula->setFiles(rx.files);
    }
}

// Brings the sheet in line with the model's targeta: none closes it, the same data leaves it
// alone, and different data replaces it with a new one.
void CalaixPosicionsView::obreFull()
{
    const auto &t = m_model->targeta();
    if (!t) {
        if (m_full)
            m_full->close();
        return;
    }
    // Without this comparison a further notice for the same card would close the sheet and open it
    // again under the user's eyes.
    if (m_full && m_full->dades() == *t)
        return;
    if (m_full)
        m_full->deleteLater();
    m_full = new TargetaPosicioSheet(*t, m_e.api ? m_e.api->baseURL() : QUrl(), this);
    m_full->setLocale(m_locale);
    // Closing the sheet by hand also clears the card in the model, so the model does not go on
    // holding a card that is no longer shown.
    connect(m_full, &QDialog::finished, this, [this] { m_model->setTargeta(std::nullopt); });
    m_full->open();
}

void CalaixPosicionsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_paleta.fons);
    // Drawn after the fill, which would otherwise cover it.
    p.fillRect(QRect(0, 0, width(), 1), m_paleta.rule);
}

// Moves the strip to the new width and gives the tables their new least width. PartOrdre serves
// for that because it reaches the tables without touching tabs, pages or height.
void CalaixPosicionsView::resizeEvent(QResizeEvent *)
{
    m_franja->setGeometry(0, 1, width(), 6);
    m_franja->raise();
    // The tables' least width follows the body's.
    canvi(ModelCalaix::PartOrdre);
    refesHistorial();
}

// Qt sends this and hideEvent also when a parent or the whole window is shown or hidden, so
// setMostrat follows what is really on screen and not only whether the drawer is open.
void CalaixPosicionsView::showEvent(QShowEvent *)
{
    m_model->setMostrat(true);
}

void CalaixPosicionsView::hideEvent(QHideEvent *)
{
    m_model->setMostrat(false);
}

#include "moc_CalaixPosicionsView.cpp"
