/*
 * Ends the session, either by logging out or by deleting the account after a password dialog. Both
 * paths go through setOcupat(), which blocks a second start, then run a coroutine, and meet in
 * acaba(), which hands over to the navigation's handler. The dialog just gathers the password and
 * passes it on by signal; the request and its errors belong to the block. Since the block and the
 * navigation can go away during a wait, the coroutines hold both by QPointer and test them before
 * use.
 */
#include "Pantalles/Configuracio/SeccioCompte.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The session ends the same way after a log-out, a deletion or an expired
// session met by the deletion.
void acaba(QuorvelAPI *api, QPointer<NavegacioClosa> navegacio)
{
    // The caches go first, so that whatever the handler shows next can't find screens of the ended
    // session in them.
    api->buidaCauPantalles();
    if (navegacio && navegacio->onSessioCaducada)
        navegacio->onSessioCaducada();
}

} // namespace

DialegEsborraCompte::DialegEsborraCompte(QWidget *parent)
    : QDialog(parent)
{
    // Closing deletes the dialog, so a plain pointer to it would dangle; SeccioCompte keeps a
    // QPointer, which turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(::tr("Esborrar el compte per sempre?"));
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(10);
    auto *titol = new QLabel(::tr("Esborrar el compte per sempre?"), this);
    QFont f = titol->font();
    f.setBold(true);
    titol->setFont(f);
    c->addWidget(titol);
    c->addWidget(new QLabel(::tr("Escriu la contrasenya per confirmar-ho."), this));
    m_contrasenya = new QLineEdit(this);
    m_contrasenya->setEchoMode(QLineEdit::Password);
    m_contrasenya->setPlaceholderText(::tr("Contrasenya"));
    m_contrasenya->setAccessibleName(::tr("Contrasenya"));
    c->addWidget(m_contrasenya);
    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    m_cancella = new QPushButton(::tr("Cancel·la"), this);
    m_esborra = new QPushButton(::tr("Esborra el compte"), this);
    // Neither is the default: Return in the field deletes nothing.
    for (auto *b : {m_cancella, m_esborra}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    QPalette p = m_esborra->palette();
    p.setColor(QPalette::ButtonText, Color::baixa());
    m_esborra->setPalette(p);
    botons->addWidget(m_cancella);
    botons->addWidget(m_esborra);
    c->addLayout(botons);
    connect(m_cancella, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_esborra, &QPushButton::clicked, this, [this] {
        // The text is copied out and the field emptied before the signal, so a slot that looks at
        // the field finds nothing. accept() comes last because it closes the dialog, which then
        // deletes itself.
        const QString text = m_contrasenya->text();
        m_contrasenya->setText({});
        Q_EMIT esborra(text);
        accept();
    });
}

// QDialog sends accept(), reject(), Escape and the window's close button through done(), so the
// field is emptied on each of these ways out.
void DialegEsborraCompte::done(int r)
{
    m_contrasenya->setText({});
    QDialog::done(r);
}

SeccioCompte::SeccioCompte(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, bool ambTitol, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
{
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    if (ambTitol)
        c->addWidget(new Seccio(entorn, ::tr("Compte"), this));
    auto *fila = new QHBoxLayout;
    m_surt = new QPushButton(::tr("Surt#compte"), this);
    m_surt->setObjectName(QStringLiteral("surt"));
    m_esborra = new QPushButton(::tr("Esborra el compte"), this);
    m_esborra->setObjectName(QStringLiteral("esborraCompte"));
    QPalette p = m_esborra->palette();
    p.setColor(QPalette::ButtonText, Color::baixa());
    m_esborra->setPalette(p);
    fila->addWidget(m_surt);
    fila->addWidget(m_esborra);
    fila->addStretch(1);
    c->addLayout(fila);
    c->addWidget(new Pista(entorn, ::tr("S'esborren el compte, la cartera, les connexions i les claus. No es pot desfer."), this));
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(EstilKit::lletra(entorn, 13));
    QPalette pe = m_error->palette();
    pe.setColor(QPalette::WindowText, Color::baixa());
    m_error->setPalette(pe);
    m_error->hide();
    c->addWidget(m_error);
    connect(m_surt, &QPushButton::clicked, this, &SeccioCompte::surt);
    connect(m_esborra, &QPushButton::clicked, this, &SeccioCompte::demanaEsborrar);
}

QString SeccioCompte::error() const
{
    // isHidden() tells whether the label itself was hidden, not whether it is on screen, so the
    // error can be read even while the block's window isn't shown.
    return m_error->isHidden() ? QString() : m_error->text();
}

// The one place that changes m_ocupat, so the flag, both buttons and the signal can't drift apart.
void SeccioCompte::setOcupat(bool si)
{
    m_ocupat = si;
    habilitaSenseSaltFocus(m_surt, !si);
    habilitaSenseSaltFocus(m_esborra, !si);
    Q_EMIT ocupatCanviat(si);
}

void SeccioCompte::surt()
{
    if (m_ocupat)
        return;
    setOcupat(true);
    // The task goes on when the block goes away: the session still ends.
    [](QPointer<SeccioCompte> viu, QuorvelAPI *api, QPointer<NavegacioClosa> navegacio) -> QCoro::Task<void> {
        if (navegacio && navegacio->abansDeSortir) {
            // A copy of the hook stays in the coroutine's frame, so the running call survives if
            // the navigation goes away or its hook is replaced during the wait.
            const auto hook = navegacio->abansDeSortir;
            co_await hook();
        }
        acaba(api, navegacio);
        if (viu)
            viu->setOcupat(false);
    }(this, &m_api, m_navegacio);
}

void SeccioCompte::demanaEsborrar()
{
    if (m_ocupat)
        return;
    m_error->setText({});
    m_error->hide();
    // An earlier dialog still open is rejected first, which empties its field and lets it delete
    // itself; there is then just one dialog that can send a password.
    if (m_dialeg)
        m_dialeg->reject();
    m_dialeg = new DialegEsborraCompte(this);
    connect(m_dialeg, &DialegEsborraCompte::esborra, this, &SeccioCompte::esborra);
    m_dialeg->open();
}

void SeccioCompte::esborra(const QString &contrasenya)
{
    if (m_ocupat)
        return;
    setOcupat(true);
    // The password travels as a parameter, copied into the coroutine's frame, because the
    // reference given to this slot ends with the signal. The API is held by plain pointer and so
    // has to outlive the request.
    [](QPointer<SeccioCompte> viu, QuorvelAPI *api, QPointer<NavegacioClosa> navegacio,
        QString contrasenya) -> QCoro::Task<void> {
        std::optional<QString> error;
        try {
            co_await api->esborraCompte(std::move(contrasenya));
        } catch (const APIError &e) {
            // A non-empty server message is shown as it is, and other failures get the general
            // text. notAuthenticated leaves error unset on purpose: the session is already over,
            // so it ends just as after a successful deletion.
            if (e.cas() == APIError::Cas::server && !e.text().isEmpty())
                error = e.text();
            else if (e.cas() != APIError::Cas::notAuthenticated)
                error = ::tr("No s'ha pogut esborrar el compte.");
        } catch (...) {
            error = ::tr("No s'ha pogut esborrar el compte.");
        }
        if (!error) {
            // The handler can take the block away, hence the test of viu after this call and not
            // before it.
            acaba(api, navegacio);
            if (viu)
                viu->setOcupat(false);
            co_return;
        }
        if (!viu)
            co_return;
        viu->m_error->setText(*error);
        viu->m_error->show();
        viu->setOcupat(false);
    }(this, &m_api, m_navegacio, contrasenya);
}

#include "moc_SeccioCompte.cpp"
