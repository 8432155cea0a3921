/*
 * Shows a small bar of buttons for one figure of the drawing and turns clicks into changes to that
 * figure. mostra stores the figure and the theme, and refes rebuilds the buttons from them and
 * from m_obert, the key of the choice row that is open, or empty. A click switches m_obert, goes
 * through edita, or calls the host for the settings and the deletion. The figure is looked up by
 * id in the host's list when a click acts on it, and an edit appears in the bar only once mostra
 * is given the changed figure.
 */
#include "Grafic/BarraRapidaView.h"

#include "Figures/BarraRapida.h"
#include "Figures/Operacions.h"
#include "Figures/PintorFigura.h"
#include "Fonaments/CodisColor.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ColorHex.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Paleta.h"
#include "Temes/SelectorColor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QHash<QString, QString> &nomsColors()
{
    static const QHash<QString, QString> n{{QStringLiteral("color"), QStringLiteral("Línia")},
        {QStringLiteral("color_objectiu"), QStringLiteral("Color de l'objectiu")},
        {QStringLiteral("color_stop"), QStringLiteral("Color de l'stop")},
        {QStringLiteral("fons"), QStringLiteral("Ompliment")},
        {QStringLiteral("fons_stop"), QStringLiteral("Ompliment de l'stop")}};
    return n;
}

bool esPle(const QString &camp)
{
    return camp == QLatin1String("fons") || camp == QLatin1String("fons_stop");
}

// Qt counts dash lengths in pen widths, hence the division by 2, the width of the pen in
// mostraTrac: the dashed pattern is 5 pixels on and 3 off, the dotted one 2 on and 3 off. Any
// other name gives an empty pattern, which mostraTrac draws as a solid line.
QVector<qreal> guions(const QString &trac)
{
    if (trac == QLatin1String("discontinu"))
        return {5.0 / 2, 3.0 / 2};
    if (trac == QLatin1String("punts"))
        return {2.0 / 2, 3.0 / 2};
    return {};
}

// A button whose face is painted by a function of (painter, rect, highlighted).
class BotoPintat : public QAbstractButton {
public:
    using Pinta = std::function<void(QPainter &, QRectF, bool)>;
    // The highlight is fixed at construction, so a change of state needs a new button, which refes
    // provides. The button takes no focus, so a click leaves the keyboard where it was.
    BotoPintat(QSize mida, bool marcat, Pinta pinta, QWidget *pare)
        : QAbstractButton(pare)
        , m_mida(mida)
        , m_marcat(marcat)
        , m_pinta(std::move(pinta))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return m_mida; }
    bool marcat() const { return m_marcat; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_pinta(p, QRectF(rect()), m_marcat);
    }

private:
    QSize m_mida;
    bool m_marcat;
    Pinta m_pinta;
};

} // namespace

BarraRapidaView::BarraRapidaView(Accions a, QWidget *parent)
    : QFrame(parent)
    , m_a(std::move(a))
{
    setObjectName(QStringLiteral("barraRapida"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(4, 4, 4, 4);
    m_columna->setSpacing(6);
    // Ties the bar to the size of its content: it grows when a choice row opens and shrinks when
    // it closes, and the host can't stretch it.
    m_columna->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<Figure> BarraRapidaView::actual() const
{
    const QList<Figure> &fs = m_a.figures();
    const auto i = BarraRapida::indexDe(fs, m_id);
    return i ? std::optional(fs[*i]) : std::nullopt;
}

// Applies the change to a copy of the list and hands the host the index and the new figure; the
// host's list is not altered here. recorda also passes the result on as the style to remember,
// which is asked for with width, stroke and colour but not with the lock. recordaEstil may be
// unset, substitueix may not.
void BarraRapidaView::edita(const std::function<void(Figure &)> &canvi, bool recorda)
{
    QList<Figure> fs = m_a.figures();
    const auto i = BarraRapida::indexDe(fs, m_id);
    // Gone (undone, deleted): nothing to edit.
    if (!i)
        return;
    canvi(fs[*i]);
    const Figure f = fs[*i];
    m_a.substitueix(*i, f);
    if (recorda && m_a.recordaEstil)
        m_a.recordaEstil(f);
}

void BarraRapidaView::mostra(const Figure &f, const TemaAplicada &tema)
{
    // With the compared values unchanged the buttons are kept; rebuilding on each call would
    // replace them under the pointer. m_contingut is null before the first call, which forces a
    // build.
    if (f == m_f && m_id == f.id && tema.fonsClar == m_tema.fonsClar && tema.pujaHex == m_tema.pujaHex
        && tema.baixaHex == m_tema.baixaHex && m_contingut)
        return;
    m_f = f;
    m_id = f.id;
    m_tema = tema;
    refes();
}

// An empty key closes the choice row. The row stays open when mostra brings another figure, so the
// key may name a field that figure does not have; refes handles that case.
void BarraRapidaView::setBarraObert(const QString &clau)
{
    if (clau == m_obert)
        return;
    m_obert = clau;
    refes();
}

// The field's own colour comes first, then a theme colour passed through llegible with the
// background: the falling one for color_stop, the rising one for anything else, and gray if the
// result can't be read as a colour. Callers treat the field color separately, because here it
// would fall back to the rising colour when unset.
QColor BarraRapidaView::colorBarra(const Figure &f, const QString &camp) const
{
    if (const auto c = f.colorDeCamp(camp); c && !c->isEmpty())
        return colorFigura(*c, m_tema.fonsClar);
    const QString base = camp == QLatin1String("color_stop") ? m_tema.baixaHex : m_tema.pujaHex;
    return colorHex(llegible(base, m_tema.fonsHex)).value_or(QColor(Qt::gray));
}

// A fill with no colour of its own borrows a line's. fons_stop takes the stop's, fons on a llarg
// or curt figure takes the target's, and other figures use their main colour. A llarg with neither
// fons nor color_objectiu therefore ends at the theme's rising colour.
QColor BarraRapidaView::colorPle(const Figure &f, const QString &camp) const
{
    if (const auto c = f.colorDeCamp(camp); c && !c->isEmpty())
        return colorFigura(*c, m_tema.fonsClar);
    if (camp == QLatin1String("fons_stop"))
        return colorBarra(f, QStringLiteral("color_stop"));
    if (f.mena == QLatin1String("llarg") || f.mena == QLatin1String("curt"))
        return colorBarra(f, QStringLiteral("color_objectiu"));
    return colorFigura(f.color, m_tema.fonsClar);
}

void BarraRapidaView::refes()
{
    // refes can run inside the click of a button that belongs to the old content. deleteLater lets
    // that click finish before the button is destroyed, and hide takes the old content out of the
    // layout's size at once.
    if (m_contingut) {
        m_contingut->hide();
        m_contingut->deleteLater();
    }
    m_botons.clear();
    m_selector = nullptr;
    m_contingut = new QWidget(this);
    auto *col = new QVBoxLayout(m_contingut);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    m_columna->addWidget(m_contingut);

    const Figure &f = m_f;
    const QColor primari = m_tema.fonsClar ? QColor(0x1f, 0x24, 0x30) : QColor(0xd6, 0xda, 0xe2);
    const QColor secundari = m_tema.fonsClar ? QColor(0x6b, 0x72, 0x80) : QColor(0x7b, 0x84, 0x94);
    // The painting functions outlive refes, so they must capture by value; the colours, width and
    // stroke are copied out of the figure for that reason.
    const auto fonsBoto = [primari](QPainter &p, QRectF r, bool marcat) {
        if (!marcat)
            return;
        QColor c = primari;
        c.setAlphaF(0.1f);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(r, 6, 6);
    };
    const auto toggle = [this](const QString &clau) { setBarraObert(m_obert == clau ? QString() : clau); };

    auto *fila = new QWidget(m_contingut);
    auto *capsa = new QHBoxLayout(fila);
    capsa->setContentsMargins(0, 0, 0, 0);
    capsa->setSpacing(2);
    const auto afegeix = [&](const QString &clau, const QString &ajuda, bool marcat, BotoPintat::Pinta pinta,
                             std::function<void()> accio, QWidget *pare, QHBoxLayout *on, QSize mida) {
        auto *b = new BotoPintat(mida, marcat, std::move(pinta), pare);
        b->setObjectName(clau);
        if (!ajuda.isEmpty()) {
            b->setToolTip(::tr(ajuda));
            b->setAccessibleName(::tr(ajuda));
        }
        connect(b, &QAbstractButton::clicked, this, std::move(accio));
        on->addWidget(b);
        m_botons.insert(clau, b);
        return b;
    };
    const QStringList camps = colorsBarraRapida(f.mena);
    QStringList linies, plens;
    for (const QString &c : camps)
        (esPle(c) ? plens : linies).append(c);
    const QSize botoMida(32, 30);
    for (const QString &c : linies) {
        // The line swatch shows the drawing's own colour.
        const QColor color
            = c == QLatin1String("color") ? colorFigura(f.color, m_tema.fonsClar) : colorBarra(f, c);
        afegeix(
            c, nomsColors().value(c, QStringLiteral("Línia")), m_obert == c,
            [fonsBoto, color](QPainter &p, QRectF r, bool m) {
                fonsBoto(p, r, m);
                p.setPen(QPen(color, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(
                    QRectF(r.center() - QPointF(8.5, 8.5), QSizeF(17, 17)).adjusted(1, 1, -1, -1), 4, 4);
            },
            [toggle, c] { toggle(c); }, fila, capsa, botoMida);
    }
    const double gruix = f.gruix.value_or(1);
    afegeix(
        QStringLiteral("gruix"), QStringLiteral("Gruix"), m_obert == QLatin1String("gruix"),
        [fonsBoto, primari, secundari, gruix](QPainter &p, QRectF r, bool m) {
            fonsBoto(p, r, m);
            // Only the picture is limited to 1 to 4 pixels: a width of 0.5 is drawn as 1 and one
            // of 6 as 4, while the stored value stays.
            const double h = std::clamp(gruix, 1.0, 4.0);
            p.fillRect(QRectF(r.center().x() - 9, r.center().y() - h / 2, 18, h), m ? primari : secundari);
        },
        [toggle] { toggle(QStringLiteral("gruix")); }, fila, capsa, botoMida);
    const QString trac = f.trac.value_or(QStringLiteral("solid"));
    // The line runs 60 pixels from the left edge of an 18-pixel window and the clip cuts it, so
    // the sample shows the start of the pattern. save and restore keep the clip from anything
    // painted later.
    const auto mostraTrac = [](QPainter &p, QRectF r, const QString &t, const QColor &c) {
        QPen llapis(c, 2);
        llapis.setMiterLimit(10);
        if (const auto g = guions(t); !g.isEmpty())
            llapis.setDashPattern(g);
        p.save();
        p.setClipRect(QRectF(r.center().x() - 9, r.top(), 18, r.height()));
        p.setPen(llapis);
        p.drawLine(QPointF(r.center().x() - 9, r.center().y()), QPointF(r.center().x() + 51, r.center().y()));
        p.restore();
    };
    afegeix(
        QStringLiteral("trac"), QStringLiteral("Traç"), m_obert == QLatin1String("trac"),
        [fonsBoto, primari, secundari, trac, mostraTrac](QPainter &p, QRectF r, bool m) {
            fonsBoto(p, r, m);
            mostraTrac(p, r, trac, m ? primari : secundari);
        },
        [toggle] { toggle(QStringLiteral("trac")); }, fila, capsa, botoMida);
    for (const QString &c : plens) {
        const QColor color = colorPle(f, c);
        afegeix(
            c, nomsColors().value(c, QStringLiteral("Ompliment")), m_obert == c,
            [fonsBoto, color](QPainter &p, QRectF r, bool m) {
                fonsBoto(p, r, m);
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawRoundedRect(QRectF(r.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), 4, 4);
            },
            [toggle, c] { toggle(c); }, fila, capsa, botoMida);
    }
    auto *divisor = new QWidget(fila);
    divisor->setFixedSize(7, 20);
    capsa->addWidget(divisor);
    const bool bloquejada = f.bloquejada.value_or(false);
    const auto icona = [fonsBoto, primari, secundari](const QString &simbol) {
        return [fonsBoto, primari, secundari, simbol](QPainter &p, QRectF r, bool m) {
            fonsBoto(p, r, m);
            iconaSimbol(simbol, m ? primari : secundari, 16)
                .paint(&p, QRect((r.center() - QPointF(8, 8)).toPoint(), QSize(16, 16)));
        };
    };
    // The help names what a click will do and the icon shows the present state: a locked figure
    // has the closed lock and reads "Desbloqueja".
    afegeix(
        QStringLiteral("bloqueja"), bloquejada ? QStringLiteral("Desbloqueja") : QStringLiteral("Bloqueja"),
        bloquejada, icona(bloquejada ? QStringLiteral("lock") : QStringLiteral("lock.open")),
        [this] {
            edita(
                [](Figure &x) {
                    // Unlocking removes the field rather than storing false.
                    x.bloquejada = x.bloquejada.value_or(false) ? std::nullopt : std::optional<bool>(true);
                },
                false);
        },
        fila, capsa, botoMida);
    afegeix(
        QStringLiteral("ajustos"), QStringLiteral("Ajustos"), false, icona(QStringLiteral("gearshape")),
        [this] {
            // The index is looked up at the click, since the list may have changed after the bar
            // was built. The open row is closed even when the figure is gone, but the editor is
            // then not opened.
            const auto i = BarraRapida::indexDe(m_a.figures(), m_id);
            setBarraObert(QString());
            if (i && m_a.obreEditor)
                m_a.obreEditor(*i);
        },
        fila, capsa, botoMida);
    afegeix(
        QStringLiteral("esborra"), QStringLiteral("Esborra"), false, icona(QStringLiteral("trash")),
        [this] {
            const auto i = BarraRapida::indexDe(m_a.figures(), m_id);
            setBarraObert(QString());
            if (i && m_a.esborra)
                m_a.esborra(*i);
        },
        fila, capsa, botoMida);
    col->addWidget(fila);

    if (m_obert.isEmpty()) {
        adjustSize();
        return;
    }
    auto *tria = new QWidget(m_contingut);
    auto *triaCapsa = new QHBoxLayout(tria);
    triaCapsa->setContentsMargins(4, 0, 4, 0);
    const auto xip = [&](const QString &clau, const QString &ajuda, bool marcat, BotoPintat::Pinta pinta,
                         std::function<void()> accio) {
        afegeix(
            clau, ajuda, marcat,
            [pinta, primari, secundari](QPainter &p, QRectF r, bool m) {
                QColor vora = m ? primari : secundari;
                if (!m)
                    vora.setAlphaF(0.35f);
                p.setPen(QPen(vora, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
                pinta(p, r, m);
            },
            std::move(accio), tria, triaCapsa, QSize(38, 26));
    };
    if (m_obert == QLatin1String("gruix")) {
        triaCapsa->setSpacing(4);
        for (double g : BarraRapida::gruixos()) {
            const QString text
                = (g == std::floor(g) ? QString::number(int(g)) : QString::number(g)) + QStringLiteral(" px");
            xip(
                QStringLiteral("gruix:") + QString::number(g), text, gruix == g,
                [g, primari, secundari](QPainter &p, QRectF r, bool m) {
                    const double h = std::max(g, 0.5);
                    p.fillRect(
                        QRectF(r.center().x() - 9, r.center().y() - h / 2, 18, h), m ? primari : secundari);
                },
                [this, g] { edita([g](Figure &x) { x.gruix = g; }, true); });
        }
    } else if (m_obert == QLatin1String("trac") || !camps.contains(m_obert)) {
        // Also reached when the open key is a colour field that this figure's kind does not offer,
        // as when the bar moves to another figure with its row open. The colour branch below can
        // then rely on a field that the figure has a button for.
        triaCapsa->setSpacing(4);
        const QHash<QString, QString> ajudes{{QStringLiteral("solid"), QStringLiteral("Contínua")},
            {QStringLiteral("discontinu"), QStringLiteral("Discontínua")},
            {QStringLiteral("punts"), QStringLiteral("Punts#linia")}};
        for (const QString &t : BarraRapida::tracos())
            xip(
                QStringLiteral("trac:") + t, ajudes.value(t), trac == t,
                [t, primari, secundari, mostraTrac](
                    QPainter &p, QRectF r, bool m) { mostraTrac(p, r, t, m ? primari : secundari); },
                [this, t] { edita([t](Figure &x) { x.trac = t; }, true); });
    } else {
        // A colour field: the palette, then any other colour.
        const QString camp = m_obert;
        triaCapsa->setSpacing(6);
        // Finds which palette entry to mark. An unset fons counts as the main colour, and a color
        // or fons still empty after that as white; other unset fields mark nothing. The text is
        // lowered, so #FF8800 matches an entry written #ff8800, while an entry with capitals would
        // not match.
        std::optional<QString> ara = f.colorDeCamp(camp);
        if ((!ara || ara->isEmpty()) && camp == QLatin1String("fons"))
            ara = f.color;
        if ((!ara || ara->isEmpty()) && (camp == QLatin1String("color") || camp == QLatin1String("fons")))
            ara = QStringLiteral("#ffffff");
        const QString triat = ara ? ara->toLower() : QString();
        const bool fonsClar = m_tema.fonsClar;
        for (const QString &c : BarraRapida::paleta()) {
            const QColor color = colorFigura(c, fonsClar);
            afegeix(
                QStringLiteral("paleta:") + c, QString(), triat == c,
                [color, primari, secundari](QPainter &p, QRectF r, bool m) {
                    QColor vora = secundari;
                    vora.setAlphaF(0.4f);
                    p.setPen(QPen(vora, 1));
                    p.setBrush(color);
                    p.drawRoundedRect(
                        QRectF(r.center() - QPointF(11, 11), QSizeF(22, 22)).adjusted(0.5, 0.5, -0.5, -0.5),
                        5, 5);
                    if (m) {
                        p.setPen(QPen(primari, 2));
                        p.setBrush(Qt::NoBrush);
                        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
                    }
                },
                [this, c, camp] { edita([c, camp](Figure &x) { x.posaColor(c, camp); }, true); }, tria,
                triaCapsa, QSize(28, 28));
        }
        // The selector reads through the host's list, so it follows edits made since the bar was
        // built; m_f serves only if the figure is gone. A colour picked here is turned into text
        // by colorTriat and stored like a palette click.
        Vincle<QColor> vincle{[this, camp] {
                                  const Figure x = actual().value_or(m_f);
                                  if (camp == QLatin1String("color"))
                                      return colorFigura(x.color, m_tema.fonsClar);
                                  return camp.startsWith(QLatin1String("fons")) ? colorPle(x, camp)
                                                                                : colorBarra(x, camp);
                              },
            [this, camp](const QColor &c) {
                const QString text = BarraRapida::colorTriat(c);
                edita([text, camp](Figure &x) { x.posaColor(text, camp); }, true);
            }};
        auto *s = new SelectorColor(::tr(nomsColors().value(camp, QStringLiteral("Línia"))), vincle, tria);
        s->setEtiquetaVisible(false);
        s->setToolTip(::tr("Un altre color"));
        s->setObjectName(QStringLiteral("selector"));
        m_selector = s;
        triaCapsa->addWidget(s);
    }
    col->addWidget(tria);
    adjustSize();
}

void BarraRapidaView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-pixel border on pixel centres, so it is drawn crisp and is
    // not cut at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor vora = ColorsCrom::tenue(m_tema.fonsClar);
    vora.setAlphaF(0.35f);
    p.setPen(QPen(vora, 1));
    p.setBrush(ColorsCrom::fonsPopover(m_tema));
    p.drawRoundedRect(r, 8, 8);
}

#include "moc_BarraRapidaView.cpp"
