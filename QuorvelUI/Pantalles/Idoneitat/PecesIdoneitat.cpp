/*
 * Small pieces shared by the suitability screens: labels with a given font and colour, the wording
 * of a failed request, a rounded frame, and screen reader support that announces a question's text
 * as a heading.
 */
#include "Pantalles/Idoneitat/PecesIdoneitat.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/Idioma.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace PecesIdoneitat {

// The format is fixed to plain text, so a string that contains markup is shown literally instead
// of being interpreted.
QLabel *text(
    const Entorn *e, const QString &t, double punts, QFont::Weight pes, bool secundari, QWidget *pare)
{
    auto *l = new QLabel(t, pare);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(EstilKit::lletra(e, punts, pes));
    if (secundari)
        pintaText(l, Entorn::paletaDe(e).tenue);
    return l;
}

// Sets both roles because labels draw with WindowText and text fields with Text.
void pintaText(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. A server
// error keeps its own message, and other known exceptions go through textAmable().
QString textError(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &x) {
        if (x.cas() == APIError::Cas::server)
            return x.text();
        return textAmable(x);
    } catch (const std::exception &x) {
        return textAmable(x);
    } catch (...) {
        return ::tr("Resposta inesperada del servidor");
    }
}

} // namespace PecesIdoneitat

MarcIdoneitat::MarcIdoneitat(const Entorn *e, Estil estil, double radi, QWidget *pare)
    : WidgetKit(e, pare)
    , m_estil(estil)
    , m_radi(radi)
{
}

void MarcIdoneitat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_estil == Estil::panell) {
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().panell);
        p.drawRoundedRect(QRectF(rect()), m_radi, m_radi);
    } else {
        p.setPen(QPen(paleta().vora, 1));
        p.setBrush(Qt::NoBrush);
        // The outline is inset by half its width so that it is not cut at the widget's edge; the
        // filled panel has no pen and needs no inset.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radi, m_radi);
    }
}

namespace {

class AccessibleEnunciat : public QAccessibleWidget {
public:
    explicit AccessibleEnunciat(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Heading)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        // The name is read from the label at each request, so it follows later changes of the
        // text.
        if (t == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Qt offers each factory the class name of an object, and null passes the request on. The name
// check also backs the cast to QLabel above, so the string must change along with the class name.
QAccessibleInterface *fabrica(const QString &classe, QObject *o)
{
    if (classe == QLatin1String("EnunciatPregunta") && o && o->isWidgetType())
        return new AccessibleEnunciat(static_cast<QWidget *>(o));
    return nullptr;
}

} // namespace

void EnunciatPregunta::registra()
{
    // A static local is initialised once, so repeated calls install the factory a single time.
    static const bool fet = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    Q_UNUSED(fet);
}

#include "moc_PecesIdoneitat.cpp"
