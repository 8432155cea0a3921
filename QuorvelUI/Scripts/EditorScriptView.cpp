/*
 * Runs a modal editor for one user script, with a name, the code, an error area and buttons to
 * open, delete, save and close. Each change of the code schedules a delayed check under a new turn
 * number, and its result is shown only if that number is still the latest. Saving awaits the
 * host's callback, binds the dialog to the stored script, checks the code once more and closes if
 * no errors come back. The dialog can be destroyed during any of these waits, so the coroutines
 * hold a QPointer to it and test that before touching members again.
 */
#include "Scripts/EditorScriptView.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Kit/Entorn.h"
#include "Kit/FocusSegur.h"
#include "Kit/IconesSimbol.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Text that does not parse as a colour gives gray.
QColor fixa(const char *hex)
{
    return colorHex(QLatin1String(hex)).value_or(QColor(Qt::gray));
}

QFrame *divisor(QWidget *pare, const QColor &color)
{
    auto *d = new QFrame(pare);
    d->setFixedHeight(1);
    // The line is nothing but its filled background, so without this the colour set below would
    // not be painted.
    d->setAutoFillBackground(true);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, color);
    d->setPalette(p);
    return d;
}

// Spaces, tabs and line ends only (the document is walked, not copied: this
// runs on every key of a long script, and the first character that is not
// blank usually comes early).
bool nomesBlancs(const QTextDocument *doc)
{
    // An empty document still counts one character, its closing paragraph separator, and is
    // reported as blank.
    const int n = doc->characterCount();
    for (int i = 0; i < n; ++i) {
        const QChar c = doc->characterAt(i);
        if (!c.isSpace() && c != QChar::ParagraphSeparator && c != QChar::Null)
            return false;
    }
    return true;
}

} // namespace

EditorScriptView::EditorScriptView(std::optional<ScriptUsuari> script, const TemaAplicada &tema,
    Comprova fnComprova, OnDesa onDesa, OnTreu onTreu, QWidget *parent)
    : QDialog(parent)
    , m_script(std::move(script))
    , m_tema(tema)
    , m_comprovaFn(std::move(fnComprova))
    , m_onDesa(std::move(onDesa))
    , m_onTreu(std::move(onTreu))
    , m_rellotgeSistema(std::make_unique<RellotgeSistema>())
    , m_rellotge(m_rellotgeSistema.get())
{
    setObjectName(QStringLiteral("editorScript"));
    setWindowTitle(::tr("Nom de l'script"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(ample, alt);

    const bool clar = tema.fonsClar;
    const QColor fons = clar ? tema.panell() : fixa("#0c0f14");
    const QColor text = fixa(clar ? "#1f2430" : "#d6dae2");
    const QColor separador = fixa(clar ? "#dcdfe6" : "#262c38");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fons);
    pal.setColor(QPalette::Base, fons);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Button, fixa(clar ? "#eef0f4" : "#1c212b"));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    // Header: the name field and the close button.
    auto *capcalera = new QHBoxLayout;
    capcalera->setContentsMargins(14, 14, 14, 14);
    m_nom = new QLineEdit(this);
    m_nom->setObjectName(QStringLiteral("nom"));
    m_nom->setPlaceholderText(::tr("Nom de l'script"));
    m_nom->setFrame(false);
    m_nom->setFont(lletra(15, QFont::DemiBold));
    capcalera->addWidget(m_nom, 1);
    m_tanca = new QPushButton(this);
    m_tanca->setObjectName(QStringLiteral("tanca"));
    m_tanca->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return in the name
    // field could then click this one.
    m_tanca->setAutoDefault(false);
    m_tanca->setIcon(iconaSimbol(QStringLiteral("xmark"), text, 14));
    m_tanca->setToolTip(::tr("Tanca"));
    m_tanca->setAccessibleName(::tr("Tanca"));
    connect(m_tanca, &QPushButton::clicked, this, &EditorScriptView::reject);
    capcalera->addWidget(m_tanca);
    columna->addLayout(capcalera);
    columna->addWidget(divisor(this, separador));

    // The code.
    m_codi = new QPlainTextEdit(this);
    m_codi->setObjectName(QStringLiteral("codi"));
    m_codi->setFont(lletra(12.5, QFont::Normal, DissenyLletra::monospai));
    m_codi->setFrameShape(QFrame::NoFrame);
    m_codi->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_codi->setMinimumHeight(360);
    {
        QPalette pc = m_codi->palette();
        pc.setColor(QPalette::Base, tema.fons);
        pc.setColor(QPalette::Text, text);
        m_codi->setPalette(pc);
    }
    columna->addWidget(m_codi, 1);

    // The error area, shown only while there is something to say.
    m_separadorErrors = divisor(this, separador);
    columna->addWidget(m_separadorErrors);
    m_areaErrors = new QScrollArea(this);
    m_areaErrors->setObjectName(QStringLiteral("errors"));
    m_areaErrors->setFrameShape(QFrame::NoFrame);
    m_areaErrors->setWidgetResizable(true);
    m_areaErrors->setMaximumHeight(90);
    m_areaErrors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cosErrors = new QWidget;
    cosErrors->setAutoFillBackground(false);
    m_liniesErrors = new QVBoxLayout(cosErrors);
    m_liniesErrors->setContentsMargins(14, 6, 14, 6);
    m_liniesErrors->setSpacing(3);
    m_areaErrors->setWidget(cosErrors);
    m_areaErrors->viewport()->setAutoFillBackground(false);
    columna->addWidget(m_areaErrors);
    columna->addWidget(divisor(this, separador));

    // Footer.
    auto *peu = new QHBoxLayout;
    peu->setContentsMargins(12, 12, 12, 12);
    m_obre = new QPushButton(::tr("Obre un fitxer…"), this);
    m_obre->setObjectName(QStringLiteral("obre"));
    m_obre->setAutoDefault(false);
    m_obre->setMinimumWidth(m_obre->sizeHint().width() + 16);
    connect(m_obre, &QPushButton::clicked, this, &EditorScriptView::obreFitxer);
    peu->addWidget(m_obre);
    m_treu = new QPushButton(::tr("Esborra"), this);
    m_treu->setObjectName(QStringLiteral("esborra"));
    m_treu->setAutoDefault(false);
    {
        QPalette pt = m_treu->palette();
        pt.setColor(QPalette::ButtonText, fixa(clar ? "#c62828" : "#ef5350"));
        m_treu->setPalette(pt);
    }
    connect(m_treu, &QPushButton::clicked, this, &EditorScriptView::demanaTreu);
    // A new script has nothing to delete yet; desa() reveals the button after the first successful
    // save.
    m_treu->setVisible(m_script.has_value());
    peu->addWidget(m_treu);
    peu->addStretch(1);
    auto *nota = new QLabel(::tr("Compatible amb Pine Script®"), this);
    nota->setTextFormat(Qt::PlainText);
    nota->setFont(lletra(11));
    {
        QPalette pn = nota->palette();
        pn.setColor(QPalette::WindowText, fixa(clar ? "#6b7280" : "#7b8494"));
        nota->setPalette(pn);
    }
    peu->addWidget(nota);
    m_desa = new QPushButton(::tr("Desa i aplica"), this);
    m_desa->setObjectName(QStringLiteral("desa"));
    // Return in the name field must not save: the shortcut is Ctrl+Return.
    m_desa->setAutoDefault(false);
    m_desa->setDefault(false);
    {
        QPalette pd = m_desa->palette();
        pd.setColor(QPalette::Button, fixa(clar ? "#2962ff" : "#2962ff"));
        pd.setColor(QPalette::ButtonText, Qt::white);
        m_desa->setPalette(pd);
    }
    m_desa->setMinimumWidth(m_desa->sizeHint().width() + 16);
    connect(m_desa, &QPushButton::clicked, this, [this] { desa(); });
    peu->addWidget(m_desa);
    columna->addLayout(peu);

    // The main Return key and the keypad's Enter are different keys to Qt, so each needs its own
    // shortcut.
    for (const QKeySequence &k :
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this] {
            // The shortcut does not go through the button, so the button's enabled state has to be
            // asked for here.
            if (m_desa->isEnabled())
                desa();
        });
    }

    // Filling the fields schedules the first check.
    m_nom->setText(m_script ? m_script->nom : QString());
    m_codi->setPlainText(m_script ? m_script->codi : plantilla());
    // Read back from the widgets and not from the script, because they can normalise text (line
    // ends, for instance), and an untouched script would then seem changed. For a new script the
    // template is the starting point, so closing it untouched asks nothing.
    m_nomDesat = m_nom->text();
    m_codiDesat = m_codi->toPlainText();
    m_nou = !m_script.has_value();
    // Connected after the fields are filled, so the initial text does not pass through here; the
    // explicit calls below set the button, hide the empty error area and schedule the first check.
    connect(m_codi, &QPlainTextEdit::textChanged, this, [this] {
        refrescaBotoDesa();
        comprova();
    });
    refrescaBotoDesa();
    refrescaErrors();
    comprova();
    m_codi->setFocus();
}

EditorScriptView::~EditorScriptView() = default;

// The given clock is not owned, so it must live as long as it is in use here; null goes back to
// the built-in one. Checks already scheduled, the constructor's first one among them, stay with
// the clock they were given to.
void EditorScriptView::setRellotge(Rellotge *r)
{
    m_rellotge = r ? r : m_rellotgeSistema.get();
}

// Built once, at the first call, so the translated words inside keep the language of that moment.
const QString &EditorScriptView::plantilla()
{
    static const QString text = QStringLiteral("//@version=6\n")
        + QStringLiteral("indicator(\"%1\", overlay=true)\n").arg(::tr("El meu indicador"))
        + QStringLiteral("\n")
        + QStringLiteral("longitud = input.int(20, \"%1\", minval=1)\n").arg(::tr("Longitud"))
        + QStringLiteral("plot(ta.sma(close, longitud), \"SMA\", color.orange)\n");
    return text;
}

// Looks for the first call whose first argument is a quoted text. For indicator("RSI",
// overlay=true) the match is indicator("RSI, which split at the quotes gives "indicator(" and
// "RSI", and the second piece is returned. A call written as indicator(title="RSI") does not match
// and gives nullopt.
std::optional<QString> EditorScriptView::nomDeIndicator(const QString &codi)
{
    static const QRegularExpression re(QStringLiteral("(indicator|strategy)\\s*\\(\\s*[\"']([^\"']+)"));
    const QRegularExpressionMatch m = re.match(codi);
    if (!m.hasMatch())
        return std::nullopt;
    static const QRegularExpression cometes(QStringLiteral("[\"']"));
    const QStringList trossos = m.captured(0).split(cometes, Qt::SkipEmptyParts);
    if (trossos.size() < 2)
        return std::nullopt;
    return trossos.at(1);
}

QString EditorScriptView::nom() const
{
    return m_nom->text();
}

QString EditorScriptView::codi() const
{
    return m_codi->toPlainText();
}

// Compares texts and keeps no "edited" flag, so undoing back to the saved text counts as unchanged
// again.
bool EditorScriptView::teCanvis() const
{
    return m_nom->text() != m_nomDesat || m_codi->toPlainText() != m_codiDesat;
}

// ---- checks ----

void EditorScriptView::comprova()
{
    // Each change supersedes the scheduled check: its turn is gone when
    // its pause ends, so it never reaches the host.
    const qint64 torn = ++m_tornComprova;
    // The turn is captured by value: if turns 7 and 8 are both waiting, the callback of 7 finds 8
    // in the member and does nothing. The pointer covers a dialog destroyed during the pause.
    QPointer<EditorScriptView> viu(this);
    m_rellotge->despres(pausaComprovaMs, this, [viu, torn] {
        if (viu && viu->m_tornComprova == torn)
            viu->executaComprova(torn);
    });
}

QCoro::Task<void> EditorScriptView::executaComprova(qint64 torn)
{
    if (!m_comprovaFn)
        co_return;
    QPointer<EditorScriptView> viu(this);
    // Counts only the checks handed to the host, not the scheduled ones that were superseded.
    ++m_comprovacions;
    // The code as it stands now is the code this turn was scheduled for:
    // any later change would have taken a new turn.
    QList<ResultatPine::ErrorScript> errors = co_await m_comprovaFn(m_codi->toPlainText());
    // The code may have changed during the wait, and then the newer turn reports instead. The
    // pointer must be tested first, since the turn is a member of a dialog that may be gone.
    if (!viu || m_tornComprova != torn)
        co_return;
    setErrors(std::move(errors));
}

// An equal list returns early, which keeps the existing labels and any text selected in them, and
// emits no signal.
void EditorScriptView::setErrors(QList<ResultatPine::ErrorScript> e)
{
    if (e == m_errors)
        return;
    m_errors = std::move(e);
    refrescaErrors();
    Q_EMIT errorsCanviats();
}

// Held apart from the check errors, so a check that finishes later does not wipe the message of a
// failed save. The next save that returns replaces or clears it.
void EditorScriptView::setErrorDesa(std::optional<QString> e)
{
    if (e == m_errorDesa)
        return;
    m_errorDesa = std::move(e);
    refrescaErrors();
    Q_EMIT errorsCanviats();
}

// The save error comes first, followed by the check errors in the order received.
QStringList EditorScriptView::liniesError() const
{
    QStringList l;
    if (m_errorDesa)
        l << *m_errorDesa;
    for (const ResultatPine::ErrorScript &e : m_errors)
        l << e.descripcio();
    return l;
}

void EditorScriptView::refrescaErrors()
{
    // takeAt() hands over the item without deleting it, so the label and its item are deleted
    // separately. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *it = m_liniesErrors->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    const QStringList linies = liniesError();
    const bool hiHa = !linies.isEmpty();
    m_separadorErrors->setVisible(hiHa);
    m_areaErrors->setVisible(hiHa);
    if (!hiHa)
        return;
    const QColor color = fixa(m_tema.fonsClar ? "#c62828" : "#ef5350");
    for (const QString &t : linies) {
        auto *l = new QLabel(t, m_areaErrors->widget());
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setFont(lletra(12, QFont::Normal, DissenyLletra::monospai));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        m_liniesErrors->addWidget(l);
    }
    m_liniesErrors->addStretch(1);
}

// ---- saving ----

void EditorScriptView::setDesant(bool d)
{
    if (d == m_desant)
        return;
    m_desant = d;
    refrescaBotoDesa();
    Q_EMIT desantCanviat();
}

// Must be called whenever one of its two conditions may have changed: the running save or the
// blankness of the code.
void EditorScriptView::refrescaBotoDesa()
{
    habilitaSenseSaltFocus(m_desa, !m_desant && !nomesBlancs(m_codi->document()));
}

QCoro::Task<void> EditorScriptView::desa()
{
    // Repeats the button's conditions, because desa() can be reached without the button.
    if (m_desant || !m_onDesa || nomesBlancs(m_codi->document()))
        co_return;
    QPointer<EditorScriptView> viu(this);
    setDesant(true);
    // Copied before the wait, so that the code saved, the code recorded as saved and the code
    // checked are the same text even if the user types meanwhile.
    const QString codi = m_codi->toPlainText();
    QString nom = m_nom->text();
    // Only spaces and tabs count as blank in the name; the name typed is
    // saved as typed.
    bool nomBuit = true;
    for (const QChar c : std::as_const(nom))
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
            nomBuit = false;
            break;
        }
    // A blank name is taken from the code's own declaration, or becomes "Script" when there is
    // none. The field itself is left as it was.
    if (nomBuit)
        nom = nomDeIndicator(codi).value_or(QStringLiteral("Script"));
    const ResultatDesa r = co_await m_onDesa(m_script, nom, codi);
    if (!viu)
        co_return;
    // Also called on success, where the absent error clears the message of an earlier failure.
    setErrorDesa(r.error);
    // After a failure the dialog stays open with its changes still counted as unsaved, and saving
    // can be tried again.
    if (r.error) {
        setDesant(false);
        co_return;
    }
    // Bound from now on to what the backend holds, so that another save
    // updates this script instead of making a second one.
    if (r.desat) {
        m_script = r.desat;
        m_treu->setVisible(true);
    }
    m_nomDesat = m_nom->text();
    // The copy that was sent, not the current text, so code typed during the save still counts as
    // a change.
    m_codiDesat = codi;
    QList<ResultatPine::ErrorScript> errors;
    // The check follows the save, so a script with errors is stored all the same and the dialog
    // stays open to show them. Without a checker the list stays empty and the dialog closes.
    if (m_comprovaFn)
        errors = co_await m_comprovaFn(codi);
    if (!viu)
        co_return;
    setErrors(std::move(errors));
    if (m_errors.isEmpty())
        tancaSenseDemanar();
    setDesant(false);
}

// ---- opening a file ----

void EditorScriptView::obreFitxer()
{
    auto *d = new QFileDialog(this, ::tr("Obre un fitxer…"));
    // open() returns immediately and the choice arrives through the signal, so the file dialog has
    // to delete itself once closed.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setNameFilters({::tr("Scripts (*.pine *.txt)"), ::tr("Tots els fitxers (*)")});
    connect(d, &QFileDialog::fileSelected, this, &EditorScriptView::obre);
    d->open();
}

// Replaces the code only after the whole file has been read and decoded; a failure before that
// leaves the editor as it was.
void EditorScriptView::obre(const QString &cami)
{
    QFile f(cami);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return;
    auto decodificador = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() has an answer only after
    // this line.
    const QString text = decodificador(bytes);
    if (decodificador.hasError())
        return;
    // Emits textChanged, which updates the save button and schedules a check. The saved texts are
    // not touched, so code that differs from them counts as unsaved.
    m_codi->setPlainText(text);
    // A name already typed is kept. Otherwise only the last suffix is dropped: "creuament.v2.pine"
    // gives "creuament.v2".
    if (m_nom->text().isEmpty())
        m_nom->setText(QFileInfo(cami).completeBaseName());
}

// ---- closing and deleting ----

void EditorScriptView::tancaSenseDemanar()
{
    if (m_pregunta)
        m_pregunta->close();
    // Goes straight to done(), since reject() would ask about unsaved changes again. The result is
    // Rejected after a successful save too.
    QDialog::done(QDialog::Rejected);
}

// Escape and the window's own close button arrive here as well as the close button in the header,
// so each of them asks before changes are lost.
void EditorScriptView::reject()
{
    if (!teCanvis()) {
        tancaSenseDemanar();
        return;
    }
    // The question is already on screen, and a second request to close must not stack another.
    if (m_pregunta)
        return;
    auto *q = new QMessageBox(QMessageBox::Warning, ::tr("Vols descartar els canvis?"),
        ::tr("L'script té canvis que no s'han desat."), QMessageBox::NoButton, this);
    q->setObjectName(QStringLiteral("preguntaDescarta"));
    q->setTextFormat(Qt::PlainText);
    q->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *descarta = q->addButton(::tr("Descarta"), QMessageBox::DestructiveRole);
    descarta->setObjectName(QStringLiteral("descarta"));
    descarta->setAutoDefault(false);
    QPushButton *cancella = q->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    cancella->setObjectName(QStringLiteral("cancella"));
    // Return and Escape both mean cancel here, so discarding takes a deliberate click.
    q->setDefaultButton(cancella);
    q->setEscapeButton(cancella);
    QPointer<EditorScriptView> viu(this);
    connect(descarta, &QPushButton::clicked, this, [viu] {
        if (viu)
            viu->tancaSenseDemanar();
    });
    m_pregunta = q;
    q->open();
}

void EditorScriptView::demanaTreu()
{
    // Needs a stored script, and shows one confirmation at a time.
    if (!m_script || m_confirmaTreu)
        return;
    auto *q = new QMessageBox(QMessageBox::Warning, ::tr("Vols esborrar aquest script?"),
        ::tr("Vols esborrar aquest script?"), QMessageBox::NoButton, this);
    q->setObjectName(QStringLiteral("confirmaTreu"));
    q->setTextFormat(Qt::PlainText);
    q->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *esborra = q->addButton(::tr("Esborra"), QMessageBox::DestructiveRole);
    esborra->setObjectName(QStringLiteral("esborra"));
    esborra->setAutoDefault(false);
    QPushButton *cancella = q->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    // As with discarding, Return and Escape leave everything as it is; treu() runs only from the
    // button that confirms.
    q->setDefaultButton(cancella);
    q->setEscapeButton(cancella);
    connect(esborra, &QPushButton::clicked, this, [this] { treu(); });
    m_confirmaTreu = q;
    q->open();
}

QCoro::Task<void> EditorScriptView::treu()
{
    // Without a callback nothing is deleted and the dialog stays open.
    if (!m_script || !m_onTreu)
        co_return;
    QPointer<EditorScriptView> viu(this);
    co_await m_onTreu(*m_script);
    // Closed whatever the outcome: the terminal tells a failure itself.
    if (viu)
        tancaSenseDemanar();
}

#include "moc_EditorScriptView.cpp"
