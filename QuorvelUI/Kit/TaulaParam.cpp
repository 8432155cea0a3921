/*
 * Puts controls for columns, density, grouping, filter and saved views above a single table. A
 * control changes m_estat or m_filtre and calls refresca, which has ReglesTaula::processa work out
 * the rows, brings the controls in line with the state and passes the result to the table through
 * configura. The table speaks in its own positions, which configura translates to the caller's
 * rows and to indexes in m_columnes. Saved views come from ModelVistes when there is an api,
 * loaded at the first show, and otherwise from m_vistesLocals.
 */
#include "Kit/TaulaParam.h"

#include "Fonaments/Idioma.h"
#include "Kit/PaletaWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// `clau` is the value kept in m_estat.dens; `text` is marked here and translated only when the
// button is made.
struct Densitat {
    const char *clau;
    const char *text;
};
// construeixMenus pairs this array with m_densitats by index, so the buttons must be made in this
// order.
const Densitat densitats[]
    = {{"compacta", perTraduir("Compacta")}, {"", perTraduir("Normal")}, {"comoda", perTraduir("Còmoda")}};

} // namespace

TaulaParam::TaulaParam(const Entorn *entorn, QuorvelAPI *api, const QString &id, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_api(api)
    , m_id(id)
    , m_botoColumnes(new QToolButton(this))
    , m_grup(new QComboBox(this))
    , m_camp(new QLineEdit(this))
    , m_botoVistes(new QToolButton(this))
{
    // Without an api m_model stays null, and the code that uses it has to check for that.
    if (m_api)
        m_model = std::make_unique<ModelVistes>(m_api, m_id);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *eines = new QHBoxLayout();
    eines->setSpacing(10);
    l->addLayout(eines);

    m_botoColumnes->setText(::tr("Columnes"));
    m_botoColumnes->setPopupMode(QToolButton::InstantPopup);
    m_botoColumnes->setMenu(new QMenu(m_botoColumnes));
    connect(m_botoColumnes->menu(), &QMenu::aboutToShow, this, &TaulaParam::ompleMenuColumnes);
    eines->addWidget(m_botoColumnes);

    auto *dens = new QHBoxLayout();
    dens->setSpacing(0);
    // A button group is exclusive by default, so checking one density unchecks the others.
    auto *grupDens = new QButtonGroup(this);
    for (const auto &d : densitats) {
        auto *b = new QToolButton(this);
        b->setText(::tr(d.text));
        b->setCheckable(true);
        b->setAutoRaise(false);
        grupDens->addButton(b);
        dens->addWidget(b);
        m_densitats.append(b);
        const QString clau = QString::fromUtf8(d.clau);
        // The key is captured by value, because the loop's variable is gone when the click comes.
        connect(b, &QToolButton::clicked, this, [this, clau] {
            m_estat.dens = clau;
            refresca();
        });
    }
    eines->addLayout(dens);

    eines->addWidget(m_grup);
    // `activated` reports only the user's choices. construeixMenus refills this box on each
    // refresca, and a signal that also fired then would call refresca again without end.
    connect(m_grup, &QComboBox::activated, this, [this](int i) {
        m_estat.grup = m_grup->itemData(i).toString();
        refresca();
    });

    m_camp->setPlaceholderText(::tr("Filtra"));
    m_camp->setMaximumWidth(200);
    m_camp->setClearButtonEnabled(true);
    eines->addWidget(m_camp);
    connect(m_camp, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_filtre = t;
        refresca();
    });
    eines->addStretch(1);

    m_botoVistes->setPopupMode(QToolButton::InstantPopup);
    m_botoVistes->setMenu(new QMenu(m_botoVistes));
    connect(m_botoVistes->menu(), &QMenu::aboutToShow, this, &TaulaParam::ompleMenuVistes);
    eines->addWidget(m_botoVistes);
    if (m_model)
        connect(m_model.get(), &ModelVistes::canviat, this, [this] { construeixMenus(); });

    // refresca adds the table to m_cos, so this layout must exist before the first call below.
    m_cos = new QVBoxLayout();
    m_cos->setContentsMargins(0, 0, 0, 0);
    l->addLayout(m_cos, 1);
    entornCanviat();
    refresca();
}

TaulaParam::~TaulaParam()
{
    // The table's callbacks read this object's columns and sort state: take
    // the child widgets down while those still live, not in QWidget's own
    // destructor, where hiding the table asks its header for texts.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void TaulaParam::setId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    if (m_api) {
        // The old model goes and takes its connection with it, so the new one has to be connected
        // again.
        m_model = std::make_unique<ModelVistes>(m_api, m_id);
        connect(m_model.get(), &ModelVistes::canviat, this, [this] { construeixMenus(); });
    }
    // Before the first show nothing is loaded here: showEvent does it, with whatever id is set by
    // then.
    if (m_mostrat)
        carregaVistes();
}

void TaulaParam::setColumnes(const QList<Columna> &columnes)
{
    // The state is kept when the columns change, since it names columns by key and not by
    // position.
    m_columnes = columnes;
    refresca();
}

void TaulaParam::setFiles(qsizetype n, ReglesTaula::ValorFn valor, ReglesTaula::TextFn text, CelFn cel)
{
    m_n = n;
    m_valor = std::move(valor);
    m_text = std::move(text);
    m_cel = std::move(cel);
    refresca();
}

void TaulaParam::setAgrupables(const QList<int> &agrupables)
{
    m_agrupables = agrupables;
    refresca();
}

void TaulaParam::setSuma(std::optional<int> suma)
{
    m_suma = suma;
    refresca();
}

void TaulaParam::setAlClicar(std::function<void(qsizetype)> f)
{
    // configura decides whether rows react to clicks, so the table has to be configured again; an
    // empty function turns the clicks off.
    m_alClicar = std::move(f);
    refresca();
}

void TaulaParam::setEstat(const EstatTaula &estat)
{
    m_estat = estat;
    refresca();
}

void TaulaParam::setFiltre(const QString &filtre)
{
    m_filtre = filtre;
    // setText does not emit textEdited, so the field's own handler stays quiet and the table is
    // refreshed once, below.
    m_camp->setText(filtre);
    refresca();
}

const VistesTaula &TaulaParam::vistes() const
{
    return m_model ? m_model->vistes() : m_vistesLocals;
}

QString TaulaParam::textMenuVistes() const
{
    const QString &actual = vistes().actual;
    return actual.isEmpty() ? ::tr("Vista") : actual;
}

QCoro::Task<void> TaulaParam::carregaVistes()
{
    if (!m_model)
        co_return;
    // The widget may be destroyed during the wait, so after it no member may be touched until
    // `viu` has been checked.
    QPointer<TaulaParam> viu(this);
    ModelVistes *model = m_model.get();
    const auto estat = co_await model->carrega();
    // A new key replaced the model meanwhile: its reply is not ours.
    if (!viu || m_model.get() != model)
        co_return;
    // When the load brings no state, the present one stays; the menus are still rebuilt to show
    // the current view's name.
    if (estat)
        setEstat(*estat);
    construeixMenus();
}

void TaulaParam::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Loads once, at the first show; hiding and showing again does not overwrite what the user has
    // changed since.
    if (!m_mostrat) {
        m_mostrat = true;
        carregaVistes();
    }
}

void TaulaParam::entornCanviat()
{
    const QFont f = lletra(14);
    for (QWidget *w : std::initializer_list<QWidget *>{m_botoColumnes, m_grup, m_camp, m_botoVistes})
        w->setFont(f);
    for (auto *b : std::as_const(m_densitats))
        b->setFont(f);
    aplicaPaleta(this, paleta());
    WidgetKit::entornCanviat();
}

void TaulaParam::triaVista(const QString &nom)
{
    // Stays empty when there is no view to apply. With local views, an unknown name leaves both
    // the current view and the state as they were.
    std::optional<EstatTaula> e;
    if (m_model) {
        e = m_model->tria(nom);
    } else if (m_vistesLocals.vistes.contains(nom)) {
        m_vistesLocals.actual = nom;
        e = m_vistesLocals.vistes.value(nom);
    }
    if (e)
        setEstat(*e);
    construeixMenus();
}

void TaulaParam::construeixMenus()
{
    // Compared by padding and not by key, so a key without a button of its own still checks the
    // button with the same padding. setChecked does not emit clicked, so this does not lead back
    // to refresca.
    for (int i = 0; i < m_densitats.size(); ++i)
        m_densitats.at(i)->setChecked(
            ReglesTaula::pad(m_estat.dens) == ReglesTaula::pad(QString::fromUtf8(densitats[i].clau)));
    m_grup->setVisible(!m_agrupables.isEmpty());
    m_grup->clear();
    m_grup->addItem(::tr("Agrupa per") + QStringLiteral("…"), QString());
    // Positions outside the columns are skipped, as setAgrupables and setColumnes may be called in
    // either order.
    for (int p : std::as_const(m_agrupables))
        if (p >= 0 && p < m_columnes.size())
            m_grup->addItem(m_columnes.at(p).titol, ReglesTaula::clau(m_columnes, p));
    // findData gives -1 for a key not in the list, and the maximum turns that into 0, the entry
    // for no grouping.
    m_grup->setCurrentIndex(std::max(0, m_grup->findData(m_estat.grup)));
    m_botoVistes->setText(EstilKit::textLiteral(textMenuVistes()));
}

// The two menus are built each time they open, so that no action is
// deleted while it runs.
void TaulaParam::ompleMenuColumnes()
{
    // Every column but the lead one.
    QMenu *mc = m_botoColumnes->menu();
    mc->clear();
    for (int i = 1; i < m_columnes.size(); ++i) {
        QAction *a = mc->addAction(EstilKit::textLiteral(m_columnes.at(i).titol));
        a->setCheckable(true);
        const QString k = ReglesTaula::clau(m_columnes, i);
        // Checked before the signal is connected; the other way round, filling the menu would
        // itself toggle columns.
        a->setChecked(!m_estat.ocultes.contains(k));
        connect(a, &QAction::toggled, this, [this, k] {
            m_estat.commuta(k);
            refresca();
        });
    }
}

void TaulaParam::ompleMenuVistes()
{
    // Saved views: names in code-point order (the map's order).
    QMenu *mv = m_botoVistes->menu();
    mv->clear();
    const VistesTaula &v = vistes();
    for (auto it = v.vistes.constBegin(); it != v.vistes.constEnd(); ++it) {
        // Copied, so that the action does not depend on the map, which may change while the menu
        // exists.
        const QString nom = it.key();
        mv->addAction(EstilKit::textLiteral(nom), this, [this, nom] { triaVista(nom); });
    }
    // Saving needs the model, so local views can be chosen here but not saved or deleted.
    if (v.potDesar && m_model) {
        mv->addSeparator();
        mv->addAction(::tr("Desa la vista"), this, [this] {
            m_model->desaNova(m_estat);
            construeixMenus();
        });
        if (!v.actual.isEmpty()) {
            QAction *esb = mv->addAction(::tr("Esborra la vista"), this, [this] {
                m_model->esborra();
                construeixMenus();
            });
            QFont f = esb->font();
            f.setBold(true);
            esb->setFont(f);
        }
    }
}

void TaulaParam::configura(TaulaSimple *t, const QList<qsizetype> &files, bool ambTitols)
{
    // Maps the table's column positions to those in m_columnes. If column 1 of four is hidden and
    // the order kept, `vis` is 0, 2, 3, and the table's column 1 is column 2 here.
    const QList<int> vis = ReglesTaula::visibles(m_columnes, m_estat);
    QList<Columna> cols;
    for (int p : vis) {
        // A copy, so clearing the title leaves m_columnes untouched.
        Columna c = m_columnes.at(p);
        if (!ambTitols)
            c.titol.clear();
        cols.append(c);
    }
    t->setColumnes(cols);
    t->setPadVertical(ReglesTaula::pad(m_estat.dens));
    // The callbacks outlive this call, so they hold their own copies of `vis` and `files`; each
    // refresca replaces them together with the rows.
    t->setAlClicarCapcalera([this, vis](int p) {
        const bool afegeix = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        m_estat.clica(ReglesTaula::clau(m_columnes, vis.at(p)), afegeix);
        refresca();
    });
    t->setOrdreDe([this, vis](int p) -> std::optional<int> {
        // Unlike at(), value() accepts a position past the end and gives -1.
        const QString k = ReglesTaula::clau(m_columnes, vis.value(p, -1));
        for (const auto &c : std::as_const(m_estat.ordre))
            if (c.col == k)
                return int(c.dir);
        // No value means that the table is not sorted by this column.
        return std::nullopt;
    });
    // `files` translates the row in the same way: with files 7, 2, 5, a click on the table's row 1
    // reports row 2.
    if (m_alClicar)
        t->setAlClicar([this, files](qsizetype f) { m_alClicar(files.at(f)); });
    else
        t->setAlClicar({});
    t->setFiles(files.size(),
        [this, files, vis](qsizetype f, int p) { return m_cel ? m_cel(files.at(f), vis.at(p)) : Cela{}; });
}

void TaulaParam::refresca()
{
    // Until setFiles has given both functions, as in the constructor's call, the result is reset
    // and the table gets no rows.
    if (!m_valor || !m_text) {
        m_proc = {};
    } else {
        m_proc = ReglesTaula::processa(
            m_n, m_columnes, m_estat, m_filtre, m_totesFiles, m_valor, m_text, m_suma);
    }
    // Each change of state ends up here, so this one call keeps the buttons and the grouping box
    // in step with m_estat.
    construeixMenus();
    // One table, grouped or not, that takes the new rows: typing in the
    // filter redraws only what changed, and a grouping by a column of
    // thousands of values costs caption rows, not thousands of views.
    if (!m_unica) {
        m_contingut = new QWidget(this);
        auto *l = new QVBoxLayout(m_contingut);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        m_unica = new TaulaSimple(entorn(), m_contingut);
        l->addWidget(m_unica, 1);
        m_totes = new QPushButton(m_contingut);
        m_totes->setFont(lletra(13));
        m_totes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_totes, &QPushButton::clicked, this, [this] {
            // The flag stays set, so later refreshes pass it to processa as well.
            m_totesFiles = true;
            refresca();
        });
        l->addWidget(m_totes);
        m_taules = {m_unica};
        m_cos->addWidget(m_contingut, 1);
    }
    if (!m_proc.grups) {
        // Captions left from an earlier grouping have to go, since their row positions mean
        // nothing in the plain list.
        m_unica->setCapsGrup({});
        configura(m_unica, m_proc.mostrades, true);
        // The button appears only when rows were cut, and its number counts all the ordered rows,
        // not just those shown.
        m_totes->setVisible(m_proc.tallades());
        m_totes->setText(::tr("Mostra-les totes") + QStringLiteral(" (")
            + QString::number(m_proc.ordenades.size()) + QLatin1Char(')'));
        return;
    }
    // Every row of every group, each group under its caption; the column
    // titles show once, above the first group.
    QList<qsizetype> files;
    files.reserve(m_proc.ordenades.size());
    QList<CapGrupTaula> caps;
    caps.reserve(m_proc.grups->size());
    for (const auto &g : std::as_const(*m_proc.grups)) {
        // A caption holds the position of its group's first row, so the size is read before the
        // rows are appended: groups of 3, 2 and 4 rows get captions at 0, 3 and 5.
        caps.append({ReglesTaula::capGrup(g, m_columnes, m_suma), files.size()});
        files.append(g.files);
    }
    m_unica->setCapsGrup(std::move(caps));
    configura(m_unica, files, true);
    // The grouped list is built from the groups in full, so there is nothing more to show.
    m_totes->setVisible(false);
}

#include "moc_TaulaParam.cpp"
