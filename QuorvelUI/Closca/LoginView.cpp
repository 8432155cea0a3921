/*
 * Draws the log-in form and runs its two requests, log-in and password reset, as coroutines on the
 * session manager. The public entra and oblidat check the guards and then start fesEntra and
 * fesOblidat, which QCoro runs at once up to their first wait. Both share m_enviant, so one
 * request at a time runs from this form, and both report through the error and notice lines. A
 * failure goes through textFallada to become one line of text, or none when the backend is merely
 * asking for a code. After each wait the coroutines check that the view still exists before they
 * touch it.
 */
#include "Closca/LoginView.h"

#include "Client/APIError.h"
#include "Client/SessionManager.h"
#include "Client/Xarxa.h"
#include "Fonaments/Idioma.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/EtiquetaAjustada.h"
#include "Kit/FocusSegur.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Shared by the input fields and the two message lines, so that the column keeps one width.
constexpr int ampladaCamp = 240;

QFont lletra(qreal punts, QFont::Weight pes = QFont::Normal)
{
    QFont f;
    f.setPointSizeF(punts);
    f.setWeight(pes);
    return f;
}

// The one line shown for a failed request. `codiRepetit`: a code had been
// typed into a code field already showing.
std::optional<QString> textFallada(std::exception_ptr e, bool correuBuit, bool codiRepetit)
{
    // Rethrowing is how the type of a stored exception is recovered. The handlers go from the
    // specific types to the general one, since the first that matches wins.
    try {
        std::rethrow_exception(e);
    } catch (const SessionError &s) {
        switch (s.cas()) {
        case SessionError::Cas::calCodi:
            // The same answer means two things. With no code sent from a visible field it is a
            // request for one, and the field that appears says enough, so no text is returned.
            // With a code sent, that code was refused.
            if (codiRepetit)
                return ::tr("Codi incorrecte");
            return std::nullopt;
        case SessionError::Cas::invalidPassword:
            // An empty e-mail is the account owner's log-in, so only the password can be wrong and
            // the text does not mention the e-mail.
            return correuBuit ? ::tr("Contrasenya incorrecta") : ::tr("Correu o contrasenya incorrectes.");
        case SessionError::Cas::noPotEntrar:
            return ::tr(s.text());
        case SessionError::Cas::frenat:
            // The backend's own wording is preferred, and the general sentence stands in when it
            // sent none.
            return s.text().isEmpty() ? ::tr("Massa intents. Torna-ho a provar més tard.") : ::tr(s.text());
        case SessionError::Cas::serverError:
            return ::tr("El servidor ha respost amb un error (%d)", s.status());
        }
    } catch (const ErrorXarxa &x) {
        return ::tr("No s'ha pogut connectar: %@", x.description());
    } catch (const std::exception &x) {
        return ::tr("No s'ha pogut connectar: %@", QString::fromUtf8(x.what()));
    } catch (...) {
    }
    // Reached by an exception outside the std hierarchy, or by a session case the switch does not
    // list.
    return ::tr("No s'ha pogut connectar: %@", QStringLiteral("?"));
}

QLineEdit *camp(const QString &placeholder, QWidget *pare)
{
    auto *c = new QLineEdit(pare);
    c->setPlaceholderText(placeholder);
    c->setFixedWidth(ampladaCamp);
    c->setClearButtonEnabled(false);
    return c;
}

} // namespace

// `session` is kept by reference and must outlive the view. `onEntered` may be empty, which
// fesEntra checks before calling it.
LoginView::LoginView(SessionManager &session, std::function<void()> onEntered, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_onEntered(std::move(onEntered))
{
    // The window's own dark colours, whatever the theme of the shell.
    QPalette p = palette();
    const QColor fons(0x0e, 0x10, 0x17);
    const QColor tinta(0xe6, 0xe8, 0xee);
    const QColor secundari(0x8b, 0x92, 0xa3);
    p.setColor(QPalette::Window, fons);
    p.setColor(QPalette::WindowText, tinta);
    p.setColor(QPalette::Base, QColor(0x1a, 0x1d, 0x27));
    p.setColor(QPalette::AlternateBase, QColor(0x22, 0x26, 0x32));
    p.setColor(QPalette::Text, tinta);
    p.setColor(QPalette::PlaceholderText, QColor(0x6b, 0x72, 0x80));
    p.setColor(QPalette::Button, QColor(0x2a, 0x2f, 0x3c));
    p.setColor(QPalette::ButtonText, tinta);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7e, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6c, 0xa0, 0xff));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6b, 0x72, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6b, 0x72, 0x80));
    setPalette(p);
    // A child widget does not paint its Window colour unless told to, and without this the
    // parent's theme would show through.
    setAutoFillBackground(true);

    auto *columna = new QVBoxLayout;
    columna->setSpacing(12);
    columna->setAlignment(Qt::AlignHCenter);

    // The product name in the title font until the logo has come (and for
    // good when it cannot).
    m_marca = new QLabel(QStringLiteral("Quorvel"), this);
    m_marca->setObjectName(QStringLiteral("marca"));
    m_marca->setFont(lletra(22, QFont::DemiBold));
    m_marca->setAlignment(Qt::AlignCenter);
    m_marca->setTextFormat(Qt::PlainText);
    columna->addWidget(m_marca, 0, Qt::AlignHCenter);
    columna->addSpacing(8);

    m_correu = camp(::tr("Correu"), this);
    m_correu->setObjectName(QStringLiteral("correu"));
    m_correu->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // The stored e-mail is set before the signal below is connected, so filling the field does not
    // write the same value back. From then on each edit is saved at once, whether or not the
    // log-in succeeds.
    m_correu->setText(QSettings().value(clauCorreu).toString());
    connect(m_correu, &QLineEdit::textChanged, this,
        [](const QString &t) { QSettings().setValue(clauCorreu, t); });
    columna->addWidget(m_correu, 0, Qt::AlignHCenter);

    m_password = camp(::tr("Contrasenya"), this);
    m_password->setObjectName(QStringLiteral("contrasenya"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // The log-in button depends on this field being filled, so its state is worked out again at
    // each edit.
    connect(m_password, &QLineEdit::textChanged, this, &LoginView::actualitzaBotons);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginView::entra);
    columna->addWidget(m_password, 0, Qt::AlignHCenter);

    auto *pista = new QLabel(::tr("L'amo del compte deixa el correu buit."), this);
    pista->setFont(lletra(10));
    pista->setForegroundRole(QPalette::PlaceholderText);
    pista->setTextFormat(Qt::PlainText);
    {
        QPalette pp = pista->palette();
        pp.setColor(QPalette::WindowText, secundari);
        pista->setPalette(pp);
    }
    columna->addWidget(pista, 0, Qt::AlignHCenter);

    m_codi = camp(::tr("Codi de 6 xifres"), this);
    m_codi->setObjectName(QStringLiteral("codi"));
    m_codi->setInputMethodHints(Qt::ImhDigitsOnly);
    // Hidden until the backend asks for a code. fesEntra shows it then, and no code here hides it
    // again.
    m_codi->setVisible(false);
    // Return here and in the password field takes the same path as the button, guard included.
    connect(m_codi, &QLineEdit::returnPressed, this, &LoginView::entra);
    columna->addWidget(m_codi, 0, Qt::AlignHCenter);

    // The two message lines wrap within the fields' width, as tall as
    // their text.
    m_error = new EtiquetaAjustada(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setFont(lletra(10));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setMaximumWidth(ampladaCamp);
    {
        QPalette pp = m_error->palette();
        pp.setColor(QPalette::WindowText, QColor(0xff, 0x45, 0x3a));
        m_error->setPalette(pp);
    }
    // Both message lines start hidden, and error() and avis() rely on that flag to report an empty
    // text.
    m_error->setVisible(false);
    columna->addWidget(m_error, 0, Qt::AlignHCenter);

    m_avis = new EtiquetaAjustada(this);
    m_avis->setObjectName(QStringLiteral("avis"));
    m_avis->setFont(lletra(10));
    m_avis->setAlignment(Qt::AlignCenter);
    m_avis->setFixedWidth(ampladaCamp);
    {
        QPalette pp = m_avis->palette();
        pp.setColor(QPalette::WindowText, secundari);
        m_avis->setPalette(pp);
    }
    m_avis->setVisible(false);
    columna->addWidget(m_avis, 0, Qt::AlignHCenter);

    m_entra = new QPushButton(::tr("Entra"), this);
    m_entra->setObjectName(QStringLiteral("entra"));
    m_entra->setDefault(false);
    m_entra->setAutoDefault(false);
    m_entra->setMinimumWidth(96);
    connect(m_entra, &QPushButton::clicked, this, &LoginView::entra);
    columna->addWidget(m_entra, 0, Qt::AlignHCenter);

    m_oblidat = new QPushButton(::tr("Has oblidat la contrasenya?"), this);
    m_oblidat->setObjectName(QStringLiteral("oblidat"));
    m_oblidat->setFlat(true);
    m_oblidat->setAutoDefault(false);
    m_oblidat->setFont(lletra(10));
    m_oblidat->setCursor(Qt::PointingHandCursor);
    connect(m_oblidat, &QPushButton::clicked, this, &LoginView::oblidat);
    columna->addWidget(m_oblidat, 0, Qt::AlignHCenter);

    columna->addSpacing(6);
    // The sign-up page of the backend's own address, opened in the browser.
    const QUrl alta = Xarxa::ambCami(m_session.baseURL(), QStringLiteral("alta"));
    m_alta = new QLabel(this);
    m_alta->setObjectName(QStringLiteral("alta"));
    m_alta->setTextFormat(Qt::RichText);
    m_alta->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label must not open the link itself, because its target "alta" is only a marker and not
    // a full address. With this off the label emits linkActivated, and the handler opens the
    // address worked out above.
    m_alta->setOpenExternalLinks(false);
    m_alta->setFont(lletra(11));
    // The label reads rich text, so the translated sentence is escaped before it goes into the
    // markup.
    m_alta->setText(QStringLiteral("<a href=\"alta\" style=\"color:#6ca0ff;text-decoration:none\">%1</a>")
                        .arg(::tr("No tens compte? Crea'n un, és gratuït").toHtmlEscaped()));
    // The address is copied into the handler when the view is built, so a later change of the
    // session's base address does not reach this link.
    connect(m_alta, &QLabel::linkActivated, this, [alta] { QDesktopServices::openUrl(alta); });
    columna->addWidget(m_alta, 0, Qt::AlignHCenter);

    auto *fora = new QVBoxLayout(this);
    fora->setContentsMargins(40, 40, 40, 40);
    // Equal stretches on the four sides keep the column centred at any window size.
    fora->addStretch(1);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addLayout(columna);
    fila->addStretch(1);
    fora->addLayout(fila);
    fora->addStretch(1);

    // Sets the first state of both buttons, once both exist: with an empty password the log-in
    // button starts disabled.
    actualitzaBotons();
}

// The logo is fetched at the first show, so a view that is never shown asks for nothing.
void LoginView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_logoDemanat)
        return;
    // Set before the request starts, so hiding and showing the view again does not repeat it. A
    // failed fetch is not tried again either, and the name stays as text.
    m_logoDemanat = true;
    // The wordmark for the view's dark background, from the backend.
    [](QPointer<LoginView> jo) -> QCoro::Task<void> {
        // The view is passed as a parameter and not captured: parameters are copied into the
        // coroutine's frame, while the lambda object is gone once the statement ends. As a weak
        // pointer it turns null if the view is destroyed during the wait.
        const QImage img = co_await CarregadorLogos::shared().imatge(QString::fromLatin1(camiLogo));
        if (!jo || img.isNull())
            co_return;
        // The image is scaled to physical pixels and then marked with the ratio, which keeps it
        // sharp. At ratio 2 it becomes 32 × 2 = 64 pixels tall and still takes up 32 in the
        // layout.
        const qreal escala = jo->devicePixelRatioF();
        QPixmap px
            = QPixmap::fromImage(img.scaledToHeight(qRound(altLogo * escala), Qt::SmoothTransformation));
        px.setDevicePixelRatio(escala);
        jo->m_marca->setPixmap(px);
    }(this);
}

QString LoginView::error() const
{
    // isHidden looks at the line's own flag, so the answer is right even while the window itself
    // is not on screen. isVisible would be false there.
    return m_error->isHidden() ? QString() : m_error->text();
}

QString LoginView::avis() const
{
    return m_avis->isHidden() ? QString() : m_avis->text();
}

// No value hides the line and also empties it, so no old text is left behind. setAvis follows the
// same rule.
void LoginView::setError(const std::optional<QString> &text)
{
    m_error->setText(text.value_or(QString()));
    m_error->setVisible(text.has_value());
}

void LoginView::setAvis(const std::optional<QString> &text)
{
    m_avis->setText(text.value_or(QString()));
    m_avis->setVisible(text.has_value());
}

// The one place that raises the flag. The buttons are refreshed after it changes, because
// actualitzaBotons reads it.
void LoginView::setEnviant(bool enviant)
{
    m_enviant = enviant;
    m_entra->setText(enviant ? ::tr("Entrant…") : ::tr("Entra"));
    actualitzaBotons();
}

// Repeats on the buttons the guards that entra and oblidat check. The password is not trimmed, so
// one made of spaces counts as filled. The reset button needs no password and waits only for the
// running request.
void LoginView::actualitzaBotons()
{
    habilitaSenseSaltFocus(m_entra, !m_password->text().isEmpty() && !m_enviant);
    habilitaSenseSaltFocus(m_oblidat, !m_enviant);
}

void LoginView::entra()
{
    // Return obeys the same guard as the button.
    if (m_password->text().isEmpty() || m_enviant)
        return;
    fesEntra();
}

void LoginView::oblidat()
{
    if (m_enviant)
        return;
    fesOblidat();
}

// Runs one log-in attempt. Everything up to the co_await happens before entra returns, so a second
// press already finds the flag raised.
QCoro::Task<void> LoginView::fesEntra()
{
    QPointer<LoginView> viu(this);
    setEnviant(true);
    setError(std::nullopt);
    setAvis(std::nullopt);
    const QString correu = m_correu->text();
    const QString codi = m_codi->text();
    // Worked out before the request, because the handler below sets m_calCodi and clears the
    // field, after which a first request for a code would look like a refused one.
    const bool codiRepetit = m_calCodi && !codi.isEmpty();
    std::exception_ptr fallada;
    try {
        co_await m_session.login(correu, m_password->text(), codi);
    } catch (...) {
        // The exception is stored and dealt with after the handler, once the view is known to
        // exist.
        fallada = std::current_exception();
    }
    if (!viu)
        co_return;
    if (!fallada) {
        // The window replaces this view: nothing of it may be touched after.
        m_enviant = false;
        // The callback may destroy the view. The flag is lowered before it as a plain member, and
        // the widgets are touched afterwards only if the weak pointer still holds.
        if (m_onEntered)
            m_onEntered();
        if (viu)
            setEnviant(false);
        co_return;
    }
    setError(textFallada(fallada, correu.isEmpty(), codiRepetit));
    try {
        // Rethrown a second time to see the case, since textFallada returns only a text. Other
        // failures need nothing more than the line already set.
        std::rethrow_exception(fallada);
    } catch (const SessionError &s) {
        if (s.cas() == SessionError::Cas::calCodi) {
            m_calCodi = true;
            m_codi->setVisible(true);
            // The refused code is cleared, so the next attempt must type a new one. The e-mail and
            // the password stay as they were.
            m_codi->clear();
        }
    } catch (...) {
    }
    // Last, so the buttons come back once the message and the code field are in place.
    setEnviant(false);
}

QCoro::Task<void> LoginView::fesOblidat()
{
    QPointer<LoginView> viu(this);
    setError(std::nullopt);
    setAvis(std::nullopt);
    const QString correu = m_correu->text();
    // An e-mail that comes out empty after trimming ends here with a message. The sending flag has
    // not been raised yet, so nothing needs undoing.
    if (SessionManager::retallaCorreu(correu).trimmed().isEmpty()) {
        setError(::tr("Escriu el correu del compte."));
        co_return;
    }
    setEnviant(true);
    std::exception_ptr fallada;
    try {
        co_await m_session.demanaRestabliment(correu);
    } catch (...) {
        fallada = std::current_exception();
    }
    if (!viu)
        co_return;
    if (!fallada) {
        // Worded with "if" because success means the request was accepted and does not say whether
        // the account exists.
        setAvis(::tr(
            "Si hi ha un compte amb aquest correu, t'hi hem enviat un enllaç per canviar la contrasenya."));
    } else {
        // Both flags are false: the e-mail was checked above, and no code takes part in a reset.
        setError(textFallada(fallada, false, false));
    }
    setEnviant(false);
}

#include "moc_LoginView.cpp"
