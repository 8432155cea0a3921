/*
 * Builds a one-line form that saves an e-mail address through the API, plus small helpers for link
 * buttons, ink colours and error labels. A click or Return goes through desa, which checks the
 * text and marks the form busy, then corre awaits the request. Success runs the reload callback;
 * failure shows the message and may report an expired session. refresca derives the button and
 * error line from the busy flag, field text and stored error, so it must follow a change to them.
 */
#include "Pantalles/Divulgacio/ContacteEdgar.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/PantallaBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ContacteKit {

QPushButton *enllac(const Entorn *entorn, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(entorn, 13));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; color: %1; }"
                                    "QPushButton:disabled { color: %2; }")
                         .arg(EstilKit::accent().name(), Entorn::paletaDe(entorn).tenue.name()));
    return b;
}

// The primary ink leaves the switch by break, so it shares the final return with a value that
// matches no case.
QColor color(Divulgacio::Tinta t, const Entorn *entorn)
{
    switch (t) {
    case Divulgacio::Tinta::puja:
        return Color::puja();
    case Divulgacio::Tinta::baixa:
        return Color::baixa();
    case Divulgacio::Tinta::secundari:
        return Entorn::paletaDe(entorn).tenue;
    case Divulgacio::Tinta::primari:
        break;
    }
    return Entorn::paletaDe(entorn).tinta;
}

QString textError(const std::exception_ptr &e)
{
    return PantallaBaseNucli::missatge(e);
}

// Does nothing unless the error means an expired session, the navigation exists and its callback
// is set.
void avisaSessio(const std::exception_ptr &e, NavegacioClosa *navegacio)
{
    if (PantallaBaseNucli::sessioCaducada(e) && navegacio && navegacio->onSessioCaducada)
        navegacio->onSessioCaducada();
}

QLabel *liniaError(const Entorn *entorn, QWidget *parent)
{
    // Plain text keeps markup inside an error message from being rendered. The label starts hidden
    // and refresca shows it once there is an error.
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(EstilKit::lletra(entorn, 13));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Color::baixa());
    l->setPalette(p);
    l->hide();
    return l;
}

} // namespace ContacteKit

ContacteEdgar::ContacteEdgar(QuorvelAPI &api, const QString &contact, std::function<void()> recarrega,
    NavegacioClosa *navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(&api)
    , m_contact(contact)
    , m_recarrega(std::move(recarrega))
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("contacteEdgar"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    m_camp = new QLineEdit(this);
    m_camp->setAccessibleName(::tr("Correu"));
    m_camp->setPlaceholderText(QStringLiteral("nom@exemple.cat"));
    m_camp->setFixedWidth(260);
    m_boto = new QPushButton(::tr("Desa"), this);
    m_boto->setAutoDefault(false);
    fila->addWidget(m_camp);
    fila->addWidget(m_boto);
    fila->addStretch(1);
    col->addLayout(fila);
    m_textError = ContacteKit::liniaError(entorn, this);
    col->addWidget(m_textError);
    col->addWidget(new Pista(entorn, ::tr("La SEC demana un correu a cada petició. Només viatja cap a sec.gov."), this));
    connect(m_camp, &QLineEdit::textChanged, this, [this] { refresca(); });
    connect(m_camp, &QLineEdit::returnPressed, this, [this] { desa(); });
    connect(m_boto, &QPushButton::clicked, this, [this] { desa(); });
    refresca();
}

void ContacteEdgar::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Text already typed survives hiding and showing the form again. Filling the field fires
    // textChanged, so refresca enables the button without a call here.
    if (m_camp->text().isEmpty() && !m_contact.isEmpty())
        m_camp->setText(m_contact);
}

void ContacteEdgar::refresca()
{
    habilitaSenseSaltFocus(m_boto, !m_ocupat && !Divulgacio::retallaBlancs(m_camp->text()).isEmpty());
    m_textError->setVisible(m_error.has_value());
    if (m_error)
        m_textError->setText(*m_error);
}

void ContacteEdgar::desa()
{
    // Return in the field while a save runs would post and reload twice.
    if (m_ocupat)
        return;
    const QString correu = Divulgacio::retallaBlancs(m_camp->text());
    if (correu.isEmpty())
        return;
    // Set before corre starts, so a second Return during the request stops at the check above.
    m_ocupat = true;
    refresca();
    Q_EMIT estatCanviat();
    corre(correu);
}

// The address is taken by value because the coroutine outlives desa, whose local string is gone
// once the request suspends.
QCoro::Task<void> ContacteEdgar::corre(QString correu)
{
    // The form may be destroyed during the await, so no member is touched afterwards until this
    // pointer is checked.
    QPointer<ContacteEdgar> viu(this);
    QuorvelAPI *api = m_api;
    std::exception_ptr error;
    try {
        co_await api->desaContacteEdgar(correu);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        m_error = ContacteKit::textError(error);
        m_ocupat = false;
        refresca();
        Q_EMIT estatCanviat();
        // Comes last, once the form's own state is settled and its listeners told.
        ContacteKit::avisaSessio(error, m_navegacio);
        co_return;
    }
    m_error.reset();
    // A local copy keeps the callback alive while it runs, even if the reload destroys this form
    // and its m_recarrega.
    const auto recarrega = m_recarrega;
    m_ocupat = false;
    refresca();
    Q_EMIT estatCanviat();
    if (recarrega)
        recarrega(); // may replace this form
}

#include "moc_ContacteEdgar.cpp"
