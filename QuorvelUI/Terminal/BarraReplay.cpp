/*
 * Builds the controls of a bar replay, lays them out in one row or in a narrow stacked form, and
 * paints their frames by hand. State comes in through mostra(), called by actualitza() or by
 * refresca() when the linked model signals a change; clicks and shortcuts go out through the
 * functions in m_accions. The controls are created once, and disposa() rearranges those same
 * widgets. Widths for the texts that change are measured ahead and kept in members, so that the
 * buttons hold still during play. The keys come from an application-wide event filter installed
 * while the bar is shown.
 */
#include "Terminal/BarraReplay.h"

#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/IconesSimbol.h"
#include "Kit/MonitorTeclat.h"
#include "Kit/Paleta.h"
#include "Terminal/TerminalGrafic.h"
#include "Terminal/TextosReplay.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int midaIcona = 16;

// The size goes to setPixelSize(), so it is in pixels whatever the parameter is called: 16 gives a
// 16-pixel font.
QFont fontBarra(int punts, QFont::Weight pes = QFont::Normal)
{
    QFont f = QApplication::font();
    f.setPixelSize(punts);
    f.setWeight(pes);
    return f;
}

// On a dark theme the field's colour is fixed and does not follow the theme's panel colour.
QColor fonsCamp(const TemaAplicada &t)
{
    return t.fonsClar ? t.panell() : QColor(0x0a, 0x0d, 0x12);
}

} // namespace

// --- BotoReplay ---

BotoReplay::BotoReplay(QString ajuda, QString icona, QString text, QWidget *parent)
    : QAbstractButton(parent)
    , m_icona(std::move(icona))
{
    setText(text);
    setFont(fontBarra(16));
    setCursor(Qt::PointingHandCursor);
    // teclaPremuda() judges by the focus widget, so a button that took the focus would change
    // whether the shortcuts work.
    setFocusPolicy(Qt::NoFocus);
    // Text buttons are built without help and are known to assistive tools by their text. An icon
    // button has no text, so its help has to serve as the name too.
    if (!ajuda.isEmpty()) {
        setToolTip(ajuda);
        setAccessibleName(ajuda);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BotoReplay::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    update();
}

void BotoReplay::setIcona(const QString &icona)
{
    // mostra() calls this on each refresh; the early return saves a repaint when the icon is the
    // same.
    if (icona == m_icona)
        return;
    m_icona = icona;
    update();
}

// With nullopt the ink follows the theme, because paintEvent() resolves it at each paint. A colour
// given here is kept as it is through a later setTema(), which is why BarraReplay::setTema() sets
// the buy and sell colours again.
void BotoReplay::setColorText(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

QSize BotoReplay::sizeHint() const
{
    // Eight pixels on each side of the content, and never narrower than 32: an icon gives 16 + 16
    // = 32, a text 45 pixels wide gives 61.
    const int contingut = m_icona.isEmpty() ? QFontMetrics(font()).horizontalAdvance(text()) : midaIcona;
    return QSize(std::max(32, contingut + 16), 32);
}

void BotoReplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.3);
    // A 1-pixel pen is centred on its path, so the path runs half a pixel inside the edge: on a
    // 32-pixel button from 0.5 to 31.5, which fills whole pixels and is not cut off.
    const QRectF vora = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown()) {
        QColor f = ColorsCrom::vora(m_tema.fonsClar);
        p.setPen(Qt::NoPen);
        p.setBrush(f);
        p.drawRoundedRect(vora, 6, 6);
    }
    p.setPen(QPen(ColorsCrom::vora(m_tema.fonsClar), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(vora, 6, 6);
    const QColor tinta = m_color.value_or(ColorsCrom::tinta(m_tema.fonsClar));
    // An icon wins over the text: the early return below leaves the text undrawn.
    if (!m_icona.isEmpty()) {
        const QIcon ic = iconaSimbol(m_icona, tinta, midaIcona);
        const QRect r(QPoint(0, 0), QSize(midaIcona, midaIcona));
        // Integer centring: in a 32-pixel button the centres are 15 and 7, so the icon moves by 8
        // and covers pixels 8 to 23, with 8 free on each side.
        ic.paint(&p, r.translated(rect().center() - r.center()));
        return;
    }
    p.setPen(tinta);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

// --- BarraReplay ---

BarraReplay::BarraReplay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setFont(fontBarra(16));
    // Maximum lets a layout squeeze the bar below its size hint but not stretch it beyond.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    m_tria = new BotoReplay(::tr("Tria una altra espelma d'inici"), QStringLiteral("scissors"), {}, this);
    m_juga = new BotoReplay(::tr("Reprodueix o atura (Maj+↓)"), QStringLiteral("play.fill"), {}, this);
    m_pas
        = new BotoReplay(::tr("Una espelma endavant (Maj+→)"), QStringLiteral("forward.end.fill"), {}, this);
    // The lambdas read m_accions at the moment of the click, so setAccions() may come after
    // construction and may replace the functions at any time.
    connect(m_tria, &QAbstractButton::clicked, this, [this] { crida(m_accions.onTria); });
    connect(m_juga, &QAbstractButton::clicked, this, [this] { crida(m_accions.onJuga); });
    connect(m_pas, &QAbstractButton::clicked, this, [this] { crida(m_accions.onPas); });

    m_velocitat = new QToolButton(this);
    m_velocitat->setPopupMode(QToolButton::InstantPopup);
    m_velocitat->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_velocitat->setAccessibleName(::tr("Velocitat"));
    m_velocitat->setFocusPolicy(Qt::NoFocus);
    m_velocitat->setAutoRaise(true);
    m_menuVelocitat = new QMenu(m_velocitat);
    // The group is exclusive by default, so ticking one speed clears the tick of the one before.
    auto *grup = new QActionGroup(m_menuVelocitat);
    for (int v : velocitatsReplay()) {
        QAction *a = m_menuVelocitat->addAction(::tr("%lld×", v));
        a->setCheckable(true);
        a->setData(v);
        grup->addAction(a);
        connect(a, &QAction::triggered, this, [this, v] { triaVelocitat(v); });
    }
    m_velocitat->setMenu(m_menuVelocitat);

    m_estat = new QLabel(this);
    // Plain text, so that a character such as < is shown as it is and not read as markup.
    m_estat->setTextFormat(Qt::PlainText);
    m_estat->setFont(fontBarra(14));
    m_estat->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_separador = new QWidget(this);
    m_separador->setFixedSize(1, 22);
    // A bare widget fills itself with its Window palette colour only with this on; setTema() puts
    // the border colour there.
    m_separador->setAutoFillBackground(true);

    m_import = new QLineEdit(this);
    m_import->setPlaceholderText(::tr("Import"));
    m_import->setAccessibleName(::tr("Import"));
    m_import->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_import->setFont(fontBarra(16));
    // textEdited fires for the user's typing and not for setText(), so mostra() can write the
    // field without sending the amount back to the owner.
    connect(m_import, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_accions.onImport)
            m_accions.onImport(t);
    });

    m_compra = new BotoReplay({}, {}, ::tr("Compra"), this);
    m_ven = new BotoReplay({}, {}, ::tr("Ven"), this);
    m_tanca = new BotoReplay({}, {}, ::tr("Tanca"), this);
    connect(m_compra, &QAbstractButton::clicked, this, [this] {
        if (m_accions.onOpera)
            m_accions.onOpera(ReplayBarres::Costat::compra);
    });
    connect(m_ven, &QAbstractButton::clicked, this, [this] {
        if (m_accions.onOpera)
            m_accions.onOpera(ReplayBarres::Costat::ven);
    });
    connect(m_tanca, &QAbstractButton::clicked, this, [this] {
        if (m_accions.onOpera)
            m_accions.onOpera(std::nullopt);
    });

    m_resultat = new QLabel(this);
    m_resultat->setTextFormat(Qt::PlainText);
    m_resultat->setFont(fontBarra(16, QFont::DemiBold));
    m_resultat->hide();

    m_surt = new BotoReplay(::tr("Surt de la repetició"), QStringLiteral("xmark"), {}, this);
    connect(m_surt, &QAbstractButton::clicked, this, [this] { crida(m_accions.onSurt); });

    auto *ombra = new QGraphicsDropShadowEffect(this);
    ombra->setColor(QColor(0, 0, 0, 64));
    ombra->setBlurRadius(16);
    ombra->setOffset(0, 2);
    setGraphicsEffect(ombra);

    // All the controls must exist by now, since disposa() places each of them. It has to be called
    // here: mostra() passes false to setCompacte(), which equals the initial m_compacte and
    // returns before laying anything out.
    disposa();
    actualitza(m_tema, ReplayBarres{}, false, 1, QStringLiteral("1000"), 2, false);
}

BarraReplay::~BarraReplay()
{
    // Covers a bar destroyed while still shown, when hideEvent() has not taken the filter off.
    if (m_monitor)
        qApp->removeEventFilter(this);
}

// An action that was not set is skipped, so the bar works with any part of Accions left empty.
void BarraReplay::crida(const std::function<void()> &f)
{
    if (f)
        f();
}

void BarraReplay::disposa()
{
    // A widget takes one layout at a time: with the old one in place, the new one would not be
    // installed. Deleting it also deletes the nested rows but not the controls, which are children
    // of the bar and keep their state.
    delete layout();
    const QList<QWidget *> controls{m_tria, m_juga, m_pas, m_velocitat};
    const QList<QWidget *> operar{m_import, m_compra, m_ven, m_tanca};
    auto fila = [](const QList<QWidget *> &ws) {
        auto *l = new QHBoxLayout;
        // The nested rows carry no margins of their own, so the outer 10 and 6 pixels are applied
        // once.
        l->setSpacing(6);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : ws)
            l->addWidget(w);
        return l;
    };
    if (!m_compacte) {
        auto *l = new QHBoxLayout(this);
        l->setSpacing(6);
        l->setContentsMargins(10, 6, 10, 6);
        l->addLayout(fila(controls));
        l->addWidget(m_estat);
        l->addWidget(m_separador);
        m_separador->show();
        l->addLayout(fila(operar));
        l->addWidget(m_resultat);
        l->addWidget(m_surt);
        m_estat->setWordWrap(false);
    } else {
        auto *l = new QVBoxLayout(this);
        l->setSpacing(6);
        l->setContentsMargins(10, 6, 10, 6);
        auto *primera = fila(controls);
        // The status cell takes the spare width, which keeps the exit button at the right end.
        primera->addWidget(m_estat, 1);
        primera->addWidget(m_surt);
        l->addLayout(primera);
        auto *segona = fila(operar);
        // The spare width goes after the trade buttons, so they stay packed to the left.
        segona->addStretch(1);
        l->addLayout(segona);
        l->addWidget(m_resultat);
        // It has no place in the narrow layout; left visible, it would stay drawn at its last
        // position.
        m_separador->hide();
        m_estat->setWordWrap(true);
    }
    m_import->setFixedWidth(m_compacte ? 64 : 76);
    // The narrow form keeps the result's row from the start, empty before
    // the first trade: a row added under the buttons would lift them.
    QSizePolicy p = m_resultat->sizePolicy();
    p.setRetainSizeWhenHidden(m_compacte);
    m_resultat->setSizePolicy(p);
    // The room for the status line depends on the form just chosen, so it is set again here.
    mideixEstat();
}

void BarraReplay::mideixEstat()
{
    // The narrow form has two lines for it, whether the text wraps or not: a
    // row that grew with the text would move the buttons beside it.
    m_estat->setFixedWidth(m_compacte ? m_ampleEstat * 3 / 5 : m_ampleEstat);
    // For a line spacing of 17 the height is 17 * 2 + 2 = 36. The width above is three fifths of
    // the longest line: 300 measured gives 180, which wraps.
    if (m_compacte) {
        m_estat->setFixedHeight(QFontMetrics(m_estat->font()).lineSpacing() * 2 + 2);
    } else {
        // Undoes the fixed height left by the narrow form; setFixedHeight() sets both the minimum
        // and the maximum.
        m_estat->setMinimumHeight(0);
        m_estat->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void BarraReplay::setCompacte(bool compacte)
{
    // mostra() passes the form on each refresh, so an unchanged one must cost nothing and leave
    // the layout alone.
    if (compacte == m_compacte)
        return;
    m_compacte = compacte;
    disposa();
    updateGeometry();
    adjustSize();
}

void BarraReplay::setTema(const TemaAplicada &tema)
{
    // Kept as well as handed on: paintEvent() and the result colour in mostra() read m_tema later.
    m_tema = tema;
    for (BotoReplay *b : {m_tria, m_juga, m_pas, m_compra, m_ven, m_tanca, m_surt})
        b->setTema(tema);
    m_compra->setColorText(tema.puja);
    m_ven->setColorText(tema.baixa);
    const QColor tinta = ColorsCrom::tinta(tema.fonsClar);
    const QColor vora = ColorsCrom::vora(tema.fonsClar);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, tinta);
    pal.setColor(QPalette::ButtonText, tinta);
    pal.setColor(QPalette::Text, tinta);
    setPalette(pal);
    // Copied after the bar's own palette is set, so the label starts from the new inherited
    // colours and differs in this one role.
    QPalette tenue = m_estat->palette();
    tenue.setColor(QPalette::WindowText, ColorsCrom::tenue(tema.fonsClar));
    m_estat->setPalette(tenue);
    QPalette sep = m_separador->palette();
    sep.setColor(QPalette::Window, vora);
    m_separador->setPalette(sep);
    m_import->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                           " border-radius: 5px; padding: 4px 6px; }")
                                .arg(fonsCamp(tema).name(), tinta.name(), vora.name()));
    m_velocitat->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0 4px; }"
                                              " QToolButton::menu-indicator { image: none; width: 0; }")
                                   .arg(tinta.name()));
    update();
}

void BarraReplay::actualitza(const TemaAplicada &tema, const ReplayBarres &replay, bool jugant, int velocitat,
    const QString &importText, int decimals, bool compacte)
{
    // The theme goes first, because mostra() colours the result from m_tema.
    setTema(tema);
    mostra(replay, jugant, velocitat, importText, decimals, compacte);
}

// Runs at every replay step, so the measuring is cached and repeated only when its inputs change.
// The form is settled first, because the label sizes set further down depend on it.
void BarraReplay::mostra(
    const ReplayBarres &replay, bool jugant, int velocitat, const QString &importText, int decimals, bool compacte)
{
    setCompacte(compacte);
    const bool triant = replay.triant;
    // The icon shows what a click will do, not the present state: pause while playing.
    m_juga->setIcona(jugant ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    habilitaSenseSaltFocus(m_juga, !triant);
    habilitaSenseSaltFocus(m_pas, !triant);
    habilitaSenseSaltFocus(m_compra, !triant);
    habilitaSenseSaltFocus(m_ven, !triant);
    // Closing also needs an open position, so at position 0 this button stays off while buying and
    // selling are on. Picking a start bar and leaving are not touched here and remain available.
    habilitaSenseSaltFocus(m_tanca, !triant && replay.pos != 0);

    m_velocitatActual = velocitat;
    m_velocitat->setText(::tr("%lld×", velocitat));
    // setChecked() does not emit triggered, so this does not call the owner back. A speed that is
    // not in the menu leaves none ticked.
    for (QAction *a : m_menuVelocitat->actions())
        a->setChecked(a->data().toInt() == velocitat);

    // Writing the same text again would move the cursor to the end while the user is typing.
    if (m_import->text() != importText)
        m_import->setText(importText);

    // Room for the longest status line, so that the buttons after it keep
    // their place as it changes.
    if (const QString idioma = QLocale().name(); idioma != m_idiomaEstat) {
        // The samples depend on the locale alone, so one measurement lasts until the language
        // changes. The 2 extra pixels are slack against rounding.
        m_idiomaEstat = idioma;
        const QFontMetrics fm(m_estat->font());
        m_ampleEstat = 0;
        for (const QString &t : mostresEstatReplay(QLocale()))
            m_ampleEstat = std::max(m_ampleEstat, fm.horizontalAdvance(t) + 2);
    }
    mideixEstat();
    m_estat->setText(textEstatReplay(replay, QLocale(), QTimeZone::systemTimeZone()));

    // Line breaks keep the parts apart: a count of 1 with time 23 and a count of 12 with time 3
    // must not give the same key. An empty list counts as time 0, since last() needs an element.
    const QString clau = QString::number(replay.totes.size()) + QLatin1Char('\n')
        + QString::number(replay.totes.isEmpty() ? 0 : replay.totes.last().time) + QLatin1Char('\n')
        + importText + QLatin1Char('\n') + QString::number(decimals) + QLatin1Char('\n') + QLocale().name();
    if (clau != m_clauResultat) {
        m_clauResultat = clau;
        const QFontMetrics fm(m_resultat->font());
        m_ampleResultat = 0;
        for (const QString &t :
            mostresResultatReplay(replay, TerminalGrafic::llegeixImport(importText), decimals, QLocale()))
            m_ampleResultat = std::max(m_ampleResultat, fm.horizontalAdvance(t) + 2);
    }

    const auto resultat = textResultatReplay(replay, decimals, QLocale());
    m_resultat->setVisible(resultat.has_value());
    // Forgets the width reached by the earlier trades, so the next result starts from its natural
    // size.
    if (!resultat)
        m_resultat->setMinimumWidth(0);
    if (resultat) {
        m_resultat->setText(*resultat);
        // It only widens while the trades last: the exit button after it
        // does not come and go with each figure.
        m_resultat->setMinimumWidth(std::max(m_resultat->minimumWidth(), m_resultat->sizeHint().width()));
        QPalette pal = m_resultat->palette();
        // A result of exactly 0 takes the rising colour.
        pal.setColor(QPalette::WindowText, replay.resultat() >= 0 ? m_tema.puja : m_tema.baixa);
        m_resultat->setPalette(pal);
    }
    // The bar floats, so it resizes itself once the texts are in place.
    adjustSize();
}

// Computes the size ahead, without showing the label. Wide example: a hint of 600 by 44, spacing 6
// and a result 120 wide give 726. In the narrow form the result needs 120 + 20 of margins = 140,
// which counts only when it exceeds the present width. With the result already showing, the hint
// includes it.
QSize BarraReplay::midaAmbResultat() const
{
    const QSize ara = sizeHint();
    if (!m_resultat->isHidden())
        return ara;
    const int alt = m_resultat->sizeHint().height();
    const QMargins marges = layout() ? layout()->contentsMargins() : QMargins();
    const int espai = layout() ? layout()->spacing() : 0;
    // The wide form puts it at the end of its one row; the narrow form in
    // its own row, already kept.
    if (!m_compacte)
        return QSize(ara.width() + espai + m_ampleResultat,
            std::max(ara.height(), alt + marges.top() + marges.bottom()));
    return QSize(std::max(ara.width(), m_ampleResultat + marges.left() + marges.right()), ara.height());
}

void BarraReplay::triaVelocitat(int v)
{
    if (m_accions.onVelocitat)
        m_accions.onVelocitat(v);
}

void BarraReplay::enllaca(TerminalGrafic *model)
{
    // Without this, linking the same model twice would refresh twice per signal, and a replaced
    // model would go on driving the bar.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    Accions a;
    a.onTria = [model] { model->onTria(); };
    a.onJuga = [model] { model->jugaReplay(); };
    a.onPas = [model] { model->onPas(); };
    a.onOpera = [model](std::optional<ReplayBarres::Costat> c) { model->operaReplay(c); };
    a.onSurt = [model] { model->surtDelReplay(); };
    a.onVelocitat = [this, model](int v) {
        model->setVelReplay(v);
        // Reads the speed back from the model, so the label and the tick show what it holds rather
        // than what was clicked.
        refresca();
    };
    a.onImport = [model](const QString &t) { model->setImportReplay(t); };
    setAccions(std::move(a));
    connect(model, &TerminalGrafic::replayCanviat, this, &BarraReplay::refresca);
    connect(model, &TerminalGrafic::candlesCanviades, this, &BarraReplay::refresca);
    refresca();
}

void BarraReplay::refresca()
{
    // Without a replay the bar keeps its last content. The present form is passed back below, so a
    // refresh does not change what the owner chose with setCompacte().
    if (!m_model || !m_model->replay())
        return;
    mostra(*m_model->replay(), m_model->jugant(), m_model->velReplay(), m_model->importReplay(),
        m_model->decimals(), m_compacte);
}

void BarraReplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fons = ColorsCrom::fonsPopover(m_tema);
    fons.setAlphaF(0.96f);
    p.setPen(QPen(ColorsCrom::vora(m_tema.fonsClar), 1));
    p.setBrush(fons);
    p.drawRoundedRect(r, 8, 8);
}

bool BarraReplay::teclaPremuda(const QKeyEvent *e)
{
    // The mask drops the keypad flag, which macOS sets on the arrow keys; comparing the raw
    // modifiers would make Shift+Down fail there. Exactly Shift is wanted, so Ctrl+Shift+Down
    // passes through.
    const Qt::KeyboardModifiers mods
        = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::ShiftModifier)
        return false;
    // In a text field Shift with an arrow selects text, so the key is left to the field.
    if (esCampDeText(QApplication::focusWidget()))
        return false;
    if (e->key() == Qt::Key_Down) {
        crida(m_accions.onJuga);
        return true;
    }
    if (e->key() == Qt::Key_Right) {
        crida(m_accions.onPas);
        return true;
    }
    return false;
}

bool BarraReplay::eventFilter(QObject *o, QEvent *e)
{
    // The key reaches the filter once for the window and once per widget it
    // is offered to; only keys bound for this bar's window count.
    if (e->type() == QEvent::KeyPress && isVisible() && isEnabled()) {
        // A window object is not a widget, so the widget the key is bound for has to be looked up.
        // Returning true consumes the key at its first pass, so the widgets do not see it and it
        // acts once.
        QWidget *desti = o->isWindowType() ? destiTecla(o) : qobject_cast<QWidget *>(o);
        if (desti && desti->window() == window())
            return teclaPremuda(static_cast<QKeyEvent *>(e));
    }
    return QWidget::eventFilter(o, e);
}

void BarraReplay::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_monitor pairs each install with one removal, because show events can repeat, for example
    // when a minimised window comes back.
    if (!m_monitor) {
        qApp->installEventFilter(this);
        m_monitor = true;
    }
}

void BarraReplay::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A hidden bar must not swallow Shift with the arrows from the rest of the application.
    if (m_monitor) {
        qApp->removeEventFilter(this);
        m_monitor = false;
    }
}

#include "moc_BarraReplay.cpp"
