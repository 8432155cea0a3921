/*
 * Shows either the form that asks for a place in the beta or a note saying where the invitation
 * goes, depending on the answer last received from the server. The first show starts one load and
 * the button sends a request; both put their answer in m_beta and then call mostra(), which
 * derives the whole display from m_beta, m_ocupat and the texts. Both calls run as coroutines that
 * can outlast the widget, so they reach it through a QPointer tested after the wait.
 */
#include "Pantalles/Configuracio/SeccioBetaIOS.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Configuracio/ReglesConfiguracio.h"
#include "Fonaments/Idioma.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SeccioBetaIOS::SeccioBetaIOS(QuorvelAPI &api, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
{
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    m_nota = new QLabel(this);
    m_nota->setTextFormat(Qt::PlainText);
    m_nota->setWordWrap(true);
    m_nota->setFont(EstilKit::lletra(entorn, 14));
    c->addWidget(m_nota);
    m_form = new QWidget(this);
    auto *f = new QHBoxLayout(m_form);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(8);
    m_correu = new QLineEdit(m_form);
    m_correu->setFixedWidth(260);
    m_correu->setPlaceholderText(::tr("Correu del teu Apple ID"));
    m_correu->setAccessibleName(::tr("Correu del teu Apple ID"));
    m_boto = new QPushButton(::tr("Sol·licita accés a la beta"), m_form);
    m_boto->setAutoDefault(false);
    f->addWidget(m_correu);
    f->addWidget(m_boto);
    f->addStretch(1);
    c->addWidget(m_form);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(EstilKit::lletra(entorn, 13));
    QPalette p = m_error->palette();
    p.setColor(QPalette::WindowText, Color::baixa());
    m_error->setPalette(p);
    c->addWidget(m_error);
    connect(m_correu, &QLineEdit::textChanged, this, &SeccioBetaIOS::mostra);
    connect(m_boto, &QPushButton::clicked, this, &SeccioBetaIOS::demana);
    // Runs with m_beta still empty, so the form shows at first, with its button off and the empty
    // error label hidden.
    mostra();
}

QString SeccioBetaIOS::omple(const QString &text, const QString &correu)
{
    // replace() edits in place, so it works on a copy; a text without "{}" comes back unchanged.
    QString r = text;
    return r.replace(QStringLiteral("{}"), correu);
}

QString SeccioBetaIOS::error() const
{
    return m_error->text();
}

void SeccioBetaIOS::mostra()
{
    // No answer yet, or an estat other than the two below, leaves the form open.
    const QString estat = m_beta ? m_beta->estat : QString();
    const bool convidat = estat == QLatin1String("convidat");
    const bool pendent = estat == QLatin1String("pendent");
    m_form->setVisible(!convidat && !pendent);
    m_nota->setVisible(convidat || pendent);
    if (convidat)
        m_nota->setText(omple(::tr("Ja estàs convidat: busca el correu de TestFlight a {} i instal·la l'app TestFlight de l'App Store."),
            m_beta->correu));
    else if (pendent)
        m_nota->setText(omple(::tr("Sol·licitud enviada. T'arribarà la invitació de TestFlight a {}."), m_beta->correu));
    habilitaSenseSaltFocus(m_boto, !m_ocupat && m_correu->text().contains(QLatin1Char('@')));
    m_error->setVisible(!m_error->text().isEmpty());
    Q_EMIT canviat();
}

void SeccioBetaIOS::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_carregat)
        return;
    // Set before the call starts, so hiding and showing the widget again starts no second load,
    // even if the first one failed.
    m_carregat = true;
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine's frame, while captures would die with the lambda object at the end of this
    // statement.
    [](QPointer<SeccioBetaIOS> viu, QuorvelAPI *api) -> QCoro::Task<void> {
        std::optional<BetaIOS> b;
        try {
            b = co_await api->betaIOS();
        } catch (...) {
            // a failed load shows the form, silently
        }
        if (!viu)
            co_return;
        viu->m_beta = b;
        viu->mostra();
    }(this, &m_api);
}

void SeccioBetaIOS::demana()
{
    // Repeats the button's own condition, as demana() is public and can be called without a click.
    if (m_ocupat || !m_correu->text().contains(QLatin1Char('@')))
        return;
    m_ocupat = true;
    mostra();
    [](QPointer<SeccioBetaIOS> viu, QuorvelAPI *api, QString correu) -> QCoro::Task<void> {
        std::optional<BetaIOS> b;
        QString error;
        try {
            b = co_await api->demanaBetaIOS(std::move(correu));
        } catch (const std::exception &e) {
            error = textAmable(e);
        } catch (...) {
            error = ::tr("Resposta inesperada del servidor");
        }
        if (!viu)
            co_return;
        viu->m_ocupat = false;
        if (b) {
            viu->m_beta = b;
            viu->m_error->setText({});
        } else {
            // m_beta keeps its former value, so after a failure the form stays with the typed
            // address still in it.
            viu->m_error->setText(error);
        }
        viu->mostra();
    }(this, &m_api, ReglesConfiguracio::retallaEspais(m_correu->text()));
}

#include "moc_SeccioBetaIOS.cpp"
