// The canvas's side of the price alerts: a line (or its label on the price
// axis) dragged to move its alert, a click on a line opening its box with
// the remove button. The canvas only reports: the terminal calls the backend.

#include "Client/QuorvelAPI.h"
#include "Closca/Diagnostic.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/CapaAvisosPreu.h"
#include "Grafic/DrawingCanvasView.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

QList<AvisPreu> DrawingCanvasView::avisosPintats() const
{
    if (!m_avisAgafat)
        return m_avisos;
    QList<AvisPreu> r = m_avisos;
    for (AvisPreu &a : r)
        if (a.id == m_avisAgafat->id) {
            // A moved alert is a plain price alert.
            a.preu = m_avisAgafat->preu;
            a.mena = QStringLiteral("preu");
            a.def.reset();
        }
    return r;
}

bool DrawingCanvasView::premAvis(QPointF pos, bool eix)
{
    m_avisAgafat.reset();
    if (m_avisos.isEmpty() || m_eina)
        return false;
    const ChartTransform t = transformActual();
    const auto a = avisSota(m_avisos, pos.y(), t);
    if (!a)
        return false;
    // A drawing's grab handle on the line keeps the press.
    if (!eix)
        if (const auto sota = figuraSotaPunt(pos); sota && sota->second.cas == FigureHit::Cas::handle)
            return false;
    m_avisAgafat = AvisAgafat{a->id, a->preu, false};
    return true;
}

bool DrawingCanvasView::mouAvisAgafat(QPointF pos)
{
    if (!m_avisAgafat)
        return false;
    const double dy = pos.y() - m_inici.y();
    if (m_gest == Gest::pane && !m_avisAgafat->mogut && std::abs(dy) <= 3)
        return true; // sideways alone never moves an alert
    if (m_gest == Gest::eix && !m_avisAgafat->mogut && std::hypot(pos.x() - m_inici.x(), dy) < 10)
        return true;
    // Never zero or below, even under a price range that reaches zero.
    m_avisAgafat->preu = std::max(transformActual().price(pos.y()), std::numeric_limits<double>::min());
    m_avisAgafat->mogut = true;
    update();
    return true;
}

bool DrawingCanvasView::deixaAvis(QPointF pos)
{
    if (!m_avisAgafat)
        return false;
    const AvisAgafat a = *m_avisAgafat;
    m_avisAgafat.reset();
    if (a.mogut) {
        if (a.preu > 0 && onMouAvis)
            onMouAvis(a.id, a.preu);
    } else if (m_gest == Gest::pane) {
        for (const AvisPreu &x : m_avisos)
            if (x.id == a.id) {
                obreQuadreTriat(x, mapToGlobal(QPoint(int(pos.x()), int(transformActual().y(x.preu)))));
                break;
            }
    }
    update();
    return true;
}

void DrawingCanvasView::obreQuadreTriat(const AvisPreu &a, QPoint on)
{
    delete m_quadreTriat;
    auto *marc = new QFrame(this, Qt::Popup);
    marc->setObjectName(QStringLiteral("quadreAvisTriat"));
    marc->setAttribute(Qt::WA_DeleteOnClose);
    marc->setFrameShape(QFrame::StyledPanel);
    marc->setFixedWidth(260);
    auto *c = new QVBoxLayout(marc);
    c->setContentsMargins(12, 12, 12, 12);
    c->setSpacing(6);
    auto text = [&](const QString &t, int px, bool negreta, bool secundari) {
        auto *l = new QLabel(t, marc);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setPixelSize(px);
        f.setBold(negreta);
        l->setFont(f);
        if (secundari)
            l->setForegroundRole(QPalette::PlaceholderText);
        c->addWidget(l);
    };
    text(::tr("Alarma a %@", formataPreu(a.preu, m_decimals, QLocale())), 14, true, false);
    text(a.esAmunt() ? ::tr("▲ Salta quan el preu pugi fins aquí")
                     : ::tr("▼ Salta quan el preu baixi fins aquí"),
        13, false, false);
    if (!a.nota.isEmpty())
        text(a.nota, 12, false, true);
    text(::tr("Arrossega la línia per moure-la."), 11, false, true);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *treu = new QPushButton(::tr("Treu"), marc);
    treu->setObjectName(QStringLiteral("botoTreuAvis"));
    treu->setAutoDefault(false);
    treu->setStyleSheet(QStringLiteral("QPushButton { color: #d32f2f; }"));
    fila->addWidget(treu);
    c->addLayout(fila);
    const qint64 id = a.id;
    QPointer<QFrame> viu(marc);
    connect(treu, &QPushButton::clicked, this, [this, viu, id] {
        // The box closes first; the line stays until the terminal's reply.
        if (viu)
            viu->close();
        if (onTreuAvis)
            onTreuAvis(id);
    });
    m_quadreTriat = marc;
    m_idTriat = a.id;
    m_xTriat = mapFromGlobal(on).x();
    const auto ancora = ancoraQuadreAvis(transformActual());
    m_ancoraTriat = ancora ? ancora->toPoint() : mapFromGlobal(on);
    // The line is drawn thicker while its box is open.
    connect(marc, &QObject::destroyed, this, [this] { update(); });
    marc->adjustSize();
    marc->move(on);
    marc->show();
}

std::optional<QPointF> DrawingCanvasView::ancoraQuadreAvis(const ChartTransform &t) const
{
    const double W = ampleSubfinestra(), H = alcadaSubfinestra();
    if (!m_quadreTriat || W <= 0 || H <= 0)
        return std::nullopt;
    for (const AvisPreu &a : m_avisos)
        if (a.id == m_idTriat) {
            const double y = t.y(a.preu);
            if (!std::isfinite(y))
                return std::nullopt;
            return QPointF(m_xTriat, std::clamp(y, 0.0, H));
        }
    return std::nullopt;
}

void DrawingCanvasView::segueixQuadreTriat()
{
    // The box points at its line: when the prices scroll or rescale under
    // it, it moves with the line instead of pointing at empty chart.
    const auto ancora = ancoraQuadreAvis(transformActual());
    if (!ancora || ancora->toPoint() == m_ancoraTriat)
        return;
    m_quadreTriat->move(m_quadreTriat->pos() + ancora->toPoint() - m_ancoraTriat);
    m_ancoraTriat = ancora->toPoint();
}

std::optional<double> DrawingCanvasView::yBoto() const
{
    if (!onPosaAvis)
        return std::nullopt;
    return yBotoAlarma(
        m_cursor, m_cursorEix, QSizeF(ampleSubfinestra(), alcadaSubfinestra()), m_avisos, transformActual());
}

std::optional<QPointF> DrawingCanvasView::centreBotoAlarma() const
{
    if (const auto y = yBoto())
        return QPointF(ampleSubfinestra() - 12, *y);
    return std::nullopt;
}

std::function<QCoro::Task<bool>()> DrawingCanvasView::avisDeFigura(int index)
{
    const QList<Figure> &figures = m_figures->figures();
    if (index < 0 || index >= figures.size() || !menaAmbAvis(figures.at(index).mena))
        return {};
    // It holds the canvas weakly and runs in a frame of its own, so the
    // editor may close while it waits. It keeps the drawing's id too: a
    // drawing removed before it shifts the indexes, and the alert must still
    // come from the drawing the editor shows.
    return [llenc = QPointer<DrawingCanvasView>(this), index, id = figures.at(index).id] {
        return posaAvisDeFigura(llenc, index, id);
    };
}

QCoro::Task<bool> DrawingCanvasView::posaAvisDeFigura(QPointer<DrawingCanvasView> llenc, int index, QUuid id)
{
    if (!llenc)
        co_return false;
    const QList<Figure> &figures = llenc->m_figures->figures();
    if (index < 0 || index >= figures.size() || figures.at(index).id != id) {
        index = -1;
        for (qsizetype i = 0; i < figures.size(); ++i)
            if (figures.at(i).id == id)
                index = int(i);
        if (index < 0)
            co_return false;
    }
    const std::optional<Candle> viva = llenc->m_viva ? llenc->m_viva->espelma() : std::nullopt;
    const AvisDeFigura a = ::avisDeFigura(
        figures.at(index), llenc->candles(), viva, double(QDateTime::currentSecsSinceEpoch()));
    switch (a.accio) {
    case AvisDeFigura::Accio::Cap:
        co_return false;
    case AvisDeFigura::Accio::Preu:
        if (!llenc->onPosaAvis)
            co_return false;
        llenc->onPosaAvis(a.preu, QString());
        co_return true;
    case AvisDeFigura::Accio::Linia:
        break;
    }
    QuorvelAPI *api = llenc->m_api;
    if (!api)
        co_return false;
    try {
        // The reply's list is not used: the terminal's own list picks the
        // condition up at its next reload.
        co_await api->posaCondicioAvis(
            llenc->m_simbol, QStringLiteral("linia"), a.def, a.direccio, ::tr("Línia de tendència"));
    } catch (...) {
        Diagnostic::shared().error(QStringLiteral("avisos"), std::current_exception());
        co_return false;
    }
    co_return true;
}
