/*
 * Builds a modal-style sheet for editing a theme and runs its save and delete flows. The
 * constructor creates the widgets once; after that, edits from the selectors, palette cards and
 * name field change m_colors, m_paleta or the name and then call actualitza, which brings the
 * buttons, cards, selectors, preview and advice back in line. Saving goes from desa, through a
 * confirmation when another theme's name is taken, to the coroutine executaDesa, which awaits the
 * opener's callback. While it waits, m_desant blocks a second save and refuses closing through
 * reject.
 */
#include "Temes/EditorTemaView.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/CodisColor.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/FocusSegur.h"
#include "Kit/PaletaWidgets.h"
#include "Temes/PecesTema.h"
#include "Temes/SelectorColor.h"
#include "Temes/VistaTema.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// With these sizes ampleEsquerra comes to 860 - 36 - 20 - 340 = 464 pixels, the figure both grids
// of the left column are divided by.
constexpr int ampleFull = 860, altFull = 700, ampleDreta = 340, marge = 18, separacioColumnes = 20;
// What the left column is left with in a sheet of fixed width.
constexpr int ampleEsquerra = ampleFull - 2 * marge - separacioColumnes - ampleDreta;

// The line is the widget's own background: the Window colour is painted across its one-pixel
// height only because autoFillBackground is on.
QFrame *divisor(const QColor &color, QWidget *pare)
{
    auto *d = new QFrame(pare);
    d->setFixedHeight(1);
    d->setAutoFillBackground(true);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, color);
    d->setPalette(p);
    return d;
}

// Sets both roles because labels take their text colour from WindowText and buttons from
// ButtonText, so one helper serves either.
void colorText(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

// How many columns of at least `minim` wide, `separacio` apart, fit in `ample`.
int columnes(int ample, int minim, int separacio)
{
    // n columns need n * minim + (n - 1) * separacio pixels; adding one more gap to both sides
    // turns that into a plain division. For 464 pixels, a minimum of 200 and a gap of 6, 470 / 206
    // gives 2. The floor of 1 matters because callers divide by the result to place their items.
    return std::max(1, (ample + separacio) / (minim + separacio));
}

// The pointer form of dynamic_cast gives null for other exception types, so they count as real
// errors rather than cancellations.
bool esCancellacio(const std::exception &e)
{
    const auto *x = dynamic_cast<const ErrorXarxa *>(&e);
    return x && x->cancellada();
}

} // namespace

// The parameters are moved into the members, so the body must read m_edicio, m_paletes and m_tema
// and not the arguments. m_colors is filled from m_edicio, which works because m_edicio is
// declared before it in the class; members are initialised in declaration order, not in the order
// of this list.
EditorTemaView::EditorTemaView(EdicioTema edicio, QList<PaletaTema> paletes, TemaAplicada tema,
    QStringList nomsPropis, Desa onDesa, Esborra onEsborra, QWidget *parent)
    : QDialog(parent)
    , m_edicio(std::move(edicio))
    , m_paletes(std::move(paletes))
    , m_tema(std::move(tema))
    , m_nomsPropis(std::move(nomsPropis))
    , m_onDesa(std::move(onDesa))
    , m_onEsborra(std::move(onEsborra))
    , m_colors(EdicioTemes::omple(m_edicio.colors))
{
    const CromTema crom(m_tema);
    // An empty previous name marks a new theme; it decides the title and whether the footer gets a
    // delete button.
    const bool nou = m_edicio.abans.isEmpty();
    setWindowTitle(nou ? ::tr("Nou tema") : ::tr("Edita el tema"));
    setFixedSize(ampleFull, altFull);
    aplicaPaleta(this, crom.paleta(m_tema.fonsClar));
    setAutoFillBackground(true);

    auto *arrel = new QVBoxLayout(this);
    arrel->setContentsMargins(0, 0, 0, 0);
    arrel->setSpacing(0);

    // Header
    auto *capcalera = new QHBoxLayout;
    capcalera->setContentsMargins(marge, 12, marge, 12);
    auto *titol = new QLabel(windowTitle(), this);
    titol->setFont(lletra(17, QFont::DemiBold));
    capcalera->addWidget(titol);
    capcalera->addStretch(1);
    auto *tanca = new QToolButton(this);
    tanca->setText(QStringLiteral("✕"));
    tanca->setFont(lletra(15));
    tanca->setAutoRaise(true);
    tanca->setFixedSize(30, 30);
    tanca->setAccessibleName(::tr("Tanca"));
    tanca->setToolTip(::tr("Tanca"));
    colorText(tanca, crom.tenue);
    connect(tanca, &QToolButton::clicked, this, &QDialog::reject);
    m_tanca = tanca;
    capcalera->addWidget(tanca);
    arrel->addLayout(capcalera);
    arrel->addWidget(divisor(crom.linia, this));

    // Body: two columns in a scroll area
    auto *desplacament = new QScrollArea(this);
    desplacament->setFrameShape(QFrame::NoFrame);
    desplacament->setWidgetResizable(true);
    desplacament->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cos = new QWidget(desplacament);
    cos->setAutoFillBackground(false);
    auto *columnesCos = new QHBoxLayout(cos);
    columnesCos->setContentsMargins(marge, marge, marge, marge);
    columnesCos->setSpacing(separacioColumnes);

    auto *esquerra = new QVBoxLayout;
    esquerra->setSpacing(8);
    esquerra->addWidget(etiquetaSeccio(perTraduir("Nom"), cos));
    m_nom = new QLineEdit(m_edicio.abans, cos);
    m_nom->setPlaceholderText(::tr("Com es diu"));
    m_nom->setFont(lletra(16));
    m_nom->setAccessibleName(::tr("Nom"));
    // Connected after the field has received its initial text, so that text does not trigger
    // nomCanviat, which uses m_error and, through actualitza, other widgets that do not exist yet.
    connect(m_nom, &QLineEdit::textChanged, this, &EditorTemaView::nomCanviat);
    esquerra->addWidget(m_nom);

    if (!m_paletes.isEmpty()) {
        esquerra->addSpacing(8);
        esquerra->addWidget(etiquetaSeccio(perTraduir("Comença per una paleta"), cos));
        auto *graella = new QGridLayout;
        graella->setSpacing(6);
        const int n = columnes(ampleEsquerra, 200, 6);
        for (int i = 0; i < m_paletes.size(); ++i) {
            auto *t = new TargetaPaleta(m_paletes.at(i), crom, cos);
            // The handler captures its own copy of the palette, so a click does not depend on the
            // loop index or on a reference that ends with the loop.
            const PaletaTema paleta = m_paletes.at(i);
            connect(t, &QAbstractButton::clicked, this, [this, paleta] { triaPaleta(paleta); });
            // Fills row by row: with two columns, the card at index 3 goes to row 1, column 1.
            graella->addWidget(t, i / n, i % n);
            m_targetes.append(t);
        }
        esquerra->addLayout(graella);
    }

    esquerra->addSpacing(8);
    esquerra->addWidget(etiquetaSeccio(perTraduir("Colors"), cos));
    auto *veles = new QGridLayout;
    veles->setHorizontalSpacing(12);
    veles->setVerticalSpacing(6);
    const QString puja = ::tr("quan puja"), baixa = ::tr("quan baixa");
    // Headings stand over columns 1 and 2 because column 0 holds the row labels; the selectors
    // below must keep to the same order, rising first.
    for (const auto &[col, text] : {std::pair{1, puja}, std::pair{2, baixa}}) {
        auto *cap = new QLabel(text, cos);
        cap->setFont(lletra(13));
        colorText(cap, crom.tenue);
        veles->addWidget(cap, 0, col);
    }
    // Each row pairs a label with pointers to the two TemaColors fields it edits, so the loop
    // below needs no case per colour.
    struct FilaVela {
        const char *text;
        QString TemaColors::*puja;
        QString TemaColors::*baixa;
    };
    const FilaVela files[] = {{perTraduir("Cos"), &TemaColors::puja, &TemaColors::baixa},
        {perTraduir("Vores"), &TemaColors::vora_puja, &TemaColors::vora_baixa},
        {perTraduir("Metxes"), &TemaColors::metxa_puja, &TemaColors::metxa_baixa}};
    // Row 0 is taken by the two headings.
    int fila = 1;
    for (const FilaVela &f : files) {
        const QString text = ::tr(f.text);
        auto *etiqueta = new QLabel(text, cos);
        etiqueta->setFont(lletra(14));
        veles->addWidget(etiqueta, fila, 0);
        SelectorColor *sp = selector(text, f.puja, cos);
        // Both selectors of a row share the same title, so the accessible name adds the direction
        // to tell them apart, as in "Cos · quan puja".
        sp->setNomAccessible(text + QStringLiteral(" · ") + puja);
        veles->addWidget(sp, fila, 1);
        SelectorColor *sb = selector(text, f.baixa, cos);
        sb->setNomAccessible(text + QStringLiteral(" · ") + baixa);
        veles->addWidget(sb, fila, 2);
        ++fila;
    }
    // Column 3 is empty and takes the spare width, which keeps the selectors next to their labels.
    veles->setColumnStretch(3, 1);
    esquerra->addLayout(veles);

    esquerra->addSpacing(6);
    struct Sol {
        const char *text;
        QString TemaColors::*camp;
    };
    // These five fields and the six in the table above make up the eleven colours the sheet edits.
    const Sol sols[] = {{perTraduir("Color de fons"), &TemaColors::fons},
        {perTraduir("Color de la reixa"), &TemaColors::reixa},
        {perTraduir("Text de les escales"), &TemaColors::text},
        {perTraduir("Separador de plafons"), &TemaColors::separadors},
        {perTraduir("Marcador creuat"), &TemaColors::creuat}};
    auto *graellaSols = new QGridLayout;
    graellaSols->setHorizontalSpacing(10);
    graellaSols->setVerticalSpacing(6);
    // (464 + 10) / (190 + 10) gives 2 columns, so the five items fill two rows and leave one alone
    // in the third.
    const int nSols = columnes(ampleEsquerra, 190, 10);
    for (int i = 0; i < int(std::size(sols)); ++i) {
        const QString text = ::tr(sols[i].text);
        auto *item = new QWidget(cos);
        auto *h = new QHBoxLayout(item);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(selector(text, sols[i].camp, item));
        auto *etiqueta = new QLabel(text, item);
        etiqueta->setFont(lletra(14));
        h->addWidget(etiqueta, 1);
        graellaSols->addWidget(item, i / nSols, i % nSols);
    }
    esquerra->addLayout(graellaSols);
    esquerra->addStretch(1);
    columnesCos->addLayout(esquerra, 1);

    auto *dreta = new QVBoxLayout;
    dreta->setContentsMargins(0, 0, 0, 0);
    dreta->setSpacing(8);
    dreta->addWidget(etiquetaSeccio(perTraduir("Previsualització"), cos));
    m_previa = new VistaTema(m_colors, cos);
    m_previa->setFixedSize(ampleDreta, 220);
    m_previa->setMarc(8, crom.linia);
    m_previa->setAccessibleName(::tr("Previsualització"));
    dreta->addWidget(m_previa);
    dreta->addSpacing(8);
    dreta->addWidget(etiquetaSeccio(perTraduir("Consells"), cos));
    m_caixaConsells = new QWidget(cos);
    m_consells = new QVBoxLayout(m_caixaConsells);
    m_consells->setContentsMargins(0, 0, 0, 0);
    m_consells->setSpacing(8);
    dreta->addWidget(m_caixaConsells);
    dreta->addStretch(1);
    auto *columnaDreta = new QWidget(cos);
    columnaDreta->setFixedWidth(ampleDreta);
    columnaDreta->setLayout(dreta);
    columnesCos->addWidget(columnaDreta);

    desplacament->setWidget(cos);
    desplacament->viewport()->setAutoFillBackground(false);
    arrel->addWidget(desplacament, 1);
    arrel->addWidget(divisor(crom.linia, this));

    // Footer
    auto *peu = new QHBoxLayout;
    peu->setContentsMargins(marge, 10, marge, 10);
    peu->setSpacing(10);
    // For a new theme m_esborra stays null, so code that touches it, as actualitza does, has to
    // check first.
    if (!nou) {
        m_esborra = new QPushButton(::tr("Esborra"), this);
        m_esborra->setFont(lletra(14));
        // With autoDefault off, giving this button the focus does not make it the dialog's default
        // button in place of m_desa.
        m_esborra->setAutoDefault(false);
        colorText(m_esborra, QColor(0xef, 0x53, 0x50));
        connect(m_esborra, &QPushButton::clicked, this, &EditorTemaView::demanaEsborrar);
        peu->addWidget(m_esborra);
    }
    m_error = new QLabel(this);
    // Error messages are shown literally, so any markup characters in them are not interpreted.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(lletra(14));
    colorText(m_error, QColor(0xef, 0x53, 0x50));
    m_error->hide();
    peu->addWidget(m_error, 1);
    // A hidden widget takes no room in a layout, so while m_error is hidden this spacer fills the
    // gap and keeps the note and buttons at the right.
    auto *espai = new QWidget(this);
    espai->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    peu->addWidget(espai);
    auto *nota = new QLabel(::tr("Els consells no impedeixen desar."), this);
    nota->setFont(lletra(14));
    colorText(nota, crom.tenue);
    peu->addWidget(nota);
    m_cancella = new QPushButton(::tr("Cancel·la"), this);
    m_cancella->setFont(lletra(14));
    m_cancella->setAutoDefault(false);
    connect(m_cancella, &QPushButton::clicked, this, &QDialog::reject);
    peu->addWidget(m_cancella);
    m_desa = new QPushButton(::tr("Desa i aplica"), this);
    m_desa->setFont(lletra(14, QFont::DemiBold));
    m_desa->setDefault(true);
    // The prominent action: filled in the accent colour.
    m_desa->setStyleSheet(QStringLiteral("QPushButton { background: #2962ff; color: white; border: none;"
                                         " border-radius: 5px; padding: 5px 14px; }"
                                         "QPushButton:pressed { background: #1e4fd6; }"
                                         "QPushButton:disabled { background: %1; color: %2; }")
                              .arg(crom.linia.name(), crom.tenue.name()));
    connect(m_desa, &QPushButton::clicked, this, &EditorTemaView::desa);
    peu->addWidget(m_desa);
    arrel->addLayout(peu);

    // Must come after all the widgets are built: actualitza uses the buttons, m_previa and
    // m_consells without null checks, m_esborra excepted.
    actualitza();
    m_nom->setFocus();
}

// Translates before upper-casing, since the lookup goes by the literal as it is written in the
// source. The callers mark that literal with perTraduir.
QWidget *EditorTemaView::etiquetaSeccio(const char *catala, QWidget *pare)
{
    auto *l = new QLabel(::tr(catala).toUpper(), pare);
    QFont f = lletra(13, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    l->setFont(f);
    colorText(l, CromTema(m_tema).tenue);
    return l;
}

// Binds a selector to one field of m_colors. Reads look the field up at call time, so they follow
// a palette change, and writes go through setColor, which also updates the rest of the sheet. A
// code that does not parse reads as black. Joining m_selectors is what gets the selector refreshed
// by actualitza.
SelectorColor *EditorTemaView::selector(const QString &titol, QString TemaColors::*camp, QWidget *pare)
{
    Vincle<QColor> vincle{[this, camp] { return colorHex(m_colors.*camp).value_or(QColor(Qt::black)); },
        [this, camp](const QColor &c) { setColor(camp, c); }};
    auto *s = new SelectorColor(titol, vincle, pare);
    s->setEtiquetaVisible(false);
    m_selectors.append(s);
    return s;
}

QString EditorTemaView::nom() const
{
    return m_nom->text();
}

// Compares the stored code with the new one as text. An equal code returns early, so a selector
// reporting the colour it already has neither unmarks the chosen palette nor rebuilds the advice.
void EditorTemaView::setColor(QString TemaColors::*camp, const QColor &color)
{
    const QString codi = toHex(color);
    if (codi == m_colors.*camp)
        return;
    m_colors.*camp = codi;
    // A colour changed by hand leaves no palette marked.
    m_paleta.reset();
    actualitza();
}

// Replaces the whole colour set, hand-made changes included. It assigns m_colors directly because
// setColor would clear m_paleta at each field; the key is stored here so that actualitza marks the
// matching card.
void EditorTemaView::triaPaleta(const PaletaTema &paleta)
{
    m_colors = EdicioTemes::omple(paleta.colors);
    m_paleta = paleta.clau;
    actualitza();
}

// Runs at each change of the field. When the text has to be cut, setText emits textChanged again
// and the nested call does the updating, so the outer one just returns. Editing the name also
// hides the error of an earlier failed save.
void EditorTemaView::nomCanviat(const QString &text)
{
    const QString limitat = EdicioTemes::limitaNom(text);
    if (limitat != text) {
        m_nom->setText(limitat); // comes back here once, already short enough
        return;
    }
    m_error->hide();
    actualitza();
}

// Derives the state of the widgets from m_desant, the name, m_paleta and m_colors, so it has to be
// called after one of them changes. Saving needs a name that is still non-empty after nomNet and
// no save in progress; the other buttons depend on m_desant alone.
void EditorTemaView::actualitza()
{
    habilitaSenseSaltFocus(m_desa, !m_desant && !EdicioTemes::nomNet(m_nom->text()).isEmpty());
    habilitaSenseSaltFocus(m_cancella, !m_desant);
    habilitaSenseSaltFocus(m_tanca, !m_desant);
    if (m_esborra)
        habilitaSenseSaltFocus(m_esborra, !m_desant);
    // With no palette chosen m_paleta is empty, the test is false for each card, and an earlier
    // mark is removed.
    for (TargetaPaleta *t : std::as_const(m_targetes))
        t->setTriada(m_paleta && t->paleta().clau == *m_paleta);
    for (SelectorColor *s : std::as_const(m_selectors))
        s->refresca();
    m_previa->setColors(m_colors);
    actualitzaConsells();
}

void EditorTemaView::actualitzaConsells()
{
    // takeAt hands over the layout item but not its widget, which would stay on screen as a child
    // of m_caixaConsells. The widget is deleted first because it is reached through the item.
    while (QLayoutItem *item = m_consells->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const CromTema crom(m_tema);
    const auto afegeix = [&](const QString &text, const QString &nivell) {
        auto *xip = new XipConsell(text, nivell, crom, m_caixaConsells);
        // The column's width is fixed: the chip's height follows from it.
        xip->setFixedHeight(xip->heightForWidth(ampleDreta));
        m_consells->addWidget(xip);
    };
    const QList<RecomanacioTema> consells = recomanacionsTema(m_colors);
    // With no advice to give, a single "ok" chip stands in, so the section is not left blank.
    if (consells.isEmpty())
        afegeix(::tr("Tot es llegeix bé."), QStringLiteral("ok"));
    for (const RecomanacioTema &r : consells)
        afegeix(EdicioTemes::text(r), r.nivell);
}

// Reads the chips back from the layout, in display order, instead of keeping a second list. The
// pointers last only until the next actualitzaConsells, which deletes the chips.
QList<QLabel *> EditorTemaView::xips() const
{
    QList<QLabel *> r;
    for (int i = 0; i < m_consells->count(); ++i)
        if (auto *x = qobject_cast<QLabel *>(m_consells->itemAt(i)->widget()))
            r.append(x);
    return r;
}

// Checks the name itself, as it can be called without going through the button. Keeping the
// theme's own name does not ask: editing "A" and saving as "A" goes straight on, while renaming it
// to an existing "B" asks. A new theme has an empty previous name, so a match with an existing one
// asks.
void EditorTemaView::desa()
{
    const QString nom = EdicioTemes::nomNet(m_nom->text());
    if (nom.isEmpty() || m_desant)
        return;
    // Another own theme of that name would be replaced: ask first.
    if (nom != m_edicio.abans && m_nomsPropis.contains(nom)) {
        // confirma returns before the user answers, so the name is captured by value for the later
        // call.
        confirma(QMessageBox::Question, ::tr("Substitueix el tema"),
            ::tr("Ja tens un tema «%@». Vols substituir-lo?", nom), ::tr("Substitueix"),
            [this, nom] { executaDesa(nom); });
        return;
    }
    executaDesa(nom);
}

// Takes the name by value because the coroutine outlives the call that started it. It sets
// m_desant before waiting and clears it afterwards, and actualitza follows to lock or release the
// buttons.
QCoro::Task<void> EditorTemaView::executaDesa(QString nom)
{
    // m_desant is tested again because this may run from a confirmation answered some time after
    // desa made its own check.
    if (m_desant || !m_onDesa)
        co_return;
    // The dialog can be destroyed while the save is awaited. This guard is a local of the
    // coroutine, so it can still be tested then, and no member may be used after the wait until it
    // has been.
    QPointer<EditorTemaView> viu(this);
    m_desant = true;
    m_error->hide();
    actualitza();
    // Three outcomes: no value means saved and closes the sheet, an empty string means cancelled
    // and keeps it open without a message, and other text is shown in the footer.
    std::optional<QString> error;
    try {
        co_await m_onDesa(nom, m_edicio.abans, m_colors);
    } catch (const std::exception &e) {
        error = esCancellacio(e) ? QString() : textAmable(e);
    }
    if (!viu)
        co_return;
    m_desant = false;
    if (!error) {
        accept();
        co_return;
    }
    // The edits stay; the user can try again or cancel.
    if (!error->isEmpty()) {
        m_error->setText(*error);
        m_error->show();
    }
    actualitza();
}

// Uses the name the theme was opened with, not the one in the field, so a rename typed but not
// saved does not change which theme is deleted. The deletion callback returns nothing to wait for,
// and the sheet closes right after it.
void EditorTemaView::demanaEsborrar()
{
    confirma(QMessageBox::Warning, ::tr("Esborra"), ::tr("Vols esborrar el tema «%@»?", m_edicio.abans),
        ::tr("Esborra"), [this] {
            if (m_onEsborra)
                m_onEsborra(m_edicio.abans);
            accept();
        });
}

// Opens the question without blocking, so the callers continue at once and siAccepta runs only if
// the accepting button is clicked; declining has no handler and leaves the sheet as it was. The
// box deletes itself on closing, and m_confirmacio, a QPointer, then becomes null by itself.
void EditorTemaView::confirma(QMessageBox::Icon icona, const QString &titol, const QString &text,
    const QString &textSi, std::function<void()> siAccepta)
{
    auto *pregunta = new QMessageBox(icona, titol, text, QMessageBox::NoButton, this);
    pregunta->setAttribute(Qt::WA_DeleteOnClose);
    // The text carries a theme's name, the user's own text: never markup.
    pregunta->setTextFormat(Qt::PlainText);
    // Return must not confirm what cannot be undone.
    QPushButton *si = pregunta->addButton(textSi, QMessageBox::DestructiveRole);
    si->setAutoDefault(false);
    QPushButton *no = pregunta->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    pregunta->setDefaultButton(no);
    pregunta->setEscapeButton(no);
    // Having this as the context object drops the connection if the editor is destroyed, so
    // siAccepta is not called on a dead dialog.
    connect(si, &QPushButton::clicked, this, std::move(siAccepta));
    m_confirmacio = pregunta;
    pregunta->open();
}

void EditorTemaView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog focuses the name as if tabbed into, which selects it all;
    // the user more often adds to a name than replaces it.
    QMetaObject::invokeMethod(
        m_nom,
        [nom = QPointer<QLineEdit>(m_nom)] {
            // Runs from the event queue, after the focus handling that would otherwise select the
            // text again. By then the field may be gone, hence the QPointer.
            if (nom) {
                nom->deselect();
                // The false argument moves the cursor to the end without selecting on the way.
                nom->end(false);
            }
        },
        Qt::QueuedConnection);
}

// The disabled buttons already stop clicks during a save; this guard covers the routes that do not
// pass through them, such as the window manager's close.
void EditorTemaView::reject()
{
    // QDialog's close event goes through here and is ignored while the
    // dialog stays visible.
    if (m_desant)
        return;
    QDialog::reject();
}

void EditorTemaView::keyPressEvent(QKeyEvent *event)
{
    // Return saves only while saving is possible; Escape closes unless a
    // save is running.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return is consumed even when saving is disabled, so QDialog does not handle it as well
        // through its default button.
        if (m_desa->isEnabled())
            desa();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_desant)
        return;
    QDialog::keyPressEvent(event);
}

#include "moc_EditorTemaView.cpp"
