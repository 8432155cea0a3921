/*
 * Draws the usage-analytics screen from one PantallaDiagnostic record. DiagnosticView owns the
 * loader, which fetches the record and builds a ContingutDiagnostic from it. A later record goes
 * through actualitza, which stores it in m_d, and then mostra, which rebuilds the cards and hands
 * the row counts to the painted lists. The lists hold no data: their callbacks read m_d by row
 * index, so m_d has to be replaced before setFiles is called. Text that can be selected lies in
 * labels over the painted rows, and situaDetall and situaCorreus place them again after a new
 * record or a resize.
 */
#include "Pantalles/Configuracio/DiagnosticView.h"

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Measuring (alcadaError), painting and situaDetall share this value; a row's text and its detail
// label line up only while the three use the same margin.
constexpr double marge = 10; // inside an error row's panel

QFont lletraDe(const Entorn *e, double punts, QFont::Weight pes = QFont::Normal,
    DissenyLletra disseny = DissenyLletra::perDefecte)
{
    return EstilKit::lletra(e, punts, pes, disseny);
}

// The face whose digits share one advance, at the size and weight of `f`.
QFont xifres(const Entorn *e, const QFont &f)
{
    // The size of `f` has the text scale divided out before it is passed on: at a scale of 1.5,
    // 19.5 points become 13. A null `e` counts as scale 1, and the floor of 0.01 keeps the divisor
    // away from zero.
    return lletraXifres(e, f.pointSizeF() / std::max(e ? e->escalaText() : 1.0, 0.01), QFont::Weight(f.weight()));
}

// Height of a text wrapped at `ample` with `f`.
double alcadaText(const QString &t, const QFont &f, double ample)
{
    const QFontMetricsF m(f);
    // The rectangle is tall enough to put no limit on the wrapped text, and at least 1 wide, so a
    // list that has no width yet still gets a valid measure.
    return m.boundingRect(QRectF(0, 0, std::max(ample, 1.0), 1e7), Qt::TextWordWrap, t).height();
}

// Used by the painted row and by textFilaError, so both name the origin alike; an empty version
// adds no trailing space.
QString etiquetaOrigen(const PantallaDiagnostic::Error &e)
{
    return e.versio.isEmpty() ? e.origen : e.origen + QLatin1Char(' ') + e.versio;
}

} // namespace

LlistaPintada::LlistaPintada(const Entorn *entorn, Alcada alcada, Pinta pinta, double espai, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_alcada(std::move(alcada))
    , m_pinta(std::move(pinta))
    , m_espai(espai)
{
    // The height is fixed to what heightForWidth gives, so a layout neither stretches nor squeezes
    // the rows, and a narrower list may grow taller as its texts wrap.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// Call it after the data behind the callbacks has changed, even with the same `n`: opening an
// error row changes its height but not the count. The width of -1 matches no real width, so the
// next mesura runs in full.
void LlistaPintada::setFiles(qsizetype n)
{
    m_n = n;
    m_ampleMesurat = -1;
    updateGeometry();
    update();
}

// Fills m_inicis with one top per row plus the total height, with the gap between rows but not
// after the last. Heights 40, 60 and 30 with a gap of 6 give 0, 46, 112 and 142. It is const, over
// mutable members, because size queries and hit tests need it too.
void LlistaPintada::mesura(double ample) const
{
    // Asking again at the same width costs nothing, which matters because rectFila and filaA come
    // through here on each call.
    if (m_ampleMesurat == ample && m_inicis.size() == m_n + 1)
        return;
    m_inicis.resize(m_n + 1);
    double y = 0;
    for (qsizetype i = 0; i < m_n; ++i) {
        m_inicis[i] = y;
        y += m_alcada(i, ample) + (i + 1 < m_n ? m_espai : 0);
    }
    m_inicis[m_n] = y;
    m_ampleMesurat = ample;
}

// A layout may ask about a width other than the current one, and that replaces the cached tops.
// This is why the methods that use rows call mesura(width()) first instead of relying on the last
// measure.
int LlistaPintada::heightForWidth(int w) const
{
    mesura(w);
    // Rounded up so that a fractional total doesn't cut the last row; with no rows the single
    // entry is 0.
    return int(std::ceil(m_inicis.value(m_n)));
}

QSize LlistaPintada::sizeHint() const
{
    // Before the first layout there is no width, so the rows are measured at 400.
    const int w = width() > 0 ? width() : 400;
    return QSize(w, heightForWidth(w));
}

QRectF LlistaPintada::rectFila(qsizetype fila) const
{
    mesura(width());
    if (fila < 0 || fila >= m_n)
        return {};
    const double top = m_inicis.at(fila);
    // The next top includes the gap, which is taken off again: with tops 0, 46, 112 and a gap of
    // 6, row 1 runs from 46 to 106. The last row has no gap to remove.
    const double fi = m_inicis.at(fila + 1) - (fila + 1 < m_n ? m_espai : 0);
    return QRectF(0, top, width(), fi - top);
}

qsizetype LlistaPintada::filaA(QPointF p) const
{
    mesura(width());
    if (m_n == 0)
        return -1;
    // Binary search for the first top below the point; the row before it is the candidate. With
    // tops 0, 46 and 112, y = 108 finds row 1, but that row ends at 106, so the point is in the
    // gap and the answer is -1. The total at the end of m_inicis is left out of the search.
    const auto it = std::upper_bound(m_inicis.cbegin(), m_inicis.cbegin() + m_n, p.y());
    const qsizetype i = qsizetype(it - m_inicis.cbegin()) - 1;
    if (i < 0 || !rectFila(i).contains(p))
        return -1;
    return i;
}

void LlistaPintada::paintEvent(QPaintEvent *e)
{
    mesura(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = e->rect();
    // The first row that reaches the exposed region, then on to its end.
    auto it = std::upper_bound(m_inicis.cbegin(), m_inicis.cbegin() + m_n, r.top());
    // An empty list, or a region that starts above the first top, would give -1 here, hence the
    // floor of 0.
    qsizetype i = std::max<qsizetype>(0, qsizetype(it - m_inicis.cbegin()) - 1);
    m_pintades = 0;
    // Tops grow downwards, so the first one past the region ends the loop, and rows further down
    // cost nothing.
    for (; i < m_n && m_inicis.at(i) <= r.bottom(); ++i) {
        const QRectF f = rectFila(i);
        // The starting row may end above the region when the region begins in the gap after it.
        if (!f.intersects(r))
            continue;
        // The callbacks change pen, brush and font freely; restoring keeps one row's settings out
        // of the next.
        p.save();
        m_pinta(p, i, f);
        p.restore();
        ++m_pintades;
    }
}

void LlistaPintada::resizeEvent(QResizeEvent *e)
{
    WidgetKit::resizeEvent(e);
    // Row heights depend on the width alone, so a change of height keeps the measures.
    if (m_ampleMesurat != width()) {
        m_ampleMesurat = -1;
        updateGeometry();
    }
    // Emitted after the old measures are dropped, so that the slots that place labels over the
    // rows read rectangles for the new width.
    Q_EMIT redimensionada();
}

void LlistaPintada::mouseReleaseEvent(QMouseEvent *e)
{
    const qsizetype i = filaA(e->position());
    if (i >= 0 && e->button() == Qt::LeftButton)
        Q_EMIT clicada(i);
}

void LlistaPintada::entornCanviat()
{
    // A change of environment can alter the fonts, and with them the row heights at an unchanged
    // width, so the measures are dropped before the base class reacts.
    m_ampleMesurat = -1;
    WidgetKit::entornCanviat();
}

ContingutDiagnostic::ContingutDiagnostic(const Entorn *entorn, const PantallaDiagnostic &d, QWidget *parent)
    : QWidget(parent)
    , m_entorn(entorn)
    , m_d(d)
    , m_f13(lletraDe(entorn, 13))
    , m_f14(lletraDe(entorn, 14))
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *titol = new QLabel(::tr("Diagnòstic"), this);
    titol->setFont(lletraDe(entorn, 19, QFont::DemiBold));
    col->addWidget(titol);
    m_kpis = new QWidget(this);
    // The layout installs itself on m_kpis, which owns it; mostra reaches it later through
    // layout().
    new QHBoxLayout(m_kpis);
    m_kpis->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_kpis);
    col->addWidget(new Seccio(entorn, ::tr("Errors"), this));
    m_errorsBuit = new Buit(entorn, ::tr("Cap error"), this);
    col->addWidget(m_errorsBuit);

    // The row painter must follow the same vertical sums as alcadaError: margin, one line at 13, 4
    // of space, then the wrapped message. It leaves the detail's room blank, as m_detall covers
    // it.
    m_errors = new LlistaPintada(
        entorn, [this](qsizetype i, double ample) { return alcadaError(i, ample); },
        [this](QPainter &p, qsizetype i, const QRectF &r) {
            const auto &e = m_d.errors.at(i);
            const Paleta &pal = Entorn::paletaDe(m_entorn);
            p.setPen(Qt::NoPen);
            p.setBrush(pal.panell);
            p.drawRoundedRect(r, 8, 8);
            const QRectF dins = r.adjusted(marge, marge, -marge, -marge);
            const QFont f13 = lletraDe(m_entorn, 13);
            const QFontMetricsF m(f13);
            double x = dins.left();
            const double y = dins.top();
            const double h = m.height();
            p.setFont(xifres(m_entorn, f13));
            p.setPen(pal.tenue);
            p.drawText(QRectF(x, y, dins.width(), h), Qt::AlignLeft | Qt::AlignVCenter, e.ultim);
            x += QFontMetricsF(xifres(m_entorn, f13)).horizontalAdvance(e.ultim) + 8;
            const QString origen = etiquetaOrigen(e);
            const double amp = m.horizontalAdvance(origen) + 12;
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.15));
            p.drawRoundedRect(QRectF(x, y, amp, h), 4, 4);
            p.setPen(pal.tenue);
            p.setFont(f13);
            p.drawText(QRectF(x, y, amp, h), Qt::AlignCenter, origen);
            x += amp + 8;
            QString vegades;
            if (e.vegades >= 2)
                vegades = ::tr("×%lld", e.vegades);
            // The count is measured before the screen name is drawn, because it keeps its place at
            // the right edge and the name is elided to what remains. With the inner edge at 400, x
            // at 180 and a count 24 wide, the name gets 400 - 180 - 24 - 8 = 188.
            const double ampVegades = vegades.isEmpty() ? 0 : m.horizontalAdvance(vegades);
            p.drawText(QRectF(x, y, std::max(0.0, dins.right() - x - ampVegades - 8), h),
                Qt::AlignLeft | Qt::AlignVCenter,
                m.elidedText(e.pantalla, Qt::ElideRight, std::max(0.0, dins.right() - x - ampVegades - 8)));
            if (!vegades.isEmpty())
                p.drawText(QRectF(dins.right() - ampVegades, y, ampVegades, h), Qt::AlignRight | Qt::AlignVCenter,
                    vegades);
            const QFont f14 = lletraDe(m_entorn, 14);
            p.setFont(f14);
            p.setPen(pal.tinta);
            const double hm = alcadaText(e.missatge, f14, dins.width());
            p.drawText(QRectF(dins.left(), y + h + 4, dins.width(), hm), Qt::TextWordWrap, e.missatge);
        },
        6, this);
    m_errors->setObjectName(QStringLiteral("errors"));
    col->addWidget(m_errors);
    // The row index becomes an id at once, so the open group is still the right one when a new
    // record puts it in another row.
    connect(m_errors, &LlistaPintada::clicada, this, [this](qsizetype i) { commuta(m_d.errors.at(i).id); });
    connect(m_errors, &LlistaPintada::redimensionada, this, &ContingutDiagnostic::situaDetall);
    // A child of the list, so its geometry is in the same coordinates as rectFila and it moves
    // along with the rows. It is a label because painted text can't be selected.
    m_detall = new QLabel(m_errors);
    m_detall->setObjectName(QStringLiteral("detall"));
    // Error details may hold angle brackets, which automatic detection could take for markup.
    m_detall->setTextFormat(Qt::PlainText);
    m_detall->setWordWrap(true);
    m_detall->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_detall->setFont(lletraDe(entorn, 13, QFont::Normal, DissenyLletra::monospai));
    m_detall->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pd = m_detall->palette();
    pd.setColor(QPalette::WindowText, Entorn::paletaDe(entorn).tenue);
    m_detall->setPalette(pd);
    m_detall->hide();

    // Builds one column and returns its widget and its list, while the empty notice comes back
    // through `buitW`. The painter keeps `dia` by value because it runs long after this lambda is
    // gone, and uses it to choose between visits and openings in m_d.
    const auto columna = [this, entorn](const QString &titol, const QString &buit, QWidget *&buitW, bool dia) {
        auto *w = new QWidget;
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(new Seccio(entorn, titol, w));
        buitW = new Buit(entorn, buit, w);
        c->addWidget(buitW);
        auto *l = new LlistaPintada(
            entorn,
            [entorn](qsizetype, double) { return QFontMetricsF(lletraDe(entorn, 14)).height() + 2; },
            [this, entorn, dia](QPainter &p, qsizetype i, const QRectF &r) {
                const QFont f = xifres(entorn, lletraDe(entorn, 14));
                p.setFont(f);
                p.setPen(Entorn::paletaDe(entorn).tinta);
                const QString esq = dia ? m_d.visitesDies.at(i).dia : m_d.usPantalles.at(i).pantalla;
                const qint64 n = dia ? m_d.visitesDies.at(i).n : m_d.usPantalles.at(i).n;
                const QString dre = ::tr("%lld", n);
                p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, dre);
                // The left text stops 8 short of the number, measured in the same digit font it is
                // drawn with.
                p.drawText(r.adjusted(0, 0, -QFontMetricsF(f).horizontalAdvance(dre) - 8, 0),
                    Qt::AlignLeft | Qt::AlignVCenter, esq);
            },
            0, w);
        c->addWidget(l);
        c->addStretch(1);
        return std::pair{w, l};
    };
    auto *cols = new Columnes(24, this);
    auto [esq, us] = columna(::tr("Ús per pantalla (30 dies)"), ::tr("Encara res"), m_usBuit, false);
    auto [dre, visites] = columna(::tr("Visites a la landing per dia"), ::tr("Encara res"), m_visitesBuit, true);
    m_us = us;
    m_visites = visites;
    cols->afegeix(esq, 1);
    cols->afegeix(dre, 1);
    col->addWidget(cols);

    col->addWidget(new Seccio(entorn, ::tr("Últimes altes"), this));
    m_altesBuit = new Buit(entorn, ::tr("Cap alta"), this);
    col->addWidget(m_altesBuit);
    m_altes = new LlistaPintada(
        entorn, [entorn](qsizetype, double) { return QFontMetricsF(lletraDe(entorn, 13)).height() + 4; },
        [this, entorn](QPainter &p, qsizetype i, const QRectF &r) {
            const auto &a = m_d.altes.ultimes.at(i);
            const Paleta &pal = Entorn::paletaDe(entorn);
            const QFont f = lletraDe(entorn, 13);
            const QFontMetricsF m(f);
            // `x` moves past the date, the name and the e-mail with the same fonts and gaps that
            // situaCorreus uses; change one and the e-mail label drifts over its neighbours.
            double x = r.left();
            p.setFont(xifres(entorn, f));
            p.setPen(pal.tenue);
            p.drawText(QRectF(x, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, a.quan);
            x += QFontMetricsF(xifres(entorn, f)).horizontalAdvance(a.quan) + 10;
            p.setFont(f);
            p.setPen(pal.tinta);
            const QString nom = a.nom.isEmpty() ? QStringLiteral("—") : a.nom;
            p.drawText(QRectF(x, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, nom);
            x += m.horizontalAdvance(nom) + 10;
            // The e-mail is a selectable text over the row (situaCorreus),
            // so that it can be copied.
            x += m.horizontalAdvance(a.correu) + 10;
            p.setPen(pal.tenue);
            // What is left after the e-mail, with a floor of 0: a row ending at 500 with x at 380
            // leaves 120 for the usage text, which is elided to fit.
            const double resta = std::max(0.0, r.right() - x);
            p.drawText(QRectF(r.right() - resta, r.top(), resta, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                m.elidedText(a.us, Qt::ElideRight, resta));
        },
        0, this);
    m_altes->setObjectName(QStringLiteral("altes"));
    connect(m_altes, &LlistaPintada::redimensionada, this, &ContingutDiagnostic::situaCorreus);
    col->addWidget(m_altes);
    col->addStretch(1);
    // Comes last because mostra touches the cards, lists, notices and detail label made above.
    mostra(true);
}

double ContingutDiagnostic::alcadaError(qsizetype i, double ample) const
{
    const auto &e = m_d.errors.at(i);
    const double dins = ample - 2 * marge;
    // Most messages fit on one line: measured without laying out a wrap.
    const QFontMetricsF m14(m_f14);
    const double missatge
        = m14.horizontalAdvance(e.missatge) <= dins ? m14.height() : alcadaText(e.missatge, m_f14, dins);
    double h = QFontMetricsF(m_f13).height() + 4 + missatge;
    // With no group open, m_obert is empty and equals no id.
    if (m_obert == e.id)
        h += 6 + alcadaText(e.detall, lletraDe(m_entorn, 13, QFont::Normal, DissenyLletra::monospai), dins);
    return h + 2 * marge;
}

// The painted row as plain text, except that the screen name isn't elided; the count follows the
// same rule of two or more.
QString ContingutDiagnostic::textFilaError(const PantallaDiagnostic::Error &e)
{
    QString t = e.ultim + QLatin1Char(' ') + etiquetaOrigen(e) + QLatin1Char(' ') + e.pantalla;
    if (e.vegades >= 2)
        t += QLatin1Char(' ') + ::tr("×%lld", e.vegades);
    return t + QLatin1Char('\n') + e.missatge;
}

QString ContingutDiagnostic::textAlta(const PantallaDiagnostic::Alta &a)
{
    return a.quan + QLatin1Char(' ') + (a.nom.isEmpty() ? QStringLiteral("—") : a.nom) + QLatin1Char(' ') + a.correu
        + QLatin1Char(' ') + a.us;
}

bool ContingutDiagnostic::actualitza(const PantallaDiagnostic &d)
{
    // An equal record leaves everything alone, so a text selection in a label survives the reload.
    if (d == m_d)
        return true; // nothing to redraw
    // m_obert isn't touched: the open group stays open if its id is in the new record. If the id
    // is gone, situaDetall just hides the label.
    m_d = d;
    mostra(true);
    return true;
}

// With 7 open, a tap on 7 closes it and a tap on 9 moves the opening to 9. The record hasn't
// changed, so mostra(false) skips the cards and the other lists.
void ContingutDiagnostic::commuta(qint64 id)
{
    m_obert = m_obert == id ? std::nullopt : std::optional<qint64>(id);
    mostra(false);
}

// `canviat` tells whether m_d is new. The error list is refreshed either way, since opening a
// group changes its row heights.
void ContingutDiagnostic::mostra(bool canviat)
{
    if (canviat) {
        auto *l = m_kpis->layout();
        // takeAt hands over the layout item but doesn't delete its widget, so both are deleted
        // here. It returns null once the layout is empty, which ends the loop.
        while (QLayoutItem *i = l->takeAt(0)) {
            delete i->widget();
            delete i;
        }
        qint64 vegades = 0, obertures = 0, visites = 0;
        for (const auto &e : std::as_const(m_d.errors))
            vegades += e.vegades;
        for (const auto &c : std::as_const(m_d.usPantalles))
            obertures += c.n;
        for (const auto &c : std::as_const(m_d.visitesDies))
            visites += c.n;
        const auto targeta = [&](const QString &titol, qint64 valor, std::optional<QString> detall) {
            TargetaKPI::Dades k;
            k.titol = titol;
            k.valor = QString::number(valor);
            k.detall = detall;
            auto *t = new TargetaKPI(m_entorn, k, m_kpis);
            l->addWidget(t);
        };
        // The figure counts groups and the line below counts occurrences: three groups seen 5, 1
        // and 2 times show 3 and 8.
        targeta(
            ::tr("Errors"), m_d.errors.size(), vegades == 1 ? ::tr("1 vegada") : ::tr("%d vegades", vegades));
        targeta(::tr("Obertures (30 dies)"), obertures, std::nullopt);
        targeta(::tr("Visites (30 dies)"), visites, std::nullopt);
        targeta(::tr("Altes"), m_d.altes.n, std::nullopt);
        m_us->setFiles(m_d.usPantalles.size());
        m_visites->setFiles(m_d.visitesDies.size());
        m_altes->setFiles(m_d.altes.ultimes.size());
        // Called directly, after setFiles, because a new record may leave the list's size
        // unchanged and then no redimensionada arrives.
        situaCorreus();
        m_usBuit->setVisible(m_d.usPantalles.isEmpty());
        m_visitesBuit->setVisible(m_d.visitesDies.isEmpty());
        m_altesBuit->setVisible(m_d.altes.ultimes.isEmpty());
        m_us->setVisible(!m_d.usPantalles.isEmpty());
        m_visites->setVisible(!m_d.visitesDies.isEmpty());
        m_altes->setVisible(!m_d.altes.ultimes.isEmpty());
    }
    m_errorsBuit->setVisible(m_d.errors.isEmpty());
    m_errors->setVisible(!m_d.errors.isEmpty());
    // Runs even when the count is the same, to force a new measure; situaDetall then reads the new
    // row rectangle.
    m_errors->setFiles(m_d.errors.size());
    situaDetall();
}

void ContingutDiagnostic::situaCorreus()
{
    const QList<PantallaDiagnostic::Alta> &altes = m_d.altes.ultimes;
    // Labels are matched to rows by position and reused, so a reload creates or deletes just the
    // difference in count.
    while (m_correus.size() > altes.size())
        delete m_correus.takeLast();
    const QFont f = lletraDe(m_entorn, 13);
    const QFontMetricsF m(f);
    const QFontMetricsF mx(xifres(m_entorn, f));
    while (m_correus.size() < altes.size()) {
        auto *l = new QLabel(m_altes);
        l->setObjectName(QStringLiteral("correu"));
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        l->setContentsMargins(0, 0, 0, 0);
        m_correus.append(l);
    }
    for (qsizetype i = 0; i < altes.size(); ++i) {
        const auto &a = altes.at(i);
        QLabel *l = m_correus.at(i);
        // Ink of the list's palette, which follows the theme.
        l->setFont(f);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setText(a.correu);
        // Where the row's painting leaves its place: after the date and the
        // name, 10 apart.
        const QRectF r = m_altes->rectFila(i);
        const QString nom = a.nom.isEmpty() ? QStringLiteral("—") : a.nom;
        // A date 70 wide and a name 90 wide put the e-mail at 70 + 10 + 90 + 10 = 180.
        const double x = r.left() + mx.horizontalAdvance(a.quan) + 10 + m.horizontalAdvance(nom) + 10;
        // The 2 extra and the outward rounding keep the last letter from being cut by fractions of
        // a pixel.
        l->setGeometry(QRectF(x, r.top(), m.horizontalAdvance(a.correu) + 2, r.height()).toAlignedRect());
        // Also needed for new labels: a child added to a parent already on screen stays hidden
        // until it is shown.
        l->setVisible(!a.correu.isEmpty());
    }
}

// Looks the open group up by id, as its row can change between records, and hides the label when
// there is none.
void ContingutDiagnostic::situaDetall()
{
    qsizetype i = -1;
    if (m_obert)
        for (qsizetype k = 0; k < m_d.errors.size(); ++k)
            if (m_d.errors.at(k).id == *m_obert) {
                i = k;
                break;
            }
    if (i < 0) {
        m_detall->hide();
        return;
    }
    const auto &e = m_d.errors.at(i);
    const double ample = m_errors->width() > 0 ? m_errors->width() : m_errors->sizeHint().width();
    const QRectF r = m_errors->rectFila(i);
    // The same inner width as in alcadaError, or the text would wrap into a different number of
    // lines than the row has room for.
    const double dins = ample - 2 * marge;
    const double hd = alcadaText(e.detall, m_detall->font(), dins);
    m_detall->setText(e.detall);
    // Placed up from the row's bottom, where alcadaError reserved the room, so the message height
    // isn't needed. In a row from 0 to 109 with a detail of 45, the label starts at 54, which is 6
    // below a message ending at 48.
    m_detall->setGeometry(QRectF(marge, r.bottom() - marge - hd, dins, hd).toAlignedRect());
    m_detall->show();
    m_detall->raise();
}

QStringList ContingutDiagnostic::textsTargetes() const
{
    QStringList r;
    // Old cards are deleted at once in mostra, not later, so the direct children are the current
    // ones, in the order they were created.
    for (auto *t : m_kpis->findChildren<TargetaKPI *>(Qt::FindDirectChildrenOnly))
        r << t->linies().join(QLatin1Char('|'));
    return r;
}

// Read from the record, not from the painting, so rows outside the exposed region are included.
QStringList ContingutDiagnostic::liniesUs() const
{
    QStringList r;
    for (const auto &c : m_d.usPantalles)
        r << c.pantalla + QLatin1Char(' ') + QString::number(c.n);
    return r;
}

QStringList ContingutDiagnostic::liniesVisites() const
{
    QStringList r;
    for (const auto &c : m_d.visitesDies)
        r << c.dia + QLatin1Char(' ') + QString::number(c.n);
    return r;
}

DiagnosticView::DiagnosticView(QuorvelAPI &api, NavegacioClosa *navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("diagnostic"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    // The fetch function runs long after this constructor, so it keeps a pointer to the API
    // object, which must outlive the loader.
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaDiagnostic>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaDiagnostic>(QStringLiteral("diagnostic"), {}, politica);
        },
        PantallaBase<PantallaDiagnostic>::cada(60.0),
        [entorn](const PantallaDiagnostic &d, std::function<void()>) -> QWidget * {
            return new ContingutDiagnostic(entorn, d);
        },
        navegacio, this);
    c->addWidget(m_carregador);
}

ContingutDiagnostic *DiagnosticView::contingut() const
{
    // Null while the loader has no content, or when its content is another kind of widget; callers
    // have to check.
    return qobject_cast<ContingutDiagnostic *>(m_carregador->contingut());
}

#include "moc_DiagnosticView.cpp"
