/*
 * Dialog that previews the card of a position, lets the user choose its fields, and copies or
 * saves it as a picture. A ticked box or an arriving image leads to pinta, which rebuilds the
 * full-size bitmap, derives the preview from it and ends in refesBotons. Copying and saving take
 * that same bitmap, so they match the preview. The choice of fields lives in QSettings and is read
 * again on each repaint; the dialog holds no copy of it.
 */
#include "Calaix/TargetaPosicioSheet.h"

#include "Calaix/TargetaPosicio.h"
#include "Fonaments/Idioma.h"
#include "Kit/AjudesPlataforma.h"
#include "Kit/CarregadorLogos.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TargetaPosicioSheet::TargetaPosicioSheet(DadesTargeta dades, QUrl baseURL, QWidget *parent)
    : QDialog(parent)
    , m_dades(std::move(dades))
    , m_base(std::move(baseURL))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_dades.simbol);
    // A replaceable function, so the file dialog can be swapped out. desa takes an empty path as a
    // cancelled choice.
    triaFitxer = [this](const QString &proposat) {
        return QFileDialog::getSaveFileName(this, QString(), proposat, QStringLiteral("PNG (*.png)"));
    };
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(12);
    m_previa = new QLabel(this);
    // The card's proportions give 600 * 675 / 1200 = 337.5, rounded up to whole points.
    m_previa->setFixedSize(600, 338);
    c->addWidget(m_previa);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    auto *mostra = new QLabel(::tr("Mostra") + QLatin1Char(':'), this);
    mostra->setEnabled(false);
    fila->addWidget(mostra);
    const QSet<QString> mostrats = Targeta::mostrats(textMostra());
    for (const auto &camp : Targeta::camps()) {
        auto *k = new QCheckBox(::tr(camp.etiqueta), this);
        const QString clau = QLatin1String(camp.clau);
        // Set before the signal is connected, so filling in the stored choice neither writes the
        // settings nor repaints.
        k->setChecked(mostrats.contains(clau));
        connect(k, &QCheckBox::toggled, this, [this, clau](bool on) {
            // Must come before pinta, which reads the choice back from the settings.
            QSettings().setValue(Targeta::clauMostra, Targeta::commuta(textMostra(), clau, on));
            pinta();
        });
        fila->addWidget(k);
        m_caselles.append(k);
    }
    fila->addStretch(1);
    c->addLayout(fila);

    m_errorText = new QLabel(this);
    m_errorText->setTextFormat(Qt::PlainText);
    QPalette pe = m_errorText->palette();
    pe.setColor(QPalette::WindowText, QColor("#e5484d"));
    m_errorText->setPalette(pe);
    QFont fe = m_errorText->font();
    fe.setPixelSize(11);
    m_errorText->setFont(fe);
    m_errorText->hide();
    c->addWidget(m_errorText);

    auto *botons = new QHBoxLayout;
    m_copia = new QPushButton(::tr("Copia la imatge"), this);
    m_comparteix = new QToolButton(this);
    m_comparteix->setText(::tr("Comparteix"));
    m_comparteix->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_comparteix);
    menu->addAction(::tr("Copia la imatge"), this, &TargetaPosicioSheet::copia);
    menu->addAction(::tr("Desa-la"), this, &TargetaPosicioSheet::desa);
    m_comparteix->setMenu(menu);
    m_desa = new QPushButton(::tr("Desa-la"), this);
    m_tanca = new QPushButton(::tr("Tanca"), this);
    // Push buttons in a dialog are auto-default, so Enter could otherwise trigger a copy or a
    // save.
    for (auto *b : {m_copia, m_desa, m_tanca}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_copia, &QPushButton::clicked, this, &TargetaPosicioSheet::copia);
    connect(m_desa, &QPushButton::clicked, this, &TargetaPosicioSheet::desa);
    connect(m_tanca, &QPushButton::clicked, this, &QDialog::reject);
    botons->addWidget(m_copia);
    botons->addWidget(m_comparteix);
    botons->addWidget(m_desa);
    botons->addStretch(1);
    botons->addWidget(m_tanca);
    c->addLayout(botons);
    // The images haven't been fetched yet, so this first picture uses the gradient and the
    // wordmark.
    pinta();
}

QString TargetaPosicioSheet::textMostra() const
{
    return QSettings().value(Targeta::clauMostra, QString()).toString();
}

// Keeps the path of the base address and adds a slash if it lacks one: "/app" becomes
// "/app/static/terminal/" plus the photo's name, which depends on the sign of the result.
QUrl TargetaPosicioSheet::adrecaFons() const
{
    QUrl u = m_base;
    QString cami = u.path();
    if (!cami.endsWith(QLatin1Char('/')))
        cami += QLatin1Char('/');
    u.setPath(cami + QStringLiteral("static/terminal/") + Targeta::fonsPer(m_dades.pnlPos));
    return u;
}

QUrl TargetaPosicioSheet::adrecaLogo() const
{
    QUrl u = m_base;
    QString cami = u.path();
    if (!cami.endsWith(QLatin1Char('/')))
        cami += QLatin1Char('/');
    u.setPath(cami + QStringLiteral("static/logo/quorvel-fosc.png"));
    return u;
}

void TargetaPosicioSheet::setFons(const QImage &i)
{
    m_fons = i;
    pinta();
}

void TargetaPosicioSheet::setLogo(const QImage &i)
{
    m_logo = i;
    pinta();
}

void TargetaPosicioSheet::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_demanat)
        return;
    // Set before the work starts, so hiding and showing the dialog again doesn't fetch twice. If
    // alMostrar is set, it replaces the fetch.
    m_demanat = true;
    if (alMostrar) {
        alMostrar();
        return;
    }
    // The photo first, then the logo; a failure leaves the fallback.
    [](QPointer<TargetaPosicioSheet> self, QString fons, QString logo) -> QCoro::Task<void> {
        // The pointer and addresses are parameters, not captures, because a coroutine's frame
        // keeps its parameters while the lambda object is gone after the first suspension. The
        // dialog may be destroyed during a wait, hence the check of self after both of them.
        const QImage f = co_await CarregadorLogos::shared().imatge(fons);
        if (!self)
            co_return;
        if (!f.isNull())
            self->setFons(f);
        const QImage l = co_await CarregadorLogos::shared().imatge(logo);
        if (!self)
            co_return;
        if (!l.isNull())
            self->setLogo(l);
    }(this, adrecaFons().toString(), adrecaLogo().toString());
}

void TargetaPosicioSheet::pinta()
{
    m_imatge = TargetaPosicio::imatge(m_dades, Targeta::amagats(textMostra()), m_fons, m_logo, 2);
    ++m_pintades;
    if (m_imatge.isNull()) {
        m_previa->clear();
        m_previa->hide();
    } else {
        const qreal dpr = devicePixelRatioF();
        // Scaled to the screen's real pixels so that the preview stays sharp: at a ratio of 1.5
        // the box is 900 × 507 pixels.
        QImage previa = m_imatge.scaled(QSize(600, 338) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        previa.setDevicePixelRatio(dpr);
        QPixmap px(QSize(600, 338) * dpr);
        px.setDevicePixelRatio(dpr);
        // The corners outside the rounded clip are left unpainted, so they need a transparent
        // start to let the dialog show through.
        px.fill(Qt::transparent);
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath r;
        r.addRoundedRect(QRectF(0, 0, 600, 337.5), 6, 6);
        p.setClipPath(r);
        p.drawImage(QRectF(0, 0, 600, 337.5), previa);
        p.end();
        m_previa->setPixmap(px);
        m_previa->show();
    }
    refesBotons();
}

// Derives the buttons and the error line from m_imatge, m_copiada and m_error. Code that changes
// one of these has to call it afterwards.
void TargetaPosicioSheet::refesBotons()
{
    // Without a picture only copy, share and save are off: closing always
    // works.
    const bool hiHa = !m_imatge.isNull();
    m_copia->setEnabled(hiHa);
    m_comparteix->setEnabled(hiHa);
    m_desa->setEnabled(hiHa);
    m_copia->setText(m_copiada ? ::tr("Copiada!") : ::tr("Copia la imatge"));
    m_errorText->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
}

std::optional<QByteArray> TargetaPosicioSheet::png() const
{
    if (m_imatge.isNull())
        return std::nullopt;
    // Passes the size in card points along with the bitmap, which has twice as many pixels per
    // side. An encoding failure gives no bytes, and copia and desa then return without doing
    // anything.
    const auto r = imatgeIPng(m_imatge, QSizeF(TargetaPosicio::ample, TargetaPosicio::alt));
    if (!r)
        return std::nullopt;
    return r->second;
}

void TargetaPosicioSheet::copia()
{
    const auto bytes = png();
    if (!bytes)
        return;
    auto *dades = new QMimeData;
    // Offers the picture both as image data and as PNG bytes, so the receiving program can take
    // either form. The clipboard takes ownership of the object, so it isn't deleted here.
    dades->setImageData(m_imatge);
    dades->setData(QStringLiteral("image/png"), *bytes);
    QApplication::clipboard()->setMimeData(dades);
    m_copiada = true;
    const int copia = ++m_copies;
    Q_UNUSED(copia);
    refesBotons();
    // With the dialog as context, the timer's function doesn't run once the dialog is destroyed.
    QTimer::singleShot(2000, this, [this] {
        m_copiada = false;
        refesBotons();
    });
}

void TargetaPosicioSheet::desa()
{
    const auto bytes = png();
    if (!bytes || !triaFitxer)
        return;
    const QString cami = triaFitxer(Targeta::nomFitxer(m_dades.simbol));
    if (cami.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was. The chain stops at the first step that fails.
    QSaveFile f(cami);
    QString motiu;
    if (!f.open(QIODevice::WriteOnly))
        motiu = f.errorString();
    else if (f.write(*bytes) != bytes->size())
        motiu = f.errorString();
    else if (!f.commit())
        motiu = f.errorString();
    // An empty reason means the save worked, and it also clears the error of an earlier attempt.
    if (motiu.isEmpty())
        m_error.reset();
    else
        m_error = ::tr("No s'ha pogut desar: %@", motiu);
    refesBotons();
}

#include "moc_TargetaPosicioSheet.cpp"
