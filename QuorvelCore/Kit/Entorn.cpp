#include "Kit/Entorn.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {
// The body size of the platform's standard text size, in points.
constexpr double midaCosEstandard = 10.0;

// The bundled monospaced face, registered once a GUI application runs: the
// machine's "monospace" may name a face that is not fixed-pitch.
QString familiaMonospai()
{
    static bool provat = false;
    static QString familia;
    if (!provat && qGuiApp) {
        provat = true;
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansMono.ttf"));
        const QStringList fs = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!fs.isEmpty())
            familia = fs.first();
    }
    return familia;
}
} // namespace

QFont lletra(double punts, QFont::Weight pes, DissenyLletra disseny, double escala)
{
    QFont f = QFontDatabase::systemFont(
        disseny == DissenyLletra::monospai ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    if (disseny == DissenyLletra::monospai) {
        if (const QString m = familiaMonospai(); !m.isEmpty())
            f.setFamilies({m});
        f.setStyleHint(QFont::Monospace);
    }
    if (disseny == DissenyLletra::serif) {
        f.setFamilies({QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
    }
    f.setPointSizeF(punts * escala);
    f.setWeight(pes);
    return f;
}

Entorn::Entorn(QObject *parent)
    : QObject(parent)
    , m_tema(TemaAplicada::defecte())
    , m_paleta(Paleta::perDefecte())
{
}

void Entorn::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    Q_EMIT temaCanviat();
    setPaleta(Paleta(tema));
}

void Entorn::setPaleta(const Paleta &paleta)
{
    if (paleta == m_paleta)
        return;
    m_paleta = paleta;
    Q_EMIT paletaCanviada();
}

void Entorn::setEscalaText(double escala)
{
    if (!std::isfinite(escala) || escala <= 0 || escala == m_escala)
        return;
    m_escala = escala;
    Q_EMIT lletraCanviada();
}

QFont Entorn::lletra(double punts, QFont::Weight pes, DissenyLletra disseny) const
{
    return ::lletra(punts, pes, disseny, m_escala);
}

void Entorn::segueixTextDelSistema()
{
    setEscalaText(escalaTextDelSistema());
    if (qApp)
        qApp->installEventFilter(this);
}

double Entorn::escalaTextDelSistema()
{
    const double mida = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    if (!(mida > 0))
        return 1.0;
    // A platform reporting an odd size must not make the screens unreadable.
    return std::clamp(mida / midaCosEstandard, 0.75, 2.0);
}

const Paleta &Entorn::paletaDe(const Entorn *entorn)
{
    return entorn ? entorn->paleta() : Paleta::perDefecte();
}

const TemaAplicada &Entorn::temaDe(const Entorn *entorn)
{
    return entorn ? entorn->tema() : TemaAplicada::defecte();
}

bool Entorn::eventFilter(QObject *objecte, QEvent *event)
{
    if (objecte == qApp && event->type() == QEvent::ApplicationFontChange)
        setEscalaText(escalaTextDelSistema());
    return QObject::eventFilter(objecte, event);
}

#include "moc_Entorn.cpp"
