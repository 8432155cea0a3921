#include "Pantalles/Avui/MapaCartera.h"

#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"
#include "Kit/LletraXifres.h"
#include "Mercats/ColorsMapa.h"

#include <QEasingCurve>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

MapaCartera::MapaCartera(const Entorn *entorn, QWidget *parent)
    : WidgetKit(entorn, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void MapaCartera::setPeces(const QList<PeçaMapaCartera> &peces, const Moneda &moneda)
{
    if (peces == m_peces && moneda == m_moneda)
        return;
    m_peces = peces;
    m_moneda = moneda;
    if (m_focus >= m_peces.size())
        m_focus = -1;
    update();
}

void MapaCartera::setEstret(bool estret)
{
    if (m_estret == estret)
        return;
    m_estret = estret;
    updateGeometry();
    update();
}

MapaCartera::Etiquetes MapaCartera::etiquetes(const PeçaMapaCartera &p, QSizeF mida)
{
    Etiquetes e;
    e.nom = mida.width() >= 46 && mida.height() >= 26;
    const bool gris = !p.diaPct;
    e.pct = !gris && mida.width() >= 70 && mida.height() >= 44;
    e.eur = e.pct && mida.height() >= 64;
    return e;
}

QRectF MapaCartera::rectPeca(const PeçaMapaCartera &p, QSizeF mida)
{
    return {p.x / 100 * mida.width(), p.y / 100 * mida.height(), p.w / 100 * mida.width(),
        p.h / 100 * mida.height()};
}

QColor MapaCartera::fons(const PeçaMapaCartera &p, const Paleta &paleta)
{
    if (!p.diaPct)
        return EstilKit::ambOpacitat(paleta.tenue, 0.2);
    const RGB c = colorMapa(p.diaPct, 3);
    return QColor(c.r, c.g, c.b);
}

QString MapaCartera::nom(const PeçaMapaCartera &p)
{
    return p.ticker ? p.nom : ::tr("Efectiu");
}

QString MapaCartera::ajuda(const PeçaMapaCartera &p, const Moneda &moneda, const QLocale &locale)
{
    // The weight is written without locale, as "%.1f%%" would.
    QStringList parts{nom(p), QString::number(p.pes, 'f', 1) + QLatin1Char('%')};
    if (p.diaPct) {
        parts << formataPct(p.diaPct, 1, true, locale) << formataDiners(p.diaEur, moneda, 0, locale);
    }
    return parts.join(QStringLiteral(" · "));
}

QRectF MapaCartera::rectMapa() const
{
    const double w = width();
    const double h = height();
    double mw = w;
    double mh = w / ratio();
    if (mh > h) {
        mh = h;
        mw = h * ratio();
    }
    return {0, 0, mw, mh};
}

qsizetype MapaCartera::pecaA(QPointF p) const
{
    const QRectF m = rectMapa();
    if (!m.contains(p))
        return -1;
    for (qsizetype k = m_peces.size() - 1; k >= 0; --k)
        if (rectPeca(m_peces.at(k), m.size()).translated(m.topLeft()).contains(p))
            return k;
    return -1;
}

int MapaCartera::heightForWidth(int w) const
{
    return int(std::ceil(w / ratio()));
}

QSize MapaCartera::sizeHint() const
{
    return {800, heightForWidth(800)};
}

bool MapaCartera::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const qsizetype k = pecaA(h->pos());
        if (k >= 0)
            QToolTip::showText(h->globalPos(), ajuda(m_peces.at(k), m_moneda, QLocale()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return WidgetKit::event(e);
}

void MapaCartera::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    if (m_aparegut)
        return;
    m_aparegut = true;
    if (m_reduit) {
        m_opacitat = 1;
        update();
        return;
    }
    m_fosa = new QVariantAnimation(this);
    m_fosa->setStartValue(0.0);
    m_fosa->setEndValue(1.0);
    m_fosa->setDuration(450);
    m_fosa->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fosa, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacitat = v.toDouble();
        update();
    });
    m_fosa->start(QAbstractAnimation::DeleteWhenStopped);
}

void MapaCartera::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacitat);
    const Paleta &pal = paleta();
    const QRectF m = rectMapa();
    p.fillRect(m, pal.fons);
    const QLocale locale;
    const QFont fNom = lletra(16, QFont::DemiBold);
    const QFont fXifra = lletraXifres(entorn(), 14);
    const QFontMetricsF mNom(fNom);
    const QFontMetricsF mXifra(fXifra);
    const double hNom = mNom.height();
    const double hXifra = mXifra.height();
    for (qsizetype k = 0; k < m_peces.size(); ++k) {
        const PeçaMapaCartera &pc = m_peces.at(k);
        const QRectF r = rectPeca(pc, m.size()).translated(m.topLeft());
        p.fillRect(r, fons(pc, pal));
        // The border in the background colour draws the gaps between boxes.
        p.setPen(QPen(pal.fons, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        const Etiquetes e = etiquetes(pc, r.size());
        if (!e.nom)
            continue;
        QStringList linies;
        QList<const QFont *> lletres;
        linies << mNom.elidedText(nom(pc), Qt::ElideRight, std::max(0.0, r.width() - 12));
        lletres << &fNom;
        if (e.pct) {
            linies << formataPct(pc.diaPct, 1, true, locale);
            lletres << &fXifra;
        }
        if (e.eur) {
            linies << formataDiners(pc.diaEur, m_moneda, 0, locale);
            lletres << &fXifra;
        }
        double alt = -1;
        for (qsizetype i = 0; i < linies.size(); ++i)
            alt += (i == 0 ? hNom : hXifra) + 1;
        double y = r.center().y() - alt / 2;
        const bool gris = !pc.diaPct;
        for (qsizetype i = 0; i < linies.size(); ++i) {
            const double h = i == 0 ? hNom : hXifra;
            const QRectF lr(r.left() + 6, y, r.width() - 12, h);
            p.setFont(*lletres.at(i));
            if (!gris) {
                // The shadow is the same text, darker, one point lower.
                p.setPen(QColor(0, 0, 0, int(0.45 * 255)));
                p.drawText(lr.translated(0, 1), Qt::AlignCenter, linies.at(i));
                p.setPen(Qt::white);
            } else {
                p.setPen(pal.tinta);
            }
            p.drawText(lr, Qt::AlignCenter, linies.at(i));
            y += h + 1;
        }
    }
    // The rounded corners: the background over what lies outside them,
    // cheaper than clipping every box to a path.
    QPainterPath cantons;
    cantons.addRect(m);
    QPainterPath arrodonit;
    arrodonit.addRoundedRect(m, 12, 12);
    p.fillPath(cantons.subtracted(arrodonit), pal.fons);
    if (hasFocus() && m_focus >= 0 && m_focus < m_peces.size()) {
        const QRectF r = rectPeca(m_peces.at(m_focus), m.size()).translated(m.topLeft());
        p.setPen(QPen(EstilKit::accent(), 2));
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

void MapaCartera::mouseReleaseEvent(QMouseEvent *e)
{
    const qsizetype k = pecaA(e->position());
    if (e->button() == Qt::LeftButton && k >= 0 && alObrir)
        alObrir(m_peces.at(k));
    WidgetKit::mouseReleaseEvent(e);
}

void MapaCartera::mouFocus(int dx, int dy)
{
    if (m_peces.isEmpty())
        return;
    if (m_focus < 0) {
        m_focus = 0;
        update();
        return;
    }
    const QSizeF mida = rectMapa().size();
    const QPointF c = rectPeca(m_peces.at(m_focus), mida).center();
    qsizetype millor = -1;
    double dMillor = 0;
    for (qsizetype k = 0; k < m_peces.size(); ++k) {
        if (k == m_focus)
            continue;
        const QPointF d = rectPeca(m_peces.at(k), mida).center() - c;
        const double endavant = d.x() * dx + d.y() * dy;
        if (endavant <= 0.5)
            continue;
        // Along the arrow first; sideways distance weighs more.
        const double costat = std::abs(d.x() * dy) + std::abs(d.y() * dx);
        const double dist = endavant + 2 * costat;
        if (millor < 0 || dist < dMillor) {
            millor = k;
            dMillor = dist;
        }
    }
    if (millor >= 0) {
        m_focus = millor;
        update();
    }
}

void MapaCartera::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Left:
        mouFocus(-1, 0);
        return;
    case Qt::Key_Right:
        mouFocus(1, 0);
        return;
    case Qt::Key_Up:
        mouFocus(0, -1);
        return;
    case Qt::Key_Down:
        mouFocus(0, 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focus >= 0 && alObrir)
            alObrir(m_peces.at(m_focus));
        return;
    default:
        WidgetKit::keyPressEvent(e);
    }
}
