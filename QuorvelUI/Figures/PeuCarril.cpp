/*
 * Implements two drop-down buttons, one that chooses the cursor mode and one that chooses what to
 * hide, along with the rows of the second one's list. The current modes live in the shared
 * PreferenciesCarril: a choice is written there, and each button and its list read it back. Each
 * button remembers the state it last displayed and skips the update when nothing has changed.
 * Choices can come from a context menu or from the expanded list, and both lead to the same tria
 * method.
 */
#include "Figures/PeuCarril.h"

#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Rendiment.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/IconesSimbol.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The widget is created without a parent, so ownership passes to the caller along with the
// pointer.
QWidget *novaLlista(const char *nom, int ample, int dalt, int baix)
{
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(nom));
    w->setFixedWidth(ample);
    auto *capsa = new QVBoxLayout(w);
    capsa->setContentsMargins(0, dalt, 0, baix);
    capsa->setSpacing(0);
    return w;
}

} // namespace

// ---- BotoCursors ----

BotoCursors::BotoCursors(EnllacEina activeTool, const TemaAplicada &tema, QWidget *pare)
    : BotoDesplegable(tema, pare)
    , m_activeTool(std::move(activeTool))
{
    setObjectName(QStringLiteral("botoCursors"));
    auto *boto = new BotoEina(
        glifEina(mode().icona()), mode().nom(), false, tema, [this] { setDesplegat(true); },
        EtiquetaRapida::Costat::dreta,
        [this] {
            // Dropping the active tool is what makes this button active, since estat treats the
            // absence of a tool as the cursor being in use.
            m_activeTool.posa(std::nullopt);
            refresca();
        },
        this);
    boto->setMenu([this](QMenu &menu) {
        // The callbacks hold a guarded pointer, so one that runs after the button has been
        // destroyed does nothing.
        QPointer<BotoCursors> v(this);
        for (const ModeCursor &m : ModeCursor::allCases()) {
            QAction *a = menu.addAction(EstilKit::textLiteral(::tr(m.nom())));
            connect(a, &QAction::triggered, this, [v, m] {
                if (v)
                    v->tria(m);
            });
        }
    });
    posaBoto(boto, [](const QString &clau) { return clau == PreferenciesCarril::clauCursor; });
}

// Read from the preferences each time rather than cached, so a change made elsewhere is seen on
// the next call.
ModeCursor BotoCursors::mode() const
{
    return PreferenciesCarril::compartides()->modeCursor();
}

// Choosing a cursor also drops the active tool. The mode is saved first, so the closing refresca
// sees both changes.
void BotoCursors::tria(ModeCursor mode)
{
    PreferenciesCarril::compartides()->setModeCursor(mode);
    m_activeTool.posa(std::nullopt);
    setDesplegat(false);
    refresca();
}

BotoCursors::Estat BotoCursors::estat() const
{
    return {mode(), !m_activeTool.valor().has_value()};
}

void BotoCursors::refresca()
{
    const Estat e = estat();
    // Makes repeated calls cheap: the glyph, the help text and the rows are touched only when the
    // mode or the active flag differs from what is displayed. The performance record below
    // therefore counts real updates, not calls.
    if (m_mostrat == e)
        return;
    m_mostrat = e;
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("peu.body"), 0);
    m_boto->setGlif(glifEina(e.mode.icona()));
    m_boto->setAjuda(e.mode.nom());
    m_boto->setActiu(e.actiu);
    // Rows are matched by icon code, which works because llista builds each row with the mode's
    // icon as its code.
    for (FilaEina *f : files())
        f->setActiu(f->eina().codi == e.mode.icona());
}

QWidget *BotoCursors::llista()
{
    QWidget *w = novaLlista("llistaCursors", ampleLlista, 0, 6);
    w->layout()->addWidget(new CapcaleraDesplegable(QString::fromUtf8(perTraduir("CURSORS")), m_tema, w));
    // The marked row follows the saved mode, even while a tool is active and the button itself is
    // not.
    const ModeCursor desat = mode();
    QPointer<BotoCursors> v(this);
    for (const ModeCursor &m : ModeCursor::allCases()) {
        w->layout()->addWidget(new FilaEina(
            {m.icona(), m.nom()}, m == desat, std::nullopt, m_tema,
            [v, m] {
                if (v)
                    v->tria(m);
            },
            {}, w));
    }
    return w;
}

// ---- FilaAmaga ----

FilaAmaga::FilaAmaga(
    ModeAmagat mode, bool triat, const TemaAplicada &tema, std::function<void()> onTria, QWidget *pare)
    : QWidget(pare)
    , m_mode(mode)
    , m_triat(triat)
    , m_tema(tema)
    , m_onTria(std::move(onTria))
{
    setFixedHeight(alcada);
    setAccessibleName(::tr(mode.nom()));
}

void FilaAmaga::setTriat(bool triat)
{
    // Avoids a repaint when the mark does not change.
    if (m_triat == triat)
        return;
    m_triat = triat;
    update();
}

void FilaAmaga::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta = ColorsCarril::de(m_tema).fort;
    const QRectF r = QRectF(rect()).adjusted(14, 0, -14, 0);
    qreal dreta = r.right();
    if (m_triat) {
        // The mark takes 13 pixels at the right edge and the text stops 8 before it. In a row 200
        // wide the mark starts at 173 and the text runs from 14 to 165; without a mark it may run
        // to 186.
        const QRect marca(int(r.right()) - 13, (height() - 13) / 2, 13, 13);
        iconaSimbol(QStringLiteral("checkmark"), tinta, 13).paint(&p, marca);
        dreta = marca.left() - 8;
    }
    p.setFont(lletra(14));
    p.setPen(tinta);
    // The width is held at zero or more, so a very narrow row elides its text instead of getting a
    // negative width.
    const QRectF text(r.left(), 0, std::max(0.0, dreta - r.left()), height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(::tr(m_mode.nom()), Qt::ElideRight, int(text.width())));
}

void FilaAmaga::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    m_premut = true;
}

void FilaAmaga::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    // The flag is copied and cleared before the callback, which comes last because choosing a row
    // closes the list it belongs to; nothing touches the row afterwards.
    const bool premut = m_premut;
    m_premut = false;
    // Only a press on the row counts, as for the tool rows.
    if (premut && rect().contains(e->position().toPoint()) && m_onTria)
        m_onTria();
}

// ---- BotoAmagaTot ----

BotoAmagaTot::BotoAmagaTot(const TemaAplicada &tema, QList<ModeAmagat> opcions, QWidget *pare)
    : BotoDesplegable(tema, pare)
    , m_opcions(std::move(opcions))
{
    setObjectName(QStringLiteral("botoAmaga"));
    auto *boto = new BotoEina(
        glifEina(QStringLiteral("amaga_tot")), QString::fromUtf8(perTraduir("Amaga tots els dibuixos")),
        false, tema, [this] { setDesplegat(true); }, EtiquetaRapida::Costat::dreta,
        [] {
            PreferenciesCarril *p = PreferenciesCarril::compartides();
            // The next mode is derived from the one saved at the moment of the click, not from one
            // captured when the button was built.
            p->setModeAmagat(p->modeAmagat().alternat());
        },
        this);
    boto->setMenu([this](QMenu &menu) {
        QPointer<BotoAmagaTot> v(this);
        // Read when the menu is filled, so the check mark agrees with the mode saved at that time.
        const ModeAmagat desat = mode();
        for (const ModeAmagat &m : m_opcions) {
            QAction *a = menu.addAction(EstilKit::textLiteral(::tr(m.nom())));
            if (m == desat)
                a->setIcon(
                    iconaSimbol(QStringLiteral("checkmark"), menu.palette().color(QPalette::Text), 13));
            connect(a, &QAction::triggered, this, [v, m] {
                if (v)
                    v->tria(m);
            });
        }
    });
    posaBoto(boto, [](const QString &clau) { return clau == PreferenciesCarril::clauAmagat; });
}

ModeAmagat BotoAmagaTot::mode() const
{
    return PreferenciesCarril::compartides()->modeAmagat();
}

void BotoAmagaTot::tria(ModeAmagat m)
{
    PreferenciesCarril *p = PreferenciesCarril::compartides();
    // The choice is combined with the saved mode through triant rather than stored as it is, so
    // the result can depend on both.
    p->setModeAmagat(p->modeAmagat().triant(m));
    setDesplegat(false);
}

void BotoAmagaTot::refresca()
{
    const ModeAmagat m = mode();
    if (m_mostrat == m)
        return;
    m_mostrat = m;
    // The button counts as active for any mode except cap.
    m_boto->setActiu(m.cas != ModeAmagat::cap);
    for (FilaAmaga *f : files())
        f->setTriat(f->mode() == m);
}

QWidget *BotoAmagaTot::llista()
{
    QWidget *w = novaLlista("llistaAmaga", ampleLlista, 6, 6);
    const ModeAmagat desat = mode();
    QPointer<BotoAmagaTot> v(this);
    // Rows appear only for the modes passed to the constructor, in that order, just as in the
    // context menu.
    for (const ModeAmagat &m : m_opcions) {
        w->layout()->addWidget(new FilaAmaga(
            m, m == desat, m_tema,
            [v, m] {
                if (v)
                    v->tria(m);
            },
            w));
    }
    return w;
}

#include "moc_PeuCarril.cpp"
