/*
 * Draws the top bar button with its count and, on demand, a popover holding search, chart
 * indicators, scripts and catalogue. The popover is built at the first opening and then merely
 * hidden; its list is thrown away and rebuilt whenever the indicators, the scripts or the search
 * text change while it shows. A click or an edited parameter works out a new list from
 * `m_indicadors` and passes it to `canvia`, which stores nothing here: the rows and the count
 * follow when the owner answers with `setIndicadors`. `obre` must build the popover before it
 * fills it, and `m_abrint` and `m_construint` tell `refesLlista` when it may run.
 */
#include "Scripts/IndicadorsPickerView.h"

#include "Fonaments/Idioma.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/EdicioIndicador.h"
#include "Kit/BotoBarra.h"
#include "Kit/EtiquetaElidida.h"
#include "Kit/LletraXifres.h"
#include "Kit/Paleta.h"
#include "Scripts/PecesScripts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace PecesScripts;

namespace {

// Starts from the application's default font, so the family follows the desktop and just size and
// weight are set here.
QFont lletraDe(double punts, QFont::Weight pes = QFont::Normal)
{
    QFont f;
    f.setPointSizeF(punts);
    f.setWeight(pes);
    return f;
}

// Works for QLabel and for any label class built from a text and a parent, such as
// EtiquetaElidida. The text is set as plain, so a script name holding "<b>" shows those characters
// and is not read as markup.
template <typename L = QLabel>
L *etiqueta(const QString &text, const QColor &c, const QFont &f, QWidget *pare = nullptr)
{
    auto *l = new L(text, pare);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    // Changes one role in a copy of the label's palette; the other roles keep what they had.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

// The count beside "ƒ": a capsule in the divider colour.
class Capsula : public QLabel {
public:
    // The name "compte" is for lookups; the contents margins leave room around the digits for the
    // rounded ends that paintEvent draws.
    explicit Capsula(QWidget *pare)
        : QLabel(pare)
    {
        setObjectName(QStringLiteral("compte"));
        setTextFormat(Qt::PlainText);
        setFont(lletraXifres(nullptr, 10));
        setContentsMargins(4, 1, 4, 1);
        setAlignment(Qt::AlignCenter);
    }
    void setClar(bool clar)
    {
        m_clar = clar;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        {
            // The inner block ends this painter before QLabel opens its own: a widget can't have
            // two active painters at once. The background also has to come first, or it would
            // cover the digits.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ColorsCrom::vora(m_clar));
            // A radius of half the height makes the ends semicircles: a label 16 px tall gets a
            // radius of 8.
            const QRectF r(rect());
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        QLabel::paintEvent(e);
    }

private:
    bool m_clar = true;
};

// A chip of one instance: its faint rounded background.
class XipPicker : public QWidget {
public:
    XipPicker(bool clar, QWidget *pare)
        : QWidget(pare)
        , m_clar(clar)
    {
    }

protected:
    // Paints the background alone; the name, the fields and the remove button are child widgets
    // and draw themselves on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        pintaFonsSuau(p, QRectF(rect()), m_clar);
    }

private:
    bool m_clar;
};

} // namespace

// Builds the bar button around a small "ƒ" plus count label and leaves the popover for the first
// `obre`, so a chart whose list is never opened pays nothing for it.
IndicadorsPickerView::IndicadorsPickerView(const TemaAplicada &tema, QWidget *parent)
    : QWidget(parent)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("indicadorsPicker"));
    auto *capsa = new QHBoxLayout(this);
    capsa->setContentsMargins(0, 0, 0, 0);
    auto *etiq = new QWidget;
    auto *fila = new QHBoxLayout(etiq);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    auto *f = new QLabel(QStringLiteral("ƒ"), etiq);
    f->setObjectName(QStringLiteral("text"));
    f->setTextFormat(Qt::PlainText);
    f->setFont(lletraDe(13));
    fila->addWidget(f);
    m_compte = new Capsula(etiq);
    fila->addWidget(m_compte);
    m_boto = new BotoBarra(
        m_tema, false, false, QStringLiteral("Indicadors"), [this] { obre(); }, etiq, this);
    m_boto->setObjectName(QStringLiteral("botoIndicadors"));
    capsa->addWidget(m_boto);
    // Comes last because it touches both `m_compte` and `m_boto`.
    refesCompte();
}

IndicadorsPickerView::~IndicadorsPickerView()
{
    // An open popover hides as it is destroyed: the filter lets it go first,
    // so that it never looks at a frame whose own part is already gone.
    if (m_popover) {
        m_popover->removeEventFilter(this);
        delete m_popover.data();
    }
}

// An equal list is dropped before any rebuild. When the owner echoes back what is already shown,
// the rows, the keyboard focus and a half-typed parameter survive. The new list is stored first,
// as both refreshes read it.
void IndicadorsPickerView::setIndicadors(const QList<Indicador> &llista)
{
    if (llista == m_indicadors)
        return;
    m_indicadors = llista;
    refesCompte();
    refesLlista();
}

// The count depends on the indicators alone and isn't refreshed, but the whole list is: the chips
// on the chart take their names with the help of the scripts too.
void IndicadorsPickerView::setScripts(const QList<ScriptUsuari> &scripts)
{
    if (scripts == m_scripts)
        return;
    m_scripts = scripts;
    refesLlista();
}

void IndicadorsPickerView::setTema(const TemaAplicada &tema)
{
    // Compared before `m_tema` is overwritten. The popover's palette and row colours are fixed
    // when they are built, so a different background means building it again; other theme changes
    // leave it open and untouched.
    const bool canviFons = tema.fonsClar != m_tema.fonsClar || tema.panell() != m_tema.panell();
    m_tema = tema;
    m_boto->setTema(tema);
    static_cast<Capsula *>(m_compte)->setClar(tema.fonsClar);
    if (canviFons && m_popover) {
        // Rebuilt in the new colours the next time it opens.
        const bool eraObert = obert();
        // `eraObert` is read before this, since hiding makes `obert` false. The filter is still
        // installed here, so the button is released in the usual way.
        tanca();
        // Its destruction is no event of this view's (the filter would look
        // at a frame whose own part is already gone).
        m_popover->removeEventFilter(this);
        // Deleting clears the QPointer, which is what makes the next `obre` build a new popover.
        // The search text outlives it in `m_textCerca`.
        delete m_popover.data();
        if (eraObert)
            obre();
    }
}

// `isHidden` reads the label's own flag, so the answer is right even while the window around it is
// not shown.
QString IndicadorsPickerView::textCompte() const
{
    return m_compte->isHidden() ? QString() : m_compte->text();
}

// An empty count hides the capsule instead of showing 0.
void IndicadorsPickerView::refesCompte()
{
    const qsizetype n = EdicioIndicador::visibles(m_indicadors);
    m_compte->setText(n > 0 ? QString::number(n) : QString());
    m_compte->setHidden(n == 0);
    // The label inside the button changes width when the capsule comes or goes, or when 9 turns
    // into 10, so the layouts are told to ask for the sizes again.
    m_boto->updateGeometry();
    updateGeometry();
}

bool IndicadorsPickerView::obert() const
{
    return m_popover && m_popover->isVisible();
}

// Order matters: build if needed, fill, place, show. Calling it while the popover is open
// refreshes the rows and places it again.
void IndicadorsPickerView::obre()
{
    if (!m_popover)
        construeixPopover();
    // `refesLlista` skips a popover that isn't visible; this flag lets it fill the rows before the
    // popover is shown, so no stale list is seen.
    m_abrint = true;
    refesLlista();
    m_abrint = false;
    m_boto->setActiu(true);
    // Hanging below the bar, under the button, kept on the screen.
    QPoint sota
        = m_boto->mapToGlobal(QPoint(m_boto->width() / 2 - m_popover->width() / 2, m_boto->height() + 4));
    // The fixed size makes the popover's width known before it is first shown. With a 100 px
    // button at global x 20, the centred 360 px popover would start at 20 + 50 - 180 = -110; the
    // clamp moves it to 0.
    sota.setX(std::max(0, sota.x()));
    m_popover->move(sota);
    m_popover->show();
    m_cerca->setFocus();
}

// Hides and keeps the popover for next time. The button is released in `eventFilter`, not here.
void IndicadorsPickerView::tanca()
{
    if (m_popover)
        m_popover->hide();
}

// A Qt::Popup also closes by itself on Escape or a click outside, without passing through `tanca`.
// Watching its Hide event releases the button in every one of these cases; the event itself goes
// on as normal.
bool IndicadorsPickerView::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Hide && o == m_popover)
        m_boto->setActiu(false);
    return QWidget::eventFilter(o, e);
}

// Builds the frame, the search row and an empty scroll area in the colours of the current theme.
// It must run while `m_popover` is null; the rows are left to `refesLlista`.
void IndicadorsPickerView::construeixPopover()
{
    const bool clar = m_tema.fonsClar;
    // A child of this view for ownership, yet a window of its own because of the popup flag, so
    // the bar does not clip it.
    auto *p = new QFrame(this, Qt::Popup);
    m_popover = p;
    p->setObjectName(QStringLiteral("popoverIndicadors"));
    p->setFixedSize(360, 460);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, ColorsCrom::fonsPopover(m_tema));
    pal.setColor(QPalette::WindowText, ColorsCrom::tinta(clar));
    pal.setColor(QPalette::ButtonText, ColorsCrom::tinta(clar));
    pal.setColor(QPalette::Text, ColorsCrom::tinta(clar));
    pal.setColor(QPalette::Base, clar ? QColor(255, 255, 255) : QColor(0x16, 0x1a, 0x22));
    pal.setColor(QPalette::PlaceholderText, ColorsCrom::tenue(clar));
    pal.setColor(QPalette::Button, clar ? QColor(0xf3, 0xf4, 0xf6) : QColor(0x1c, 0x21, 0x2b));
    p->setPalette(pal);
    p->setAutoFillBackground(true);
    p->installEventFilter(this);

    auto *columna = new QVBoxLayout(p);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(10);
    auto *fila = new QHBoxLayout;
    m_cerca = new QLineEdit(p);
    m_cerca->setObjectName(QStringLiteral("cerca"));
    m_cerca->setPlaceholderText(::tr("Cerca"));
    // Puts back the last search. Done before the connection below, so that restoring the text does
    // not count as typing.
    m_cerca->setText(m_textCerca);
    connect(m_cerca, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_textCerca = t;
        refesLlista();
    });
    fila->addWidget(m_cerca, 1);
    m_nou = new QPushButton(::tr("Nou script"), p);
    m_nou->setObjectName(QStringLiteral("nouScript"));
    m_nou->setAutoDefault(false);
    m_nou->setToolTip(::tr("Enganxa el codi d'un indicador de TradingView"));
    // No script stands for a new one.
    connect(m_nou, &QPushButton::clicked, this, [this] { editor(std::nullopt); });
    fila->addWidget(m_nou);
    columna->addLayout(fila);

    m_scroll = new QScrollArea(p);
    m_scroll->setObjectName(QStringLiteral("llistaIndicadors"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is permanently there keeps the rows the same width when a search shortens the
    // list.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    columna->addWidget(m_scroll, 1);
}

// Takes the Catalan source text, translates it and then puts it in capitals. `titolsVisibles`
// finds these labels by the object name, so that name must stay in step. The label has no parent
// until the caller adds it to the layout.
QWidget *IndicadorsPickerView::titol(const QString &catala)
{
    auto *l
        = etiqueta(::tr(catala).toUpper(), ColorsCrom::tenue(m_tema.fonsClar), lletraDe(10, QFont::DemiBold));
    l->setObjectName(QStringLiteral("titol"));
    l->setContentsMargins(0, 4, 0, 0);
    return l;
}

void IndicadorsPickerView::refesLlista()
{
    // A closed popover is rebuilt when it opens.
    if (!m_popover || m_construint || (!m_popover->isVisible() && !m_abrint))
        return;
    // Guards against re-entry. Taking the old rows away can make a parameter field lose focus and
    // report its value, and the owner may answer at once with `setIndicadors`; that nested call
    // stores the list and returns, and the loops below then read the stored one.
    m_construint = true;
    const bool clar = m_tema.fonsClar;
    const QColor tinta = ColorsCrom::tinta(clar);
    const QColor tenue = ColorsCrom::tenue(clar);
    const int posicio = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;

    // The old rows go later: one of them may be the sender of this change.
    if (QWidget *vell = m_scroll->takeWidget()) {
        // `takeWidget` gives the ownership back, so the old content has to be deleted by hand;
        // until the event loop does so it stays hidden.
        vell->hide();
        vell->deleteLater();
    }
    auto *cont = new QWidget;
    // Set before any row is made: `xip` and `filaScript` use it as their parent.
    m_contingut = cont;
    cont->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(cont);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    // On the chart: never filtered by the search.
    if (!m_indicadors.isEmpty()) {
        col->addWidget(titol(QStringLiteral("Al gràfic")));
        for (const Indicador &ind : std::as_const(m_indicadors))
            col->addWidget(xip(ind));
        auto *tots = new QPushButton(::tr("Treu-los tots"), cont);
        tots->setObjectName(QStringLiteral("treuTots"));
        tots->setFlat(true);
        tots->setAutoDefault(false);
        // A click leaves the keyboard focus where it was.
        tots->setFocusPolicy(Qt::NoFocus);
        tots->setCursor(Qt::PointingHandCursor);
        tots->setFont(lletraDe(11));
        QPalette p = tots->palette();
        p.setColor(QPalette::ButtonText, tenue);
        tots->setPalette(p);
        tots->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:0;text-align:left;}"));
        // Removing them all is handing over an empty list.
        connect(tots, &QPushButton::clicked, this, [this] { canvia({}); });
        col->addWidget(tots, 0, Qt::AlignLeft);
    }

    // The user's scripts.
    const QList<ScriptUsuari> scripts = EdicioIndicador::scriptsQueCoincideixen(m_scripts, m_textCerca);
    // With no matching script the title goes too; an empty search box or not is for
    // `scriptsQueCoincideixen` to weigh.
    if (!scripts.isEmpty()) {
        col->addWidget(titol(QStringLiteral("Els meus scripts")));
        for (const ScriptUsuari &s : scripts)
            col->addWidget(filaScript(s));
    }

    // The catalogue, by group.
    for (const GrupIndicadors &g : grupsIndicadors()) {
        // Holds pointers into what `catalegIndicadors` returns, so that list must outlast this
        // block. Order is that of the catalogue, and a group with no match leaves no title behind.
        QList<const DefinicioIndicador *> defs;
        for (const DefinicioIndicador &d : catalegIndicadors())
            if (d.grup == g.id && EdicioIndicador::coincideix(d, m_textCerca))
                defs.append(&d);
        if (defs.isEmpty())
            continue;
        col->addWidget(titol(g.titol));
        auto *graella = new QGridLayout;
        graella->setContentsMargins(0, 0, 0, 0);
        graella->setHorizontalSpacing(4);
        graella->setVerticalSpacing(4);
        graella->setColumnStretch(0, 1);
        graella->setColumnStretch(1, 1);
        for (qsizetype k = 0; k < defs.size(); ++k) {
            const DefinicioIndicador &d = *defs.at(k);
            auto *fila = new FilaBoto(clar, cont);
            // `clausVisibles` reads the key back from this name, so the "def:" prefix must match
            // there.
            fila->setObjectName(QStringLiteral("def:") + d.clau);
            // Lets a cell shrink below its natural width, so that two fit side by side and the
            // long name is cut with an ellipsis.
            fila->setMinimumWidth(10);
            // A trailing dot marks the kinds whose `sobrePreu` is false.
            fila->afegeix(etiqueta(
                d.sobrePreu ? d.curt : d.curt + QStringLiteral(" ·"), tinta, lletraDe(11, QFont::Bold)));
            auto *nom = etiqueta<EtiquetaElidida>(::tr(d.nom), tenue, lletraDe(11));
            fila->afegeix(nom, 1);
            fila->setAccessibleName(d.curt);
            const QString clau = d.clau;
            // Keeps a copy of the key and looks the definition up at the click; the list is read
            // then too, so additions made since the row was built are kept. An unknown key does
            // nothing.
            connect(fila, &QAbstractButton::clicked, this, [this, clau] {
                if (const auto def = definicio(clau)) {
                    canvia(EdicioIndicador::ambDefinicio(m_indicadors, *def));
                    tanca();
                }
            });
            // Fills two columns row by row: k = 0 goes to (0, 0), 1 to (0, 1), 2 to (1, 0) and 5
            // to (2, 1).
            graella->addWidget(fila, int(k / 2), int(k % 2));
        }
        col->addLayout(graella);
    }
    col->addStretch(1);
    m_scroll->setWidget(cont);
    // Puts the reader back where they were; the scroll bar limits the value to its range, so a
    // shorter list ends up at its end.
    if (m_scroll->verticalScrollBar())
        m_scroll->verticalScrollBar()->setValue(posicio);
    m_construint = false;
}

// One instance on the chart: name, a field for each parameter of its definition and a remove
// button. If the key has no definition the fields are left out, but the chip can still be removed.
QWidget *IndicadorsPickerView::xip(const Indicador &ind)
{
    const bool clar = m_tema.fonsClar;
    auto *x = new XipPicker(clar, m_contingut);
    x->setObjectName(QStringLiteral("xip:") + ind.id);
    auto *fila = new QHBoxLayout(x);
    fila->setContentsMargins(8, 4, 8, 4);
    fila->setSpacing(6);
    QFont negreta = lletraDe(12, QFont::Bold);
    // A hidden instance stays listed, struck through and in the faint colour.
    negreta.setStrikeOut(ind.amagat);
    auto *nom = etiqueta(EdicioIndicador::nomXip(ind, m_scripts),
        ind.amagat ? ColorsCrom::tenue(clar) : ColorsCrom::tinta(clar), negreta, x);
    nom->setObjectName(QStringLiteral("nom"));
    fila->addWidget(nom);
    if (const auto d = definicio(ind.clau)) {
        for (const ParamIndicador &par : d->params) {
            auto *camp = new QLineEdit(x);
            camp->setObjectName(QStringLiteral("param:") + par.nom);
            camp->setFixedWidth(56);
            camp->setPlaceholderText(::tr(par.nom));
            camp->setToolTip(::tr(par.nom));
            // Written in the user's locale and read back in the same one below: 0.5 shows as "0,5"
            // where the comma is the decimal sign.
            camp->setText(QLocale().toString(EdicioIndicador::valorParam(ind, par), 'g', 12));
            // Copies, because `ind` belongs to a list that the next `setIndicadors` replaces while
            // this field may still be alive.
            const QString id = ind.id, nomParam = par.nom;
            const double defecte = par.defecte;
            // Fires on Enter and also when the focus leaves, often with nothing changed. With 14
            // stored, "14" or "abc" just rewrites "14", while an accepted "21" goes out as a new
            // list. The instance is read again by id, so edits made to its other parameters
            // meanwhile are not undone.
            connect(camp, &QLineEdit::editingFinished, this, [this, camp, id, nomParam, defecte] {
                const Indicador actual = EdicioIndicador::llegeix(m_indicadors, id);
                const double ara = actual.params.value(nomParam, defecte);
                bool ok = false;
                const double v = QLocale().toDouble(camp->text().trimmed(), &ok);
                const auto nou = ok ? EdicioIndicador::ambParam(actual, nomParam, v) : std::nullopt;
                if (!nou || v == ara) {
                    // Not taken: the field shows the instance's value again.
                    camp->setText(QLocale().toString(ara, 'g', 12));
                    return;
                }
                if (const auto llista = EdicioIndicador::escriu(m_indicadors, *nou))
                    canvia(*llista);
            });
            fila->addWidget(camp);
        }
    }
    fila->addStretch(1);
    auto *treu = new BotoIcona(QStringLiteral("xmark"), 10, 16, x);
    treu->setObjectName(QStringLiteral("treu"));
    treu->setColor(ColorsCrom::tenue(clar));
    treu->setAccessibleName(::tr("Treu"));
    const QString id = ind.id;
    // Removes by id from the list as it is at the click, not as it was when the chip was made.
    connect(treu, &QAbstractButton::clicked, this,
        [this, id] { canvia(EdicioIndicador::senseId(m_indicadors, id)); });
    fila->addWidget(treu);
    return x;
}

// Two separate buttons: the wide one adds the script to the chart, the pencil opens it in the
// editor. Both keep their own copy of the script, and a changed script list rebuilds the rows, so
// the copies follow it.
QWidget *IndicadorsPickerView::filaScript(const ScriptUsuari &s)
{
    const bool clar = m_tema.fonsClar;
    auto *w = new QWidget(m_contingut);
    w->setObjectName(QStringLiteral("script:") + s.id);
    auto *fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(5);
    auto *afegeix = new FilaBoto(clar, w);
    afegeix->setObjectName(QStringLiteral("afegeix"));
    auto *nom = etiqueta<EtiquetaElidida>(s.nom, ColorsCrom::tinta(clar), lletraDe(11, QFont::Bold));
    nom->setObjectName(QStringLiteral("nom"));
    afegeix->afegeix(nom, 1);
    afegeix->setAccessibleName(s.nom);
    connect(afegeix, &QAbstractButton::clicked, this, [this, s] {
        canvia(EdicioIndicador::ambScript(m_indicadors, s));
        tanca();
    });
    fila->addWidget(afegeix, 1);
    auto *edita = new BotoIcona(QStringLiteral("pencil"), 11, 18, w);
    edita->setObjectName(QStringLiteral("edita"));
    edita->setColor(ColorsCrom::tenue(clar));
    edita->setToolTip(::tr("Edita"));
    edita->setAccessibleName(::tr("Edita"));
    connect(edita, &QAbstractButton::clicked, this, [this, s] { editor(s); });
    fila->addWidget(edita);
    return w;
}

// Hands the list on and leaves `m_indicadors` alone. Without a handler the change is dropped.
void IndicadorsPickerView::canvia(QList<Indicador> llista)
{
    if (onCanvi)
        onCanvi(std::move(llista));
}

// Closes first: an open popup holds the mouse and keyboard, which the editor needs.
void IndicadorsPickerView::editor(std::optional<ScriptUsuari> s)
{
    tanca();
    if (onEditor)
        onEditor(std::move(s));
}

// Reads the labels last built, so after closing it still gives the titles from when the popover
// was open. Before the first opening the result is empty.
QStringList IndicadorsPickerView::titolsVisibles() const
{
    QStringList r;
    if (!m_contingut)
        return r;
    for (QLabel *l : m_contingut->findChildren<QLabel *>(QStringLiteral("titol")))
        r.append(l->text());
    return r;
}

QStringList IndicadorsPickerView::clausVisibles() const
{
    QStringList r;
    if (!m_contingut)
        return r;
    // Goes through all the buttons, chips and script rows included; the prefix picks out the
    // catalogue rows, and `mid(4)` cuts "def:" off the name.
    for (QAbstractButton *b : m_contingut->findChildren<QAbstractButton *>())
        if (b->objectName().startsWith(QLatin1String("def:")))
            r.append(b->objectName().mid(4));
    return r;
}

#include "moc_IndicadorsPickerView.cpp"
