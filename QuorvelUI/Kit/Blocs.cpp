#include "Kit/Blocs.h"

#include "Kit/FormatsKit.h"
#include "Kit/GeometriaKit.h"
#include "Kit/TaulaSimple.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

void TargetaKPI::setValor(const QString &valor, const QColor &color)
{
    TextKit *v = m_linies.value(1);
    if (!v)
        return;
    v->setText(valor);
    if (color.isValid())
        v->setColor(color);
    else
        v->setTo(TextKit::To::tinta);
}

TargetaKPI::TargetaKPI(const Entorn *entorn, const Dades &d, QWidget *parent)
    : WidgetKit(entorn, parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(4);
    auto *titol = new TextKit(entorn, d.titol, d.gran ? 14 : 13, QFont::Normal, this);
    if (!d.gran)
        titol->setMajuscules(true, 0.6);
    titol->setTo(TextKit::To::tenue);
    m_linies.append(titol);
    auto *valor = new TextKit(entorn, d.valor, d.gran ? 28 : 20, QFont::DemiBold, this);
    valor->setMinim(0.6);
    if (d.color.isValid())
        valor->setColor(d.color);
    m_linies.append(valor);
    if (d.ambVariacio) {
        auto *v = new TextKit(
            entorn, formataVariacio(d.variacio, d.divisaVariacio, d.decimalsVariacio, QLocale()), 16, QFont::DemiBold, this);
        v->setMinim(0.7);
        const SigneVariacio s = d.variacio ? d.variacio->signe() : SigneVariacio::neutre;
        if (s == SigneVariacio::puja)
            v->setColor(Color::puja());
        else if (s == SigneVariacio::baixa)
            v->setColor(Color::baixa());
        else
            v->setTo(TextKit::To::tenue);
        m_linies.append(v);
    }
    if (d.detall) {
        auto *det = new TextKit(entorn, *d.detall, 13, QFont::Normal, this);
        det->setTo(TextKit::To::tenue);
        m_linies.append(det);
    }
    for (auto *t : std::as_const(m_linies))
        l->addWidget(t);
    l->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QStringList TargetaKPI::linies() const
{
    QStringList r;
    for (auto *t : m_linies)
        r << t->text();
    return r;
}

void TargetaKPI::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paleta().panell);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

Seccio::Seccio(const Entorn *entorn, const QString &titol, QWidget *parent)
    : TextKit(entorn, titol, 16, QFont::DemiBold, parent)
{
    setContentsMargins(0, 18, 0, 6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

Pista::Pista(const Entorn *entorn, const QString &text, QWidget *parent)
    : TextKit(entorn, text, 13, QFont::Normal, parent)
{
    setTo(To::tenue);
    setMultilinia(true);
}

Buit::Buit(const Entorn *entorn, const QString &text, QWidget *parent)
    : TextKit(entorn, text, 13, QFont::Normal, parent)
{
    setTo(To::tenue);
    setCursiva(true);
    setMultilinia(true);
}

Etiqueta::Etiqueta(const Entorn *entorn, const QString &text, bool avis, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_text(text)
    , m_avis(avis)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QColor Etiqueta::color() const
{
    return m_avis ? EstilKit::taronja() : paleta().tenue;
}

QSize Etiqueta::sizeHint() const
{
    const QFontMetrics fm(lletra(13));
    return QSize(fm.horizontalAdvance(m_text) + 12 + 1, fm.height() + 2);
}

void Etiqueta::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(c, 0.15));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(c);
    p.setFont(lletra(13));
    p.drawText(rect().adjusted(6, 1, -6, -1), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

Figura::Figura(const Entorn *entorn, const QString &titol, const QString &subtitol, QWidget *contingut,
    QWidget *parent)
    : WidgetKit(entorn, parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 18, 0, 0);
    l->setSpacing(8);
    auto *cap = new QHBoxLayout();
    cap->setSpacing(8);
    cap->addWidget(new TextKit(entorn, titol, 14, QFont::DemiBold, this), 0, Qt::AlignBaseline);
    if (!subtitol.isEmpty()) {
        auto *sub = new TextKit(entorn, subtitol, 13, QFont::Normal, this);
        sub->setTo(TextKit::To::tenue);
        cap->addWidget(sub, 0, Qt::AlignBaseline);
    }
    cap->addStretch(1);
    l->addLayout(cap);
    if (contingut) {
        contingut->setParent(this);
        l->addWidget(contingut, 1);
    }
}

MiniTaula::MiniTaula(const Entorn *entorn, const QString &titol, const QList<FilaMini> &files, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_files(files)
    , m_taula(new TaulaSimple(entorn, this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    if (!titol.isEmpty()) {
        auto *t = new TextKit(entorn, titol, 13, QFont::Normal, this);
        t->setMajuscules(true, 0.6);
        t->setTo(TextKit::To::tenue);
        l->addWidget(t);
    }
    m_taula->setColumnes({Columna{QString(), std::nullopt, Alineacio::inici, false, std::nullopt},
        Columna{QString(), std::nullopt, Alineacio::inici, true, std::nullopt}});
    m_taula->setPadVertical(5);
    m_taula->setAlCompletAlContingut(true);
    m_taula->setFiles(m_files.size(), [this](qsizetype f, int c) {
        const FilaMini &r = m_files.at(f);
        Cela cela;
        if (c == 0) {
            cela.text = r.clau;
            cela.tenue = true;
        } else {
            cela.text = r.valor;
            // A link ignores the row's colour; it opens only when http(s).
            if (r.enllac)
                cela.enllac = *r.enllac;
            else
                cela.color = r.color;
        }
        return cela;
    });
    l->addWidget(m_taula);
    l->addStretch(1);
}

CelCalor::CelCalor(const Entorn *entorn, const QString &text, std::optional<double> valor, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_text(text)
    , m_valor(valor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void CelCalor::setTenue(bool tenue)
{
    if (tenue == m_tenue)
        return;
    m_tenue = tenue;
    update();
}

QColor CelCalor::fons() const
{
    return GeometriaKit::colorCalor(m_valor);
}

QSize CelCalor::sizeHint() const
{
    const QFontMetrics fm(lletra(13));
    return QSize(fm.horizontalAdvance(m_text) + 13, fm.height() + 4);
}

void CelCalor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fons());
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(m_tenue ? paleta().tenue : paleta().tinta);
    p.setFont(lletra(13));
    p.drawText(rect().adjusted(6, 2, -6, -2), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

#include "moc_Blocs.cpp"
