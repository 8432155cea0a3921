#include "Closca/SuggerimentView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/FocusSegur.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

QString primersCaracters(const QString &text, int n)
{
    QTextBoundaryFinder limits(QTextBoundaryFinder::Grapheme, text);
    int comptats = 0;
    qsizetype pos = 0;
    while (comptats < n) {
        const qsizetype seguent = limits.toNextBoundary();
        if (seguent < 0)
            return text;
        pos = seguent;
        ++comptats;
    }
    return text.left(pos);
}

SuggerimentView::SuggerimentView(QuorvelAPI &api, QString pantalla, const TemaAplicada &tema, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_pantalla(std::move(pantalla))
    , m_tema(tema)
{
    setObjectName(QStringLiteral("suggeriment"));
    setWindowTitle(::tr("Envia un suggeriment"));
    setFixedWidth(460);
    const bool clar = tema.fonsClar;
    const QString tinta = clar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2");
    const QString apagat = clar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494");
    const QString caixa = clar ? tema.panell().name() : QStringLiteral("#0c0f14");
    const QString vora = clar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, tema.fons);
    p.setColor(QPalette::WindowText, *colorHex(tinta));
    p.setColor(QPalette::Text, *colorHex(tinta));
    setPalette(p);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(10);
    auto *titol = new QLabel(::tr("Envia un suggeriment"), this);
    titol->setFont(lletra(13, QFont::DemiBold));
    columna->addWidget(titol);
    auto *subtitol
        = new QLabel(::tr("Què canviaries, què hi trobes a faltar o què no funciona? Ho llegim tot."), this);
    subtitol->setWordWrap(true);
    subtitol->setFont(lletra(12));
    subtitol->setStyleSheet(QStringLiteral("color: %1;").arg(apagat));
    columna->addWidget(subtitol);

    m_editor = new QPlainTextEdit(this);
    m_editor->setMinimumHeight(140);
    m_editor->setFont(lletra(13));
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: 6px; "
                       "color: %3; }")
            .arg(caixa, vora, tinta));
    connect(m_editor, &QPlainTextEdit::textChanged, this, &SuggerimentView::alCanviarText);
    columna->addWidget(m_editor);

    auto *filaCaptura = new QHBoxLayout;
    filaCaptura->setSpacing(10);
    m_afegeix = new QPushButton(::tr("Afegeix una captura"), this);
    m_afegeix->setFlat(true);
    m_afegeix->setAutoDefault(false);
    connect(m_afegeix, &QPushButton::clicked, this, &SuggerimentView::triaCaptura);
    filaCaptura->addWidget(m_afegeix);
    m_miniatura = new QLabel(this);
    m_miniatura->setObjectName(QStringLiteral("miniatura"));
    m_miniatura->hide();
    filaCaptura->addWidget(m_miniatura);
    m_treu = new QPushButton(::tr("Treu la captura"), this);
    m_treu->setFlat(true);
    m_treu->setAutoDefault(false);
    m_treu->hide();
    connect(m_treu, &QPushButton::clicked, this, [this] {
        m_captura.clear();
        m_miniatura->clear();
        m_miniatura->hide();
        m_treu->hide();
    });
    filaCaptura->addWidget(m_treu);
    filaCaptura->addStretch(1);
    columna->addLayout(filaCaptura);

    auto *peu = new QHBoxLayout;
    m_linia = new QLabel(this);
    m_linia->setObjectName(QStringLiteral("estat"));
    m_linia->setWordWrap(true);
    m_linia->setFont(lletra(11));
    m_linia->setStyleSheet(QStringLiteral("color: %1;").arg(apagat));
    peu->addWidget(m_linia, 1);
    m_tanca = new QPushButton(::tr("Tanca"), this);
    m_tanca->setAutoDefault(false);
    connect(m_tanca, &QPushButton::clicked, this, &QDialog::reject);
    peu->addWidget(m_tanca);
    m_envia = new QPushButton(::tr("Envia"), this);
    m_envia->setDefault(true);
    connect(m_envia, &QPushButton::clicked, this, [this] { envia(); });
    peu->addWidget(m_envia);
    columna->addLayout(peu);
    actualitza();
}

QString SuggerimentView::estat() const
{
    return m_linia->text();
}

void SuggerimentView::actualitza()
{
    habilitaSenseSaltFocus(m_envia, !m_enviant && !m_editor->toPlainText().trimmed().isEmpty());
    m_linia->setText(m_estat.isEmpty()
            ? ::tr("Només desem el text, la captura si n'hi poses i la pantalla on eres.")
            : m_estat);
}

void SuggerimentView::setEnviant(bool enviant)
{
    m_enviant = enviant;
    actualitza();
}

void SuggerimentView::setEstat(const QString &estat)
{
    m_estat = estat;
    actualitza();
}

void SuggerimentView::alCanviarText()
{
    if (m_editant)
        return;
    const QString text = m_editor->toPlainText();
    // Return at the end of the text sends it, without the line break.
    if (text.endsWith(QLatin1Char('\n')) && !m_enviant) {
        m_editant = true;
        QTextCursor c = m_editor->textCursor();
        c.movePosition(QTextCursor::End);
        c.deletePreviousChar();
        m_editant = false;
        actualitza();
        if (!m_editor->toPlainText().trimmed().isEmpty())
            envia();
        return;
    }
    actualitza();
}

QCoro::Task<void> SuggerimentView::envia()
{
    // One send at a time: a second Return or click while one runs (or
    // while the thanks show) sends nothing.
    if (m_enviant || m_editor->toPlainText().trimmed().isEmpty())
        co_return;
    setEnviant(true);
    QPointer<SuggerimentView> viu(this);
    const QString text = primersCaracters(m_editor->toPlainText(), maximCaracters);
    std::exception_ptr error;
    try {
        co_await m_api.enviaSuggeriment(text, m_pantalla, m_captura);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        fallada(error);
        co_return;
    }
    setEstat(::tr("Gràcies! Rebut."));
    // A timer owned by the view, not a wait inside this task: a view closed
    // meanwhile cancels it, where an awaited one would keep the task alive
    // past the view until the pause ended.
    QTimer::singleShot(m_esperaTancament, this, [this] {
        accept();
        setEnviant(false);
    });
}

void SuggerimentView::fallada(std::exception_ptr e)
{
    m_estat = ::tr("No s'ha pogut enviar. Torna-ho a provar.");
    setEnviant(false);
    // The handler may close the window this sheet belongs to: last.
    if (e && esSessioCaducada(e) && m_onSessioCaducada)
        m_onSessioCaducada();
}

void SuggerimentView::triaCaptura()
{
    auto *dialeg = new QFileDialog(this, ::tr("Afegeix una captura"));
    dialeg->setAttribute(Qt::WA_DeleteOnClose);
    dialeg->setFileMode(QFileDialog::ExistingFile);
    dialeg->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
        QStringLiteral("image/gif"), QStringLiteral("image/webp"), QStringLiteral("image/bmp")});
    connect(dialeg, &QFileDialog::fileSelected, this, [this](const QString &cami) {
        if (!cami.isEmpty())
            posaCaptura(cami);
    });
    dialeg->open();
}

QCoro::Task<void> SuggerimentView::posaCaptura(QString cami)
{
    const QFileInfo info(cami);
    // Checked before reading: a huge file is never read whole.
    if (info.exists() && info.size() > midaMaximaCaptura) {
        setEstat(::tr("La captura passa de 10 MB: tria'n una de més petita."));
        co_return;
    }
    QFile f(cami);
    if (!f.open(QIODevice::ReadOnly))
        co_return;
    const QByteArray dades = f.read(midaMaximaCaptura + 1);
    f.close();
    if (dades.size() > midaMaximaCaptura) {
        setEstat(::tr("La captura passa de 10 MB: tria'n una de més petita."));
        co_return;
    }
    const QMimeType mena = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QString tipus = mena.isValid() && !mena.isDefault() && !mena.name().isEmpty() ? mena.name()
                                                                                          : QStringLiteral("image/png");
    setEnviant(true);
    QPointer<SuggerimentView> viu(this);
    std::optional<QString> url;
    std::exception_ptr error;
    try {
        url = co_await m_api.pujaImatge(dades, info.fileName(), tipus);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (!url) {
        fallada(error);
        co_return;
    }
    m_captura = *url;
    const QImage imatge = QImage::fromData(dades);
    if (imatge.isNull()) {
        m_miniatura->clear();
        m_miniatura->hide();
    } else {
        m_miniatura->setPixmap(QPixmap::fromImage(imatge.scaled(120, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_miniatura->show();
    }
    m_treu->setVisible(!imatge.isNull());
    setEnviant(false);
}

#include "moc_SuggerimentView.cpp"
