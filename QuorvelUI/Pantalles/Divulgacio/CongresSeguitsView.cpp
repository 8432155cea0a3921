/*
 * Lists the followed members with their controls, and offers a picker for following several others
 * at once. The section is rebuilt from m_seguits whenever setSeguits() brings a different list;
 * clicks go out through the callbacks and change nothing in that list. The picker works on its own
 * copy of the members and keeps the ticks in m_triats, with the row icons as a mere picture of
 * that set. On confirmation it closes first and then passes the sorted names and the sales choice
 * to the same follow callback that the section's toggles use.
 */
#include "Pantalles/Divulgacio/CongresSeguitsView.h"

#include "Divulgacio/CongresLogica.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FocusSegur.h"
#include "Kit/IconesSimbol.h"
#include "Kit/PaletaWidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *enllac(const Entorn *e, const QString &text)
{
    auto *b = new QPushButton(EstilKit::textLiteral(text));
    // Flat and without border or padding, so the button sits in the row like text while it keeps
    // the keyboard and accessibility behaviour of a button.
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(e, 13));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; color: %1; }")
                         .arg(EstilKit::accent().name()));
    return b;
}

} // namespace

// ---- the picker ----

TriaCongressistesView::TriaCongressistesView(
    const Entorn *entorn, const QList<MembreCongres> &membres, SegueixCongres segueix, QWidget *parent)
    : QDialog(parent)
    , m_entorn(entorn)
    , m_membres(membres)
    , m_fnSegueix(std::move(segueix))
{
    setObjectName(QStringLiteral("tria-congressistes"));
    setWindowTitle(::tr("Tria congressistes"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(380, 460);
    segueixPaleta(this, entorn);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(10);
    v->addWidget(new TextKit(entorn, ::tr("Tria congressistes"), 16, QFont::DemiBold));

    m_cerca = new QLineEdit;
    m_cerca->setObjectName(QStringLiteral("cerca"));
    m_cerca->setPlaceholderText(::tr("Cerca per nom o districte"));
    m_cerca->setClearButtonEnabled(true);
    v->addWidget(m_cerca);

    m_llista = new QTreeWidget;
    m_llista->setObjectName(QStringLiteral("membres"));
    m_llista->setColumnCount(2);
    m_llista->setHeaderHidden(true);
    m_llista->setRootIsDecorated(false);
    m_llista->setUniformRowHeights(true);
    m_llista->setSelectionMode(QAbstractItemView::NoSelection);
    m_llista->setMinimumHeight(260);
    m_llista->header()->setStretchLastSection(false);
    m_llista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_llista->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const QFont mono = EstilKit::lletra(entorn, 13, QFont::Normal, DissenyLletra::monospai);
    const QColor tenue = Entorn::paletaDe(entorn).tenue;
    // One empty-box icon is made here and shared by the rows, instead of drawing it again for each
    // member.
    const QIcon buida = iconaSimbol(QStringLiteral("square"), tenue, 16);
    QList<QTreeWidgetItem *> files;
    files.reserve(m_membres.size());
    for (const MembreCongres &m : m_membres) {
        auto *it = new QTreeWidgetItem(QStringList{m.membre, m.state});
        it->setIcon(0, buida);
        // The name doubles as the row's key: filtra(), marca() and clica() find the member through
        // this role, not through the displayed text.
        it->setData(0, Qt::UserRole, m.membre);
        it->setFont(1, mono);
        it->setForeground(1, tenue);
        it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        files.append(it);
    }
    // Added in one batch, so the tree takes in a long list once rather than row by row.
    m_llista->addTopLevelItems(files);
    v->addWidget(m_llista, 1);

    m_vendes = new QCheckBox(::tr("també vendes"));
    m_vendes->setObjectName(QStringLiteral("vendes"));
    v->addWidget(m_vendes);

    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    m_cancella = new QPushButton(::tr("Cancel·la"));
    m_segueix = new QPushButton(::tr("Segueix els triats"));
    m_segueix->setObjectName(QStringLiteral("segueix"));
    // Return in the search field filters and nothing more.
    for (QPushButton *b : {m_cancella, m_segueix}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_segueix->setEnabled(false);
    botons->addWidget(m_cancella);
    botons->addWidget(m_segueix);
    v->addLayout(botons);

    connect(m_cerca, &QLineEdit::textChanged, this, [this] { filtra(); });
    connect(m_llista, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it) { marca(it); });
    connect(m_cancella, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_segueix, &QPushButton::clicked, this, [this] {
        if (m_triats.isEmpty())
            return;
        // m_triats is a hash set with no stable order, so the names are sorted before they leave.
        // Names, flag and callback are copied to locals because accept() closes the dialog, and
        // the call after it must not depend on its members.
        const QStringList noms = CongresLogica::ordenats(m_triats);
        const bool vendes = m_vendes->isChecked();
        const SegueixCongres f = m_fnSegueix;
        accept();
        if (f)
            f(noms, vendes);
    });
}

// Hides rows instead of rebuilding the list, so icons and ticks survive a search. A ticked member
// that the search hides stays in m_triats and is still followed on confirmation.
void TriaCongressistesView::filtra()
{
    const QList<MembreCongres> vistos = CongresLogica::visibles(m_membres, m_cerca->text());
    // A set of the names to show lets a single pass over the rows decide each one by lookup,
    // without searching the matches again for every row.
    QSet<QString> mostrats;
    mostrats.reserve(vistos.size());
    for (const MembreCongres &m : vistos)
        mostrats.insert(m.membre);
    // Repainting is held back while the rows change, so the list doesn't redraw for each one
    // hidden or shown.
    m_llista->setUpdatesEnabled(false);
    for (int i = 0; i < m_llista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = m_llista->topLevelItem(i);
        it->setHidden(!mostrats.contains(it->data(0, Qt::UserRole).toString()));
    }
    m_llista->setUpdatesEnabled(true);
}

// Flips one member. The tree's own selection is off, so m_triats is the record of the choice and
// the icon is redrawn from it: a first click adds the name, a second removes it.
void TriaCongressistesView::marca(QTreeWidgetItem *it)
{
    if (!it)
        return;
    const QString nom = it->data(0, Qt::UserRole).toString();
    const bool ara = !m_triats.contains(nom);
    if (ara)
        m_triats.insert(nom);
    else
        m_triats.remove(nom);
    it->setIcon(0,
        ara ? iconaSimbol(QStringLiteral("checkmark.square.fill"), EstilKit::accent(), 16)
            : iconaSimbol(QStringLiteral("square"), Entorn::paletaDe(m_entorn).tenue, 16));
    // The tick is just an icon, so its state is also given as text for screen readers.
    it->setData(0, Qt::AccessibleDescriptionRole, ara ? ::tr("Triat") : QString());
    // Follows the set, not the last click: with two members ticked, unticking one leaves the
    // button on, and unticking the other turns it off.
    habilitaSenseSaltFocus(m_segueix, !m_triats.isEmpty());
}

QStringList TriaCongressistesView::visibles() const
{
    QStringList r;
    // Reads the rows' hidden flags, so the result follows the last search even if the dialog was
    // never shown.
    for (int i = 0; i < m_llista->topLevelItemCount(); ++i)
        if (!m_llista->topLevelItem(i)->isHidden())
            r << m_llista->topLevelItem(i)->text(0);
    return r;
}

void TriaCongressistesView::clica(const QString &membre)
{
    for (int i = 0; i < m_llista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = m_llista->topLevelItem(i);
        // Hidden rows are passed over, since a user couldn't click them; an unknown or
        // filtered-out name does nothing.
        if (!it->isHidden() && it->data(0, Qt::UserRole).toString() == membre) {
            marca(it);
            return;
        }
    }
}

// ---- the section ----

CongresSeguitsSeccio::CongresSeguitsSeccio(const Entorn *entorn, const CongresSeguits &seguits,
    SegueixCongres segueix, std::function<void(const QString &)> deixa, std::function<void(const QString &)> filtra,
    QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_seguits(seguits)
    , m_segueix(std::move(segueix))
    , m_deixa(std::move(deixa))
    , m_filtra(std::move(filtra))
{
    setObjectName(QStringLiteral("seguits"));
    m_capsa = new QVBoxLayout(this);
    m_capsa->setContentsMargins(0, 0, 0, 0);
    m_capsa->setSpacing(6);
    m_capsa->addWidget(new Seccio(entorn, ::tr("Els que segueixes")));
    // Has to run between the title and the footer: the first build appends its widget at the end
    // of the layout, and later builds reuse that place.
    construeix();
    auto *peu = new QHBoxLayout;
    peu->setContentsMargins(0, 4, 0, 0);
    peu->setSpacing(8);
    auto *tria = new QPushButton(::tr("Tria congressistes"));
    tria->setObjectName(QStringLiteral("tria"));
    tria->setAutoDefault(false);
    connect(tria, &QPushButton::clicked, this, [this] { obreTria(); });
    peu->addWidget(tria);
    auto *pista = new Pista(entorn, ::tr("T'avisa quan declaren una compra, i també les vendes si ho marques."));
    pista->setMultilinia(true);
    peu->addWidget(pista, 1);
    m_capsa->addLayout(peu);
}

void CongresSeguitsSeccio::setSeguits(const CongresSeguits &seguits)
{
    // An equal list keeps the present widgets, so a refresh without changes doesn't take away a
    // control that has focus or is being pressed.
    if (seguits == m_seguits)
        return;
    m_seguits = seguits;
    construeix();
}

// Builds the new row, or the empty message, completely before swapping it in for the old one.
void CongresSeguitsSeccio::construeix()
{
    const Entorn *e = entorn();
    QWidget *nou;
    if (m_seguits.seguits.isEmpty()) {
        nou = new Buit(e, ::tr("Encara no en segueixes cap."));
    } else {
        auto *fila = new FilaAdaptable(Qt::AlignVCenter, 16);
        for (const CongressistaSeguit &s : m_seguits.seguits) {
            auto *item = new QWidget;
            item->setObjectName(QStringLiteral("seguit"));
            auto *h = new QHBoxLayout(item);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(6);
            auto *nom = enllac(e, s.membre);
            // The handlers need their own copy of the name: s refers to an element of m_seguits,
            // which setSeguits() replaces.
            const QString membre = s.membre;
            connect(nom, &QPushButton::clicked, this, [this, membre] {
                if (m_filtra)
                    m_filtra(membre);
            });
            h->addWidget(nom);
            auto *vendes = new QCheckBox(::tr("també vendes"));
            vendes->setObjectName(QStringLiteral("vendes"));
            vendes->setFont(EstilKit::lletra(e, 13));
            vendes->setChecked(s.vendes);
            connect(vendes, &QCheckBox::toggled, this, [this, vendes, membre](bool v) {
                // The toggle shows the stored flag: it moves when a reply
                // says so, and stays put after a failure.
                {
                    // Without the blocker, setting the box back would emit toggled again and send
                    // a second, opposite request. With a stored flag of false, a click gives v =
                    // true, the box returns to false, and one request goes out with true.
                    const QSignalBlocker b(vendes);
                    vendes->setChecked(!v);
                }
                if (m_segueix)
                    m_segueix({membre}, v);
            });
            h->addWidget(vendes);
            auto *treu = new QToolButton;
            treu->setObjectName(QStringLiteral("deixa"));
            treu->setAutoRaise(true);
            treu->setIcon(iconaSimbol(QStringLiteral("xmark.circle.fill"), paleta().tenue, 16));
            treu->setToolTip(::tr("Deixa de seguir"));
            treu->setAccessibleName(::tr("Deixa de seguir %@", membre));
            connect(treu, &QToolButton::clicked, this, [this, membre] {
                if (m_deixa)
                    m_deixa(membre);
            });
            h->addWidget(treu);
            fila->afegeix(item);
        }
        nou = fila;
    }
    if (m_items) {
        // replaceWidget() gives back the old layout item, which the caller must delete, but leaves
        // the widget alive. The widget goes by deleteLater() because a rebuild can start from a
        // signal of one of its own buttons, which must return first.
        delete m_capsa->replaceWidget(m_items, nou);
        m_items->deleteLater();
    } else {
        m_capsa->addWidget(nou);
    }
    m_items = nou;
}

TriaCongressistesView *CongresSeguitsSeccio::obreTria()
{
    // One picker at a time: a second call returns the open one. The QPointer turns null once the
    // closed dialog is deleted, and the next call then builds a fresh one.
    if (m_tria)
        return m_tria;
    // The picker gets the members that can be chosen at this moment; a list that arrives while it
    // is open doesn't change its rows.
    auto *d = new TriaCongressistesView(entorn(), CongresLogica::triables(m_seguits), m_segueix, window());
    d->setAttribute(Qt::WA_DeleteOnClose);
    m_tria = d;
    d->open();
    return d;
}

#include "moc_CongresSeguitsView.cpp"
