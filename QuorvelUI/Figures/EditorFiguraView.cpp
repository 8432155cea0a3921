/*
 * Edits one drawing of the store in a panel whose tab content is built from the drawing's kind.
 * Controls read the local copy m_f through closures, and their changes go through modifica() or a
 * helper that returns a changed drawing, and then escriu(), which puts the result in the store.
 * The store's figuresChanged signal leads to storeCanviat(), which runs the refreshers in
 * m_refrescos or, when the structure key differs, rebuilds the tab. tanca() sets m_tancat, after
 * which neither writes nor store notices have any effect. The alert and trading-info requests are
 * coroutines that check the panel still exists after waiting.
 */
#include "Figures/EditorFiguraView.h"
#include "Figures/MenuPlantilla.h"
#include "Kit/BotoSegment.h"
#include "Kit/FocusSegur.h"

#include "Client/QuorvelAPI.h"
#include "Figures/ControlsEditor.h"
#include "Figures/Fibs.h"
#include "Figures/FigureStore.h"
#include "Figures/Forques.h"
#include "Figures/Notes.h"
#include "Terminal/PlantillesStore.h"
#include "Figures/UnClic.h"
#include "Figures/VolumDibuix.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Kit/AjudesPlataforma.h"
#include "Temes/SelectorColor.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace EditorFigura;

namespace {

// Makes a small wrapped note, dimmed by being disabled, at 0.85 of the normal size: a 10-point
// font gives 8.5.
QLabel *peu(const QString &text, QWidget *pare = nullptr)
{
    auto *l = new QLabel(text, pare);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    l->setEnabled(false);
    return l;
}

// Any code other than "solid" and "discontinu" gets the dotted name, so a new stroke code needs
// its own branch here.
QString nomTrac(const QString &codi)
{
    if (codi == QLatin1String("solid"))
        return ::tr("Contínua");
    if (codi == QLatin1String("discontinu"))
        return ::tr("Discontínua");
    return ::tr("Punts#linia");
}

// toggled fires on setChecked() as well as on a click, so whoever refreshes one of these buttons
// has to block its signals first.
QToolButton *commutador(const QString &text, QWidget *pare)
{
    auto *b = new QToolButton(pare);
    b->setText(text);
    b->setCheckable(true);
    return b;
}

QPlainTextEdit *editorText(int alcada, bool monospai, QWidget *pare)
{
    auto *e = new QPlainTextEdit(pare);
    QFont f = monospai ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : e->font();
    f.setPixelSize(13);
    e->setFont(f);
    e->setFixedHeight(alcada);
    // Tab moves on to the next control instead of typing a tab character into the text.
    e->setTabChangesFocus(true);
    return e;
}

// Sets the text of an editor the user is not typing into.
void posaText(QPlainTextEdit *e, const QString &text)
{
    // Equal text is skipped too, because setPlainText() would reset the cursor and the undo
    // history for nothing.
    if (e->hasFocus() || e->toPlainText() == text)
        return;
    // Unblocked, textChanged would send the text straight back to the drawing as if it had been
    // typed.
    const QSignalBlocker b(e);
    e->setPlainText(text);
}

} // namespace

// Binds a control to an optional field. The getter reads m_f when called, so it stays right after
// storeCanviat() replaces the copy, and an empty value can be written to return the field to "not
// set".
template <typename T> Vincle<std::optional<T>> EditorFiguraView::camp(std::optional<T> Figure::*membre)
{
    return {[this, membre] { return m_f.*membre; },
        [this, membre](const std::optional<T> &v) { modifica([&](Figure &f) { f.*membre = v; }); }};
}

// Shows the default while the field is empty without storing it: an unset opacity reads as 100 and
// stays unset until the control writes. After that the field holds a number, and this binding
// cannot empty it again.
Vincle<double> EditorFiguraView::ambDefecte(std::optional<double> Figure::*membre, double defecte)
{
    return {[this, membre, defecte] { return (m_f.*membre).value_or(defecte); },
        [this, membre](const double &v) { modifica([&](Figure &f) { f.*membre = v; }); }};
}

// The drawing is copied from the store first, because the opening tab depends on its kind. The
// lasting frame (title, tab buttons, scroll area, bottom row) is made once here; reconstrueix() at
// the end fills in what varies.
EditorFiguraView::EditorFiguraView(EntradesEditor entrades, QWidget *parent)
    : QWidget(parent)
    , m_e(std::move(entrades))
{
    setObjectName(QStringLiteral("editorFigura"));
    setFixedWidth(340);
    // The panel itself can hold the focus, which reconstrueix() needs when the focused control is
    // deleted.
    setFocusPolicy(Qt::StrongFocus);
    // Without a store, or with an id it does not hold, m_f stays a default Figure and escriu()
    // writes nothing.
    if (m_e.store) {
        for (const Figure &f : m_e.store->figures())
            if (f.id == m_e.id)
                m_f = f;
        connect(m_e.store, &FigureStore::figuresChanged, this, &EditorFiguraView::storeCanviat);
    }
    m_pestanya = pestanyaInicial(m_f.mena);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(10, 12, 10, 12);
    columna->setSpacing(12);

    m_titol = new QLabel(this);
    m_titol->setTextFormat(Qt::PlainText);
    QFont ft = m_titol->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.2);
    ft.setWeight(QFont::Bold);
    m_titol->setFont(ft);
    columna->addWidget(m_titol);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(2);
    m_pestanyes = new QButtonGroup(this);
    m_pestanyes->setExclusive(true);
    // Captions stay empty until reconstrueix(), since they depend on the kind. Each button's id is
    // its tab's enum value, which idClicked hands back.
    for (Pestanya p : pestanyes()) {
        // The open tab filled, the others outlined: it reads at a glance
        // whatever the appearance.
        auto *b = new BotoSegment(QString(), this);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_pestanyes->addButton(b, int(p));
        fila->addWidget(b);
    }
    columna->addLayout(fila);
    // idClicked answers clicks, not setChecked(), so marking the open tab during a rebuild does
    // not start another one.
    connect(m_pestanyes, &QButtonGroup::idClicked, this, [this](int id) { setPestanya(Pestanya(id)); });

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Starting limits; ajustaAlcada() later replaces both with one fixed height inside the same
    // range.
    m_scroll->setMinimumHeight(220);
    m_scroll->setMaximumHeight(420);
    columna->addWidget(m_scroll, 1);

    // The button exists only when the caller can place alerts; m_avis otherwise stays null, which
    // refresca() checks.
    if (m_e.onAvis) {
        m_avis = new QPushButton(this);
        // In a dialog, a focused auto-default button would take Return away from "Fet".
        m_avis->setAutoDefault(false);
        connect(m_avis, &QPushButton::clicked, this, [this] { demanaAvis(); });
        columna->addWidget(m_avis);
        actualitzaAvis();
    }

    auto *baix = new QHBoxLayout;
    m_esborra = new QPushButton(::tr("Esborra"), this);
    m_esborra->setAutoDefault(false);
    connect(m_esborra, &QPushButton::clicked, this, [this] {
        // The caller's own delete action has priority; the store is changed directly only when
        // there is none.
        if (m_e.onEsborra) {
            m_e.onEsborra();
        } else if (m_e.store) {
            const QList<Figure> &l = m_e.store->figures();
            for (qsizetype i = 0; i < l.size(); ++i)
                if (l[i].id == m_e.id) {
                    // The loop must end here, because i counts positions in the list as it was
                    // before the removal.
                    m_e.store->remove(int(i));
                    break;
                }
        }
        // The removal may already have closed the panel through storeCanviat(); this second call
        // then returns at once.
        tanca();
    });
    baix->addWidget(m_esborra);
    m_plantilla = new QToolButton(this);
    m_plantilla->setText(::tr("Plantilla"));
    m_plantilla->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_plantilla);
    m_plantilla->setMenu(m_menu);
    // Refilled each time it opens, so templates saved, renamed or deleted meanwhile show
    // correctly. The direct call below gives the menu its items before the first opening.
    connect(m_menu, &QMenu::aboutToShow, this, &EditorFiguraView::ompleMenuPlantilla);
    ompleMenuPlantilla();
    baix->addWidget(m_plantilla);
    baix->addStretch(1);
    m_fet = new QPushButton(::tr("Fet"), this);
    m_fet->setDefault(true);
    connect(m_fet, &QPushButton::clicked, this, &EditorFiguraView::tanca);
    baix->addWidget(m_fet);
    columna->addLayout(baix);

    reconstrueix();
}

EditorFiguraView::~EditorFiguraView() = default;

QList<QAbstractButton *> EditorFiguraView::botonsPestanya() const
{
    return m_pestanyes->buttons();
}

QStringList EditorFiguraView::titolsSeccions() const
{
    return m_titolsSeccions;
}

// Pressing the open tab again does nothing, which keeps its scroll position and focus; any other
// tab needs a rebuild.
void EditorFiguraView::setPestanya(Pestanya p)
{
    if (p == m_pestanya)
        return;
    m_pestanya = p;
    reconstrueix();
}

// Closes once, however many paths lead here: "Fet", Escape, Return, deletion or the drawing
// vanishing from the store. onTanca must not destroy the panel on the spot, because the signal is
// emitted after it.
void EditorFiguraView::tanca()
{
    if (m_tancat)
        return;
    // Set before the callback, so that anything it triggers can neither write to the drawing nor
    // close a second time.
    m_tancat = true;
    if (m_e.onTanca)
        m_e.onTanca();
    Q_EMIT tancat();
}

void EditorFiguraView::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape closes without undoing: changes reach the store as they are made.
        tanca();
        return;
    }
    // Return presses "Fet"; in a text or number field it only commits what
    // was typed (the field passes the key on after committing).
    QWidget *focus = QApplication::focusWidget();
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit *>(focus)
        && !qobject_cast<QLineEdit *>(focus) && !qobject_cast<QAbstractSpinBox *>(focus)) {
        tanca();
        return;
    }
    QWidget::keyPressEvent(e);
}

void EditorFiguraView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first showing moves the focus; m_enfocar is set by the text tab and is null on the
    // others, where the focus is left alone.
    if (m_primerCop) {
        m_primerCop = false;
        if (m_enfocar)
            m_enfocar->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------- the drawing

void EditorFiguraView::escriu(const Figure &f)
{
    // After closing, a control that still reports a change no longer reaches the store.
    if (!m_e.store || m_tancat)
        return;
    // The change is made in a copy of the list and handed back whole in one setFigures() call. If
    // the id is no longer in it, nothing is written.
    QList<Figure> l = m_e.store->figures();
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l[i].id == m_e.id) {
            // A control that reports the value already stored causes no store change, and so no
            // notice and no refresh.
            if (l[i] == f)
                return;
            l[i] = f;
            // Updated before the store is told, so whatever reacts during setFigures() already
            // reads the new values.
            m_f = f;
            m_e.store->setFigures(l);
            return;
        }
}

// Applies one change to a copy of m_f, so escriu() can still tell whether anything differs. canvi
// runs before this returns, which is why callers may capture by reference.
void EditorFiguraView::modifica(const std::function<void(Figure &)> &canvi)
{
    Figure f = m_f;
    canvi(f);
    f.treuExtraOcupat();
    escriu(f);
}

void EditorFiguraView::storeCanviat()
{
    if (m_tancat)
        return;
    const QList<Figure> &l = m_e.store->figures();
    const auto it = std::find_if(l.begin(), l.end(), [this](const Figure &f) { return f.id == m_e.id; });
    // find_if found no drawing with this id.
    if (it == l.end()) {
        // Deleted elsewhere (object tree, undo): nothing left to edit.
        tanca();
        return;
    }
    m_f = *it;
    // Same structure: the existing controls just show the new values, keeping focus and cursor.
    // Otherwise rows would be missing or left over, and the tab is rebuilt.
    if (clauEstructura() != m_clau)
        reconstrueix();
    else
        refresca();
}

// Names what decides which rows a tab has: kind, tab, number of points and number of partial
// targets. A "llarg" on tab 2 with 2 points and 1 partial gives "llarg|2|2|1"; adding a partial
// gives "llarg|2|2|2" and forces a rebuild, while a new price leaves the key alone.
QString EditorFiguraView::clauEstructura() const
{
    return m_f.mena + QLatin1Char('|') + QString::number(int(m_pestanya)) + QLatin1Char('|')
        + QString::number(m_f.p.size()) + QLatin1Char('|') + QString::number(m_f.tps ? m_f.tps->size() : 0);
}

void EditorFiguraView::refresca()
{
    // They run in the order they were added, so a later one can override what an earlier one
    // showed; blocFib() depends on this.
    for (const auto &r : m_refrescos)
        r();
    if (m_avis)
        actualitzaAvis();
    ajustaAlcada();
    // Once more after the layouts have taken rows added meanwhile.
    if (!m_ajustPendent) {
        // However many refreshes happen before the event loop runs again, one late adjustment is
        // queued. With the panel as context, the timer does nothing once the panel is gone.
        m_ajustPendent = true;
        QTimer::singleShot(0, this, [this] {
            m_ajustPendent = false;
            ajustaAlcada();
        });
    }
}

void EditorFiguraView::ajustaAlcada()
{
    // As tall as the tab's content, within 220 and 420 points; beyond that
    // the content scrolls.
    if (!m_contingut)
        return;
    // A content height of 150 gives 220, 300 stays 300 and 900 gives 420.
    const int h = std::clamp(m_contingut->sizeHint().height(), 220, 420);
    // The height alone may match by chance while the constructor's looser limits still apply, so
    // the minimum is compared too.
    if (m_scroll->height() == h && m_scroll->minimumHeight() == h)
        return;
    m_scroll->setFixedHeight(h);
    updateGeometry();
}

// Adds the control and registers its refresh together. The stored pointer is valid until the next
// reconstrueix(), which empties the list before deleting the controls.
void EditorFiguraView::afegeix(ControlEditor *c, QVBoxLayout *l)
{
    l->addWidget(c);
    m_refrescos << [c] { c->refresca(); };
}

// Replaces the whole content of the open tab. The order matters: forget pointers to the old
// controls, build the new ones, delete the old content, restore height, scroll and focus, and
// finally fill in the values.
void EditorFiguraView::reconstrueix()
{
    // Recorded first, so that later store notices are compared with the structure being built now.
    m_clau = clauEstructura();
    // The refreshers hold bare pointers to the old tab's controls and must not outlive them.
    m_refrescos.clear();
    m_titolsSeccions.clear();
    // These point into the old content. The tab builders set again those they create, and the rest
    // stay null, which omplePlanificades() tests for.
    m_resum = nullptr;
    m_ordres = nullptr;
    m_pistaCompte = nullptr;
    m_enviament = nullptr;
    m_afegeixTP = nullptr;
    m_enfocar = nullptr;

    m_titol->setText(::tr(titolEditor(m_f.mena)));
    for (Pestanya p : pestanyes()) {
        QAbstractButton *b = m_pestanyes->button(int(p));
        b->setText(::tr(titolPestanya(p, m_f.mena)));
        const QSignalBlocker bl(b);
        b->setChecked(p == m_pestanya);
    }

    // Kept scrolled where it was when only the content changes.
    const int scroll = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    // Made without a parent; setWidget() below gives it to the scroll area.
    auto *contingut = new QWidget;
    contingut->setObjectName(QStringLiteral("contingutEditor"));
    auto *l = new QVBoxLayout(contingut);
    l->setContentsMargins(0, 0, 4, 0);
    l->setSpacing(10);
    switch (m_pestanya) {
    case Pestanya::estil:
        pestanyaEstil(l);
        break;
    case Pestanya::text:
        pestanyaText(l);
        break;
    case Pestanya::coordenades:
        pestanyaCoordenades(l);
        break;
    case Pestanya::visibilitat:
        pestanyaVisibilitat(l);
        break;
    }
    l->addStretch(1);
    // Has to be asked before the old content is deleted, as its focused control goes with it.
    const bool teniaFocus
        = m_scroll->widget() && m_scroll->widget()->isAncestorOf(QApplication::focusWidget());
    // takeWidget() gives up ownership, so the old tab must be deleted here together with its
    // controls.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(contingut);
    m_contingut = contingut;
    // Before the scroll position, because the scroll bar's range depends on the height.
    ajustaAlcada();
    m_scroll->verticalScrollBar()->setValue(scroll);
    // The focus passes to the panel itself, so Escape and Return keep reaching keyPressEvent().
    if (teniaFocus)
        setFocus(Qt::OtherFocusReason);
    // Text boxes, check boxes and toggles were created blank and get their values from this first
    // run of the refreshers.
    refresca();
}

// ---------------------------------------------------------------- the alert

void EditorFiguraView::actualitzaAvis()
{
    // m_avisPosat has three states: empty before any answer, true when the alert was placed, false
    // when the request failed.
    if (!m_avisPosat)
        m_avis->setText(QStringLiteral("🔔 ") + ::tr("Avisa'm si el preu la creua"));
    else if (*m_avisPosat)
        m_avis->setText(QStringLiteral("🔔 ") + ::tr("Avís posat ✓"));
    else
        m_avis->setText(QStringLiteral("🔔 ") + ::tr("No s'ha pogut posar"));
    // Disabled only after a success; a failed request leaves the button enabled for another try.
    habilitaSenseSaltFocus(m_avis, !m_avisPosat.value_or(false));
}

// Asks the caller to place the alert and shows the outcome on the button. An exception counts the
// same as a refusal.
QCoro::Task<void> EditorFiguraView::demanaAvis()
{
    // A second press while the first request is out would place a second
    // alert on the same drawing.
    if (m_avisPendent || !m_e.onAvis)
        co_return;
    m_avisPendent = true;
    // The panel may be destroyed during the wait. Until this pointer has been checked, no member
    // may be touched.
    QPointer<EditorFiguraView> viu(this);
    bool posat = false;
    try {
        posat = co_await m_e.onAvis();
    } catch (...) {
        posat = false;
    }
    if (!viu)
        co_return;
    m_avisPendent = false;
    m_avisPosat = posat;
    actualitzaAvis();
}

// ---------------------------------------------------------------- templates

void EditorFiguraView::ompleMenuPlantilla()
{
    // The chart's context menu offers the same items; here also renaming
    // and deleting.
    EntradesMenuPlantilla e;
    e.plantilles = m_e.plantilles;
    // Read when an item is chosen, not when the menu is filled, so templates work on the drawing's
    // current state.
    e.figura = [this] { return std::optional<Figure>(m_f); };
    // An applied template takes the same path as any other edit, including the checks in escriu().
    e.escriu = [this](const Figure &f) { escriu(f); };
    e.onDemanaNom = [this] { demanaNomPlantilla(); };
    e.ambEsborra = true;
    e.onReanomena = [this](const QString &n) { demanaReanomena(n); };
    ::ompleMenuPlantilla(m_menu, e);
}

void EditorFiguraView::demanaNomPlantilla()
{
    obreNomPlantilla(this, [this](const QString &nom) {
        // The style as it is when "Desa" is pressed.
        if (m_e.plantilles)
            m_e.plantilles->desa(m_f.mena, nom, estilPlantilla(m_f));
    });
}

// Opens the rename question without blocking; the answer arrives later through textValueSelected,
// and the dialog deletes itself on closing.
void EditorFiguraView::demanaReanomena(const QString &vell)
{
    auto *d = new QInputDialog(this);
    d->setObjectName(QStringLiteral("reanomenaPlantilla"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setWindowTitle(::tr("Canvia el nom"));
    d->setLabelText(QString());
    d->setTextValue(vell);
    d->setOkButtonText(::tr("Desa"));
    d->setCancelButtonText(::tr("Cancel·la"));
    // QInputDialog gives no direct access to its line edit, so it is looked up among the children;
    // if none is found, only the placeholder is missing.
    if (auto *camp = d->findChild<QLineEdit *>())
        camp->setPlaceholderText(::tr("Nom"));
    // Kept by value, so the rename applies to the kind the dialog was opened for. The store is
    // held by QPointer because it may be gone when the answer comes.
    const QString mena = m_f.mena;
    QPointer<PlantillesStore> store = m_e.plantilles;
    connect(d, &QInputDialog::textValueSelected, this, [store, mena, vell](const QString &text) {
        if (!store)
            return;
        const QString nou = netejaNom(text);
        // The cleaned name is the one both checked and stored, against the names that exist at
        // this moment rather than when the dialog opened.
        if (potReanomenar(vell, nou, Plantilles::noms(store->perMena(), mena)))
            store->reanomena(mena, vell, nou);
    });
    d->open();
}

// ---------------------------------------------------------------- style tab

void EditorFiguraView::pestanyaEstil(QVBoxLayout *l)
{
    // The kind decides which sections appear and in what order; the switch below fills each one.
    const QString mena = m_f.mena;
    for (Seccio s : seccionsEstil(mena)) {
        // The levels block chooses its own title and rows, so it skips the common heading.
        if (s == Seccio::nivells) {
            blocFib(l);
            continue;
        }
        const QString titol = titolSeccio(s, mena);
        // The list keeps the translated title, while seccioEditor() receives the untranslated one
        // and translates it itself.
        m_titolsSeccions << ::tr(titol);
        QVBoxLayout *c = seccioEditor(l, titol);
        switch (s) {
        case Seccio::omplimentPosicio:
            colorsPosicio(c);
            break;
        case Seccio::imatge:
            afegeix(new ReguladorEditor(perTraduir("Opacitat"), ambDefecte(&Figure::opacitat, 100), 0, 100, 1,
                        QStringLiteral("%")),
                c);
            break;
        case Seccio::linia: {
            // The line colour has no fallback, so the second function returns empty; the fill
            // palette further down falls back to this colour.
            afegeix(new PaletaEditor(
                        camp(&Figure::color), [] { return std::optional<QString>(); }, perTraduir("Color"),
                        m_e.fonsClar, false),
                c);
            QList<QVariant> gruixos;
            for (double g : opcionsGruix())
                gruixos << g;
            // Options and current value are both doubles inside a QVariant, so they can be
            // compared directly. An unset width counts as 1.0, and a width outside the options
            // leaves no chip checked.
            afegeix(new XipsEditor(
                        gruixos, [this] { return QVariant(m_f.gruix.value_or(1.0)); },
                        [this](const QVariant &v) { modifica([&](Figure &f) { f.gruix = v.toDouble(); }); },
                        [](const QVariant &v) { return formataGruix(v.toDouble()) + QStringLiteral(" px"); },
                        [](const QVariant &v) -> XipsEditor::Dibuix {
                            // Thinner options are drawn at half a pixel so they remain visible.
                            // The bar is centred: width 3 around y = 10 covers 8.5 to 11.5.
                            const double g = std::max(0.5, v.toDouble());
                            return [g](QPainter &p, const QRectF &r) {
                                // Without a pen the rectangle has no outline, which would thicken
                                // the sample; the painter's current brush fills it.
                                p.setPen(Qt::NoPen);
                                p.drawRect(QRectF(r.left(), r.center().y() - g / 2, r.width(), g));
                            };
                        }),
                c);
            QList<QVariant> tracos;
            for (const QString &t : opcionsTrac())
                tracos << t;
            afegeix(new XipsEditor(
                        tracos, [this] { return QVariant(m_f.trac.value_or(QStringLiteral("solid"))); },
                        [this](const QVariant &v) { modifica([&](Figure &f) { f.trac = v.toString(); }); },
                        [](const QVariant &v) { return nomTrac(v.toString()); },
                        [](const QVariant &v) -> XipsEditor::Dibuix {
                            const QString t = v.toString();
                            return [t](QPainter &p, const QRectF &r) {
                                // Dash lengths count in pen widths: at width 2, {3, 2} gives
                                // dashes of 6 with gaps of 4, and {1, 1.5} gives dots of 2 with
                                // gaps of 3. Flat caps keep those lengths exact.
                                QPen pen(p.brush().color(), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                                if (t == QLatin1String("discontinu"))
                                    pen.setDashPattern({3, 2});
                                else if (t == QLatin1String("punts"))
                                    pen.setDashPattern({1, 1.5});
                                p.setPen(pen);
                                p.drawLine(QPointF(r.left(), r.center().y()),
                                    QPointF(r.left() + 400, r.center().y()));
                            };
                        }),
                c);
            break;
        }
        case Seccio::prolongacio: {
            auto *d = new DesplegableEditor(
                {{::tr("Gens"), QStringLiteral("no")}, {::tr("A la dreta"), QStringLiteral("dreta")},
                    {::tr("Als dos costats"), QStringLiteral("totes")}},
                {[this] { return m_f.prolonga.value_or(QStringLiteral("no")); },
                    [this](const QString &v) { modifica([&](Figure &f) { f.prolonga = v; }); }},
                ::tr("Prolonga"));
            c->addWidget(filaEditor(perTraduir("Prolonga"), d));
            // The picker sits inside a labelled row, not directly in the column, so afegeix() does
            // not fit and its refresh is registered by hand. Other controls in rows do the same.
            m_refrescos << [d] { d->refresca(); };
            afegeix(new InterruptorEditor(
                        perTraduir("Etiquetes de preu als extrems"), camp(&Figure::etiquetes), false),
                c);
            break;
        }
        case Seccio::ompliment:
            // With no fill of its own the drawing falls back to the line colour, read afresh each
            // time, so the palette follows a change made in the line section.
            afegeix(new PaletaEditor(
                        camp(&Figure::fons), [this] { return m_f.color; }, perTraduir("Color de l'ompliment"),
                        m_e.fonsClar, false),
                c);
            // The default opacity depends on the kind, so it is asked for here instead of being a
            // fixed number.
            afegeix(new ReguladorEditor(perTraduir("Opacitat"),
                        ambDefecte(&Figure::ompliment, omplimentPerDefecte(mena)), 0, 100, 1,
                        QStringLiteral("%")),
                c);
            break;
        case Seccio::regressio:
            afegeix(new CampNumericEditor(perTraduir("Desviacions"), camp(&Figure::desviacio), 2, 0, 10,
                        QStringLiteral("2"), std::nullopt, false),
                c);
            break;
        case Seccio::vwap: {
            auto *s = new SegmentsEditor({{perTraduir("HLC/3"), QStringLiteral("hlc3")},
                                             {perTraduir("Tancament"), QStringLiteral("close")},
                                             {perTraduir("OHLC/4"), QStringLiteral("ohlc4")}},
                {[this] { return m_f.font.value_or(QStringLiteral("hlc3")); },
                    [this](const QString &v) { modifica([&](Figure &f) { f.font = v; }); }});
            c->addWidget(filaEditor(perTraduir("Preu"), s));
            m_refrescos << [s] { s->refresca(); };
            auto *bandes = new QWidget;
            auto *bl = new QHBoxLayout(bandes);
            bl->setContentsMargins(0, 0, 0, 0);
            // One toggle for each multiple from 1 to 3; the drawing stores them together as a list
            // of multiples.
            for (int m = 1; m <= 3; ++m) {
                auto *b = commutador(::tr("%dσ", m), bandes);
                bl->addWidget(b);
                connect(b, &QToolButton::toggled, this, [this, m](bool on) {
                    // The change starts from the effective bands, the same list the toggles show,
                    // so switching one leaves the others as displayed.
                    modifica([&](Figure &f) { f.bandes = ambBanda(bandesEfectives(f), m, on); });
                });
                m_refrescos << [this, b, m] {
                    // setChecked() emits toggled, which would write the bands back during a
                    // refresh.
                    const QSignalBlocker bl(b);
                    b->setChecked(bandesEfectives(m_f).contains(double(m)));
                };
            }
            c->addWidget(filaEditor(perTraduir("Bandes"), bandes));
            break;
        }
        case Seccio::perfil:
            // 0 decimals: a number of rows is whole, here from 1 to 500.
            afegeix(new CampNumericEditor(perTraduir("Files"), camp(&Figure::files), 24, 1, 500,
                        QStringLiteral("24"), 0, false),
                c);
            afegeix(new ReguladorEditor(perTraduir("Amplada"), ambDefecte(&Figure::ample, 30), 5, 100, 5,
                        QStringLiteral("%")),
                c);
            afegeix(new ReguladorEditor(perTraduir("Àrea de valor"), ambDefecte(&Figure::areaValor, 70), 5,
                        100, 5, QStringLiteral("%")),
                c);
            break;
        case Seccio::cami:
            afegeix(new InterruptorEditor(perTraduir("Acaba amb fletxa"), camp(&Figure::punta), true), c);
            break;
        case Seccio::caixa:
            afegeix(new InterruptorEditor(
                        perTraduir("Estén la caixa cap a l'esquerra"), camp(&Figure::esquerra), false),
                c);
            afegeix(new InterruptorEditor(
                        perTraduir("Estén la caixa cap a la dreta"), camp(&Figure::dreta), false),
                c);
            afegeix(
                new InterruptorEditor(perTraduir("Marca el 50 % de la caixa"), camp(&Figure::mig50), false),
                c);
            afegeix(new InterruptorEditor(perTraduir("Sense vora"), camp(&Figure::senseVora), false), c);
            break;
        case Seccio::posicio:
            // There is no default: while the account size is empty, the coordinates tab shows its
            // hint that quantities cannot be worked out.
            afegeix(new CampNumericEditor(perTraduir("Mida del compte"), camp(&Figure::compte), std::nullopt,
                        0, 1e12, perTraduir("p. ex. 10000"), std::nullopt, false),
                c);
            // The ranges of risk and ratio start above zero, at 0.01 and 0.1, and an unset field
            // counts as 1 and 2.
            afegeix(new CampNumericEditor(perTraduir("Risc per operació (%)"), camp(&Figure::risc), 1, 0.01,
                        100, QStringLiteral("1"), std::nullopt, false),
                c);
            afegeix(new CampNumericEditor(perTraduir("Benefici / risc inicial"), camp(&Figure::rr), 2, 0.1,
                        20, QStringLiteral("2"), std::nullopt, false),
                c);
            afegeix(
                new InterruptorEditor(perTraduir("Ensenya l'entrada i el R:R"), camp(&Figure::numeros), true),
                c);
            afegeix(
                new InterruptorEditor(perTraduir("Ensenya tots els números"), camp(&Figure::preus), true), c);
            afegeix(new InterruptorEditor(
                        perTraduir("Ensenya l'objectiu"), camp(&Figure::etiquetaObjectiu), true),
                c);
            afegeix(
                new InterruptorEditor(perTraduir("Ensenya l'stop"), camp(&Figure::etiquetaStop), true), c);
            afegeix(new InterruptorEditor(perTraduir("Només el %"), camp(&Figure::nomesPct), false), c);
            break;
        // Already handled by blocFib() before the switch is reached.
        case Seccio::nivells:
            break;
        }
    }
}

void EditorFiguraView::colorsPosicio(QVBoxLayout *l)
{
    // While the fill is unset, the palette falls back to the target's own colour and, failing
    // that, to a fixed green.
    afegeix(
        new PaletaEditor(
            camp(&Figure::fons),
            [this] { return std::optional<QString>(m_f.colorObjectiu.value_or(QStringLiteral("#26a69a"))); },
            perTraduir("Ompliment de l'objectiu"), m_e.fonsClar, true),
        l);
    afegeix(new ReguladorEditor(perTraduir("Opacitat de l'objectiu"), ambDefecte(&Figure::ompliment, 16), 0,
                100, 1, QStringLiteral("%")),
        l);
    afegeix(new PaletaEditor(
                camp(&Figure::fonsStop),
                [this] { return std::optional<QString>(m_f.colorStop.value_or(QStringLiteral("#ef5350"))); },
                perTraduir("Ompliment de l'stop"), m_e.fonsClar, true),
        l);
    // An unset stop opacity follows the target's: with ompliment at 30 it shows 30, with both
    // unset 16. Writing sets the stop's field alone, and from then on the two are independent.
    afegeix(new ReguladorEditor(perTraduir("Opacitat de l'stop"),
                {[this] { return m_f.omplimentStop.value_or(m_f.ompliment.value_or(16)); },
                    [this](const double &v) { modifica([&](Figure &f) { f.omplimentStop = v; }); }},
                0, 100, 1, QStringLiteral("%")),
        l);
}

// Builds the levels section: the switches itemsNivells() allows for this kind, then a grid with
// one cell per level unless the kind has none.
void EditorFiguraView::blocFib(QVBoxLayout *l)
{
    const QString mena = m_f.mena;
    const QString titol = titolNivells(mena);
    m_titolsSeccions << ::tr(titol);
    QVBoxLayout *c = seccioEditor(l, titol);
    const ItemsNivells it = itemsNivells(mena);
    if (it.esquerra)
        afegeix(new InterruptorEditor(
                    perTraduir("Estén les ratlles cap a l'esquerra"), camp(&Figure::esquerra), false),
            c);
    if (it.dreta) {
        auto *d = new InterruptorEditor(
            perTraduir("Estén les ratlles cap a la dreta"), camp(&Figure::dreta), false);
        // Its default follows the retracement's own extension.
        afegeix(d, c);
        // Runs after the control's own refresher and so has the last word: with dreta unset the
        // box shows dretaPerDefecte() and not the false given above. Blocking the box's signals
        // keeps that default from being stored.
        m_refrescos << [this, d] {
            const QSignalBlocker b(d->caixa());
            d->caixa()->setChecked(m_f.dreta.value_or(dretaPerDefecte(m_f)));
        };
    }
    afegeix(new InterruptorEditor(perTraduir("Un sol color"), camp(&Figure::unColor), true), c);
    afegeix(new ReguladorEditor(perTraduir("Ombra entre nivells"), ambDefecte(&Figure::ombra, 0), 0, 50, 5,
                QStringLiteral("%")),
        c);
    if (it.invers)
        afegeix(new InterruptorEditor(perTraduir("Del revés"), camp(&Figure::invers), false), c);
    if (it.numeros)
        afegeix(new InterruptorEditor(perTraduir("Ensenya els nivells"), camp(&Figure::numeros), true), c);
    if (it.preus)
        afegeix(new InterruptorEditor(perTraduir("Ensenya els preus"), camp(&Figure::preus), true), c);
    // Kinds without a grid end with the switches.
    if (it.graella == GraellaNivells::cap)
        return;

    auto *cap = new QLabel(
        ::tr(it.graella == GraellaNivells::colors ? perTraduir("Colors") : perTraduir("Nivells")));
    cap->setEnabled(false);
    cap->setContentsMargins(0, 6, 0, 0);
    c->addWidget(cap);
    auto *graella = new QWidget;
    auto *g = new QGridLayout(graella);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(8);
    // The colours grid lists the kind's default levels, which cannot be switched off; the other
    // grid lists the levels on offer, each with a check box.
    const QList<double> nivells
        = it.graella == GraellaNivells::colors ? nivellsDefecte(mena) : nivellsOferts(mena);
    for (qsizetype i = 0; i < nivells.size(); ++i) {
        const double n = nivells[i];
        // The text key identifies the level for its colour and its check mark, which avoids
        // comparing doubles for equality.
        const QString clau = clauNivell(n);
        auto *cel = new QWidget(graella);
        auto *h = new QHBoxLayout(cel);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        if (it.graella == GraellaNivells::colors) {
            auto *t = new QLabel(rotolNivellForca(mena, n), cel);
            t->setFixedWidth(78);
            h->addWidget(t);
        } else {
            auto *t = new QCheckBox(clau, cel);
            t->setFixedWidth(78);
            h->addWidget(t);
            connect(t, &QCheckBox::toggled, this,
                [this, n](bool on) { modifica([&](Figure &f) { f.nivells = ambNivell(f, n, on); }); });
            // The box is ticked when the level's key is among those in effect, whether the drawing
            // stores a list or not.
            m_refrescos << [this, t, clau] {
                QStringList actives;
                for (double x : nivellsEfectius(m_f))
                    actives << clauNivell(x);
                const QSignalBlocker b(t);
                t->setChecked(actives.contains(clau));
            };
        }
        auto *sel = new SelectorColor(QString(),
            {[this, clau] { return colorFigureHex(colorNivell(m_f, clau), m_e.fonsClar); },
                [this, clau](
                    const QColor &col) { modifica([&](Figure &f) { posaColorNivell(f, clau, col); }); }},
            cel);
        sel->setEtiquetaVisible(false);
        // The visible label is hidden, so the level's key serves as the name for screen readers.
        sel->setNomAccessible(clau);
        h->addWidget(sel);
        h->addStretch(1);
        // Faded while every level takes the drawing's one colour.
        auto *opacitat = new QGraphicsOpacityEffect(sel);
        sel->setGraphicsEffect(opacitat);
        // An unset unColor counts as true, so the colour buttons start faded at 0.4. The effect
        // changes only the painting: a faded button still takes clicks, and its colour is stored.
        m_refrescos << [this, sel, opacitat] {
            sel->refresca();
            opacitat->setOpacity(m_f.unColor.value_or(true) ? 0.4 : 1.0);
        };
        // Two cells per row, filled left to right: level 0 goes to row 0, column 0, level 1 to row
        // 0, column 1, and level 5 to row 2, column 1.
        g->addWidget(cel, int(i / 2), int(i % 2));
    }
    c->addWidget(graella);
}

// ---------------------------------------------------------------- text tab

void EditorFiguraView::pestanyaText(QVBoxLayout *l)
{
    // Tables and emoji get a section of their own first; the common text section follows for every
    // kind. The first box created becomes m_enfocar, which takes the focus when the panel first
    // shows.
    const QString mena = m_f.mena;
    if (mena == QLatin1String("taula")) {
        m_titolsSeccions << ::tr("Taula");
        QVBoxLayout *c = seccioEditor(l, perTraduir("Taula"));
        auto *e = editorText(120, true, nullptr);
        c->addWidget(e);
        // The length limit applies to what is stored. The box is not rewritten during typing;
        // posaText() shows the stored table's text at a refresh after the focus has left.
        connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
            const QString t = retallaGrafemes(e->toPlainText(), limitTaula);
            modifica([&](Figure &f) { f.taula = taulaDeText(t); });
        });
        m_refrescos << [this, e] { posaText(e, textDeTaula(taulaDe(m_f))); };
        c->addWidget(peu(::tr("Una fila per línia; les cel·les, separades per «;».")));
        m_enfocar = e;
    }
    if (mena == QLatin1String("emoji")) {
        m_titolsSeccions << ::tr("Emoji");
        QVBoxLayout *c = seccioEditor(l, perTraduir("Emoji"));
        auto *e = new QLineEdit;
        e->setPlaceholderText(::tr("Emoji"));
        c->addWidget(e);
        // textEdited reports typing but not setText(), so refreshing the field cannot be mistaken
        // for an edit.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString &text) {
            const QString t = retallaGrafemes(text, limitEmoji);
            if (t != text) {
                const QSignalBlocker b(e);
                e->setText(t);
            }
            modifica([&](Figure &f) { f.emoji = t; });
        });
        // An unset emoji shows a default face without storing it, and a field being typed into is
        // left as it is.
        m_refrescos << [this, e] {
            const QString t = m_f.emoji.value_or(QStringLiteral("🙂"));
            if (!e->hasFocus() && e->text() != t) {
                const QSignalBlocker b(e);
                e->setText(t);
            }
        };
        QList<std::pair<QString, QString>> mides;
        for (int m : {16, 24, 32, 48, 64, 96, 128})
            mides.append({QString::number(m), QString::number(m)});
        // The field is a number but the picker works with text: 24.0 becomes "24" and matches an
        // item, while a stored 30 matches none and selects nothing.
        auto *d = new DesplegableEditor(mides,
            {[this] { return QString::number(qint64(std::llround(m_f.lletra.value_or(24)))); },
                [this](const QString &v) { modifica([&](Figure &f) { f.lletra = v.toDouble(); }); }},
            ::tr("Mida"));
        c->addWidget(filaEditor(perTraduir("Mida"), d));
        m_refrescos << [d] { d->refresca(); };
        m_enfocar = e;
    }

    m_titolsSeccions << ::tr("Text");
    QVBoxLayout *c = seccioEditor(l, perTraduir("Text"));
    // The fallback, the line colour or else white, is taken when the tab is built.
    auto *color = new SelectorColor(::tr("Color"),
        bindingColor(camp(&Figure::textColor), m_f.color.value_or(QStringLiteral("#ffffff")), m_e.fonsClar));
    color->setEtiquetaVisible(false);
    c->addWidget(filaEditor(perTraduir("Color"), color));
    m_refrescos << [color] { color->refresca(); };
    // The emoji section already has a size row writing the same lletra field, so a second one is
    // left out; bold and italic go with it.
    if (mena != QLatin1String("emoji")) {
        auto *mida = new QWidget;
        auto *h = new QHBoxLayout(mida);
        h->setContentsMargins(0, 0, 0, 0);
        QList<std::pair<QString, QString>> mides;
        for (int m : {9, 10, 11, 12, 14, 16, 20})
            mides.append({QString::number(m), QString::number(m)});
        auto *d = new DesplegableEditor(mides,
            {[this] { return QString::number(qint64(std::llround(m_f.lletra.value_or(11)))); },
                [this](const QString &v) { modifica([&](Figure &f) { f.lletra = v.toDouble(); }); }},
            ::tr("Mida"));
        h->addWidget(d);
        // The letters on the bold and italic buttons depend on the interface language.
        auto *n = commutador(lletraNegreta(Idioma::codi()), mida);
        QFont fn = n->font();
        fn.setBold(true);
        n->setFont(fn);
        auto *k = commutador(lletraCursiva(Idioma::codi()), mida);
        QFont fk = k->font();
        fk.setItalic(true);
        k->setFont(fk);
        h->addWidget(n);
        h->addWidget(k);
        h->addStretch(1);
        connect(n, &QToolButton::toggled, this,
            [this](bool on) { modifica([&](Figure &f) { f.negreta = on; }); });
        connect(k, &QToolButton::toggled, this,
            [this](bool on) { modifica([&](Figure &f) { f.cursiva = on; }); });
        // One refresher serves the picker and both toggles; the blockers keep setChecked() from
        // storing "false" in a drawing that has no value yet.
        m_refrescos << [this, d, n, k] {
            d->refresca();
            const QSignalBlocker bn(n), bk(k);
            n->setChecked(m_f.negreta.value_or(false));
            k->setChecked(m_f.cursiva.value_or(false));
        };
        c->addWidget(filaEditor(perTraduir("Mida"), mida));
    }
    auto *e = editorText(60, false, nullptr);
    e->setPlaceholderText(::tr("Escriu-hi el que vulguis recordar"));
    c->addWidget(e);
    connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
        const QString text = e->toPlainText();
        // The limit depends on the kind and is looked up at each keystroke.
        const QString t = retallaGrafemes(text, limitText(m_f.mena));
        if (t != text) {
            // The character past the limit is dropped where it was typed.
            const QSignalBlocker b(e);
            e->setPlainText(t);
            e->moveCursor(QTextCursor::End);
        }
        modifica([&](Figure &f) { f.text = t; });
    });
    m_refrescos << [this, e] { posaText(e, m_f.text.value_or(QString())); };
    // The table or emoji box, if there is one, keeps the first focus.
    if (!m_enfocar)
        m_enfocar = e;

    // An unset position shows as "dalt" and, below, an unset alignment as "esquerra"; neither is
    // stored until a segment is pressed.
    auto *on = new SegmentsEditor(
        {{perTraduir("A dalt"), QStringLiteral("dalt")}, {perTraduir("Al mig"), QStringLiteral("mig")},
            {perTraduir("A baix"), QStringLiteral("baix")}},
        {[this] { return m_f.textOn.value_or(QStringLiteral("dalt")); },
            [this](const QString &v) { modifica([&](Figure &f) { f.textOn = v; }); }});
    c->addWidget(new QLabel(::tr("On va")));
    c->addWidget(on);
    m_refrescos << [on] { on->refresca(); };
    auto *h = new SegmentsEditor(
        {{perTraduir("Esquerra"), QStringLiteral("esquerra")},
            {perTraduir("Al mig"), QStringLiteral("centre")}, {perTraduir("Dreta"), QStringLiteral("dreta")}},
        {[this] { return m_f.textH.value_or(QStringLiteral("esquerra")); },
            [this](const QString &v) { modifica([&](Figure &f) { f.textH = v; }); }});
    c->addWidget(new QLabel(::tr("Alineació")));
    c->addWidget(h);
    m_refrescos << [h] { h->refresca(); };
}

// ---------------------------------------------------------------- coordinates tab

void EditorFiguraView::pestanyaCoordenades(QVBoxLayout *l)
{
    // Positions are edited through entry, stop and target prices, other drawings point by point.
    if (esPosicio(m_f))
        coordenadesPosicio(l);
    else
        coordenadesPunts(l);
}

void EditorFiguraView::coordenadesPunts(QVBoxLayout *l)
{
    m_titolsSeccions << ::tr("Coordenades");
    QVBoxLayout *c = seccioEditor(l, perTraduir("Coordenades"));
    // Rows are built for the points there are now. Their number is part of the structure key, so a
    // change in it rebuilds the tab instead of refreshing it.
    for (int i = 0; i < puntsEditables(m_f); ++i) {
        auto *t = new QLabel(::tr("Punt %d", i + 1));
        if (i > 0)
            t->setContentsMargins(0, 6, 0, 0);
        c->addWidget(t);
        afegeix(
            new CampNumericEditor(perTraduir("Preu"),
                {[this, i] { return i < m_f.p.size() ? std::optional<double>(m_f.p[i].preu) : std::nullopt; },
                    [this, i](const std::optional<double> &v) {
                        // An emptied field is ignored, since a point cannot be without a price; a
                        // later refresh can show the stored one again.
                        if (v)
                            escriu(ambPreuDePunt(m_f, i, *v));
                    }},
                std::nullopt, -preuMaxim, preuMaxim, QString(), m_e.decimals, false),
            c);
        auto *data = new QDateTimeEdit;
        data->setDisplayFormat(Idioma::locale().dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm"));
        // The field works in local time, while the drawing keeps seconds since the epoch; both
        // conversions go through QDateTime.
        data->setTimeSpec(Qt::LocalTime);
        data->setAccessibleName(::tr("Moment#data"));
        connect(data, &QDateTimeEdit::dateTimeChanged, this,
            [this, i](const QDateTime &d) { escriu(ambMomentDePunt(m_f, i, double(d.toSecsSinceEpoch()))); });
        m_refrescos << [this, data, i] {
            // A field being edited is left alone, and so is a row whose point no longer exists.
            if (i >= m_f.p.size() || data->hasFocus())
                return;
            // setDateTime() emits dateTimeChanged, and the field gets whole seconds only: a point
            // at 86400.75 shows as 86400. Unblocked, just showing it would drop the fraction from
            // the drawing.
            const QSignalBlocker b(data);
            data->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(std::floor(m_f.p[i].t))));
        };
        c->addWidget(filaEditor(perTraduir("Moment#data"), data));
    }
}

// Builds the three prices, one row per partial target, and the list of planned orders. What is
// worked out from the position starts empty and is filled by omplePlanificades().
void EditorFiguraView::coordenadesPosicio(QVBoxLayout *l)
{
    m_titolsSeccions << ::tr("Preus");
    QVBoxLayout *preus = seccioEditor(l, perTraduir("Preus"));
    // The order is fixed: the position in this list is the index passed to nivellPosicio() and
    // ambNivellPosicio(), so 0 is the entry, 1 the stop and 2 the target.
    const char *titols[] = {perTraduir("Entrada"), perTraduir("Stop loss"), perTraduir("Take profit")};
    for (int i = 0; i < 3; ++i)
        afegeix(new CampNumericEditor(titols[i],
                    {[this, i] { return nivellPosicio(m_f, i); },
                        [this, i](const std::optional<double> &v) {
                            if (v)
                                escriu(ambNivellPosicio(m_f, i, *v));
                        }},
                    std::nullopt, -preuMaxim, preuMaxim, QString(), m_e.decimals, false),
            preus);
    m_resum = peu(QString());
    m_resum->setObjectName(QStringLiteral("resumPosicio"));
    preus->addWidget(m_resum);

    m_titolsSeccions << ::tr("TP parcials");
    QVBoxLayout *tps = seccioEditor(l, perTraduir("TP parcials"));
    // Adding or removing a partial changes the structure key and rebuilds the rows, so the index
    // each closure captured keeps pointing at its own partial.
    const qsizetype n = m_f.tps ? m_f.tps->size() : 0;
    for (int i = 0; i < n; ++i) {
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("TP") + QString::number(i + 1), fila));
        for (const auto camp : {CampParcial::preu, CampParcial::pct}) {
            // The two fields differ in range and precision: a price may be negative and uses the
            // symbol's decimals, a percentage goes from 0.01 to 100 with no fixed number of
            // decimals.
            const bool preu = camp == CampParcial::preu;
            auto *cn = new CampNumericEditor(preu ? perTraduir("Preu") : perTraduir("%"),
                {[this, i, camp] { return campParcial(m_f, i, camp); },
                    [this, i, camp](const std::optional<double> &v) {
                        if (v)
                            escriu(ambCampParcial(m_f, i, camp, *v));
                    }},
                std::nullopt, preu ? -preuMaxim : 0.01, preu ? preuMaxim : 100, QString(),
                preu ? std::optional<int>(m_e.decimals) : std::nullopt, true, fila);
            cn->camp()->setFixedWidth(preu ? 90 : 50);
            h->addWidget(cn);
            // The field lives in the row's own layout, so its refresh is registered here and not
            // through afegeix().
            m_refrescos << [cn] { cn->refresca(); };
        }
        auto *treu = new QToolButton(fila);
        treu->setText(QStringLiteral("✕"));
        treu->setAutoRaise(true);
        treu->setToolTip(::tr("Treu aquest TP"));
        treu->setAccessibleName(::tr("Treu aquest TP"));
        connect(treu, &QToolButton::clicked, this, [this, i] { escriu(senseParcial(m_f, i)); });
        h->addWidget(treu);
        h->addStretch(1);
        tps->addWidget(fila);
    }
    m_afegeixTP = new QPushButton(::tr("Afegeix TP parcial"));
    m_afegeixTP->setAutoDefault(false);
    // omplePlanificades() disables the button while nouParcial() has nothing to offer.
    connect(m_afegeixTP, &QPushButton::clicked, this, [this] { escriu(ambParcialNou(m_f)); });
    tps->addWidget(m_afegeixTP, 0, Qt::AlignLeft);

    m_titolsSeccions << ::tr("Ordres");
    QVBoxLayout *ordres = seccioEditor(l, perTraduir("Ordres"));
    m_ordres = new QWidget;
    m_ordres->setObjectName(QStringLiteral("ordresPlanificades"));
    // A layout created with a parent installs itself on it, so it is reached from here on through
    // m_ordres->layout().
    new QVBoxLayout(m_ordres);
    m_ordres->layout()->setContentsMargins(0, 0, 0, 0);
    m_ordres->layout()->setSpacing(4);
    ordres->addWidget(m_ordres);
    m_pistaCompte = peu(::tr("Posa la mida del compte (pestanya Estil) per calcular les quantitats."));
    ordres->addWidget(m_pistaCompte);
    // A short position gets an explanation in place of the send button, and m_enviament stays
    // null.
    if (m_f.mena == QLatin1String("curt")) {
        ordres->addWidget(peu(::tr("En spot no es pot obrir un curt: aquí no s'envia res.")));
    } else if (m_e.obreOperar) {
        m_enviament = new QWidget;
        m_enviament->setObjectName(QStringLiteral("enviaEntrada"));
        auto *v = new QVBoxLayout(m_enviament);
        v->setContentsMargins(0, 0, 0, 0);
        auto *envia = new QPushButton(::tr("Envia l'entrada…"), m_enviament);
        envia->setAutoDefault(false);
        connect(envia, &QPushButton::clicked, this, [this] {
            // The request is worked out from the drawing as it is at the press; if none can be
            // made, nothing opens.
            if (const auto p = peticioEntrada(m_f, m_e.decimals, m_e.simbol))
                m_e.obreOperar(*p);
        });
        v->addWidget(envia, 0, Qt::AlignLeft);
        // clang-format off
        v->addWidget(peu(::tr("S'envia només l'entrada (ordre limitada). L'stop i l'objectiu posa'ls a l'exchange quan s'ompli: en spot no es poden deixar posats abans."), m_enviament));
        // clang-format on
        ordres->addWidget(m_enviament);
        // The answer is kept across rebuilds, so it is fetched only while missing. After a failure
        // it stays empty, and the next time this tab is built it is asked for again.
        if (!m_operarInfo)
            carregaOperar();
    }
    m_refrescos << [this] { omplePlanificades(); };
}

// Brings everything derived from the position up to date. carregaOperar() also calls it after its
// wait, when another tab may be open, so each pointer is tested before use.
void EditorFiguraView::omplePlanificades()
{
    const auto pos = posicio(m_f);
    if (m_resum) {
        m_resum->setVisible(pos.has_value());
        if (pos)
            m_resum->setText(resumPosicio(*pos));
    }
    if (m_afegeixTP)
        habilitaSenseSaltFocus(m_afegeixTP, nouParcial(m_f).has_value());
    // The hint goes away as soon as the drawing has an account size.
    if (m_pistaCompte)
        m_pistaCompte->setVisible(!m_f.compte);
    if (m_enviament)
        m_enviament->setVisible(mostraEnviament(m_f, m_operarInfo, Botiga::sensOperar));
    if (!m_ordres)
        return;
    QLayout *l = m_ordres->layout();
    // takeAt() hands over the layout item, which does not own its widget, so both have to be
    // deleted. The rows are then made anew from the current orders.
    while (QLayoutItem *it = l->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    QFont f = m_ordres->font();
    f.setPixelSize(12);
    f.setStyleHint(QFont::TypeWriter);
    for (const OrdrePlanificada &o : ordresDePosicio(m_f)) {
        auto *fila = new QWidget(m_ordres);
        fila->setFont(f);
        // A long row is cut at the panel's edge rather than widening the tab.
        fila->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        // The width picks the behaviour: above 0 it is fixed so columns line up, 0 keeps the
        // natural width, and below 0 the cell may shrink to less than its text.
        const auto cel = [&](const QString &text, int ample, Qt::Alignment a = Qt::AlignLeft) {
            auto *c = new QLabel(text, fila);
            c->setTextFormat(Qt::PlainText);
            if (ample > 0)
                c->setFixedWidth(ample);
            else if (ample < 0)
                c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            c->setAlignment(a | Qt::AlignVCenter);
            h->addWidget(c);
            return c;
        };
        QLabel *nom = cel(o.nom, 58);
        QFont fb = f;
        fb.setBold(true);
        nom->setFont(fb);
        cel(o.tipus == OrdrePlanificada::Tipus::limit ? ::tr("LO") : ::tr("Stop"), 36);
        QLabel *costat = cel(o.compra ? ::tr("Compra") : ::tr("Venda"), 56);
        QPalette pc = costat->palette();
        pc.setColor(QPalette::WindowText, o.compra ? QColor(0x34, 0xc7, 0x59) : QColor(0xff, 0x3b, 0x30));
        costat->setPalette(pc);
        // An order without a quantity shows a dash; otherwise the number of decimals is chosen
        // from the quantity itself.
        cel(o.quantitat ? formataPreu(*o.quantitat, decimalsDeLlista(*o.quantitat), QLocale())
                        : QStringLiteral("—"),
            64, Qt::AlignRight);
        cel(QStringLiteral("@ ") + xifraPreu(o.preu), 0);
        if (o.nomesTanca) {
            // Cut first when the row is too long: the row says it on hover too.
            fila->setToolTip(::tr("reduce-only"));
            QLabel *r = cel(::tr("reduce-only"), -1);
            QFont fr = f;
            fr.setPixelSize(10);
            r->setFont(fr);
            r->setEnabled(false);
        }
        h->addStretch(1);
        l->addWidget(fila);
    }
}

// Fetches what decides whether the entry can be sent, then updates the orders block. It does
// nothing without an API, while a request is already out, or for any kind but "llarg".
QCoro::Task<void> EditorFiguraView::carregaOperar()
{
    if (!m_e.api || m_operarCarregant || m_f.mena != QLatin1String("llarg"))
        co_return;
    m_operarCarregant = true;
    // Taken before the wait, as in demanaAvis(): if the panel has gone by the time the answer
    // comes, its members must not be touched.
    QPointer<EditorFiguraView> viu(this);
    std::optional<OperarInfo> info;
    try {
        info = co_await m_e.api->carregaOperar();
    } catch (...) {
        // Nothing to say: the send block simply stays hidden.
    }
    if (!viu)
        co_return;
    m_operarCarregant = false;
    // Still empty after a failed request.
    m_operarInfo = info;
    // Just this block depends on the answer, so the other controls are not refreshed.
    omplePlanificades();
}

// ---------------------------------------------------------------- visibility tab

void EditorFiguraView::pestanyaVisibilitat(QVBoxLayout *l)
{
    m_titolsSeccions << ::tr("Visible entre marcs");
    QVBoxLayout *c = seccioEditor(l, perTraduir("Visible entre marcs"));
    // An unset limit is read as an empty string, the value of this first item, so it shows as
    // "Sense límit".
    QList<std::pair<QString, QString>> items{{::tr("Sense límit"), QString()}};
    for (const QString &m : marcsOferts(m_e.propisMarcs))
        items.append({m, m});
    // Builds one picker for whichever field it is given. It captures by reference because it runs
    // only inside this method, but the closures it leaves in the picker outlive the call and so
    // copy the member pointer.
    const auto selector = [&](const char *titol, std::optional<QString> Figure::*membre) {
        auto *d = new DesplegableEditor(items,
            {[this, membre] { return (m_f.*membre).value_or(QString()); },
                [this, membre](const QString &v) { modifica([&](Figure &f) { f.*membre = v; }); }},
            ::tr(titol));
        // The untranslated title serves as the object name, so it stays the same in any language.
        d->setObjectName(QString::fromUtf8(titol));
        c->addWidget(filaEditor(titol, d));
        m_refrescos << [d] { d->refresca(); };
    };
    selector(perTraduir("Des de"), &Figure::marcMin);
    selector(perTraduir("Fins a"), &Figure::marcMax);
    c->addWidget(peu(::tr("Fora d'aquest rang la figura no es pinta ni es pot tocar.")));
}

#include "moc_EditorFiguraView.cpp"
