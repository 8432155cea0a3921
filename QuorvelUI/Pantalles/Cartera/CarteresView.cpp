/*
 * Shows the user's portfolios as a grid of cards in a dialog, where one can be opened, renamed,
 * deleted or dragged to another place. Cards call back into the dialog, which sends the request
 * through corre under a busy flag and then uses refresca to push the error, the busy state and the
 * order out to the cards. A drop takes effect on screen at once and is saved by a separate serial
 * saver that does not raise that flag. Successful changes are remembered, and done reports them
 * once to whoever opened the dialog.
 */
#include "Pantalles/Cartera/CarteresView.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Xips.h"
#include "Pantalles/Cartera/DialegsCartera.h"
#include "Pantalles/GestioCarteres.h"

#include <QAbstractButton>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Without an environment the sizes stay unscaled.
double escala(const Entorn *e)
{
    return e ? e->escalaText() : 1.0;
}

// First character for a badge, or nothing for an empty text. A character outside the basic plane
// takes two UTF-16 units, so both are kept; cutting at one would leave half an emoji.
QString primera(const QString &s)
{
    if (s.isEmpty())
        return {};
    return s.left(s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1);
}

// The upper part of a card: everything but the footer, one button that
// opens the portfolio.
class CapTargeta : public QAbstractButton {
public:
    CapTargeta(const Entorn *e, const TargetaCartera &t, const Moneda &m, QWidget *parent)
        : QAbstractButton(parent)
        , m_e(e)
        , m_t(t)
        , m_m(m)
    {
        setObjectName(QStringLiteral("obre"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(t.name);
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height is fixed to sizeHint, so that sum has to match what paintEvent draws.
        setSizePolicy(sp);
        auto *fila = new QHBoxLayout;
        fila->setSpacing(6);
        for (const ExchangeCartera &x : t.exchanges) {
            // The exchange's initial goes along for when there is no logo. The logos are child
            // widgets that resizeEvent places by hand.
            auto *l = new Logo(e, x.logo.value_or(QString()), primera(x.nom), 22, this);
            l->setToolTip(x.nom);
            m_logos.append(l);
        }
    }

    double s() const { return escala(m_e); }
    QFont f(double punts, QFont::Weight pes = QFont::Normal) const
    {
        return EstilKit::lletra(m_e, punts, pes);
    }

    QSize sizeHint() const override
    {
        // Adds up the vertical steps of paintEvent: the 14 margin and the 32 badge, then 5 between
        // rows, with 4 more around the value and the sparkline. Change both methods together, or
        // the last rows will run into the logos.
        double y = 14 + 32 * s();
        y += 5 + 4 + QFontMetricsF(f(24, QFont::DemiBold)).height();
        y += 5 + QFontMetricsF(f(14, QFont::DemiBold)).height();
        y += 5 + 4 + 44 + 4;
        y += 2 * (5 + QFontMetricsF(f(14, QFont::DemiBold)).height());
        if (!m_t.exchanges.isEmpty())
            y += 5 + 4 + 22 * s();
        // The 10 is the bottom margin that resizeEvent also leaves under the logos. The width
        // equals the 270 that ContingutCarteres passes to the grid.
        return QSize(270, int(std::ceil(y + 10)));
    }
    // Equal to the hint, so that a layout does not squeeze the painted rows.
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The day line's text and colour.
    std::pair<QString, QColor> dia() const
    {
        const QLocale loc;
        // The percentage decides: without it the line says there is no variation, even if an
        // amount exists. An invalid colour means that the caller picks the ink.
        if (!m_t.diaPct)
            return {::tr("Sense variació d'avui"), {}};
        // The plus is added by hand for a gain. A zero or missing amount gets neither sign nor
        // colour, so paintEvent draws it in normal ink.
        const QString mes = m_t.diaEur && *m_t.diaEur > 0 ? QStringLiteral("+") : QString();
        return {mes + formataDiners(m_t.diaEur, m_m, 2, loc) + QStringLiteral(" · ")
                + formataPct(m_t.diaPct, 1, true, loc) + QLatin1Char(' ') + ::tr("avui"),
            m_t.diaEur && *m_t.diaEur > 0       ? Color::puja()
                : m_t.diaEur && *m_t.diaEur < 0 ? Color::baixa()
                                                : QColor()};
    }
    // The amount, with a plus for a gain, followed by the percentage when the record has one.
    QString plusvalua() const
    {
        const QLocale loc;
        QString t = (m_t.pnl && *m_t.pnl > 0 ? QStringLiteral("+") : QString())
            + formataDiners(m_t.pnl, m_m, 2, loc);
        if (m_t.pnlPct)
            t += QStringLiteral(" · ") + formataPct(m_t.pnlPct, 1, true, loc);
        return t;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        double x = 16;
        // Logos sit in one row at the bottom. At scale 1 they start 32 above the lower edge, at x
        // 16, 44, 72 and so on, as each takes 22 plus a gap of 6.
        const int y = height() - 10 - int(22 * s());
        for (Logo *l : std::as_const(m_logos)) {
            l->setGeometry(int(x), y, int(22 * s()), int(22 * s()));
            x += 22 * s() + 6;
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Paleta &pal = Entorn::paletaDe(m_e);
        // Leaves 16 on either side. From here `y` is a cursor that each block moves down past
        // itself.
        const double ample = width() - 32;
        const double x = 16;
        double y = 14;
        // Badge, name and the active chip.
        const double b = 32 * s();
        QPainterPath cami;
        cami.addRoundedRect(QRectF(x, y, b, b), 9, 9);
        p.fillPath(cami, m_t.activa ? EstilKit::accent() : EstilKit::ambOpacitat(pal.tenue, 0.15));
        p.setFont(f(16, QFont::Bold));
        p.setPen(m_t.activa ? QColor(Qt::white) : pal.tenue);
        p.drawText(QRectF(x, y, b, b), Qt::AlignCenter, primera(m_t.name).toUpper());
        double xNom = x + b + 10;
        // Right limit of the name, which the active chip pulls in. With a card 302 wide it is 286;
        // a chip 100 wide starts at 186 and leaves the name up to 176.
        double fiNom = x + ample;
        if (m_t.activa) {
            const QString xip = ::tr("Cartera activa");
            const QFont fx = f(13);
            const double w = QFontMetricsF(fx).horizontalAdvance(xip) + 12;
            const double h = QFontMetricsF(fx).height() + 2;
            // The chip is centred on the badge's height and aligned to the right margin.
            const QRectF r(x + ample - w, y + (b - h) / 2, w, h);
            QPainterPath c;
            c.addRoundedRect(r, 4, 4);
            p.fillPath(c, EstilKit::ambOpacitat(pal.tenue, 0.15));
            p.setFont(fx);
            p.setPen(pal.tenue);
            p.drawText(r, Qt::AlignCenter, xip);
            fiNom = r.left() - 10;
        }
        p.setFont(f(16, QFont::DemiBold));
        p.setPen(pal.tinta);
        p.drawText(QRectF(xNom, y, fiNom - xNom, b), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(f(16, QFont::DemiBold)).elidedText(m_t.name, Qt::ElideRight, fiNom - xNom));
        y += b + 5 + 4;
        // The value, shrinking to 60 % before it is cut.
        const QFont fv = lletraXifres(m_e, 24, QFont::DemiBold);
        const double hv = QFontMetricsF(fv).height();
        p.setPen(pal.tinta);
        EstilKit::textAjustat(p, QRectF(x, y, ample, hv), formataDiners(m_t.valor, m_m, 2, QLocale()), fv,
            0.6, Qt::AlignLeft | Qt::AlignVCenter);
        y += hv + 5;
        // The day line.
        const auto [textDia, colorDia] = dia();
        const QFont fd = m_t.diaPct ? lletraXifres(m_e, 14, QFont::DemiBold) : f(14);
        const double hd = QFontMetricsF(fd).height();
        p.setFont(fd);
        // Dimmed when there is no variation, coloured for a gain or a loss, normal ink when the
        // amount is zero.
        p.setPen(!m_t.diaPct ? pal.tenue : colorDia.isValid() ? colorDia : pal.tinta);
        p.drawText(QRectF(x, y, ample, hd), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(fd).elidedText(textDia, Qt::ElideRight, ample));
        y += hd + 5 + 4;
        // The sparkline: rising when the last point is not below the first.
        const bool puja = m_t.punts.isEmpty() || m_t.punts.last() >= m_t.punts.first();
        // One point makes no line, and would divide by zero in the horizontal step below.
        if (m_t.punts.size() >= 2) {
            auto [mn, mx] = std::minmax_element(m_t.punts.begin(), m_t.punts.end());
            // A flat series has no range, so the top is raised by one. The division stays valid
            // and the line runs along the bottom.
            const double lo = *mn, hi = *mx == *mn ? *mn + 1 : *mx;
            QPolygonF linia;
            // Spreads the points evenly across and scales them to a height of 44, with larger
            // values higher up. Values 10, 20, 15 over a width of 270 land at x 16, 151, 286 and
            // at 44, 0, 22 below `y`.
            for (qsizetype i = 0; i < m_t.punts.size(); ++i)
                linia.append(QPointF(x + ample * double(i) / double(m_t.punts.size() - 1),
                    y + 44 - (m_t.punts.at(i) - lo) / (hi - lo) * 44));
            EstilKit::linia(p, linia, puja ? Color::puja() : Color::baixa(), 1.5);
        }
        // The space is taken even when no line was drawn, so the rows below keep the place that
        // sizeHint reserved.
        y += 44 + 4 + 5;
        // Two label and value rows.
        const auto fila = [&](const QString &etiqueta, const QString &valor, const QColor &color) {
            const QFont fe = f(14);
            const QFont fval = lletraXifres(m_e, 14, QFont::DemiBold);
            const double h = QFontMetricsF(fval).height();
            p.setFont(fe);
            p.setPen(pal.tenue);
            p.drawText(QRectF(x, y, ample, h), Qt::AlignLeft | Qt::AlignVCenter, etiqueta);
            // The value gets what the label leaves after a gap of 8, and is cut with an ellipsis
            // if that is too little.
            const double we = QFontMetricsF(fe).horizontalAdvance(etiqueta) + 8;
            p.setFont(fval);
            p.setPen(color.isValid() ? color : pal.tinta);
            p.drawText(QRectF(x + we, y, ample - we, h), Qt::AlignRight | Qt::AlignVCenter,
                QFontMetricsF(fval).elidedText(valor, Qt::ElideRight, ample - we));
            // `y` is captured by reference, so the next call draws one row lower.
            y += h + 5;
        };
        // A zero or missing gain leaves the colour invalid, which the row draws in normal ink.
        const QColor cp = m_t.pnl && *m_t.pnl > 0 ? Color::puja()
            : m_t.pnl && *m_t.pnl < 0             ? Color::baixa()
                                                  : QColor();
        fila(::tr("Plusvàlua latent"), plusvalua(), cp);
        fila(::tr("Posicions"), QLocale().toString(m_t.n), {});
    }

private:
    const Entorn *m_e;
    // A copy, so the card does not depend on the record it was built from.
    TargetaCartera m_t;
    Moneda m_m;
    QList<Logo *> m_logos;
};

// The drag handle: only it starts a drag, carrying the id as text of a
// private type, with the name as the picture.
class NansaTargetaCartera : public QWidget {
public:
    NansaTargetaCartera(const Entorn *e, const TargetaCartera &t, QWidget *parent)
        : QWidget(parent)
        , m_e(e)
        , m_id(t.id)
        , m_nom(t.name)
    {
        setObjectName(QStringLiteral("nansa"));
        setToolTip(::tr("Arrossega per ordenar"));
        setCursor(Qt::OpenHandCursor);
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int c = int(18 * escala(m_e));
        iconaSimbol(QStringLiteral("line.3.horizontal"), Entorn::paletaDe(m_e).tenue, c)
            .paint(&p, QRect((width() - c) / 2, (height() - c) / 2, c, c));
    }
    // Remembers where the press began, as mouseMoveEvent measures the distance from there.
    void mousePressEvent(QMouseEvent *e) override { m_inici = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Starts a drag once the left button is down and the pointer has gone at least 6 pixels,
        // counting across plus down: 3 and 2 are not enough, 4 and 2 are. A slight tremble in a
        // click therefore starts nothing.
        if (!(e->buttons() & Qt::LeftButton)
            || (e->position().toPoint() - m_inici).manhattanLength() < QApplication_startDragDistance())
            return;
        auto *dades = new QMimeData;
        // The id travels as decimal digits, which deixa reads back on the receiving card.
        dades->setData(CarteresView::tipusArrossegat(), QByteArray::number(m_id));
        auto *drag = new QDrag(this);
        // The drag takes ownership of the data.
        drag->setMimeData(dades);
        drag->setPixmap(imatgeNom());
        // Returns when the drag ends, while other events go on being handled and may rebuild the
        // cards. No member is used after it.
        drag->exec(Qt::MoveAction);
    }

private:
    // A constant of 6, not the drag distance set for the application.
    static int QApplication_startDragDistance() { return 6; }
    QPixmap imatgeNom() const
    {
        const QFont f = EstilKit::lletra(m_e, 16, QFont::DemiBold);
        const QFontMetricsF m(f);
        // Leaves 8 around the text: a name 100 wide and 20 high gives a picture of 116 by 36.
        const QSize mida(int(std::ceil(m.horizontalAdvance(m_nom) + 16)), int(std::ceil(m.height() + 16)));
        const qreal dpr = devicePixelRatioF();
        // Allocated in device pixels and then marked with the ratio, so the drawing below keeps
        // logical coordinates. At a ratio of 2, 116 by 36 becomes 232 by 72 pixels and stays
        // sharp.
        QPixmap px(mida * dpr);
        px.setDevicePixelRatio(dpr);
        // A new pixmap holds undefined pixels, and the rounded corners must stay clear.
        px.fill(Qt::transparent);
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath c;
        c.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(mida)), 8, 8);
        p.fillPath(c, Entorn::paletaDe(m_e).panell);
        p.setFont(f);
        p.setPen(Entorn::paletaDe(m_e).tinta);
        p.drawText(QRectF(8, 8, mida.width() - 16, mida.height() - 16), Qt::AlignCenter, m_nom);
        return px;
    }

    const Entorn *m_e;
    qint64 m_id;
    QString m_nom;
    QPoint m_inici;
};

// One card: the upper part, a divider, the footer; a drop target.
class TargetaFull : public QWidget {
public:
    // `diverses` tells whether there are at least two portfolios. With a single one the card has
    // neither handle nor delete button, as there is nothing to sort and an account keeps one.
    TargetaFull(CarteresView &full, const TargetaCartera &t, const Moneda &m, bool diverses, QWidget *parent)
        : QWidget(parent)
        , m_full(full)
        , m_t(t)
    {
        setObjectName(QStringLiteral("targeta-%1").arg(t.id));
        setAcceptDrops(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const Entorn *e = full.entorn();
        auto *c = new QVBoxLayout(this);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(0);
        m_cap = new CapTargeta(e, t, m, this);
        c->addWidget(m_cap);
        auto *linia = new QFrame(this);
        linia->setFrameShape(QFrame::HLine);
        linia->setFixedHeight(1);
        linia->setStyleSheet(
            QStringLiteral("color: %1; background: %1;").arg(Entorn::paletaDe(e).vora.name()));
        c->addWidget(linia);
        auto *peu = new QWidget(this);
        auto *h = new QHBoxLayout(peu);
        h->setContentsMargins(12, 6, 12, 6);
        h->setSpacing(16);
        if (diverses)
            h->addWidget(new NansaTargetaCartera(e, t, peu));
        const QString estil
            = QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }"
                             "QPushButton:disabled { color: %2; }");
        m_reanomena = new QPushButton(::tr("Canvia el nom…"), peu);
        m_reanomena->setObjectName(QStringLiteral("reanomena"));
        m_reanomena->setFont(EstilKit::lletra(e, 14));
        m_reanomena->setAutoDefault(false);
        m_reanomena->setStyleSheet(estil.arg(EstilKit::accent().name(), Entorn::paletaDe(e).tenue.name()));
        h->addWidget(m_reanomena);
        h->addStretch(1);
        if (diverses) {
            m_esborra = new QPushButton(::tr("Esborra…"), peu);
            m_esborra->setObjectName(QStringLiteral("esborra"));
            m_esborra->setFont(EstilKit::lletra(e, 14));
            m_esborra->setAutoDefault(false);
            m_esborra->setStyleSheet(estil.arg(Color::baixa().name(), Entorn::paletaDe(e).tenue.name()));
            h->addWidget(m_esborra);
        }
        c->addWidget(peu);
        // The handlers below run long after `t`, a reference from the caller, may be gone, so they
        // capture this copy.
        const TargetaCartera tc = t;
        QObject::connect(m_cap, &QAbstractButton::clicked, this, [this, tc] { m_full.tria(tc); });
        QObject::connect(m_reanomena, &QPushButton::clicked, this, [this, tc] { m_full.demanaNom(tc); });
        // Null when the card was built for a single portfolio.
        if (m_esborra)
            QObject::connect(
                m_esborra, &QPushButton::clicked, this, [this, tc] { m_full.demanaEsborrar(tc); });
        QObject::connect(
            this, &QWidget::customContextMenuRequested, this, [this, tc, diverses](const QPoint &p) {
                // The buttons are disabled while an action runs, but the menu is not one of them
                // and has to check for itself.
                if (m_full.ocupat())
                    return;
                // popup returns at once, so the menu lives on the heap and deletes itself on
                // closing.
                auto *menu = new QMenu(this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->addAction(::tr("Canvia el nom…"), this, [this, tc] { m_full.demanaNom(tc); });
                if (diverses)
                    menu->addAction(::tr("Esborra…"), this, [this, tc] { m_full.demanaEsborrar(tc); });
                menu->popup(mapToGlobal(p));
            });
    }

    // Called for each card on every refresh. The handle is left alone: during an action the drop
    // handlers refuse instead.
    void setOcupat(bool si)
    {
        habilitaSenseSaltFocus(m_cap, !si);
        habilitaSenseSaltFocus(m_reanomena, !si);
        if (m_esborra)
            habilitaSenseSaltFocus(m_esborra, !si);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath c;
        // Moved in by half a pixel so that the one-pixel border of the active card falls on whole
        // pixels.
        c.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(c, Entorn::paletaDe(m_full.entorn()).panell);
        if (m_t.activa) {
            p.setPen(QPen(EstilKit::accent(), 1));
            p.drawPath(c);
        }
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (!m_full.ocupat() && e->mimeData()->hasFormat(CarteresView::tipusArrossegat()))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        // Checked again on each move, since an action may start or end during the drag.
        if (!m_full.ocupat() && e->mimeData()->hasFormat(CarteresView::tipusArrossegat()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent *e) override
    {
        // Read without a check, because deixa turns down a text that is not an id.
        const QString text = QString::fromLatin1(e->mimeData()->data(CarteresView::tipusArrossegat()));
        // The drop counts as accepted only if it changed the order; dropping a card where it
        // already is gets ignored.
        if (m_full.deixa(text, m_t.id))
            e->acceptProposedAction();
        else
            e->ignore();
    }

private:
    CarteresView &m_full;
    TargetaCartera m_t;
    CapTargeta *m_cap;
    QPushButton *m_reanomena;
    QPushButton *m_esborra = nullptr;
};

} // namespace

// An empty `carrega` stands for the normal request to the API. The order saver begins with a task
// that does nothing and gets its real one at the end of the constructor.
CarteresView::CarteresView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn,
    std::function<void()> canviat, QWidget *parent, Carrega carrega)
    : QDialog(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_canviat(std::move(canviat))
    , m_desaOrdre([](QList<qint64>) -> QCoro::Task<void> { co_return; })
{
    setObjectName(QStringLiteral("carteresView"));
    setWindowTitle(::tr("Totes les carteres"));
    setMinimumSize(640, 520);
    resize(860, 680);
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    auto *titol = new QWidget(this);
    auto *h = new QHBoxLayout(titol);
    h->setContentsMargins(18, 16, 18, 4);
    h->addWidget(new TextKit(entorn, ::tr("Totes les carteres"), 22, QFont::Bold, titol));
    h->addStretch(1);
    auto *fet = new QPushButton(::tr("Fet"), titol);
    fet->setObjectName(QStringLiteral("fet"));
    fet->setAutoDefault(false);
    // Closing by this button ends in done like the other ways out, so changes already made are
    // still reported.
    connect(fet, &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(fet);
    c->addWidget(titol);
    m_textError = new TextKit(entorn, QString(), 14, QFont::Normal, this);
    m_textError->setObjectName(QStringLiteral("errorCarteres"));
    m_textError->setColor(Color::baixa());
    m_textError->setMultilinia(true);
    m_textError->setContentsMargins(18, 0, 18, 0);
    m_textError->setVisible(false);
    c->addWidget(m_textError);
    QuorvelAPI *a = &m_api;
    if (!carrega)
        carrega = [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaCarteres>(QStringLiteral("carteres"), {}, politica);
        };
    // No refresh interval is set; fresh records are asked for after a successful change.
    m_carregador = new PantallaBase<PantallaCarteres>(
        std::move(carrega), PantallaBase<PantallaCarteres>::cada(std::nullopt),
        [this](const PantallaCarteres &p, std::function<void()>) -> QWidget * {
            return new ContingutCarteres(*this, p);
        },
        &navegacio, this);
    c->addWidget(m_carregador, 1);

    // Reorders: the newest order waits while one is saved; a success
    // reloads, a failure shows its text and drops the local order.
    QPointer<CarteresView> viu(this);
    m_desaOrdre = DesaEnSerie<QList<qint64>>([viu, a](QList<qint64> ids) -> QCoro::Task<void> {
        std::exception_ptr error;
        try {
            co_await a->ordenaCarteres(ids);
        } catch (...) {
            error = std::current_exception();
        }
        if (!viu)
            co_return;
        if (error) {
            viu->posaError(error);
            // posaError has just redrawn with the failed order still in place, so a second refresh
            // has to follow once it is dropped.
            viu->m_ordre.reset();
            viu->refresca();
            co_return;
        }
        // The local order stays set, so the cards keep their new places while the reload is on its
        // way.
        viu->m_canvis = true;
        viu->m_error.reset();
        viu->refresca();
        viu->m_carregador->recarrega();
    });
}

CarteresView::~CarteresView() = default;

// One name shared by the handle that writes it and the cards that look for it, so drags of other
// content are not taken for a card.
QString CarteresView::tipusArrossegat()
{
    return QStringLiteral("application/x-quorvel-cartera-id");
}

// Null while no cards are up, which refresca and deixa allow for.
ContingutCarteres *CarteresView::contingut() const
{
    return dynamic_cast<ContingutCarteres *>(m_carregador->contingut());
}

// Merges the order of the last drop, if there is one, with the portfolios in the record.
QList<TargetaCartera> CarteresView::ordenades(const PantallaCarteres &p) const
{
    return PantallaCarteres::ordenades(p.carteres(), m_ordre);
}

// accept, reject and closing the window all pass through here, which makes it the one place to
// report changes. m_avisat keeps a second call from reporting again.
void CarteresView::done(int r)
{
    // After any success the portfolio screen reloads, once.
    if (m_canvis && !m_avisat && m_canviat) {
        m_avisat = true;
        m_canviat();
    }
    QDialog::done(r);
}

// A change redraws at once, as the cards take their enabled state from refresca.
void CarteresView::setOcupat(bool si)
{
    if (m_ocupat == si)
        return;
    m_ocupat = si;
    refresca();
}

// Pushes the dialog's state outwards. The content then reads the order and the busy flag back from
// the dialog, so set those before calling this.
void CarteresView::refresca()
{
    m_textError->setText(m_error.value_or(QString()));
    m_textError->setVisible(m_error.has_value());
    if (ContingutCarteres *c = contingut())
        c->refresca();
    Q_EMIT estatCanviat();
}

// Sorts the exception as the portfolio screen does, with APIError ahead of the general handler so
// that an expired log-in is recognised.
void CarteresView::posaError(std::exception_ptr e)
{
    bool caducada = false;
    try {
        std::rethrow_exception(e);
    } catch (const APIError &x) {
        caducada = x.cas() == APIError::Cas::notAuthenticated;
        m_error = textAmable(x);
    } catch (const std::exception &x) {
        m_error = textAmable(x);
    } catch (...) {
        m_error = ::tr("Resposta inesperada del servidor");
    }
    // The text is on screen before the session callback runs, and no member is used after that
    // callback.
    refresca();
    if (caducada && m_navegacio.onSessioCaducada)
        m_navegacio.onSessioCaducada();
}

void CarteresView::obreDialeg(QDialog *d)
{
    // Deferred, because the earlier prompt may still be handling the event that led here.
    if (m_dialeg)
        m_dialeg->deleteLater();
    m_dialeg = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->show();
}

// Runs the actions that leave the dialog open, rename and delete. tria calls corre itself, because
// its success closes the dialog.
void CarteresView::fes(Crida crida)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    corre(std::move(crida), false, 0);
}

// Awaits one request and then ends in one of two ways: `obre` true closes the dialog, false
// redraws and reloads. `crida` is held by value because the lambda coroutine reads its captures
// from it until it finishes.
QCoro::Task<void> CarteresView::corre(Crida crida, bool obre, qint64 id)
{
    Q_UNUSED(id);
    QPointer<CarteresView> viu(this);
    std::exception_ptr error;
    try {
        QCoro::Task<void> t = crida();
        co_await std::move(t);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    // Set directly and not through setOcupat, which would redraw before the outcome is known.
    // posaError or the refresca below then draws once with flag, error and order all up to date.
    m_ocupat = false;
    if (error) {
        // A failed open keeps the local order; the others drop it.
        if (!obre)
            m_ordre.reset();
        // Comes after the order is dropped, because it redraws the cards.
        posaError(error);
        co_return;
    }
    m_canvis = true;
    m_error.reset();
    if (obre) {
        // Ends in done, which finds m_canvis set and has the portfolio screen reload.
        accept();
        co_return;
    }
    refresca();
    // The redraw above already shows the cards enabled; their new contents come with this reload.
    m_carregador->recarrega();
}

void CarteresView::tria(const TargetaCartera &t)
{
    if (m_ocupat)
        return;
    // Already the active one, so there is nothing to send. The portfolio screen reloads only if
    // something else was changed before.
    if (t.activa) {
        accept();
        return;
    }
    setOcupat(true);
    QuorvelAPI *a = &m_api;
    const qint64 id = t.id;
    corre([a, id]() -> QCoro::Task<void> { co_await a->triaCartera(id); }, true, id);
}

void CarteresView::demanaNom(const TargetaCartera &t)
{
    if (m_ocupat)
        return;
    QuorvelAPI *a = &m_api;
    // The prompt's callback runs later, so it takes the id and not the card's data.
    const qint64 id = t.id;
    obreDialeg(new DialegNom(
        ::tr("Canvia el nom de la cartera"), ::tr("Nom"), ::tr("Nom"), ::tr("Desa"), t.name,
        [this, a, id](const QString &text) {
            // A name that nomNetFull turns down sends no request.
            const auto n = GestioCarteres::nomNetFull(text);
            if (!n)
                return;
            const QString nom = *n;
            fes([a, id, nom]() -> QCoro::Task<void> { co_await a->reanomenaCartera(id, nom); });
        },
        this));
}

void CarteresView::demanaEsborrar(const TargetaCartera &t)
{
    if (m_ocupat)
        return;
    QuorvelAPI *a = &m_api;
    const qint64 id = t.id;
    obreDialeg(preguntaEsborrarCartera(
        t.name,
        [this, a, id] {
            fes([a, id]() -> QCoro::Task<void> {
                // A refusal comes back as false; throwing sends it down corre's failure path,
                // which shows the text and does not mark a change.
                if (!co_await a->esborraCartera(id))
                    throw APIError::server(::tr("No s'ha esborrat la cartera."));
            });
        },
        this));
}

// Applies a drop of the card named in `text` onto the card `sobre`, and returns whether the order
// changed. It refuses while an action runs or when no cards are up.
bool CarteresView::deixa(const QString &text, qint64 sobre)
{
    ContingutCarteres *c = contingut();
    if (m_ocupat || !c)
        return false;
    // Stops a text that does not hold a usable id.
    const auto mou = PantallaCarteres::idArrossegat(text);
    if (!mou)
        return false;
    // Starts from what is on screen, which includes earlier drops whose save may still be pending.
    const QList<qint64> mostrades = c->mostrades();
    const QList<qint64> nou = PantallaCarteres::reordena(mostrades, *mou, sobre);
    // Nothing moved, so nothing is saved.
    if (nou == mostrades)
        return false;
    // Set and drawn before the save starts, so the card moves at the moment of the drop. A failed
    // save undoes it.
    m_ordre = nou;
    refresca();
    // Does not raise the busy flag, so more cards can be dropped while this order is being saved.
    m_desaOrdre.desa(nou);
    return true;
}

ContingutCarteres::ContingutCarteres(CarteresView &full, const PantallaCarteres &p)
    : m_full(full)
    , m_p(p)
{
    setObjectName(QStringLiteral("contingutCarteres"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(18, 8, 18, 18);
    l->setSpacing(10);
    auto *pista = new TextKit(full.entorn(),
        ::tr("Toca una cartera per obrir-la. Arrossega la nansa ⠿ per canviar-ne l'ordre."), 13,
        QFont::Normal, this);
    pista->setTo(TextKit::To::tenue);
    pista->setMultilinia(true);
    m_pista = pista;
    l->addWidget(m_pista);
    m_graella = new QWidget(this);
    new GraellaAdaptable(270, 12, 12, Qt::AlignLeft | Qt::AlignTop, m_graella);
    l->addWidget(m_graella);
    l->addStretch(1);
    refresca();
}

// Takes a new record into the existing widget. An equal record keeps the cards; a different one
// marks them for rebuilding. The refresh runs in both cases.
bool ContingutCarteres::actualitza(const PantallaCarteres &p)
{
    if (!(p == m_p)) {
        m_p = p;
        m_construides = false;
    }
    refresca();
    return true;
}

// The ids in the order on screen, which deixa uses as the base for the next move.
QList<qint64> ContingutCarteres::mostrades() const
{
    QList<qint64> r;
    for (const TargetaCartera &t : m_mostrades)
        r.append(t.id);
    return r;
}

// Null for an id that has no card.
QWidget *ContingutCarteres::targeta(qint64 id) const
{
    return m_targetes.value(id);
}

// Works in two steps: it rebuilds the cards if the record changed, then lays them out again in the
// current order. Busy changes and drops need just the second step, so the widget that is being
// dragged survives them.
void ContingutCarteres::refresca()
{
    const QList<TargetaCartera> cards = m_p.carteres();
    // Handles, delete buttons and the hint about dragging make sense from two portfolios on.
    const bool diverses = cards.size() >= 2;
    m_pista->setVisible(diverses);
    if (!m_construides) {
        m_construides = true;
        for (QWidget *w : std::as_const(m_targetes)) {
            // Hidden at once because deletion waits for the event loop, and the old cards would
            // otherwise show among the new ones.
            w->hide();
            w->deleteLater();
        }
        m_targetes.clear();
        for (const TargetaCartera &t : cards) {
            auto *w = new TargetaFull(m_full, t, m_p.moneda, diverses, m_graella);
            w->setObjectName(QStringLiteral("targeta-%1").arg(t.id));
            m_targetes.insert(t.id, w);
        }
    }
    // A new order only moves the cards that exist.
    m_mostrades = m_full.ordenades(m_p);
    QLayout *g = m_graella->layout();
    // Deleting a layout item does not delete its widget, so the cards stay alive as children of
    // the grid widget.
    while (QLayoutItem *it = g->takeAt(0))
        delete it;
    for (const TargetaCartera &t : std::as_const(m_mostrades))
        if (QWidget *w = targeta(t.id)) {
            // The cast holds because this method fills the map, with cards of this type alone.
            static_cast<TargetaFull *>(w)->setOcupat(m_full.ocupat());
            g->addWidget(w);
        }
    // Makes the grid drop its cached geometry and place the cards anew.
    g->invalidate();
}

#include "moc_CarteresView.cpp"
