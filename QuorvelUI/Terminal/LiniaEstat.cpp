/*
 * Draws the text laid over the chart: a title followed by the figures of one candle, and a badge
 * telling where the candles came from or what went wrong. ContingutLinia works out texts and roles
 * without widgets, and StatusLineView turns them into coloured labels. A setter stores its value
 * and rebuilds the label that depends on it, and both rebuilds end in aplicaAmple, which fits the
 * figures into the width allowed. The live wrapper picks between the crosshair's candle and the
 * last one and hands the result to the line, whose own comparison drops repeats.
 */
#include "Terminal/LiniaEstat.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Terminal/CursorEspelma.h"
#include "Grafic/Marcs.h"
#include "Kit/EstilKit.h"
#include "Kit/Paleta.h"
#include "Kit/Xips.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QString separador = QStringLiteral(" \u00b7 ");

// The effect is made on the first call and then kept by the widget, so a later theme change only
// recolours it. An effect of another kind on the widget would be replaced: the cast gives null and
// setGraphicsEffect deletes the old one.
void ombra(QWidget *w, const TemaAplicada &t)
{
    // The figures stay readable over candles: a soft halo of the background.
    auto *e = qobject_cast<QGraphicsDropShadowEffect *>(w->graphicsEffect());
    if (!e) {
        e = new QGraphicsDropShadowEffect(w);
        e->setOffset(0, 0);
        e->setBlurRadius(3 * 2);
        w->setGraphicsEffect(e);
    }
    e->setColor(t.fons);
}

// Gives the "#rrggbb" form that style sheets and rich text accept; any alpha is dropped.
QString rgb(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

// The symbol's title: a plain-style button laid out from its children (logo
// and text), with a rounded highlight while the pointer is over it.
class TitolLinia : public QWidget {
public:
    explicit TitolLinia(QWidget *pare)
        : QWidget(pare)
    {
        // Qt repaints the widget when the pointer enters or leaves.
        setAttribute(Qt::WA_Hover);
    }
    // Runs on a left release inside the title while `actiu` is set; it may be empty.
    std::function<void()> clic;
    bool actiu = false; // has an action: highlight and pointing hand
    QColor ressalt;
    bool sota() const { return m_sota; }

protected:
    void enterEvent(QEnterEvent *) override
    {
        m_sota = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_sota = false;
        update();
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Accepting the press makes this widget receive the matching release. An ignored press
        // goes on to the parent, which is how a title without an action stays out of the way.
        if (e->button() == Qt::LeftButton && actiu)
            e->accept();
        else
            e->ignore();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release has to land inside, so dragging off the title cancels the click. `clic` is
        // tested because calling an empty std::function throws.
        if (e->button() == Qt::LeftButton && actiu && rect().contains(e->position().toPoint()) && clic)
            clic();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_sota || !actiu)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ressalt);
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }

private:
    bool m_sota = false;
};

// The colours are filled in by position (titol, puja, baixa, tenue, error), all of one type, so
// reordering the struct's fields would swap colours with no error from the compiler.
ColorsLinia ColorsLinia::per(bool fonsClar)
{
    // Made once: the data line is rebuilt on every crosshair move.
    static const ColorsLinia clar{ColorsCrom::tinta(true), QColor(0x0e, 0x7d, 0x76), QColor(0xc6, 0x28, 0x28),
        ColorsCrom::tenue(true), QColor(0xc6, 0x28, 0x28)};
    static const ColorsLinia fosc{ColorsCrom::tinta(false), QColor(0x2f, 0xc3, 0xba), QColor(0xef, 0x53, 0x50),
        ColorsCrom::tenue(false), QColor(0xef, 0x53, 0x50)};
    return fonsClar ? clar : fosc;
}

// --- Content ---

QString ContingutLinia::titol(
    const std::optional<FilaSimbol> &info, const QString &simbol, const QString &marc, bool compacte)
{
    // Without symbol information the raw symbol stands in for the short ticker, and there is no
    // exchange to add.
    QStringList parts{info ? info->curt : simbol, etiquetaMarc(marc)};
    if (info && !compacte && !info->casa.isEmpty())
        parts << info->casa;
    return parts.join(separador);
}

// Builds the pieces from left to right. A piece with `espai` set starts after a gap; one without
// it is glued to the piece before, which is how a price stays attached to its letter.
QList<ContingutLinia::Tros> ContingutLinia::dades(const std::optional<Candle> &ultima, const Opcions &o)
{
    QList<Tros> r;
    if (!ultima)
        return r;
    const Candle &c = *ultima;
    const QLocale locale;
    // Compared at the price's precision: the live close may be a float.
    const double d = canviEspelma(c, o.decimals);
    // No change counts as a rise, here and in the signed figure below.
    const Rol color = d >= 0 ? Rol::puja : Rol::baixa;
    if (o.ohlc) {
        if (o.compacte) {
            // The compact layout has room for the close alone, without its letter.
            r << Tros{formataPreu(c.close, o.decimals, locale), color, false};
        } else {
            const std::pair<const char *, double> parells[]
                = {{"O", c.open}, {"H", c.high}, {"L", c.low}, {"C", c.close}};
            for (const auto &[lletra, valor] : parells) {
                r << Tros{QString::fromLatin1(lletra), Rol::tenue, true};
                r << Tros{formataPreu(valor, o.decimals, locale), color, false};
            }
        }
    }
    // The percentage divides by the open, so a candle opening at 0 gets no change figure. With an
    // open of 100 and a change of 5, 5 / 100 * 100 gives 5 and the piece reads "+5.00 (+5.00%)".
    // The plus is put in front from zero up.
    if (o.canviEspelma && c.open != 0) {
        const QString text = (d >= 0 ? QStringLiteral("+") : QString()) + formataPreu(d, o.decimals, locale)
            + QStringLiteral(" (") + formataCanvi(d / c.open * 100) + QStringLiteral(")");
        r << Tros{text, d >= 0 ? Rol::puja : Rol::baixa, true};
    }
    // Volume and day change are left out of the compact layout even when their options are on.
    if (!o.compacte) {
        if (o.volum)
            r << Tros{::tr("Vol") + QStringLiteral("\u2004") + formataVolum(c.volume), Rol::tenue, true};
        if (o.dia)
            r << Tros{::tr("dia") + QStringLiteral("\u2004") + formataCanvi(*o.dia), Rol::tenue, true};
    }
    return r;
}

// The flag returned is the value to set, not the present state. One visible kind of figure is
// enough to offer hiding: with ohlc off and canviEspelma on, the item hides and carries false.
std::pair<QString, bool> ContingutLinia::itemNumeros(bool ohlc, bool canviEspelma)
{
    if (ohlc || canviEspelma)
        return {::tr("Amaga els números"), false};
    return {::tr("Mostra els números"), true};
}

// --- Status line ---

StatusLineView::StatusLineView(const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("liniaEstat"));
    m_fila = new QHBoxLayout(this);
    m_fila->setContentsMargins(0, 0, 0, 0);
    m_fila->setSpacing(0);

    m_titol = new TitolLinia(this);
    m_titol->setObjectName(QStringLiteral("titol"));
    m_titol->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *dins = new QHBoxLayout(m_titol);
    dins->setContentsMargins(4, 2, 4, 2);
    dins->setSpacing(5);
    m_textTitol = new QLabel(m_titol);
    m_textTitol->setTextFormat(Qt::PlainText); // the ticker and exchange come from the backend
    // Clicks on the text fall through to the title widget, which does the hit test and the
    // highlight.
    m_textTitol->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textTitol->setFont(EstilKit::lletra(m_entorn, 13, QFont::DemiBold));
    dins->addWidget(m_textTitol);
    // The title's highlight reaches 4 points left of the line's edge (the
    // terminal places the line accordingly) and is followed by 4 points.
    m_fila->addWidget(m_titol);
    m_fila->addSpacing(4);
    // The callback is looked up at click time, so setOnTitol can change it later without wiring
    // this again.
    m_titol->clic = [this] {
        if (m_onTitol)
            m_onTitol();
    };
    connect(m_titol, &QWidget::customContextMenuRequested, this, &StatusLineView::menuTitol);

    // The gap between the share button and the figures; it is shown only while there is a button,
    // so the row has no stray space without one.
    m_espaiBoto = new QWidget(this);
    m_espaiBoto->setFixedWidth(6);
    m_espaiBoto->hide();
    m_fila->addWidget(m_espaiBoto);

    m_dades = new QLabel(this);
    m_dades->setObjectName(QStringLiteral("dades"));
    m_dades->setTextFormat(Qt::RichText); // numbers and our own words only, escaped
    m_dades->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fila->addWidget(m_dades);
    // The widget takes the row's size hint as its fixed size, so it covers no more of the chart
    // than its contents need.
    m_fila->setSizeConstraint(QLayout::SetFixedSize);

    // Set before the first rebuild: m_dades inherits this font and refesDades measures the pieces
    // with it.
    setFont(EstilKit::lletra(m_entorn, 12));
    refesTitol();
    refesDades();
}

void StatusLineView::setInfo(const std::optional<FilaSimbol> &info)
{
    if (m_info == info)
        return;
    m_info = info;
    // Deleting the logo also takes it out of the title's layout. The pointer is cleared at once
    // because no new logo is made when `info` is empty.
    delete m_logo;
    m_logo = nullptr;
    if (info) {
        m_logo = new Logo(m_entorn, info->logo, info->logo2, info->inicial, 15, m_titol);
        m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        static_cast<QHBoxLayout *>(m_titol->layout())->insertWidget(0, m_logo);
        // Shown now, not on the layout's queued show, so that the width the
        // figures are given counts it.
        m_logo->show();
    }
    refesTitol();
}

void StatusLineView::setSimbolIMarc(const QString &simbol, const QString &marc)
{
    if (m_simbol == simbol && m_marc == marc)
        return;
    m_simbol = simbol;
    m_marc = marc;
    refesTitol();
}

void StatusLineView::setUltima(const std::optional<Candle> &c)
{
    if (m_ultima == c)
        return;
    // Reached only for a different candle, so crosshair moves within one bar cost no rebuild.
    m_ultima = c;
    refesDades();
}

void StatusLineView::setDecimals(int d)
{
    if (m_opcions.decimals == d)
        return;
    m_opcions.decimals = d;
    refesDades();
}

void StatusLineView::setTema(const TemaAplicada &t)
{
    // Both labels carry their colours in a style sheet or in the HTML itself, so a theme change
    // has to rebuild the two of them.
    m_tema = t;
    ombra(this, t);
    refesTitol();
    refesDades();
}

void StatusLineView::setOpcions(bool volum, bool ohlc, bool canviEspelma, std::optional<double> dia)
{
    if (m_opcions.volum == volum && m_opcions.ohlc == ohlc && m_opcions.canviEspelma == canviEspelma
        && m_opcions.dia == dia)
        return;
    m_opcions.volum = volum;
    m_opcions.ohlc = ohlc;
    m_opcions.canviEspelma = canviEspelma;
    m_opcions.dia = dia;
    refesDades();
}

// Both parts depend on it: the title drops the exchange and the figures shrink to the close and
// its change.
void StatusLineView::setCompacte(bool c)
{
    if (m_opcions.compacte == c)
        return;
    m_opcions.compacte = c;
    refesTitol();
    refesDades();
}

// The line takes the button over: it becomes the parent, fixes the size and deletes the previous
// button. Each call must therefore bring a new button or null.
void StatusLineView::setBotoComparteix(QWidget *boto)
{
    // Deferred, so that a handler of the old button still running can finish first.
    if (m_boto)
        m_boto->deleteLater();
    m_boto = boto;
    m_espaiBoto->setVisible(boto != nullptr);
    if (!boto)
        return;
    boto->setParent(this);
    boto->setFixedSize(18, 18);
    // Inserting at the spacer's index puts the button before it: title, button, gap, figures.
    m_fila->insertWidget(m_fila->indexOf(m_espaiBoto), boto);
    boto->show();
    aplicaAmple();
}

void StatusLineView::refesTitol()
{
    const ColorsLinia c = ColorsLinia::per(m_tema.fonsClar);
    m_textTitol->setText(ContingutLinia::titol(m_info, m_simbol, m_marc, m_opcions.compacte));
    m_textTitol->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(c.titol)));
    // Without an action the title is a plain label: no highlight, no tooltip.
    m_titol->actiu = bool(m_onTitol);
    // A faint wash, 20 of 255 in alpha, dark on light themes and light on dark ones.
    m_titol->ressalt = m_tema.fonsClar ? QColor(0, 0, 0, 20) : QColor(255, 255, 255, 20);
    m_titol->setToolTip(m_onTitol ? ::tr("Cerca un altre símbol") : QString());
    m_titol->setCursor(m_onTitol ? Qt::PointingHandCursor : Qt::ArrowCursor);
    aplicaAmple();
}

void StatusLineView::refesDades()
{
    ++m_reconstruccions;
    const ColorsLinia c = ColorsLinia::per(m_tema.fonsClar);
    QString html;
    const QFontMetrics fm(m_dades->font());
    m_ampleTros = 0;
    for (const auto &t : ContingutLinia::dades(m_ultima, m_opcions)) {
        const QColor &color = t.rol == ContingutLinia::Rol::puja ? c.puja
            : t.rol == ContingutLinia::Rol::baixa                ? c.baixa
                                                                 : c.tenue;
        // A third and a sixth of an em, half an em together. These are ordinary spaces where a
        // line may break, and the only such places left in the text once the pieces' own spaces
        // are replaced below.
        if (t.espai)
            html += QStringLiteral("&#8196;&#8198;");
        // When the line wraps, it wraps between figures: the spaces inside
        // one are no-break spaces, which keep it whole ("+5.00 (+5.00%)",
        // "Vol 1.2K"). Qt's layout still breaks after a space followed by a
        // word joiner.
        QString text = t.text;
        for (const QChar espai : {QChar(u' '), QChar(0x2004)})
            text.replace(espai, QChar(QChar::Nbsp));
        html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(rgb(color), text.toHtmlEscaped());
        m_ampleTros = std::max(m_ampleTros, fm.horizontalAdvance(text) + 2);
    }
    m_dades->setText(html);
    // Visibility is settled before aplicaAmple, which skips the wrapping when the label is hidden.
    m_dades->setVisible(!html.isEmpty());
    aplicaAmple();
}

void StatusLineView::setAmpleMaxim(int ample)
{
    if (m_ampleMaxim == ample)
        return;
    m_ampleMaxim = ample;
    aplicaAmple();
}

// Fits the line to m_ampleMaxim. With a limit of 400 and a row asking for 520, 300 of it for the
// figures, the rest takes 220 and leaves 180, so the figures wrap at 180. It has to run after any
// change to the title, the figures, the button or the limit.
void StatusLineView::aplicaAmple()
{
    // The figures at their natural width on one line first.
    m_dades->setWordWrap(false);
    // Undoes the fixed size left by an earlier wrapped pass; otherwise the row's hint would still
    // count the old width.
    m_dades->setMinimumSize(0, 0);
    m_dades->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The title's size is cached by its own layout and by the row until the
    // next turn of the event loop: a new title text or logo would be
    // measured at its old width and the figures given too much room.
    m_titol->layout()->invalidate();
    m_titol->updateGeometry();
    m_fila->invalidate();
    // isHidden reads the label's own flag, so this also works before the line's window is shown,
    // when isVisible would be false.
    if (!m_opcions.compacte && m_ampleMaxim > 0 && !m_dades->isHidden()) {
        const int natural = m_dades->sizeHint().width();
        const int lloc = m_ampleMaxim - (m_fila->sizeHint().width() - natural);
        if (natural > lloc) {
            // The widest piece sets a floor: with 50 left and a piece of 90, the label gets 90 and
            // the line runs past its limit.
            const int ample = std::max(lloc, m_ampleTros);
            m_dades->setWordWrap(true);
            m_dades->setFixedWidth(ample);
            // heightForWidth needs word wrap already on, so the order of these three calls
            // matters.
            m_dades->setFixedHeight(m_dades->heightForWidth(ample));
        }
    }
    adjustSize();
}

QString StatusLineView::textTitol() const
{
    return m_textTitol->text();
}

// Worked out afresh from the candle and options, not read from the label, so it has neither markup
// nor the no-break spaces.
QString StatusLineView::textDades() const
{
    QStringList r;
    for (const auto &t : ContingutLinia::dades(m_ultima, m_opcions))
        r << t.text;
    return r.join(QLatin1Char(' '));
}

void StatusLineView::menuTitol(const QPoint &p)
{
    if (!m_onNumeros)
        return;
    QMenu menu(this);
    const auto [text, valor] = ContingutLinia::itemNumeros(m_opcions.ohlc, m_opcions.canviEspelma);
    QAction *a = menu.addAction(text);
    // exec runs its own event loop, during which the callback may be replaced, hence the second
    // test. Dismissing the menu returns null, which never equals the action.
    if (menu.exec(m_titol->mapToGlobal(p)) == a && m_onNumeros)
        m_onNumeros(valor);
}

// --- Badge ---

EstatView::EstatView(const Entorn *entorn, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("estat"));
    setTextFormat(Qt::PlainText); // an error text may come from the backend
    setWordWrap(true);
    setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The badge lies over the chart, and this lets clicks and hovers reach it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(ampleMaxim);
    setFont(EstilKit::lletra(entorn, 11));
    refes();
}

// An error hides the source altogether, and without a source there is no line even when live.
// Before translation, source "X" with 250 live candles reads "font X · 250 espelmes · en directe";
// a count of 0 takes the plural.
QString EstatView::linia(const QString &font, qsizetype nEspelmes, bool enDirecte, const std::optional<QString> &error)
{
    if (error)
        return *error;
    if (font.isEmpty())
        return {};
    QString r = nEspelmes == 1 ? ::tr("font %@ · 1 espelma", font)
                               : ::tr("font %@ · %d espelmes", font, qint64(nEspelmes));
    if (enDirecte)
        r += separador + ::tr("en directe");
    return r;
}

void EstatView::setEstat(const QString &font, qsizetype nEspelmes, bool enDirecte, const std::optional<QString> &error)
{
    m_font = font;
    m_n = nEspelmes;
    m_enDirecte = enDirecte;
    m_error = error;
    refes();
}

void EstatView::setAvisDibuixos(bool avis)
{
    if (m_avisDibuixos == avis)
        return;
    m_avisDibuixos = avis;
    refes();
}

void EstatView::setAvisTema(const std::optional<QString> &avis)
{
    if (m_avisTema == avis)
        return;
    m_avisTema = avis;
    refes();
}

void EstatView::setTema(const TemaAplicada &t)
{
    m_tema = t;
    ombra(this, t);
    refes();
}

// Joins the line and the warnings, one under the other. The first text present starts without a
// line break, so a warning alone leaves no blank line above it.
void EstatView::refes()
{
    const ColorsLinia c = ColorsLinia::per(m_tema.fonsClar);
    QString t = linia(m_font, m_n, m_enDirecte, m_error);
    if (m_avisDibuixos) {
        const QString avis = ::tr("Els dibuixos no s'han pogut carregar: els canvis d'aquest gràfic no es desen.");
        t = t.isEmpty() ? avis : t + QLatin1Char('\n') + avis;
    }
    if (m_avisTema)
        t = t.isEmpty() ? *m_avisTema : t + QLatin1Char('\n') + *m_avisTema;
    setText(t);
    // One colour serves the whole badge: a single warning also turns the source line to the error
    // colour.
    setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(rgb(teAvis() ? c.error : c.tenue)));
    // An empty badge is hidden, and it comes back with the next text.
    setVisible(!t.isEmpty());
    adjustSize();
}

// --- Live wrapper ---

LiniaEstatViva::LiniaEstatViva(CursorEspelma *cursor, StatusLineView *linia, QObject *parent)
    : QObject(parent)
    , m_cursor(cursor)
    , m_linia(linia)
{
    // The cursor may be null; the line then follows the last candle alone.
    if (cursor)
        connect(cursor, &CursorEspelma::velaCanviada, this, &LiniaEstatViva::refes);
    // Fills the line at once instead of waiting for the first crosshair move or candle.
    refes();
}

void LiniaEstatViva::setUltima(const std::optional<Candle> &ultima)
{
    if (m_ultima == ultima)
        return;
    m_ultima = ultima;
    refes();
}

// Both inputs meet here. The pointers are guarded, so a destroyed cursor falls back to the last
// candle and a destroyed line makes this do nothing.
void LiniaEstatViva::refes()
{
    if (m_linia)
        m_linia->setUltima(velaLiniaEstat(m_cursor ? m_cursor->vela() : std::nullopt, m_ultima));
}

#include "moc_LiniaEstat.cpp"
