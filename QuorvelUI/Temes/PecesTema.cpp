#include "Temes/PecesTema.h"

#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CromTema::CromTema(const TemaAplicada &tema)
    : tinta(ColorsCrom::tinta(tema.fonsClar))
    , tenue(ColorsCrom::tenue(tema.fonsClar))
    , linia(ColorsCrom::vora(tema.fonsClar))
    , fons(ColorsCrom::fonsPopover(tema))
{
}

Paleta CromTema::paleta(bool clar) const
{
    Paleta p;
    p.fons = fons;
    // Fields and buttons stand a little apart from the sheet.
    p.panell = clar ? QColor(Qt::white) : fons.lighter(160);
    p.tinta = tinta;
    p.tenue = tenue;
    p.vora = linia;
    p.clar = clar;
    return p;
}

void dibuixaMostraPaleta(QPainter &p, const QRectF &r, const TemaColors &c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fons;
    fons.addRoundedRect(r, 4, 4);
    p.fillPath(fons, colorHex(c.fons).value_or(QColor(Qt::black)));
    const double ample = 6, alt = 15, separacio = 3;
    const double x0 = r.center().x() - (2 * ample + separacio) / 2;
    const double y0 = r.center().y() - alt / 2;
    const auto vela = [&](double x, const QString &cos, const QString &vora) {
        const QRectF v(x, y0, ample, alt);
        QPainterPath forma;
        forma.addRoundedRect(v, 1, 1);
        p.fillPath(forma, colorHex(cos).value_or(QColor(Qt::gray)));
        if (const auto cv = colorHex(vora)) {
            QPainterPath dins;
            dins.addRoundedRect(v.adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
            p.strokePath(dins, QPen(*cv, 1));
        }
    };
    vela(x0, c.puja, c.vora_puja);
    vela(x0 + ample + separacio, c.baixa, c.vora_baixa);
    p.restore();
}

TargetaPaleta::TargetaPaleta(PaletaTema paleta, CromTema crom, QWidget *parent)
    : QAbstractButton(parent)
    , m_paleta(std::move(paleta))
    , m_crom(crom)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(::tr(m_paleta.nom));
    auto *capa = new QVBoxLayout(this);
    // The swatch is painted at the left; the texts sit to its right.
    capa->setContentsMargins(8 + 34 + 8, 8, 8, 8);
    capa->setSpacing(2);
    m_nom = new QLabel(::tr(m_paleta.nom), this);
    m_nom->setTextFormat(Qt::PlainText);
    m_nom->setFont(lletra(14, QFont::DemiBold));
    m_nom->setWordWrap(true);
    m_perQue = new QLabel(::tr(m_paleta.per_que), this);
    m_perQue->setTextFormat(Qt::PlainText);
    m_perQue->setWordWrap(true);
    m_perQue->setFont(lletra(13));
    QPalette pal = m_perQue->palette();
    pal.setColor(QPalette::WindowText, crom.tenue);
    m_perQue->setPalette(pal);
    pal.setColor(QPalette::WindowText, crom.tinta);
    m_nom->setPalette(pal);
    for (QLabel *l : {m_nom, m_perQue})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    capa->addWidget(m_nom);
    capa->addWidget(m_perQue);
    capa->addStretch(1);
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void TargetaPaleta::setTriada(bool triada)
{
    if (triada == m_triada)
        return;
    m_triada = triada;
    update();
}

QSize TargetaPaleta::sizeHint() const
{
    return {220, heightForWidth(220)};
}

QSize TargetaPaleta::minimumSizeHint() const
{
    return {200, heightForWidth(200)};
}

int TargetaPaleta::heightForWidth(int ample) const
{
    const int text = layout()->totalHeightForWidth(ample);
    return std::max(text, 8 + 24 + 8);
}

void TargetaPaleta::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    dibuixaMostraPaleta(p, QRectF(8, 8, 34, 24), m_paleta.colors);
    const double gruix = m_triada ? 1.5 : 1;
    p.setPen(QPen(m_triada ? m_crom.tinta : m_crom.linia, gruix));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(gruix / 2, gruix / 2, -gruix / 2, -gruix / 2), 7, 7);
}

XipConsell::XipConsell(const QString &text, const QString &nivell, const CromTema &crom, QWidget *parent)
    : QLabel(text, parent)
    , m_nivell(nivell)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(lletra(14));
    setContentsMargins(10, 6, 10, 6);
    QColor tinta = crom.tinta;
    if (nivell == QLatin1String("avis")) {
        m_vora = QColor(0xe0, 0xa1, 0x00, 102);
        m_fons = QColor(0xe0, 0xa1, 0x00, 26);
    } else if (nivell == QLatin1String("ok")) {
        m_vora = QColor(0x26, 0xa6, 0x9a, 102);
        m_fons = QColor(0x26, 0xa6, 0x9a, 20);
    } else {
        m_vora = crom.linia;
        tinta = crom.tenue;
    }
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, tinta);
    setPalette(pal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void XipConsell::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_vora, 1));
        p.setBrush(m_fons.isValid() ? QBrush(m_fons) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
    QLabel::paintEvent(event);
}

#include "moc_PecesTema.cpp"
