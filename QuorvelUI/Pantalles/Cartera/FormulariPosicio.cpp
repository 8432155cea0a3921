/*
 * Collects a position in a form and saves it through the API in a coroutine. The fields write into
 * m_estat as the user edits, and desa() builds the request from that state, not from the widgets.
 * m_estat.ocupat is set before the call and cleared when it ends; a failure is shown in m_error
 * with the form still filled in, a success goes to the opener's callback. The form may be closed
 * or deleted during a save, so the coroutine carries its own copies and checks that the form still
 * exists.
 */
#include "Pantalles/Cartera/FormulariPosicio.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Pantalles/NomTipus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

QLineEdit *camp(const QString &text, const QString &placeholder, QWidget *pare)
{
    auto *e = new QLineEdit(text, pare);
    e->setPlaceholderText(placeholder);
    return e;
}

} // namespace

FormulariPosicio::FormulariPosicio(QuorvelAPI &api, const QStringList &platforms,
    const QStringList &assetTypes, const PeticioPosicio &inicial, std::function<void(bool)> tanca,
    QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_tanca(std::move(tanca))
{
    setObjectName(QStringLiteral("formulariPosicio"));
    setWindowModality(Qt::WindowModal);
    m_estat.p = inicial;
    // The numbers are edited as text. They are filled in only when editing, so a new position
    // starts with blank quantity and price whatever `inicial` holds.
    if (inicial.id) {
        m_estat.quantitat = Carteres::EstatPosicio::textDe(inicial.quantity);
        m_estat.preu = Carteres::EstatPosicio::textDe(inicial.avgPrice);
    }
    setWindowTitle(inicial.id ? ::tr("Edita la posició") : ::tr("Afegeix una posició"));
    setFixedWidth(440);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(12);
    auto *titol = new QLabel(inicial.id ? ::tr("Edita la posició") : ::tr("Afegeix una posició"), this);
    QFont ft = titol->font();
    ft.setPointSizeF(16);
    ft.setWeight(QFont::DemiBold);
    titol->setFont(ft);
    l->addWidget(titol);

    auto *f = new QFormLayout;
    auto *plataforma = new QComboBox(this);
    plataforma->setObjectName(QStringLiteral("plataforma"));
    plataforma->addItems(platforms);
    // A value off the list shows no selection and stays until one is picked.
    plataforma->setCurrentIndex(int(platforms.indexOf(inicial.platform)));
    // `activated` fires only when the user picks an entry, so setting the index in code leaves the
    // platform in m_estat.p untouched.
    connect(plataforma, &QComboBox::activated, this,
        [this, plataforma](int i) { m_estat.p.platform = plataforma->itemText(i); });
    f->addRow(::tr("Plataforma"), plataforma);
    auto *ticker = camp(inicial.ticker, QStringLiteral("MSFT"), this);
    ticker->setObjectName(QStringLiteral("ticker"));
    // textEdited does not fire for setText(), so writing the upper-case text back does not call
    // this slot again. setText() moves the cursor to the end, hence the saved position: typing `s`
    // after the M of `MFT` gives `MSFT` with the cursor still at 2.
    connect(ticker, &QLineEdit::textEdited, this, [this, ticker](const QString &t) {
        const int cursor = ticker->cursorPosition();
        m_estat.p.ticker = t.toUpper();
        ticker->setText(m_estat.p.ticker);
        ticker->setCursorPosition(cursor);
        actualitza();
    });
    f->addRow(::tr("Ticker Yahoo"), ticker);
    auto *nom = camp(inicial.label, ::tr("opcional"), this);
    connect(nom, &QLineEdit::textEdited, this, [this](const QString &t) { m_estat.p.label = t; });
    f->addRow(::tr("Nom"), nom);
    auto *quantitat = camp(m_estat.quantitat, QString(), this);
    quantitat->setObjectName(QStringLiteral("quantitat"));
    connect(quantitat, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_estat.quantitat = t;
        actualitza();
    });
    f->addRow(::tr("Quantitat"), quantitat);
    auto *preu = camp(m_estat.preu, QString(), this);
    preu->setObjectName(QStringLiteral("preu"));
    connect(preu, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_estat.preu = t;
        actualitza();
    });
    f->addRow(::tr("Preu mitjà"), preu);
    auto *divisa = camp(inicial.currency, QString(), this);
    connect(divisa, &QLineEdit::textEdited, this, [this](const QString &t) { m_estat.p.currency = t; });
    f->addRow(::tr("Divisa"), divisa);
    auto *cost = camp(inicial.costCurrency, ::tr("la mateixa"), this);
    cost->setToolTip(::tr("Només si vas pagar amb una moneda diferent de la que tens. Buida vol dir la mateixa."));
    connect(cost, &QLineEdit::textEdited, this, [this](const QString &t) { m_estat.p.costCurrency = t; });
    f->addRow(::tr("Divisa del cost"), cost);
    auto *isin = camp(inicial.isin, ::tr("opcional"), this);
    connect(isin, &QLineEdit::textEdited, this, [this](const QString &t) { m_estat.p.isin = t; });
    f->addRow(::tr("ISIN"), isin);
    auto *tipus = new QComboBox(this);
    tipus->setObjectName(QStringLiteral("tipus"));
    // Each entry shows a readable name and carries the code as its data, which is what the slot
    // stores. A type that is not in the list gives index -1, so nothing is selected and the
    // initial value stays in the state.
    for (const QString &codi : assetTypes)
        tipus->addItem(nomTipus(codi), codi);
    tipus->setCurrentIndex(int(assetTypes.indexOf(inicial.assetType)));
    connect(tipus, &QComboBox::activated, this,
        [this, tipus](int i) { m_estat.p.assetType = tipus->itemData(i).toString(); });
    f->addRow(::tr("Tipus"), tipus);
    auto *tok = new QCheckBox(this);
    tok->setChecked(inicial.tokenized);
    connect(tok, &QCheckBox::toggled, this, [this](bool si) { m_estat.p.tokenized = si; });
    f->addRow(::tr("Tokenitzat"), tok);
    l->addLayout(f);
    // findChildren() sees only the fields created so far, so a line edit added below this loop
    // would not save on Return.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::returnPressed, this, &FormulariPosicio::desa);

    auto *pista = new QLabel(::tr("Les accions tokenitzades (xStocks) no cotitzen: fes servir el ticker del subjacent "
                                  "real i marca la casella."),
        this);
    pista->setWordWrap(true);
    pista->setEnabled(false);
    l->addWidget(pista);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    QPalette pe = m_error->palette();
    pe.setColor(QPalette::WindowText, Color::baixa());
    m_error->setPalette(pe);
    m_error->hide();
    l->addWidget(m_error);
    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    auto *cancel = new QPushButton(::tr("Cancel·la"), this);
    cancel->setObjectName(QStringLiteral("cancella"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &FormulariPosicio::reject);
    botons->addWidget(cancel);
    m_desa = new QPushButton(::tr("Desa"), this);
    m_desa->setObjectName(QStringLiteral("desa"));
    // With auto-default off on both buttons the dialog has none to press on Return, so Return in a
    // line saves once, through returnPressed.
    m_desa->setAutoDefault(false);
    connect(m_desa, &QPushButton::clicked, this, &FormulariPosicio::desa);
    botons->addWidget(m_desa);
    l->addLayout(botons);
    actualitza();
}

QString FormulariPosicio::error() const
{
    // isHidden() tells whether the label itself was hidden, so the message can be read even while
    // the dialog is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void FormulariPosicio::actualitza()
{
    m_desa->setEnabled(m_estat.potDesar());
}

void FormulariPosicio::reject()
{
    // Closing while a save runs closes at once; the save still ends and, on
    // success, still tells the opener through `tanca(true)`.
    if (!m_tancat && !m_estat.ocupat && m_tanca)
        m_tanca(false);
    // Remembering the close keeps a second reject() from reporting to the opener again.
    m_tancat = true;
    QDialog::reject();
}

void FormulariPosicio::desa()
{
    // Return in a field arrives here even when the save button is disabled, so the busy and
    // validity checks cannot be left to the button.
    if (m_estat.ocupat)
        return;
    const auto p = m_estat.peticio();
    if (!p || !m_estat.potDesar())
        return;
    // One key per request the user saves, reused when the same one is retried.
    if (m_clau.isEmpty() || *p != m_peticioClau) {
        // Saving again after a failure with nothing changed keeps the key, which lets the server
        // recognise a retry instead of storing a second position. Changing the quantity from 10 to
        // 12 makes the request differ, so it gets a new key.
        m_clau = QuorvelAPI::novaClauIdempotencia();
        m_peticioClau = *p;
    }
    m_estat.ocupat = true;
    actualitza();
    // The lambda captures nothing on purpose: parameters are copied into the coroutine frame,
    // while captures would die with the lambda at the end of this statement. The QCoro task starts
    // at once and runs on after the returned Task is dropped. `jo` turns null if the form is
    // deleted, but `api` is a raw pointer, so the API object must outlive the save.
    [](QPointer<FormulariPosicio> jo, QuorvelAPI *api, PeticioPosicio p, QByteArray clau,
        std::function<void(bool)> tanca) -> QCoro::Task<void> {
        // Stays empty when the save succeeds; the catch blocks only fill it, and the steps that
        // follow are decided by it.
        std::optional<QString> error;
        bool caducada = false;
        try {
            co_await api->desaPosicio(p, clau);
        } catch (const APIError &e) {
            caducada = e.cas() == APIError::Cas::notAuthenticated;
            // A server error shows its own text, an expired session a fixed message, and other
            // failures go through textAmable().
            error = e.cas() == APIError::Cas::server ? e.text() : caducada ? ::tr("Sessió caducada") : textAmable(e);
        } catch (const std::exception &e) {
            error = textAmable(e);
        }
        if (!error) {
            // Through the opener's callback even when the sheet has closed:
            // its reload must still run.
            if (tanca)
                tanca(true);
            // Tested after the callback, because the opener may have deleted the form in it.
            if (jo) {
                jo->m_tancat = true;
                jo->m_estat.ocupat = false;
                jo->accept();
            }
            co_return;
        }
        if (!jo)
            co_return;
        // Busy is cleared before actualitza(), so the button can come back and the user can retry
        // with what was typed.
        jo->m_estat.ocupat = false;
        jo->m_error->setText(*error);
        jo->m_error->show();
        jo->actualitza();
        // The expiry handler comes last, as it may close or delete the form and nothing after it
        // touches `jo`.
        if (caducada && jo->m_sessioCaducada)
            jo->m_sessioCaducada();
    }(this, &m_api, *p, m_clau, m_tanca);
}

#include "moc_FormulariPosicio.cpp"
