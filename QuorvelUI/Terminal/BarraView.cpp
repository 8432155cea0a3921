/*
 * Builds the toolbar above a chart and keeps it in step with one record, DadesBarra. setDades()
 * compares the new record with the last and refreshes the parts whose inputs changed; clicks go
 * out through the callbacks in m_a, and the buttons change state when the owner answers with a new
 * record. The timeframe buttons are chosen to fit the width, so a resize or another symbol can
 * change them. The catalogue and alarm popovers are built at each opening and deleted once hidden,
 * while text typed for a new timeframe lives in the bar and outlasts them.
 */
#include "Terminal/BarraView.h"

#include "Grafic/ConfirmaEsborrarDibuixos.h"

#include "Fonaments/Idioma.h"
#include "Grafic/BarraMarcs.h"
#include "Grafic/FotoGrafic.h"
#include "Grafic/Marcs.h"
#include "Kit/BotoBarra.h"
#include "Kit/EstilKit.h"
#include "Kit/EtiquetaRapida.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Paleta.h"
#include "Ordres/QuadreNovaAlarma.h"
#include "Temes/ThemePickerView.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// setDades() recolours the bar only when this is false. An attribute that the bar comes to paint
// with has to join the comparison, or a change in it alone would repaint nothing.
bool mateixTema(const TemaAplicada &a, const TemaAplicada &b)
{
    return a.fonsClar == b.fonsClar && a.fonsHex == b.fonsHex && a.pujaHex == b.pujaHex
        && a.baixaHex == b.baixaHex && a.textHex == b.textHex && a.panell() == b.panell();
}

QString nomCurt(const QString &simbol)
{
    // Keeps the part after the last colon: "X:ABC" gives "ABC". Empty parts are skipped, so "ABC:"
    // also gives "ABC", and a text of colons alone or an empty one comes back unchanged.
    const QStringList peces = simbol.split(u':', Qt::SkipEmptyParts);
    return peces.isEmpty() ? simbol : peces.last();
}

QString hex(const QColor &c)
{
    // Gives the #rrggbb form that the style sheets below take; the alpha is dropped.
    return c.name(QColor::HexRgb);
}

// A 1-point line 18 points high in the divider colour, with room each side.
class Divisor : public QWidget {
public:
    Divisor(int marge, QWidget *pare)
        : QWidget(pare)
        , m_marge(marge)
    {
        // The line is 1 pixel with the margin on both sides: a margin of 2 makes the widget 5
        // wide, one of 4 makes it 9.
        setFixedSize(1 + 2 * marge, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setClar(bool clar)
    {
        m_clar = clar;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(m_marge, 0, 1, height()), ColorsCrom::vora(m_clar));
    }

private:
    int m_marge;
    bool m_clar = false;
};

// The symbol: a magnifier and the short ticker on a faint capsule.
class BotoSimbol : public QAbstractButton {
public:
    // A custom-painted button whose size, drawing and click area share the same figures: 10 pixels
    // of padding, an 11-pixel icon, a gap of 6 and a height of 28. A change to one of them has to
    // be made in sizeHint(), paintEvent() and hitButton() alike.
    explicit BotoSimbol(QWidget *pare)
        : QAbstractButton(pare)
    {
        setObjectName(QStringLiteral("botoSimbol"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        m_rapida = etiquetaRapida(this, QStringLiteral("Cerca un altre símbol"), EtiquetaRapida::Costat::sota,
            TemaAplicada::defecte());
        setAccessibleName(::tr("Cerca un altre símbol"));
    }
    void posa(const QString &text, const TemaAplicada &tema)
    {
        setText(text);
        m_clar = tema.fonsClar;
        m_rapida->setTema(tema);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(lletraNom());
        // For a text 50.3 pixels wide: 10 + 11 + 6 + 50.3 + 10 = 87.3, rounded up to 88. Rounding
        // down could cut the last letter.
        return QSize(int(std::ceil(10 + 11 + 6 + fm.horizontalAdvance(text()) + 10)), 28);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // One font for measuring and for drawing, so the text fits the size asked for.
    static QFont lletraNom() { return lletra(13, QFont::DemiBold); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Centres the 28-pixel capsule when the layout gives more height: at 36 it is drawn from 4
        // to 32.
        const QRectF r = QRectF(rect()).adjusted(0, (height() - 28) / 2.0, 0, -(height() - 28) / 2.0);
        QColor fons = ColorsCrom::vora(m_clar);
        fons.setAlphaF(0.6f);
        p.setPen(Qt::NoPen);
        p.setBrush(fons);
        p.drawRoundedRect(r, 14, 14);
        iconaSimbol(QStringLiteral("magnifyingglass"), ColorsCrom::tenue(m_clar), 11)
            .paint(&p, QRect(10, int(r.center().y()) - 6, 11, 11));
        p.setFont(lletraNom());
        p.setPen(ColorsCrom::tinta(m_clar));
        p.drawText(r.adjusted(10 + 11 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    bool hitButton(const QPoint &pos) const override
    {
        // The same capsule as the one painted, so a click in its rounded corners, or above or
        // below it, does not count.
        QPainterPath f;
        f.addRoundedRect(
            QRectF(rect()).adjusted(0, (height() - 28) / 2.0, 0, -(height() - 28) / 2.0), 14, 14);
        return f.contains(pos);
    }

private:
    bool m_clar = false;
    EtiquetaRapida *m_rapida;
};

// The style sheets set by the callers give these buttons their look. They do not take the keyboard
// focus themselves.
QPushButton *botoPla(const QString &text, QWidget *pare)
{
    auto *b = new QPushButton(text, pare);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

BarraView::BarraView(AccionsBarra accions, QWidget *parent)
    : QWidget(parent)
    , m_a(std::move(accions))
{
    setObjectName(QStringLiteral("barraView"));
    // Ignored across, so the long row does not force the window to be wide: the bar takes the
    // width it is given and fits the timeframes into it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Runs after m_a is initialised, because which buttons exist depends on which callbacks are
    // set.
    construeix();
    // Opens the symbol search whenever the bar is on screen.
    auto *cerca = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    // The shortcut is a child of the bar and works while the bar's window is active. Qt::CTRL is
    // the Command key on macOS.
    cerca->setObjectName(QStringLiteral("dreceraCerca"));
    cerca->setContext(Qt::WindowShortcut);
    connect(cerca, &QShortcut::activated, this, [this] {
        if (m_a.onCerca)
            m_a.onCerca();
    });
}

BarraView::~BarraView()
{
    // Popovers and menus are windows of their own. An open popover hides as
    // it is destroyed: the filter lets it go first, so that it never looks at
    // a frame whose own part is already gone.
    for (QFrame *p : {m_popCataleg.data(), m_popAlarma.data()})
        if (p) {
            p->removeEventFilter(this);
            delete p;
        }
    delete m_confirmacio;
    delete m_menuTipus;
    delete m_menuFoto;
}

BotoBarra *BarraView::boto(const QString &nom) const
{
    // Null for an unknown name, and also for the optional buttons (menu, replay, foto, amagaMenu)
    // when their callback was not given.
    return m_botons.value(nom);
}

// Creates the row once, from left to right. Callbacks tested here decide whether a button exists
// at all, so setting one later would not bring its button in. The colours come from the default
// theme until the first record arrives.
void BarraView::construeix()
{
    m_fila = new QWidget(this);
    m_fila->setObjectName(QStringLiteral("fila"));
    m_capsa = new QHBoxLayout(m_fila);
    m_capsa->setContentsMargins(8, 4, 8, 4);
    m_capsa->setSpacing(6);
    const TemaAplicada &t = m_d.tema;

    const auto nouBoto = [this, &t](const QString &nom, const QString &ajuda, QWidget *etiqueta,
                             std::function<void()> accio) {
        auto *b = new BotoBarra(t, false, false, ajuda, std::move(accio), etiqueta, m_fila);
        b->setObjectName(nom);
        // The name is both the object name and the key by which the refreshing methods find the
        // button, so renaming one here means renaming it there.
        m_botons.insert(nom, b);
        return b;
    };
    const auto crida = [](const std::function<void()> &f) {
        // Copies the function at build time: a button made with crida() keeps the callback it was
        // built with. An empty one makes a click that does nothing.
        return [f] {
            if (f)
                f();
        };
    };

    // 1: the side menu.
    if (m_a.onMenu)
        m_capsa->addWidget(nouBoto(QStringLiteral("menu"), QStringLiteral("Menú"),
            BotoBarra::etiquetaIcona(QStringLiteral("line.3.horizontal")), crida(m_a.onMenu)));
    // 2: the symbol, then a divider.
    auto *simbol = new BotoSimbol(m_fila);
    connect(simbol, &QAbstractButton::clicked, this, crida(m_a.onCerca));
    m_simbol = simbol;
    m_capsa->addWidget(simbol);
    auto *div = new Divisor(2, m_fila);
    m_divisorSimbol = div;
    // refesColors() casts each entry of this list to Divisor, so nothing else may be put in it.
    m_divisors.append(div);
    m_capsa->addWidget(div);
    // 3: the compact search.
    m_cercaCompacta = nouBoto(QStringLiteral("cercaCompacta"), QStringLiteral("Afegeix símbol"),
        BotoBarra::etiquetaIcona(QStringLiteral("magnifyingglass")), crida(m_a.onCerca));
    m_capsa->addWidget(m_cercaCompacta);
    // 4: the timeframes and their catalogue.
    m_grupMarcs = new QWidget(m_fila);
    m_grupMarcs->setObjectName(QStringLiteral("grupMarcs"));
    m_capsaMarcs = new QHBoxLayout(m_grupMarcs);
    m_capsaMarcs->setContentsMargins(0, 0, 0, 0);
    m_capsaMarcs->setSpacing(2);
    m_cataleg = new BotoBarra(
        t, false, false, QStringLiteral("Tots els marcs"), [this] { obreCataleg(); },
        BotoBarra::etiquetaText(QStringLiteral("⌄")), m_grupMarcs);
    m_cataleg->setObjectName(QStringLiteral("cataleg"));
    // The catalogue button is the last item of this layout: refesMarcs() inserts the timeframes
    // from index 0, which keeps them in front of it.
    m_capsaMarcs->addWidget(m_cataleg);
    m_capsa->addWidget(m_grupMarcs);
    // 5: drawing edits.
    auto *grupEines = new QWidget(m_fila);
    auto *capsaEines = new QHBoxLayout(grupEines);
    capsaEines->setContentsMargins(0, 0, 0, 0);
    capsaEines->setSpacing(2);
    capsaEines->addWidget(nouBoto(QStringLiteral("desfes"), QStringLiteral("Desfés el darrer dibuix (⌘Z)"),
        BotoBarra::etiquetaIcona(QStringLiteral("arrow.uturn.backward")), crida(m_a.onDesfes)));
    capsaEines->addWidget(nouBoto(QStringLiteral("refes"), QStringLiteral("Refés (⇧⌘Z)"),
        BotoBarra::etiquetaIcona(QStringLiteral("arrow.uturn.forward")), crida(m_a.onRefes)));
    capsaEines->addWidget(
        nouBoto(QStringLiteral("esborraTot"), QStringLiteral("Esborra tots els dibuixos d'aquest símbol"),
            BotoBarra::etiquetaIcona(QStringLiteral("trash")), [this] { demanaEsborrarTot(); }));
    m_capsa->addWidget(grupEines);
    // 6: a divider; 7: the rest goes to the right end.
    div = new Divisor(4, m_fila);
    m_divisors.append(div);
    m_capsa->addWidget(div);
    // Takes the spare width of the row, which pushes what follows to the right.
    m_capsa->addStretch(1);
    // 9: chart type.
    m_capsa->addWidget(nouBoto(QStringLiteral("tipus"), QStringLiteral("Tipus de gràfic"),
        BotoBarra::etiquetaIcona(QStringLiteral("chart.bar.xaxis")), [this] { obreMenuTipus(); }));
    // 10: replay.
    if (m_a.onReplay)
        m_capsa->addWidget(nouBoto(QStringLiteral("replay"), QStringLiteral("Repetició de barres"),
            BotoBarra::etiquetaIcona(QStringLiteral("chevron.left.2")), crida(m_a.onReplay)));
    // 11: the indicator picker goes here.
    m_ranuraIndicadors = new QWidget(m_fila);
    m_ranuraIndicadors->setObjectName(QStringLiteral("ranuraIndicadors"));
    auto *capsaIndicadors = new QHBoxLayout(m_ranuraIndicadors);
    capsaIndicadors->setContentsMargins(0, 0, 0, 0);
    // Hidden while empty, so that it takes neither width nor spacing in the row.
    m_ranuraIndicadors->hide();
    m_capsa->addWidget(m_ranuraIndicadors);
    // 12: the price alarm.
    m_capsa->addWidget(nouBoto(QStringLiteral("alarma"), QStringLiteral("Alarma de preu"),
        BotoBarra::etiquetaIcona(QStringLiteral("bell")), [this] { obreAlarma(); }));
    // 13: themes.
    ThemePickerView::OnDesa desa;
    // Turns the plain callback into the coroutine type the picker takes. It awaits nothing, so its
    // task ending means that the callback returned and says nothing about a save finishing later.
    // With no callback the function stays empty.
    if (m_a.onDesaTema)
        desa = [f = m_a.onDesaTema](QString nom, QString abans, TemaColors colors) -> QCoro::Task<void> {
            f(std::move(nom), std::move(abans), std::move(colors));
            co_return;
        };
    m_temes = new ThemePickerView(
        [this](QString nom, std::optional<TemaColors> c) {
            if (m_a.onTema)
                m_a.onTema(std::move(nom), std::move(c));
        },
        std::move(desa),
        [this](QString nom) {
            if (m_a.onEsborraTema)
                m_a.onEsborraTema(std::move(nom));
        },
        true, m_fila);
    m_temes->setObjectName(QStringLiteral("temes"));
    m_capsa->addWidget(m_temes);
    // 14: snapshot.
    if (m_a.onFoto)
        m_capsa->addWidget(nouBoto(QStringLiteral("foto"), QStringLiteral("Fes una foto del gràfic"),
            BotoBarra::etiquetaIcona(QStringLiteral("camera")), [this] { obreMenuFoto(); }));
    // 15: settings.
    m_capsa->addWidget(nouBoto(QStringLiteral("ajustos"), QStringLiteral("Ajustos del gràfic"),
        BotoBarra::etiquetaText(QStringLiteral("⚙")), crida(m_a.onAjustos)));
    // 16: hide the menu.
    if (m_a.onAmagaMenu)
        m_capsa->addWidget(nouBoto(QStringLiteral("amagaMenu"), QStringLiteral("Amaga el menú"),
            BotoBarra::etiquetaText(QStringLiteral("◧")), crida(m_a.onAmagaMenu)));
    // 17, 18: the symbol list and the positions drawer.
    m_capsa->addWidget(nouBoto(QStringLiteral("llista"), QStringLiteral("Amaga la llista"),
        BotoBarra::etiquetaText(QStringLiteral("▤")), [this] {
            // Asks for the opposite of the last record. The bar does not flip its own state: it
            // waits for the owner's next record, so a refused request leaves the button right.
            if (m_a.onMostraLlista)
                m_a.onMostraLlista(!m_d.mostraLlista);
        }));
    m_capsa->addWidget(nouBoto(QStringLiteral("calaix"), QStringLiteral("Amaga el calaix de posicions"),
        BotoBarra::etiquetaText(::tr("Posicions")), [this] {
            if (m_a.onCalaixObert)
                m_a.onCalaixObert(!m_d.calaixObert);
        }));

    m_fila->show();
}

// ---- the record ----

void BarraView::setDades(const DadesBarra &d)
{
    // The new record is stored before any refresh, because the refreshing methods read m_d and not
    // the argument. The order below matters too: the form, then colours and symbol, then the
    // timeframes, whose room is measured from the finished row.
    const DadesBarra abans = std::exchange(m_d, d);
    // The first record refreshes everything, even where it equals the default one; until then
    // resizeEvent() leaves the timeframes alone.
    const bool primera = std::exchange(m_primera, false);
    const bool tema = primera || !mateixTema(abans.tema, d.tema);
    if (primera || tema || abans.compacte != d.compacte) {
        // The compact form scrolls the whole row instead of dropping timeframes.
        if (d.compacte && !m_scroll) {
            auto *s = new QScrollArea(this);
            s->setFrameShape(QFrame::NoFrame);
            s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            s->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The scroll area becomes the row's parent and owner here.
            s->setWidget(m_fila);
            // The row keeps its own width, set by colocaFila(), instead of being squeezed to the
            // viewport.
            s->setWidgetResizable(false);
            s->setStyleSheet(QStringLiteral("background: transparent"));
            s->viewport()->setAutoFillBackground(false);
            m_scroll = s;
            s->show();
        } else if (!d.compacte && m_scroll) {
            // The row has to be taken back before the scroll area is deleted, or it would be
            // deleted with it. Changing the parent also hides a widget, hence the show() further
            // down.
            m_fila->setParent(this);
            delete m_scroll;
            m_scroll = nullptr;
            m_fila->show();
        }
        // Called directly to place the row anew in its new parent; the handler does not use its
        // event, so null will do.
        resizeEvent(nullptr);
    }
    if (tema)
        refesColors();
    if (primera || tema || abans.simbol != d.simbol || abans.compacte != d.compacte)
        refesSimbol();
    // The symbol's width changes the room left for timeframes.
    if (primera || tema || abans.marc != d.marc || abans.barra != d.barra || abans.compacte != d.compacte
        || abans.simbol != d.simbol) {
        refesMarcs();
        colocaFila();
    }
    // A closed catalogue needs no update, since obreCataleg() builds it from the record of that
    // moment.
    if (m_popCataleg && m_popCataleg->isVisible()
        && (tema || abans.marc != d.marc || abans.barra != d.barra || abans.propis != d.propis))
        refesCataleg();
    // Runs for every record without comparing, as it sets a few flags and texts and no layout is
    // rebuilt.
    refesEines();
    if (primera || tema || abans.temes != d.temes || abans.temesPropis != d.temesPropis
        || abans.paletesTema != d.paletesTema || abans.colorsTema != d.colorsTema)
        m_temes->setDades(d.temes, d.temesPropis, d.tema, d.paletesTema, d.colorsTema);
    if (tema)
        update();
}

void BarraView::refesColors()
{
    // The search goes through all levels, so it reaches the timeframe buttons in their group and
    // the row inside the scroll area.
    for (BotoBarra *b : findChildren<BotoBarra *>())
        b->setTema(m_d.tema);
    for (QWidget *w : m_divisors)
        static_cast<Divisor *>(w)->setClar(m_d.tema.fonsClar);
}

void BarraView::refesSimbol()
{
    // The symbol and its divider come and go together. The search icon depends on the compact form
    // alone: a wide bar without a symbol shows neither.
    const bool mostra = !m_d.compacte && !m_d.simbol.isEmpty();
    static_cast<BotoSimbol *>(m_simbol)->posa(nomCurt(m_d.simbol), m_d.tema);
    m_simbol->setVisible(mostra);
    m_divisorSimbol->setVisible(mostra);
    m_cercaCompacta->setVisible(m_d.compacte);
}

void BarraView::refesEines()
{
    m_botons.value(QStringLiteral("desfes"))->setDesactivat(!m_d.potDesfer);
    m_botons.value(QStringLiteral("refes"))->setDesactivat(!m_d.potRefer);
    m_botons.value(QStringLiteral("esborraTot"))->setDesactivat(!m_d.hiHaFigures);
    // This button is optional, so its lookup can give null; the others used in this method are
    // built in every case.
    if (BotoBarra *r = m_botons.value(QStringLiteral("replay")))
        r->setActiu(m_d.replayActiu);
    // The help names what the next click does, so it is the opposite of what is on screen now.
    m_botons.value(QStringLiteral("llista"))
        ->setAjuda(m_d.mostraLlista ? QStringLiteral("Amaga la llista") : QStringLiteral("Mostra la llista"));
    BotoBarra *calaix = m_botons.value(QStringLiteral("calaix"));
    calaix->setActiu(m_d.calaixObert);
    calaix->setAjuda(m_d.calaixObert ? QStringLiteral("Amaga el calaix de posicions")
                                     : QStringLiteral("Mostra el calaix de posicions"));
    // Taken from the popover itself, not from the record: a new record arriving while the alarm is
    // being written must not put the button out.
    m_botons.value(QStringLiteral("alarma"))->setActiu(alarmaOberta());
}

// ---- timeframes ----

QStringList BarraView::barraOrdenada() const
{
    return BarraMarcs::barraOrdenada(m_d.barra);
}

double BarraView::ampleCodi(const QString &codi) const
{
    // Widths are kept per code and never cleared, since the font is fixed. A resize asks for the
    // same codes again and again.
    auto it = m_amples.constFind(codi);
    if (it != m_amples.constEnd())
        return *it;
    static const QFontMetricsF fm(lletra(13));
    return *m_amples.insert(codi, fm.horizontalAdvance(codi));
}

qsizetype BarraView::quantsMarcsHiCaben() const
{
    // m_ample is the width seen by the last resizeEvent(), so the count is valid only once that
    // has run for the present size.
    return BarraMarcs::quantsMarcsHiCaben(
        barraOrdenada(), m_ample, m_d.compacte, [this](const QString &c) { return ampleCodi(c); },
        reservaMesurada());
}

double BarraView::reservaMesurada() const
{
    // The row's least width without its timeframe buttons: the fixed
    // reserve assumes narrower labels than this platform's fonts give.
    double r = m_fila->minimumSizeHint().width();
    // Each timeframe button brings one gap, the last one having the catalogue button after it. A
    // row of 700 with three buttons of 40 and gaps of 2 leaves 700 - 3 * 42 = 574. The result does
    // not depend on how many are shown now, so measuring again after a rebuild does not swing the
    // count back and forth.
    for (BotoBarra *b : m_botonsMarc)
        if (!b->isHidden())
            r -= b->minimumSizeHint().width() + m_capsaMarcs->spacing();
    return r;
}

QStringList BarraView::marcsMostrats() const
{
    return marcsVisibles(barraOrdenada(), quantsMarcsHiCaben(), m_d.marc);
}

void BarraView::refesMarcs()
{
    const QStringList mostrats = marcsMostrats();
    // Each button carries its code in the "codi" property, because its visible label may be
    // written differently.
    QStringList ara;
    for (BotoBarra *b : m_botonsMarc)
        ara.append(b->property("codi").toString());
    // The same codes in the same order: moving the highlight is enough, and no layout is touched.
    if (ara == mostrats) {
        for (BotoBarra *b : m_botonsMarc)
            b->setActiu(b->property("codi").toString() == m_d.marc);
        return;
    }
    // A resize sweep changes the count often: buttons that stay are kept,
    // and the layouts are held while buttons come and go, so that the row
    // is laid out once rather than once per button shown or hidden.
    QHash<QString, BotoBarra *> vells;
    for (BotoBarra *b : std::as_const(m_botonsMarc)) {
        vells.insert(b->property("codi").toString(), b);
        m_capsaMarcs->removeWidget(b);
    }
    m_botonsMarc.clear();
    m_capsaMarcs->setEnabled(false);
    m_capsa->setEnabled(false);
    int i = 0;
    for (const QString &c : mostrats) {
        // take() removes what is reused, so the codes left in vells afterwards are the ones no
        // longer wanted. Going from 1m, 5m, 1h to 5m, 1h, 4h keeps two buttons, creates 4h and
        // leaves 1m in the hash.
        BotoBarra *b = vells.take(c);
        if (b) {
            b->setActiu(c == m_d.marc);
        } else {
            b = new BotoBarra(
                m_d.tema, c == m_d.marc, false, QString(),
                [this, c] {
                    if (m_a.onSelectMarc)
                        m_a.onSelectMarc(c);
                },
                BotoBarra::etiquetaText(etiquetaMarc(c)), m_grupMarcs);
            // refesColors() recolours the buttons that exist; one created here starts with the
            // current theme.
            b->setObjectName(QStringLiteral("marc:") + c);
            b->setProperty("codi", c);
        }
        m_capsaMarcs->insertWidget(i++, b);
        b->show();
        m_botonsMarc.append(b);
    }
    for (BotoBarra *b : std::as_const(vells)) {
        b->hide();
        // Deleted later and not at once: this can run inside the click of one of these very
        // buttons, when the owner answers onSelectMarc with a new record. Hiding takes it off the
        // screen meanwhile.
        b->deleteLater();
    }
    m_capsaMarcs->setEnabled(true);
    m_capsa->setEnabled(true);
    // At once, not on the layout's next turn: a resize must not show a
    // frame with the new buttons missing.
    m_capsaMarcs->activate();
    m_capsa->activate();
}

bool BarraView::nouMarcValid() const
{
    return BarraMarcs::nouMarcValid(m_nouMarc);
}

void BarraView::setNouMarc(const QString &t)
{
    // The text is kept in the bar and not in the field, so it is still there when the popover is
    // closed and opened again.
    m_nouMarc = t;
    // When the call comes from typing, the field already holds the text; writing it again would
    // move the cursor.
    if (m_campNou && m_campNou->text() != t)
        m_campNou->setText(t);
    if (m_botoMes)
        m_botoMes->setEnabled(nouMarcValid());
}

void BarraView::afegeix()
{
    // Checked here as well as on the button, because Return in the field comes straight to this
    // method even while the button is disabled.
    const auto codi = BarraMarcs::codiMarcNou(m_nouMarc);
    if (!codi || !m_a.onAfegeixMarc)
        return;
    // The text stays until the backend took the code: a refusal leaves it
    // to be mended.
    QPointer<BarraView> viu(this);
    // The answer may come after the user has typed something else. If 8D was sent and the field
    // now says 49D, the comparison fails and 49D stays.
    const QString enviat = m_nouMarc;
    m_a.onAfegeixMarc(*codi, [viu, enviat](bool pres) {
        if (viu && pres && viu->m_nouMarc == enviat)
            viu->setNouMarc(QString());
    });
}

// ---- popovers ----

QFrame *BarraView::nouPopover(const QString &nom)
{
    // A popup window closes by itself on a click outside it. It is a child of the bar, but a
    // window of its own, so it is not cut off at the bar's edge.
    auto *p = new QFrame(this, Qt::Popup);
    p->setObjectName(nom);
    p->setAttribute(Qt::WA_DeleteOnClose, false);
    p->setFrameShape(QFrame::StyledPanel);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, ColorsCrom::fonsPopover(m_d.tema));
    pal.setColor(QPalette::WindowText, ColorsCrom::tinta(m_d.tema.fonsClar));
    pal.setColor(QPalette::ButtonText, ColorsCrom::tinta(m_d.tema.fonsClar));
    p->setPalette(pal);
    p->setAutoFillBackground(true);
    // The filter sees the popover hide, whichever way it was closed, and cleans up after it.
    p->installEventFilter(this);
    return p;
}

void BarraView::mostraPopover(QFrame *p, QWidget *ancora)
{
    // Sized first, because the position depends on the width. A popover 230 wide under a button 30
    // wide starts 15 - 115 = -100 from the button's left edge, which lines up their centres.
    p->adjustSize();
    // Hanging below the bar, under its button.
    const QPoint sota
        = ancora->mapToGlobal(QPoint(ancora->width() / 2 - p->width() / 2, ancora->height() + 4));
    p->move(sota);
    p->show();
}

bool BarraView::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Hide) {
        // Hiding brings no new record, so the alarm button is put out here.
        if (o == m_popAlarma)
            m_botons.value(QStringLiteral("alarma"))->setActiu(false);
        if (o == m_popCataleg || o == m_popAlarma) {
            // Gone with its content: the next opening builds it afresh.
            static_cast<QWidget *>(o)->deleteLater();
        }
    }
    return QWidget::eventFilter(o, e);
}

QFrame *BarraView::cataleg() const
{
    // A hidden popover lives on until its deferred deletion; asking for visibility makes it count
    // as closed from the moment it hides.
    return m_popCataleg && m_popCataleg->isVisible() ? m_popCataleg.data() : nullptr;
}

bool BarraView::catalegObert() const
{
    return cataleg() != nullptr;
}

void BarraView::obreCataleg()
{
    if (catalegObert())
        return;
    // Replaces the pointer even if the previous popover is still waiting to be deleted; that one
    // is already on its way out.
    m_popCataleg = nouPopover(QStringLiteral("popoverCataleg"));
    m_popCataleg->setFixedWidth(230);
    // refesCataleg() takes the popover's layout for a QVBoxLayout, so it has to be set before that
    // call.
    auto *columna = new QVBoxLayout(m_popCataleg);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    refesCataleg();
    mostraPopover(m_popCataleg, m_cataleg);
}

void BarraView::refesCataleg()
{
    // Serves both the first build and the updates while open. The add row is reused when its field
    // belongs to this very popover; a field left from a previous one, not yet deleted, has another
    // window and does not count.
    QFrame *pop = m_popCataleg;
    if (!pop)
        return;
    auto *columna = static_cast<QVBoxLayout *>(pop->layout());
    // Only the list is rebuilt when the lists change: the add row stays, so
    // that its field keeps the keyboard focus, the cursor and the selection
    // of what is being typed.
    const bool ambFila = m_campNou && m_campNou->window() == pop;
    // The popover stays open for several pins and removals in one visit:
    // the new list opens where the user had scrolled the old one.
    int desplacat = 0;
    if (QLayoutItem *primer = columna->itemAt(0))
        if (auto *vell = qobject_cast<QScrollArea *>(primer->widget()))
            desplacat = vell->verticalScrollBar()->value();
    // With the add row kept, the loop stops after the first item, the old list; otherwise it
    // empties the column. The widgets are deleted later because the call can come from a click on
    // a star or a bin inside that list.
    while (QLayoutItem *it = columna->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
        if (ambFila)
            break;
    }
    const bool clar = m_d.tema.fonsClar;
    const QColor tinta = ColorsCrom::tinta(clar);
    const QColor tenue = ColorsCrom::tenue(clar);
    const QColor vora = ColorsCrom::vora(clar);

    auto *scroll = new QScrollArea(pop);
    scroll->setObjectName(QStringLiteral("llistaMarcs"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *cos = new QWidget;
    cos->setAutoFillBackground(false);
    auto *llista = new QVBoxLayout(cos);
    llista->setContentsMargins(0, 0, 0, 0);
    llista->setSpacing(0);
    for (const GrupMarcs &g : marcsAgrupats(m_d.propis)) {
        auto *cap = new QLabel(g.nom.toUpper(), cos);
        QFont f = lletra(10, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        cap->setFont(f);
        cap->setContentsMargins(12, 7, 12, 3);
        cap->setStyleSheet(QStringLiteral("color: %1").arg(hex(tenue)));
        llista->addWidget(cap);
        for (const QString &codi : g.codis) {
            const bool actual = codi == m_d.marc;
            // The row's three states come from three sources: the chosen timeframe, the ones
            // pinned to the bar, and the user's own codes, which are the only ones with a delete
            // button.
            const bool fixat = m_d.barra.contains(codi);
            const bool propi = m_d.propis.contains(codi);
            auto *fila = new QWidget(cos);
            fila->setObjectName(QStringLiteral("fila:") + codi);
            auto *capsa = new QHBoxLayout(fila);
            capsa->setContentsMargins(12, 3, 12, 3);
            capsa->setSpacing(6);
            auto *tria = botoPla(etiquetaMarc(codi), fila);
            tria->setObjectName(QStringLiteral("tria"));
            tria->setFont(lletra(13, actual ? QFont::DemiBold : QFont::Normal));
            tria->setStyleSheet(
                QStringLiteral("QPushButton{border:none;background:transparent;text-align:left;color:%1}")
                    .arg(hex(actual ? m_d.tema.puja : tinta)));
            tria->setProperty("actual", actual);
            // The owner is told first and then the popover hides. Both the old list and the
            // popover are deleted later, so this button outlives its own click.
            connect(tria, &QPushButton::clicked, this, [this, codi] {
                if (m_a.onSelectMarc)
                    m_a.onSelectMarc(codi);
                if (m_popCataleg)
                    m_popCataleg->hide();
            });
            capsa->addWidget(tria, 1);
            auto *estrella = botoPla(QStringLiteral("★"), fila);
            estrella->setObjectName(QStringLiteral("fixa"));
            estrella->setToolTip(::tr("A la barra"));
            estrella->setAccessibleName(::tr("A la barra"));
            estrella->setCheckable(true);
            estrella->setChecked(fixat);
            estrella->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1}")
                                        .arg(fixat ? QStringLiteral("#e8b64c") : QStringLiteral("#3f4757")));
            connect(estrella, &QPushButton::clicked, this, [this, codi, estrella, fixat] {
                // A checkable button flips itself on a click, so it is set back first. The star
                // changes for good when the new record rebuilds the list.
                estrella->setChecked(fixat); // shows the owner's lists, not the click
                if (m_a.onFavorit)
                    m_a.onFavorit(codi);
            });
            capsa->addWidget(estrella);
            if (propi) {
                auto *treu = botoPla(QStringLiteral("🗑"), fila);
                treu->setObjectName(QStringLiteral("treu"));
                treu->setFont(lletra(11));
                treu->setToolTip(::tr("treu"));
                treu->setAccessibleName(::tr("treu"));
                treu->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent}"));
                // The popover stays open, and the row disappears when the owner's new record no
                // longer holds the code.
                connect(treu, &QPushButton::clicked, this, [this, codi] {
                    if (m_a.onTreuMarc)
                        m_a.onTreuMarc(codi);
                });
                capsa->addWidget(treu);
            }
            llista->addWidget(fila);
        }
    }
    llista->addStretch(1);
    scroll->setWidget(cos);
    scroll->setMaximumHeight(360);
    // Without a minimum the scroll area would ask for its own small default height. Contents 200
    // high give 200 and no scrolling; contents 500 high give 360 and a scroll bar.
    scroll->setMinimumHeight(std::min(360, cos->sizeHint().height()));
    scroll->viewport()->setAutoFillBackground(false);
    cos->setStyleSheet(QStringLiteral("background: transparent"));
    // At index 0, so the list stands above the add row, whether that row was kept or is about to
    // be built.
    columna->insertWidget(0, scroll);
    if (desplacat > 0) {
        // The range is known once the new list is laid out.
        QScrollBar *barra = scroll->verticalScrollBar();
        // The connection is shared with the lambda so that it can cut itself off after its first
        // use; it is filled in only when connect() returns, hence the check inside for an empty
        // one.
        auto tornada = std::make_shared<QMetaObject::Connection>();
        *tornada
            = connect(barra, &QScrollBar::rangeChanged, scroll, [barra, tornada, desplacat](int, int maxim) {
                  if (maxim <= 0 || !*tornada)
                      return;
                  // The new list may be shorter: an old offset of 300 with a maximum of 220 goes
                  // to 220.
                  barra->setValue(std::min(desplacat, maxim));
                  // Once: from then on the bar is the user's.
                  QObject::disconnect(*tornada);
                  *tornada = {};
              });
        // Takes effect at once if the range is already known. If not, the value is held to the
        // present range and the connection above finishes the work.
        barra->setValue(desplacat);
    }
    const QString estilCamp
        = QStringLiteral("QLineEdit{padding:3px 7px;border:1px solid %1;border-radius:5px;"
                         "background:%2;color:%3}")
              .arg(hex(vora), clar ? hex(m_d.tema.panell()) : QStringLiteral("#0a0d12"), hex(tinta));
    const QString estilMes
        = QStringLiteral("QPushButton{padding:3px 9px;border:none;border-radius:5px;background:%1;color:%2}"
                         "QPushButton:disabled{color:%3}")
              .arg(hex(vora), hex(tinta), hex(tenue));
    if (ambFila) {
        // A theme change while open still reaches the kept row.
        if (m_campNou->styleSheet() != estilCamp)
            m_campNou->setStyleSheet(estilCamp);
        if (m_botoMes && m_botoMes->styleSheet() != estilMes)
            m_botoMes->setStyleSheet(estilMes);
        if (QWidget *linia = pop->findChild<QWidget *>(QStringLiteral("liniaAfegeix")))
            linia->setStyleSheet(QStringLiteral("background: %1").arg(hex(vora)));
        // The list's height may have changed with its rows. A popover not shown yet is sized by
        // mostraPopover().
        if (pop->isVisible())
            pop->adjustSize();
        return;
    }

    // The add row, under a divider line.
    auto *linia = new QFrame(pop);
    linia->setObjectName(QStringLiteral("liniaAfegeix"));
    linia->setFixedHeight(1);
    linia->setStyleSheet(QStringLiteral("background: %1").arg(hex(vora)));
    columna->addWidget(linia);
    auto *afegir = new QWidget(pop);
    afegir->setObjectName(QStringLiteral("filaAfegeix"));
    auto *capsa = new QHBoxLayout(afegir);
    capsa->setContentsMargins(12, 8, 12, 8);
    capsa->setSpacing(4);
    // Starts with what was typed and not added at an earlier opening.
    auto *camp = new QLineEdit(m_nouMarc, afegir);
    camp->setObjectName(QStringLiteral("nouMarc"));
    camp->setPlaceholderText(QStringLiteral("8D · 49D · 90m"));
    camp->setStyleSheet(estilCamp);
    // textEdited reports typing only, so a setText() from setNouMarc() does not come back here.
    connect(camp, &QLineEdit::textEdited, this, [this](const QString &t) { setNouMarc(t); });
    connect(camp, &QLineEdit::returnPressed, this, &BarraView::afegeix);
    capsa->addWidget(camp, 1);
    auto *mes = botoPla(QStringLiteral("+"), afegir);
    mes->setObjectName(QStringLiteral("afegeix"));
    mes->setAccessibleName(::tr("Afegeix"));
    mes->setStyleSheet(estilMes);
    connect(mes, &QPushButton::clicked, this, &BarraView::afegeix);
    capsa->addWidget(mes);
    columna->addWidget(afegir);
    // From now on setNouMarc() reaches this field and this button; until they are set it changes
    // only the kept text.
    m_campNou = camp;
    m_botoMes = mes;
    // The kept text may already be a valid code, or be empty, so the button's state is worked out
    // at once.
    mes->setEnabled(nouMarcValid());
    if (pop->isVisible())
        pop->adjustSize();
}

QFrame *BarraView::popoverAlarma() const
{
    return m_popAlarma && m_popAlarma->isVisible() ? m_popAlarma.data() : nullptr;
}

QuadreNovaAlarma *BarraView::quadreAlarma() const
{
    QFrame *p = popoverAlarma();
    // Null while the popover is closed, even if the form inside it has not been deleted yet.
    return p ? p->findChild<QuadreNovaAlarma *>() : nullptr;
}

bool BarraView::alarmaOberta() const
{
    return popoverAlarma() != nullptr;
}

void BarraView::obreAlarma()
{
    if (alarmaOberta())
        return;
    m_popAlarma = nouPopover(QStringLiteral("popoverAlarma"));
    auto *capsa = new QVBoxLayout(m_popAlarma);
    capsa->setContentsMargins(0, 0, 0, 0);
    // Built anew each time: it starts from the price of now and no note.
    const std::optional<double> ara = m_a.preuActual ? m_a.preuActual() : std::nullopt;
    // The form's callbacks hold the bar weakly, so one that runs after the bar is gone does
    // nothing.
    QPointer<BarraView> viu(this);
    auto *quadre = new QuadreNovaAlarma(
        m_d.decimals, QString(), std::nullopt,
        [viu](double preu, QString nota) {
            if (!viu)
                return;
            // Closed before the owner is told, so the popover is already hidden if the owner opens
            // something or sends a record. Hiding only schedules the deletion, so the form whose
            // callback is running stays alive until it returns.
            viu->tancaAlarma();
            if (viu->m_a.onNovaAlarma)
                viu->m_a.onNovaAlarma(preu, std::move(nota));
        },
        [viu] {
            if (viu)
                viu->tancaAlarma();
        },
        BarraMarcs::textPreuAlarma(ara, m_d.decimals), QString(), m_popAlarma);
    capsa->addWidget(quadre);
    // Lit here because refesEines() runs only when a record arrives; eventFilter() puts it out
    // again.
    m_botons.value(QStringLiteral("alarma"))->setActiu(true);
    mostraPopover(m_popAlarma, m_botons.value(QStringLiteral("alarma")));
    quadre->campPreu()->setFocus();
    // The proposed price is selected whole, so typing replaces it.
    quadre->campPreu()->selectAll();
}

void BarraView::tancaAlarma()
{
    if (m_popAlarma)
        m_popAlarma->hide();
}

QMessageBox *BarraView::confirmacio() const
{
    return m_confirmacio && m_confirmacio->isVisible() ? m_confirmacio.data() : nullptr;
}

bool BarraView::confirmaEsborrar() const
{
    return confirmacio() != nullptr;
}

void BarraView::demanaEsborrarTot()
{
    // With no drawings there is nothing to ask about, and a second request while the question is
    // open must not put another on top.
    if (!m_d.hiHaFigures || confirmaEsborrar())
        return;
    // A stray Return must not delete every drawing: the question's default
    // is "Cancel·la".
    QPointer<BarraView> viu(this);
    m_confirmacio = confirmaEsborrarDibuixos(this, QStringLiteral("confirmaEsborrar"), [viu] {
        if (viu && viu->m_a.onEsborraTot)
            viu->m_a.onEsborraTot();
    });
}

QMenu *BarraView::menuTipus() const
{
    return m_menuTipus;
}

QMenu *BarraView::menuFoto() const
{
    return m_menuFoto;
}

QMenu *BarraView::nouMenu(const QString &nom)
{
    auto *m = new QMenu(this);
    m->setObjectName(nom);
    // The signal comes while the menu is still running its own code, so the deletion waits for the
    // event loop.
    connect(m, &QMenu::aboutToHide, m, &QObject::deleteLater);
    return m;
}

void BarraView::obreMenuTipus()
{
    delete m_menuTipus;
    QMenu *m = nouMenu(QStringLiteral("menuTipus"));
    // The menu takes the application's palette, light or dark with the
    // theme: its icons take the theme's ink.
    const QColor tinta = ColorsCrom::tinta(m_d.tema.fonsClar);
    for (TipusGrafic t : TipusGrafics::allCases()) {
        QAction *a = m->addAction(::tr(nom(t)));
        a->setData(rawValue(t));
        // The present type is marked with an icon, so the action itself is not checkable.
        if (t == m_d.tipusGrafic)
            a->setIcon(iconaSimbol(QStringLiteral("checkmark"), tinta, 14));
        a->setCheckable(false);
        // Queued, as every item of a menu that deletes itself: what the
        // action starts must not run inside the menu's own event handling.
        connect(
            a, &QAction::triggered, this,
            [this, t] {
                if (m_a.onTipusGrafic)
                    m_a.onTipusGrafic(t);
            },
            Qt::QueuedConnection);
    }
    m_menuTipus = m;
    QWidget *b = m_botons.value(QStringLiteral("tipus"));
    // popup() returns at once, and the choice arrives later through the triggered signal. The menu
    // opens from the button's lower left corner.
    m->popup(b->mapToGlobal(QPoint(0, b->height())));
}

void BarraView::obreMenuFoto()
{
    // The two actions below call onFoto without testing it, so the menu must not open when it is
    // empty.
    if (!m_a.onFoto)
        return;
    delete m_menuFoto;
    QMenu *m = nouMenu(QStringLiteral("menuFoto"));
    const QColor tinta = ColorsCrom::tinta(m_d.tema.fonsClar);
    QAction *copia
        = m->addAction(iconaSimbol(QStringLiteral("doc.on.doc"), tinta, 14), ::tr("Copia la imatge"));
    // Queued: the menu deletes itself once hidden, and saving opens a dialog
    // with its own event loop, which would free the menu while its own
    // mouse handler is still running. The snapshot starts once the menu is done.
    connect(
        copia, &QAction::triggered, this, [this] { m_a.onFoto(AccioFoto::copia); }, Qt::QueuedConnection);
    QAction *desa = m->addAction(
        iconaSimbol(QStringLiteral("square.and.arrow.down"), tinta, 14), ::tr("Desa la imatge…"));
    connect(
        desa, &QAction::triggered, this, [this] { m_a.onFoto(AccioFoto::desa); }, Qt::QueuedConnection);
    m_menuFoto = m;
    QWidget *b = m_botons.value(QStringLiteral("foto"));
    m->popup(b->mapToGlobal(QPoint(0, b->height())));
}

// ---- layout ----

QSize BarraView::sizeHint() const
{
    return QSize(m_fila->sizeHint().width(), alcada);
}

QSize BarraView::minimumSizeHint() const
{
    // A minimum width of 0 lets the window become narrower than the row, which then scrolls with
    // the wheel.
    return QSize(0, alcada);
}

void BarraView::resizeEvent(QResizeEvent *)
{
    setFixedHeight(alcada);
    // The width is recorded before refesMarcs(), which chooses by m_ample. A change of height
    // alone, or the direct call from setDades() at the same width, skips the rebuild and just
    // places the row.
    if (width() != m_ample) {
        m_ample = width();
        // Only a change of what fits rebuilds the timeframe buttons.
        if (!m_primera)
            refesMarcs();
    }
    colocaFila();
}

void BarraView::colocaFila()
{
    if (m_scroll) {
        // One pixel less than the bar in both forms, so the dividing line painted at the bottom
        // stays visible.
        m_scroll->setGeometry(0, 0, width(), alcada - 1);
        m_fila->resize(m_fila->sizeHint().width(), alcada - 1);
        return;
    }
    // Laid out after the timeframes that fit were chosen, at their width.
    const int filaAmple = std::max(width(), m_fila->minimumSizeHint().width());
    // Held to the present surplus, so widening the bar pulls a scrolled row back. At width 500
    // with a least width of 640 the offset can go from 0 to 140; at width 800 the row fills the
    // bar and the offset is 0.
    m_desplacament = std::clamp(m_desplacament, 0, filaAmple - width());
    m_fila->setGeometry(-m_desplacament, 0, filaAmple, alcada - 1);
}

void BarraView::wheelEvent(QWheelEvent *e)
{
    // Narrower than its controls even with one timeframe: the row scrolls
    // sideways, so that no control is out of reach.
    const int sobra = m_scroll ? 0 : m_fila->width() - width();
    // Touchpads give pixels, which are used as they are. A plain wheel gives angles: one notch of
    // 120 becomes 30 pixels. The larger axis wins, so an ordinary vertical wheel moves the row
    // sideways too.
    const QPoint d = e->pixelDelta().isNull() ? e->angleDelta() / 4 : e->pixelDelta();
    const int pas = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    if (sobra <= 0 || pas == 0) {
        // Left to the parent when the row fits, when there is no movement, or in the compact form,
        // whose scroll area handles its own wheel.
        e->ignore();
        return;
    }
    // Turning the wheel up gives a positive step and moves back towards the start. With a surplus
    // of 140, an offset of 100 and a step of -60, the sum of 160 stops at 140.
    m_desplacament = std::clamp(m_desplacament - pas, 0, sobra);
    m_fila->move(-m_desplacament, 0);
    e->accept();
}

void BarraView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted by hand because the row on top has no background of its own; the last pixel row is
    // the line that separates the bar from the chart.
    p.fillRect(rect(), m_d.tema.fons);
    p.fillRect(QRect(0, height() - 1, width(), 1), ColorsCrom::vora(m_d.tema.fonsClar));
}

#include "moc_BarraView.cpp"
