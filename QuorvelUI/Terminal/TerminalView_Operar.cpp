// Order entry from a drawn position: a sheet 600 by 560 over the terminal
// with the panel prefilled from the entry order and a close button. What
// it sends is confirmed on the panel's own confirmation step.

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Ordres/OperarView.h"
#include "Terminal/TerminalView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> omple(
    QPointer<QDialog> full, QuorvelAPI *api, TemaAplicada tema, QString simbol, PeticioOrdre p)
{
    std::optional<OperarInfo> info;
    try {
        info = co_await api->carregaOperar();
    } catch (...) {
        // The panel says the trading state could not be loaded.
    }
    if (!full)
        co_return;
    auto *v = new OperarView({api, tema, simbol, info, {}, p}, full);
    v->setObjectName(QStringLiteral("operarFull"));
    static_cast<QVBoxLayout *>(full->layout())->insertWidget(0, v, 1);
    v->show();
}

} // namespace

void TerminalView::obreOperar(const PeticioOrdre &p)
{
    auto *full = new QDialog(window());
    full->setObjectName(QStringLiteral("fullOperar"));
    full->setAttribute(Qt::WA_DeleteOnClose);
    full->setModal(true);
    full->resize(600, 560);
    auto *c = new QVBoxLayout(full);
    c->setContentsMargins(16, 16, 16, 12);
    auto *peu = new QHBoxLayout;
    peu->addStretch(1);
    auto *tanca = new QPushButton(::tr("Tanca"), full);
    // Return never presses a button of the sheet: it must not send, nor close.
    tanca->setAutoDefault(false);
    peu->addWidget(tanca);
    c->addStretch(0);
    c->addLayout(peu);
    connect(tanca, &QPushButton::clicked, full, &QDialog::close);
    QPalette pal = full->palette();
    pal.setColor(QPalette::Window, temaAplicada().fons);
    full->setPalette(pal);
    full->show();
    omple(QPointer<QDialog>(full), &m_api, temaAplicada(), simbol(), p);
}
