/*
 * Builds the search screen for shares, funds and crypto: a view picker, a panel of filters, a
 * results table with its pager, and the loader that feeds them. User input goes to the shared
 * EstatCercador, which answers with its canviat signal and holds the callback that makes the
 * loader fetch again with the current query. The content widget therefore follows two sources:
 * segueixEstat redraws what depends on the state, such as fields and chips, while actualitza
 * stores a backend record in m_r and redraws what depends on that. Most rebuilds compare with what
 * was last built, so typing or a polled refresh does not destroy widgets in use. The outer view
 * owns the state that the content refers to, so the content has to be destroyed first.
 */
#include "Pantalles/Cercador/CercadorView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using Filtres = ReglesCercador::Filtres;

// A panel of the screen: the palette's panel colour in a rounded rectangle.
class PanellCercador : public WidgetKit {
public:
    PanellCercador(const Entorn *entorn, QMargins marges, QWidget *parent = nullptr)
        : WidgetKit(entorn, parent)
    {
        // Passing this installs the layout on the panel, and that is what makes the static_cast in
        // columna() valid: replacing the layout with another type would break it.
        auto *c = new QVBoxLayout(this);
        c->setContentsMargins(marges);
        c->setSpacing(14);
    }
    QVBoxLayout *columna() const { return static_cast<QVBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is read from the palette at every paint, so a theme change needs only a
        // repaint here, unlike the style sheets and pixmaps that aplicaColors has to set again.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().panell);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

TextKit *text(const Entorn *e, const QString &t, double punts, QFont::Weight pes = QFont::Normal,
    bool tenue = false)
{
    auto *x = new TextKit(e, t, punts, pes);
    if (tenue)
        x->setTo(TextKit::To::tenue);
    return x;
}

// Returns the row widget and hands its layout back through l, so that callers can fill it. The
// spacing is cut to a whole number, and the zero margins let the row align with its neighbours.
QWidget *fila(QWidget *pare, double espai, QHBoxLayout **l)
{
    auto *w = new QWidget(pare);
    *l = new QHBoxLayout(w);
    (*l)->setContentsMargins(0, 0, 0, 0);
    (*l)->setSpacing(int(espai));
    return w;
}

// Whether some installed font draws flag emoji (Debian's default set lacks one).
bool ambBanderes()
{
    // The font list is searched once, on the first call, and the answer is kept for the rest of
    // the process; a font installed later is not noticed. A family counts when its name contains
    // "Emoji" in any letter case.
    static const bool si = [] {
        for (const QString &f : QFontDatabase::families())
            if (f.contains(QLatin1String("Emoji"), Qt::CaseInsensitive))
                return true;
        return false;
    }();
    return si;
}

// A button drawn as a link, for the pager.
QPushButton *botoEnllac(const Entorn *e, const QString &text, QWidget *pare)
{
    auto *b = new QPushButton(text, pare);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(e, 14));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }")
                         .arg(EstilKit::accent().name()));
    return b;
}

// Empties a widget that must already have a layout, leaving the layout itself in place for
// refilling. takeAt hands each item to the caller, so both the widget and its item are deleted
// here; deleting just the item would leave the old widget visible as a child.
void buidaFlux(QWidget *w)
{
    while (QLayoutItem *i = w->layout()->takeAt(0)) {
        if (QWidget *x = i->widget())
            delete x;
        delete i;
    }
}

// Looks at direct children only, so widgets nested inside a chip or a label row are not returned.
// A null parent gives an empty list.
template <typename T> QList<T *> fills(const QWidget *w)
{
    return w ? w->findChildren<T *>(Qt::FindDirectChildrenOnly) : QList<T *>{};
}

} // namespace

// ---- content ----

ContingutCercador::ContingutCercador(
    const Entorn *entorn, EstatCercador &estat, NavegacioClosa *navegacio, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_estat(estat)
    , m_navegacio(navegacio)
{
    // Creates the fixed skeleton once. The parts that vary (market chips, recipes, fields, active
    // filters, rows) stay empty here and are filled by the refes methods, which is why several
    // containers are built with nothing but a layout.
    setObjectName(QStringLiteral("contingutCercador"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // 1. Header: title and the line under it, the counts at the trailing end.
    {
        QHBoxLayout *f;
        QWidget *cap = fila(this, 12, &f);
        auto *titols = new QVBoxLayout;
        titols->setSpacing(2);
        titols->addWidget(text(entorn, ::tr("Cercador"), 22, QFont::DemiBold));
        titols->addWidget(text(entorn, ::tr("Filtra i ordena; no puntua ni recomana res."), 14, QFont::Normal, true));
        f->addLayout(titols);
        f->addStretch(1);
        auto *recompte = new QVBoxLayout;
        recompte->setSpacing(0);
        m_xifra = new TextKit(entorn, {}, 26, QFont::DemiBold);
        m_xifra->setAlineacio(Qt::AlignRight | Qt::AlignVCenter);
        m_linia = text(entorn, {}, 13, QFont::Normal, true);
        m_linia->setAlineacio(Qt::AlignRight | Qt::AlignVCenter);
        recompte->addWidget(m_xifra, 0, Qt::AlignRight);
        recompte->addWidget(m_linia, 0, Qt::AlignRight);
        f->addLayout(recompte);
        col->addWidget(cap);
    }

    // 2. The view picker.
    m_selVista = new SelectorSegmentat(entorn,
        {{::tr("Accions"), QStringLiteral("accions")}, {::tr("Fons i ETF"), QStringLiteral("fons")},
            {::tr("Cripto"), QStringLiteral("cripto")}},
        estat.vista(), SelectorSegmentat::Mida::gran, this);
    connect(m_selVista, &SelectorSegmentat::activat, this, [this](const QString &v) { m_estat.triaVista(v); });
    col->addWidget(m_selVista, 0, Qt::AlignLeft);

    // 3. The filter panel.
    auto *panell = new PanellCercador(entorn, QMargins(16, 16, 16, 16), this);
    {
        QVBoxLayout *p = panell->columna();
        m_mercats = new QWidget(panell);
        auto *m = new QVBoxLayout(m_mercats);
        m->setContentsMargins(0, 0, 0, 0);
        m->setSpacing(12);
        // Both scroll bars are switched off, so the row of chips takes no extra height for a bar.
        // The area's own height is fixed in refesMercats, once the chips exist and can be
        // measured.
        m_desplacaMercats = new QScrollArea(m_mercats);
        m_desplacaMercats->setFrameShape(QFrame::NoFrame);
        m_desplacaMercats->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_desplacaMercats->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_desplacaMercats->setWidgetResizable(true);
        // The row sits on the panel: nothing of the scroll area paints.
        m_desplacaMercats->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_desplacaMercats->viewport()->setAutoFillBackground(false);
        m_filaMercats = new QWidget;
        m_filaMercats->setObjectName(QStringLiteral("filaMercats"));
        m_filaMercats->setStyleSheet(QStringLiteral("QWidget#filaMercats { background: transparent; }"));
        auto *fm = new QHBoxLayout(m_filaMercats);
        fm->setContentsMargins(0, 0, 0, 0);
        fm->setSpacing(6);
        // This stretch stays the last item of the row for good: refesMercats inserts chips before
        // it and stops removing when it is the only item left.
        fm->addStretch(1);
        m_desplacaMercats->setWidget(m_filaMercats);
        m->addWidget(m_desplacaMercats);
        m_divisor = new QFrame(m_mercats);
        m_divisor->setFixedHeight(1);
        m->addWidget(m_divisor);
        QHBoxLayout *ft;
        m_triaFons = fila(m_mercats, 10, &ft);
        m_selTipus = new SelectorSegmentat(entorn,
            {{::tr("Fons#plural"), QStringLiteral("fons")}, {QStringLiteral("ETF"), QStringLiteral("etf")}},
            {}, SelectorSegmentat::Mida::normal, m_triaFons);
        connect(m_selTipus, &SelectorSegmentat::activat, this,
            [this](const QString &v) { m_estat.triaOpcio(QStringLiteral("tipus"), v); });
        ft->addWidget(m_selTipus, 0, Qt::AlignVCenter);
        ft->addWidget(text(entorn, ::tr("Estrelles Morningstar"), 13, QFont::Normal, true), 0, Qt::AlignVCenter);
        m_selEstrelles = new QComboBox(m_triaFons);
        m_selEstrelles->setFont(EstilKit::lletra(entorn, 13));
        m_selEstrelles->addItem(::tr("Totes"), QString());
        // The label repeats the star n times and adds a plus, while the item data is the bare
        // number: n = 3 shows "★★★+" and sends "3". The data is what findData later matches
        // against the sent filters.
        for (int n = 3; n <= 5; ++n)
            m_selEstrelles->addItem(QString(n, QChar(0x2605)) + QLatin1Char('+'), QString::number(n));
        // activated fires only when the user picks an entry, so setting the index from code does
        // not send a new request.
        connect(m_selEstrelles, &QComboBox::activated, this, [this](int i) {
            m_estat.triaOpcio(QStringLiteral("estrelles"), m_selEstrelles->itemData(i).toString());
        });
        ft->addWidget(m_selEstrelles, 0, Qt::AlignVCenter);
        ft->addStretch(1);
        m->addWidget(m_triaFons);
        p->addWidget(m_mercats);

        // The form: the flowing grid and the two buttons.
        auto *form = new QWidget(panell);
        auto *fl = new QVBoxLayout(form);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->setSpacing(12);
        m_graella = new QWidget(form);
        // The grid installs itself as the layout of m_graella, which then owns it; refesCamps and
        // refesOpcio reach it again through layout(). The FluxLayout objects further down work the
        // same way.
        new GraellaAdaptable(170, 14, 12, Qt::AlignLeft | Qt::AlignTop, m_graella);
        fl->addWidget(m_graella);
        QHBoxLayout *fb;
        QWidget *botons = fila(form, 10, &fb);
        m_filtra = new QPushButton(::tr("Filtra"), botons);
        m_filtra->setFont(EstilKit::lletra(entorn, 14, QFont::DemiBold));
        m_filtra->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " border-radius: 7px; padding: 6px 16px; }")
                                    .arg(EstilKit::accent().name()));
        m_filtra->setDefault(true);
        connect(m_filtra, &QPushButton::clicked, this, [this] { m_estat.filtra(); });
        m_treu = new QPushButton(::tr("Treu els filtres"), botons);
        m_treu->setFont(EstilKit::lletra(entorn, 14));
        connect(m_treu, &QPushButton::clicked, this, [this] { m_estat.treuFiltres(); });
        fb->addWidget(m_filtra);
        fb->addWidget(m_treu);
        fb->addStretch(1);
        fl->addWidget(botons);
        p->addWidget(form);

        m_receptes = new QWidget(panell);
        new FluxLayout(6, false, m_receptes);
        p->addWidget(m_receptes);
        m_actius = new QWidget(panell);
        new FluxLayout(6, false, m_actius);
        p->addWidget(m_actius);
    }
    col->addWidget(panell);

    // 4. The computing notice.
    {
        QHBoxLayout *f;
        m_calculant = fila(this, 8, &f);
        m_iconaCalculant = new QLabel(m_calculant);
        f->addWidget(m_iconaCalculant, 0, Qt::AlignVCenter);
        m_textCalculant = text(entorn, {}, 14, QFont::Normal, true);
        f->addWidget(m_textCalculant, 1);
        m_calculant->hide();
        col->addWidget(m_calculant);
    }

    // 5. The results.
    auto *resultats = new PanellCercador(entorn, QMargins(14, 10, 14, 10), this);
    {
        QVBoxLayout *r = resultats->columna();
        r->setSpacing(6);
        m_missatge = text(entorn, {}, 13, QFont::Normal, true);
        m_missatge->hide();
        r->addWidget(m_missatge);
        m_taula = new TaulaSimple(entorn, resultats);
        m_taula->setAlCompletAlContingut(true);
        m_taula->setTeclat(true);
        r->addWidget(m_taula);
        m_buit = new Buit(entorn, ::tr("Cap resultat en aquesta pàgina."), resultats);
        m_buit->hide();
        r->addWidget(m_buit);
        m_tallades = text(entorn, {}, 13, QFont::Normal, true);
        m_tallades->setMultilinia(true);
        m_tallades->hide();
        r->addWidget(m_tallades);
        m_nota = text(entorn, {}, 14, QFont::Normal, true);
        m_nota->setMultilinia(true);
        m_nota->hide();
        r->addWidget(m_nota);
        QHBoxLayout *fp;
        m_paginador = fila(resultats, 14, &fp);
        fp->addStretch(1);
        m_anterior = botoEnllac(entorn, QStringLiteral("← ") + ::tr("Anterior"), m_paginador);
        m_textPagina = text(entorn, {}, 14, QFont::Normal, true);
        m_seguent = botoEnllac(entorn, ::tr("Següent") + QStringLiteral(" →"), m_paginador);
        fp->addWidget(m_anterior, 0, Qt::AlignVCenter);
        fp->addWidget(m_textPagina, 0, Qt::AlignVCenter);
        fp->addWidget(m_seguent, 0, Qt::AlignVCenter);
        fp->addStretch(1);
        // The page comes from what the backend applied, not from the sent "p".
        connect(m_anterior, &QPushButton::clicked, this, [this] { m_estat.vesAPagina(m_r.pagina - 1); });
        connect(m_seguent, &QPushButton::clicked, this, [this] { m_estat.vesAPagina(m_r.pagina + 1); });
        m_paginador->hide();
        r->addWidget(m_paginador);
    }
    col->addWidget(resultats);
    col->addStretch(1);

    // Connected before the first manual call, so no later change is missed. aplicaColors runs
    // first because the divider and the notice icon already exist, whereas the field boxes do not
    // and are painted as segueixEstat creates them.
    connect(&m_estat, &EstatCercador::canviat, this, &ContingutCercador::segueixEstat);
    aplicaColors();
    segueixEstat();
}

// Gives the chip's label. Without an emoji font the flag is turned into its letters, since it
// would otherwise show as missing glyphs; a flag with no regional indicators is left as it is.
QString ContingutCercador::nomMercat(const MercatCercador &m)
{
    QString bandera = m.bandera;
    if (!ambBanderes()) {
        // Regional indicator symbols spell the country's two letters.
        QString lletres;
        // Each indicator lies outside the 16-bit range and takes two QChars, hence the conversion
        // to UCS-4. The offset from U+1F1E6 is the letter's place in the alphabet: U+1F1EA is 4
        // further on and gives E, U+1F1F8 is 18 further on and gives S, so the pair reads "ES".
        for (const char32_t c : bandera.toUcs4())
            if (c >= 0x1F1E6 && c <= 0x1F1FF)
                lletres += QChar(char16_t(u'A' + (c - 0x1F1E6)));
        if (!lletres.isEmpty())
            bandera = lletres;
    }
    return bandera + QLatin1Char(' ') + ::tr(m.nom);
}

// The chips are read back from the widget tree instead of a separate list, so there are no stored
// pointers to keep in step when a row is rebuilt.
QList<Xip *> ContingutCercador::xipsMercats() const
{
    return fills<Xip>(m_filaMercats);
}

// The recipe row also holds an icon and caption, but these sit in a plain QWidget and so are left
// out by the type filter.
QList<Xip *> ContingutCercador::xipsReceptes() const
{
    return fills<Xip>(m_receptes);
}

QList<Xip *> ContingutCercador::xipsActius() const
{
    return fills<Xip>(m_actius);
}

QString ContingutCercador::xifraRecompte() const
{
    return m_xifra->text();
}

QString ContingutCercador::liniaRecompte() const
{
    return m_linia->text();
}

// Returns nothing when the label was hidden on purpose, even if it still holds an old text.
// isHidden is used because isVisible would also be false whenever a parent window is not on
// screen.
QString ContingutCercador::missatge() const
{
    return m_missatge->isHidden() ? QString() : m_missatge->text();
}

QString ContingutCercador::avisCalculant() const
{
    return m_calculant->isHidden() ? QString() : m_textCalculant->text();
}

QString ContingutCercador::notaTaula() const
{
    return m_nota->isHidden() ? QString() : m_nota->text();
}

QString ContingutCercador::textPaginador() const
{
    return m_paginador->isHidden() ? QString() : m_textPagina->text();
}

bool ContingutCercador::mercatsVisibles() const
{
    return !m_mercats->isHidden();
}

bool ContingutCercador::triaFonsVisible() const
{
    return !m_triaFons->isHidden();
}

// What follows the state at once: the view picker, the form's fields and
// option, the chips and the clear button.
void ContingutCercador::segueixEstat()
{
    {
        // Signals are blocked while the picker is set from the state, so that the change cannot
        // come back through activat as if the user had chosen a view.
        const QSignalBlocker b(m_selVista);
        m_selVista->setTriat(m_estat.vista());
    }
    refesCamps();
    refesOpcio();
    refesXips();
    // Before the first record the star box is left at its initial entry. Afterwards it shows the
    // sent value, and a value that is not in the list makes findData return -1, which max turns
    // into entry 0, "Totes".
    if (m_teRegistre) {
        const QSignalBlocker b(m_selEstrelles);
        m_selEstrelles->setCurrentIndex(std::max(0, m_selEstrelles->findData(m_estat.enviats().value("estrelles"))));
    }
}

// The colours that style sheets and pictures hold are set again from the
// palette on every theme change: a sheet does not follow the palette.
void ContingutCercador::aplicaColors()
{
    m_divisor->setStyleSheet(QStringLiteral("background: %1;").arg(paleta().vora.name()));
    m_iconaCalculant->setPixmap(iconaSimbol(QStringLiteral("hourglass"), paleta().tenue, 16).pixmap(16, 16));
    // The recipe icon does not exist until refesReceptes has run, and this method is already
    // called from the constructor, so the pointer has to be checked.
    if (m_iconaReceptes)
        m_iconaReceptes->setPixmap(
            iconaSimbol(QStringLiteral("wand.and.stars"), paleta().tenue, 16).pixmap(16, 16));
    for (QFrame *caixa : m_graella->findChildren<QFrame *>(QStringLiteral("caixaCamp")))
        pintaCaixaCamp(caixa);
}

// Fills and outlines the box with the ink colour at low opacity (15 and 31 out of 255, about 6%
// and 12%), so it stands out on both light and dark panels. The selector names the object so that
// the border is not inherited by frames inside it. Each arg call replaces both uses of its marker.
void ContingutCercador::pintaCaixaCamp(QFrame *caixa) const
{
    const QColor tinta = paleta().tinta;
    caixa->setStyleSheet(QStringLiteral("QFrame#caixaCamp { background: rgba(%1,%2,%3,15);"
                                        " border: 1px solid rgba(%1,%2,%3,31); border-radius: 6px; }")
                             .arg(tinta.red())
                             .arg(tinta.green())
                             .arg(tinta.blue()));
}

void ContingutCercador::entornCanviat()
{
    WidgetKit::entornCanviat();
    aplicaColors();
}

// Recreates the input cells only when the set of fields, their order, a label or a unit has
// changed; otherwise the same line edits stay, and with them the focus and cursor of whoever is
// typing. The sent filters are passed to camps() as well, so the field list may change after a
// search without a change of view.
void ContingutCercador::refesCamps()
{
    const QList<ReglesCercador::Camp> camps = ReglesCercador::camps(m_estat.vista(), m_estat.enviats());
    QStringList claus;
    QStringList unitats;
    for (const auto &c : camps) {
        claus.append(c.clau);
        unitats.append(c.nom + QLatin1Char('|') + c.unitat);
    }
    // The cheap comparisons come first and also protect the loop: by the time the lambda runs, the
    // number of cells equals the number of units, so unitats.at(i) is within range. Each cell
    // carries its own "label|unit" text in the property "forma" for this check.
    if (claus != m_clausCamps || m_celles.size() != claus.size()
        || [&] {
               for (qsizetype i = 0; i < m_celles.size(); ++i)
                   if (m_celles.at(i)->property("forma").toString() != unitats.at(i))
                       return true;
               return false;
           }()) {
        // Deleting a widget also takes it out of its layout. m_camps has to be cleared too,
        // because its line edits are children of the cells and were destroyed with them.
        for (QWidget *w : m_celles)
            delete w;
        m_celles.clear();
        m_camps.clear();
        m_clausCamps = claus;
        for (const auto &c : camps) {
            auto *cella = new QWidget(m_graella);
            cella->setProperty("forma", c.nom + QLatin1Char('|') + c.unitat);
            auto *v = new QVBoxLayout(cella);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(4);
            auto *etiqueta = text(entorn(), c.nom, 14, QFont::Medium);
            etiqueta->setToolTip(c.nom);
            v->addWidget(etiqueta);
            auto *caixa = new QFrame(cella);
            caixa->setObjectName(QStringLiteral("caixaCamp"));
            pintaCaixaCamp(caixa);
            auto *h = new QHBoxLayout(caixa);
            h->setContentsMargins(8, 6, 8, 6);
            h->setSpacing(6);
            auto *camp = new QLineEdit(caixa);
            camp->setFrame(false);
            camp->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
            camp->setFont(lletraXifres(entorn(), 14));
            camp->setPlaceholderText(c.clau == QLatin1String("q") ? ::tr("p. ex. Indexa") : QStringLiteral("—"));
            camp->setObjectName(QStringLiteral("camp_") + c.clau);
            // The key is copied for the lambda, since c refers to an element of a local list that
            // is gone when the user types.
            const QString clau = c.clau;
            // textEdited reports typing only, not setText, so the loop below can write to the
            // field without sending the value back to the state. Typing only edits the filter;
            // Return or the button submits it.
            connect(camp, &QLineEdit::textEdited, this, [this, clau](const QString &t) { m_estat.editaFiltre(clau, t); });
            connect(camp, &QLineEdit::returnPressed, this, [this] { m_estat.filtra(); });
            h->addWidget(camp, 1);
            if (!c.unitat.isEmpty())
                h->addWidget(text(entorn(), c.unitat, 13, QFont::Normal, true));
            v->addWidget(caixa);
            m_graella->layout()->addWidget(cella);
            m_celles.append(cella);
            m_camps.insert(c.clau, camp);
        }
    }
    // The fields show the edited filters; a field being typed in already
    // holds its text, so the cursor stays.
    for (auto it = m_camps.begin(); it != m_camps.end(); ++it) {
        // A key that the edited filters lack reads as an empty string, so removing a filter
        // through its chip or the clear button also empties its field.
        const QString valor = m_estat.filtres().value(it.key());
        if ((*it)->text() != valor)
            (*it)->setText(valor);
    }
    // Visibility depends on the filters already sent, not on those being typed, so the button does
    // not appear until a search has actually used one.
    m_treu->setVisible(ReglesCercador::ambFiltres(m_estat.enviats()));
}

// The option picker: the record's sectors or fund categories; the key it
// edits follows the chosen view.
void ContingutCercador::refesOpcio()
{
    const bool fons = m_estat.vista() == QLatin1String("fons");
    const QString clau = fons ? QStringLiteral("vocacio") : QStringLiteral("sector");
    // The cell is made once and reused for both views. It is created as a child of the grid's
    // widget but is not yet in the grid; the reordering at the end of the method puts it there.
    if (!m_cellaOpcio) {
        m_cellaOpcio = new QWidget(m_graella);
        auto *v = new QVBoxLayout(m_cellaOpcio);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        m_etiquetaOpcio = text(entorn(), {}, 14, QFont::Medium);
        v->addWidget(m_etiquetaOpcio);
        m_selOpcio = new QComboBox(m_cellaOpcio);
        m_selOpcio->setFont(EstilKit::lletra(entorn(), 13));
        // As wide as its grid column, whatever the longest option.
        m_selOpcio->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_selOpcio->setMinimumContentsLength(6);
        m_selOpcio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        v->addWidget(m_selOpcio);
        // The view is read at the moment of the pick rather than captured, because this one box
        // serves two keys and outlives a change of view.
        connect(m_selOpcio, &QComboBox::activated, this, [this](int i) {
            const bool f = m_estat.vista() == QLatin1String("fons");
            m_estat.editaFiltre(
                f ? QStringLiteral("vocacio") : QStringLiteral("sector"), m_selOpcio->itemData(i).toString());
        });
    }
    const QString titol = fons ? ::tr("Vocació") : ::tr("Sector");
    m_etiquetaOpcio->setText(titol);
    m_etiquetaOpcio->setToolTip(titol);
    QStringList items{fons ? ::tr("Totes") : ::tr("Tots")};
    items += m_r.opcions;
    // The entries on show are compared with the wanted ones. An extra entry kept for an unlisted
    // choice makes the two differ, so the box is refilled on the next pass: with options A and B
    // and the choice C it holds "Tots", A, B, C, and once the user picks A, the refill drops C.
    QStringList ara;
    for (int i = 0; i < m_selOpcio->count(); ++i)
        ara.append(m_selOpcio->itemText(i));
    const QSignalBlocker b(m_selOpcio);
    if (ara != items) {
        m_selOpcio->clear();
        m_selOpcio->addItem(items.first(), QString());
        for (const QString &o : m_r.opcions)
            m_selOpcio->addItem(o, o);
    }
    const QString valor = m_estat.filtres().value(clau);
    int i = m_selOpcio->findData(valor);
    if (i < 0 && !valor.isEmpty()) {
        // A choice the record no longer lists stays until removed.
        m_selOpcio->addItem(valor, valor);
        i = m_selOpcio->count() - 1;
    }
    // With no choice, or one that cannot be found, the index falls back to entry 0, the one that
    // applies no filter.
    m_selOpcio->setCurrentIndex(std::max(0, i));
    m_cellaOpcio->setVisible(m_teRegistre && !m_r.opcions.isEmpty());
    // The grid moves the option first whenever it was built after the fields.
    auto *g = static_cast<GraellaAdaptable *>(m_graella->layout());
    // indexOf is -1 while the cell is not in the grid, so the first pass always enters. The other
    // items are taken out and put back after it in their old order: fields F1, F2 become option,
    // F1, F2. Items from takeAt belong to this code until addItem returns them. Later field
    // rebuilds append after the option, so it keeps place 0.
    if (g->indexOf(m_cellaOpcio) != 0) {
        g->removeWidget(m_cellaOpcio);
        QList<QLayoutItem *> resta;
        while (g->count() > 0)
            resta.append(g->takeAt(0));
        g->addWidget(m_cellaOpcio);
        for (QLayoutItem *x : resta)
            g->addItem(x);
    }
}

// Rebuilds the removable chips from the filters that were sent, so half-typed values get no chip.
// The method runs on every state change, keystrokes included, and returns early while the sent set
// is unchanged.
void ContingutCercador::refesXips()
{
    const Filtres &e = m_estat.enviats();
    if (m_xipsFetsUnCop && e == m_xipsFets)
        return;
    // The flag lets the first call through even when no filter is set: an empty set would equal
    // the initial m_xipsFets, and the empty row would never be hidden.
    m_xipsFetsUnCop = true;
    m_xipsFets = e;
    buidaFlux(m_actius);
    const QStringList claus = ReglesCercador::clausActives(e);
    for (const QString &k : claus) {
        auto *x = new Xip(entorn(), ReglesCercador::nomXip(k, e.value(k)), true, [this, k] { m_estat.treuFiltre(k); },
            m_actius);
        x->setObjectName(QStringLiteral("xip_") + k);
        m_actius->layout()->addWidget(x);
    }
    m_actius->setVisible(!claus.isEmpty());
}

// Works from the record rather than the state, so the selected chip shows the market the backend
// applied. The selected look is fixed when a chip is built, hence the rebuild when the market
// changes even if the list is the same; the key joins market and view, for example "es|fons".
void ContingutCercador::refesMercats()
{
    m_mercats->setVisible(m_r.vista != QLatin1String("cripto"));
    const QString clau = m_r.mercat + QLatin1Char('|') + m_r.vista;
    if (m_r.mercats != m_mercatsFets || clau != m_clauMercats) {
        m_mercatsFets = m_r.mercats;
        m_clauMercats = clau;
        auto *l = static_cast<QHBoxLayout *>(m_filaMercats->layout());
        // Removes from the front until only the trailing stretch remains: three chips and the
        // stretch make four items, so three are removed.
        while (l->count() > 1) {
            QLayoutItem *i = l->takeAt(0);
            delete i->widget();
            delete i;
        }
        int pos = 0;
        for (const MercatCercador &m : m_r.mercats) {
            const QString codi = m.codi;
            auto *x = new Xip(entorn(), nomMercat(m), m_r.mercat == m.codi,
                [this, codi] { m_estat.triaMercat(codi, m_r.vista); }, m_filaMercats);
            x->setObjectName(QStringLiteral("mercat_") + codi);
            l->insertWidget(pos++, x);
        }
        // Measured after the chips are in, because the scroll area does not take its height from
        // them by itself. The minimum of 24 keeps the row from collapsing when there are no
        // markets.
        m_desplacaMercats->setFixedHeight(std::max(m_filaMercats->sizeHint().height(), 24));
    }
    // The fund type and star choices are offered for funds of every market except "es". They sit
    // inside m_mercats, so the crypto view hides them along with the chips.
    m_triaFons->setVisible(m_r.vista == QLatin1String("fons") && m_r.mercat != QLatin1String("es"));
    {
        const QSignalBlocker b(m_selTipus);
        m_selTipus->setTriat(m_r.tipus);
    }
    const QSignalBlocker b(m_selEstrelles);
    m_selEstrelles->setCurrentIndex(std::max(0, m_selEstrelles->findData(m_estat.enviats().value("estrelles"))));
}

// The recipes depend only on view and market, so the row is kept while both stay the same,
// whatever the filters or figures do.
void ContingutCercador::refesReceptes()
{
    const QString clau = m_r.vista + QLatin1Char('|') + m_r.mercat;
    if (clau == m_clauReceptes)
        return;
    m_clauReceptes = clau;
    buidaFlux(m_receptes);
    QHBoxLayout *f;
    QWidget *etiqueta = fila(m_receptes, 4, &f);
    // buidaFlux has just deleted the previous icon together with its caption row, so the pointer
    // must be replaced here before aplicaColors can use it again.
    m_iconaReceptes = new QLabel(etiqueta);
    m_iconaReceptes->setPixmap(
        iconaSimbol(QStringLiteral("wand.and.stars"), paleta().tenue, 16).pixmap(16, 16));
    f->addWidget(m_iconaReceptes, 0, Qt::AlignVCenter);
    f->addWidget(text(entorn(), ::tr("Receptes"), 13, QFont::Normal, true), 0, Qt::AlignVCenter);
    m_receptes->layout()->addWidget(etiqueta);
    for (const ReglesCercador::Recepta &r : ReglesCercador::receptes(m_r.vista, m_r.mercat)) {
        // The values are copied into the chip's lambda because r lives only as long as this loop.
        // A click sends the whole set at once through envia, without passing through the fields.
        const Filtres valors = r.valors;
        m_receptes->layout()->addWidget(
            new Xip(entorn(), r.nom, false, [this, valors] { m_estat.envia(valors); }, m_receptes));
    }
}

// Fills the table and decides which of the lines around it apply. The kind of table comes from the
// record through menaDe; a change of kind swaps the widget in place, while the same kind refills
// the existing table.
void ContingutCercador::refesResultats()
{
    const MenaTaulaCercador mena = TaulesCercador::menaDe(m_r);
    if (mena != m_mena && m_teRegistre) {
        // Another table: its own local sort starts afresh.
        auto *nova = new TaulaSimple(entorn(), m_taula->parentWidget());
        nova->setAlCompletAlContingut(true);
        nova->setTeclat(true);
        // The layout's item for the old table is the caller's to delete.
        delete m_taula->parentWidget()->layout()->replaceWidget(m_taula, nova);
        // The old table goes last, since the line above still needs it to find the parent and its
        // layout.
        delete m_taula;
        m_taula = nova;
    }
    // obreFila uses this value to know which list of the record a row number refers to, so it has
    // to match the table being filled.
    m_mena = mena;
    TaulesCercador::omple(
        *m_taula, m_r, mena, [this](const QString &k) { m_estat.ordena(k); },
        [this](qsizetype i) { obreFila(i); });
    const qsizetype files = TaulesCercador::nombreFiles(m_r, mena);

    QString missatge;
    // Only this kind of table has its own message. The failed source is tested before the empty
    // list, so a failure is not reported as if no company matched the filters.
    if (mena == MenaTaulaCercador::mon) {
        if (m_r.errorYahoo)
            missatge = ::tr("Yahoo Finance no respon ara mateix. Torna-ho a provar d'aquí a una estona.");
        else if (m_r.accions.isEmpty())
            missatge = ::tr("Cap empresa compleix tots els filtres. Treu-ne algun.");
    }
    m_missatge->setText(missatge);
    m_missatge->setVisible(!missatge.isEmpty());
    // An empty table says so, unless the message above already does.
    m_buit->setVisible(files == 0 && missatge.isEmpty());

    const bool sp = mena == MenaTaulaCercador::sp500;
    m_nota->setVisible(sp);
    if (sp)
        m_nota->setText(::tr("Vendes i benefici: creixement de l'any %@ sencer (els comptes anuals presentats a la SEC) "
                           "contra l'any anterior. No és l'any en curs.",
            m_r.any ? QString::number(*m_r.any) : QStringLiteral("—")));
    // This table is not paged, so companies beyond the rows shown are counted instead: 130 matches
    // with 100 rows give 30. For other kinds the count is 0 and the line stays hidden.
    const qsizetype tallades = sp ? m_r.accions.size() - files : 0;
    m_tallades->setVisible(tallades > 0);
    if (tallades > 0)
        m_tallades->setText(::tr("Es mostren les primeres %@ empreses; n'hi ha %@ més que compleixen els filtres. "
                               "Afegeix-ne algun per veure-les.",
            QString::number(files), QString::number(tallades)));

    const bool ambPaginador = mena != MenaTaulaCercador::sp500 && mena != MenaTaulaCercador::cripto;
    const auto p = ReglesCercador::paginador(m_r.pagina, m_r.pagines);
    m_paginador->setVisible(ambPaginador && p.mostra);
    m_anterior->setVisible(p.anterior);
    m_seguent->setVisible(p.seguent);
    m_textPagina->setText(p.text);
}

// Takes in a new record without recreating the whole content. What needs the old record (the
// equality test, the page comparison, the scroll position) is worked out before m_r is
// overwritten; m_r and m_teRegistre are set before the refes calls, which read both.
bool ContingutCercador::actualitza(const PantallaCercador &r)
{
    // The same page again (the poll while the backend computes, or the
    // network confirming the cache): nothing to redo.
    if (m_teRegistre && r == m_r)
        return true;
    // Another page of results opens at its top, not where the last one was
    // left (at its bottom, where the pager is).
    const bool altraPagina = m_teRegistre && r.pagina != m_r.pagina;
    // The same page with new figures (they move with the market) keeps the
    // reader's place: rebuilding the rows shrinks the page for a moment,
    // which would pull the scroll bar up.
    QScrollArea *area = nullptr;
    // Climbs to the nearest enclosing scroll area. On the first fill the widget has no parent yet,
    // so none is found and the scrolling steps are skipped.
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea *>(w);
    const int lloc = area ? area->verticalScrollBar()->value() : 0;
    m_r = r;
    m_teRegistre = true;
    const ReglesCercador::Recompte rc = ReglesCercador::recompte(r);
    m_xifra->setText(QString::number(rc.xifra));
    m_linia->setText(rc.linia);
    refesMercats();
    refesOpcio();
    refesReceptes();
    m_calculant->setVisible(r.vista == QLatin1String("fons") && r.calculant >= 1);
    m_textCalculant->setText(::tr("Calculant els rendiments de 3 i 5 anys de %@ fons d'aquesta pàgina; s'omplen sols en "
                                "uns segons.",
        QString::number(r.calculant)));
    refesResultats();
    if (area) {
        if (!altraPagina && area->widget() && area->widget()->layout()) {
            // The range follows the rebuilt rows once the layout has run.
            area->widget()->layout()->activate();
            // A scroll area recalculates its bars when it receives LayoutRequest. Sending it
            // directly, rather than waiting for the event loop, gives the bar its new range before
            // the value is restored; setValue would otherwise clamp to the old one.
            QEvent pregunta(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(area, &pregunta);
        }
        // The value is clamped to the range: a reader at 900 lands at 700 if the refreshed page
        // now ends there. Another page starts at 0, which needs no updated range and so skips the
        // step above.
        area->verticalScrollBar()->setValue(altraPagina ? 0 : lloc);
    }
    return true;
}

// Turns a row into the sheet it opens. The index is checked against the list of the current record
// in each case, so a row outside it does nothing. Shares and funds go through the navigation
// state, while a coin only sets a symbol in the search state, to which segueixCripto reacts.
void ContingutCercador::obreFila(qsizetype fila)
{
    switch (m_mena) {
    case MenaTaulaCercador::sp500:
    case MenaTaulaCercador::mon:
        if (m_navegacio && fila >= 0 && fila < m_r.accions.size()) {
            m_navegacio->setValorObert(m_r.accions.at(fila).ticker.toUpper());
            m_navegacio->setRutaWeb(std::nullopt);
        }
        break;
    case MenaTaulaCercador::fonsEs:
    case MenaTaulaCercador::fons:
        // A fund with neither ticker nor ISIN has no sheet to open.
        if (m_navegacio && fila >= 0 && fila < m_r.fons.size() && m_r.fons.at(fila).teFitxa())
            m_navegacio->obreFons(m_r.fons.at(fila).tiquerFitxa(), std::nullopt);
        break;
    case MenaTaulaCercador::cripto:
        if (fila >= 0 && fila < m_r.cripto.size())
            m_estat.obreCripto(m_r.cripto.at(fila).simbol);
        break;
    }
}

// ---- screen ----

CercadorView::CercadorView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("cercador"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    // The load lambda gets plain pointers to the API, which must outlive this view, and to the
    // state, which is a member of it. The query is then built at load time from whatever the state
    // holds.
    QuorvelAPI *a = &api;
    EstatCercador *estat = &m_estat;
    m_carregador = new PantallaBase<PantallaCercador>(
        // The state is read afresh at every load.
        [a, estat](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaCercador>(QStringLiteral("cercador"), estat->consulta(), politica);
        },
        PantallaBase<PantallaCercador>::segons([](const PantallaCercador &r) -> std::optional<double> {
            // Asks for another load after 6 seconds while the backend still has figures to
            // compute, and stops the repetition once the count is 0.
            if (r.calculant > 0)
                return 6.0;
            return std::nullopt;
        }),
        [this](const PantallaCercador &r, std::function<void()>) {
            // The content is filled before it is handed over, so it is never shown without a
            // record.
            auto *w = new ContingutCercador(m_entorn, m_estat, m_navegacio, nullptr);
            w->actualitza(r);
            return w;
        },
        &navegacio, this);
    PantallaBase<PantallaCercador> *carregador = m_carregador;
    // Closes the circle: the state can ask for a reload without knowing the loader. The callback
    // holds a bare pointer, which is why the destructor clears it before deleting the loader.
    m_estat.setRecarrega([carregador] { carregador->recarrega(); });
    c->addWidget(m_carregador);
    connect(&m_estat, &EstatCercador::canviat, this, &CercadorView::segueixCripto);
}

CercadorView::~CercadorView()
{
    // The order matters. First the state loses its way to the loader and this view stops
    // listening, so nothing reacts during the teardown. The loader is then deleted by hand because
    // its content keeps a reference to m_estat: members are destroyed before QWidget deletes its
    // children, so leaving it to the base class would let the content outlive the state.
    m_estat.setRecarrega({});
    disconnect(&m_estat, nullptr, this, nullptr);
    delete m_fitxa;
    delete m_carregador;
    m_carregador = nullptr;
}

// Gives null when the loader has no content or holds a widget of another type, so callers have to
// check the result.
ContingutCercador *CercadorView::contingut() const
{
    return m_carregador ? qobject_cast<ContingutCercador *>(m_carregador->contingut()) : nullptr;
}

// The sheet is shown while `criptoOberta` holds a symbol; every way of
// closing it clears the symbol.
void CercadorView::segueixCripto()
{
    // Runs on every state change, not only those about the sheet, so it compares what is wanted
    // with what is open: no symbol closes an open sheet, and a symbol with a sheet already up
    // changes nothing.
    const std::optional<QString> &s = m_estat.criptoOberta();
    if (!s) {
        if (m_fitxa)
            m_fitxa->close();
        return;
    }
    if (m_fitxa)
        return;
    // The dialog comes from a factory that may be unset or may return null. The symbol is cleared
    // in that case, or the state would go on claiming an open sheet that is not there.
    QDialog *d = m_fabrica ? m_fabrica(this, *s) : nullptr;
    if (!d) {
        m_estat.tancaCripto();
        return;
    }
    m_fitxa = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(true);
    // Raises the minimum size to at least 720 by 520 without reducing a larger one: a dialog that
    // asks for 800 by 400 gets 800 by 520.
    d->setMinimumSize(std::max(d->minimumWidth(), 720), std::max(d->minimumHeight(), 520));
    QPointer<CercadorView> jo(this);
    // finished is emitted however the dialog ends, by a button, Escape or close(), so the symbol
    // is cleared in one place.
    connect(d, &QDialog::finished, this, [jo] {
        if (jo)
            jo->m_estat.tancaCripto();
    });
    // open() returns at once instead of waiting like exec(), so the outcome arrives through the
    // finished connection made above.
    d->open();
}

#include "moc_CercadorView.cpp"
