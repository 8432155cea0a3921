/*
 * Shows a proposed import as a list of ticked rows and sends the chosen ones to the server. The
 * constructor makes one box per proposed row, actualitza keeps the save button in step with the
 * ticks, and desa starts the request in a coroutine. m_ocupat blocks a second request while one is
 * under way. Success reports the saved count through m_onFet and closes the dialog; failure shows
 * a message and lets the user try again.
 */
#include "Pantalles/Configuracio/ImportaView.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ImportaView::ImportaView(QuorvelAPI &api, const PropostaImport &proposta, const QStringList &platforms,
    const QStringList &assetTypes, std::function<void(qint64)> onFet, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_proposta(proposta)
    , m_onFet(std::move(onFet))
{
    Q_UNUSED(platforms);
    Q_UNUSED(assetTypes);
    // The dialog deletes itself on closing, so it must be created with new, and desa must expect
    // to find it gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(::tr("Revisa la importació"));
    setMinimumWidth(420);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(8);
    auto *font = new QLabel(::tr("Revisa la importació"), this);
    QFont f = font->font();
    f.setBold(true);
    font->setFont(f);
    c->addWidget(font);
    if (proposta.error) {
        auto *e = new QLabel(*proposta.error, this);
        e->setTextFormat(Qt::PlainText);
        c->addWidget(e);
    }
    // No row is skipped, so box i stands for row i of m_proposta.files; desa relies on that.
    for (const FilaProposada &fila : proposta.files) {
        const QString text = fila.ticker + QStringLiteral(" · ") + fila.name + QStringLiteral(" · ")
            + textNumero(fila.quantity.value_or(0));
        auto *x = new QCheckBox(text, this);
        // Ticked before the signal is connected, since actualitza needs m_desa, which doesn't
        // exist yet.
        x->setChecked(true);
        c->addWidget(x);
        m_files.append(x);
        connect(x, &QCheckBox::toggled, this, &ImportaView::actualitza);
    }
    if (proposta.petits > 0) {
        auto *p = new QLabel(::tr("%lld saldos petits no s'hi proposen.", proposta.petits), this);
        p->setTextFormat(Qt::PlainText);
        c->addWidget(p);
    }
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    QPalette pe = m_error->palette();
    pe.setColor(QPalette::WindowText, Color::baixa());
    m_error->setPalette(pe);
    m_error->hide();
    c->addWidget(m_error);
    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    m_cancella = new QPushButton(::tr("Cancel·la"), this);
    // In a dialog, push buttons are auto-default, and Enter could press one by accident.
    m_cancella->setAutoDefault(false);
    m_desa = new QPushButton(this);
    m_desa->setAutoDefault(false);
    botons->addWidget(m_cancella);
    botons->addWidget(m_desa);
    c->addLayout(botons);
    connect(m_cancella, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_desa, &QPushButton::clicked, this, &ImportaView::desa);
    actualitza();
}

QString ImportaView::error() const
{
    // isHidden looks at the label's own state, whereas isVisible would also be false while the
    // dialog isn't on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

// With five rows and two unticked, the button offers 3; with none ticked, or during a request, it
// is disabled.
void ImportaView::actualitza()
{
    qint64 n = 0;
    for (auto *x : std::as_const(m_files))
        n += x->isChecked() ? 1 : 0;
    m_desa->setText(::tr("Desa les %d triades", n));
    m_desa->setEnabled(!m_ocupat && n > 0);
}

void ImportaView::desa()
{
    if (m_ocupat)
        return;
    QList<FilaImporta> files;
    for (qsizetype i = 0; i < m_files.size(); ++i)
        if (m_files.at(i)->isChecked())
            files.append(FilaImporta::de(m_proposta.files.at(i)));
    if (files.isEmpty())
        return;
    // Set before the coroutine starts, so a second click finds it already true.
    m_ocupat = true;
    actualitza();
    // The lambda captures nothing: it is a temporary that dies while the coroutine is suspended,
    // whereas parameters are kept in the coroutine's frame.
    [](QPointer<ImportaView> viu, QuorvelAPI *api, PeticioImporta peticio) -> QCoro::Task<void> {
        std::optional<qint64> desades;
        QString error;
        try {
            desades = co_await api->importaCartera(std::move(peticio));
        } catch (const std::exception &e) {
            error = textAmable(e);
        } catch (...) {
            error = ::tr("Resposta inesperada del servidor");
        }
        // The dialog may have been closed during the wait; the QPointer is then null and no member
        // may be touched.
        if (!viu)
            co_return;
        viu->m_ocupat = false;
        if (desades) {
            // Called before accept, while the dialog is still open.
            if (viu->m_onFet)
                viu->m_onFet(*desades);
            viu->accept();
            co_return;
        }
        viu->m_error->setText(error);
        viu->m_error->show();
        // m_ocupat is false again, so this re-enables the button with the ticks as they were.
        viu->actualitza();
    }(this, &m_api,
        PeticioImporta{m_proposta.font.isEmpty() ? QStringLiteral("captura") : m_proposta.font.toLower(), files});
}
