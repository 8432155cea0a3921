/*
 * Lists insider operations with two rankings, chips by kind of operation and filters, and starts
 * the backend's reading of more. The chips, the minimum and the filter buttons write their choice
 * to navigation and reload, since the loader's query is read from there. Typed search text waits
 * in the view until filtra() copies it over. ContingutInsiders has two shapes, the contact form
 * and the full screen, and writes new records into the same widgets while the shape holds.
 * refresca() and corre() guard the reading with a busy flag and report through estatCanviat.
 */
#include "Pantalles/Divulgacio/InsidersView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Advertiment.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/Xips.h"
#include "Pantalles/Divulgacio/ContacteEdgar.h"
#include "Pantalles/Divulgacio/GurusTaules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace GurusTaules;

namespace {

struct FamiliaInsiders {
    const char *clau;
    const char *text;
};
// posa() matches chips to this table by index, so the header must make one chip per entry in this
// order. Each key goes both to navigation on a click and to quants() for the number after the
// label.
const FamiliaInsiders families[] = {{"decidides", perTraduir("Compres i vendes")}, {"compra", perTraduir("Compres")},
    {"venda", perTraduir("Vendes")}, {"altres", perTraduir("Altres")}, {"tot", perTraduir("Tot")}};

struct Minim {
    double valor;
    const char *text;
};
// The number, not the label, travels as the combo box's item data, and the choice in force is
// found by equality. Zero has to stay in the list: neteja() sets it, and it is the fallback
// without navigation.
const Minim minims[] = {{0, perTraduir("Tots")}, {100000, perTraduir("100.000 $")}, {1000000, perTraduir("1.000.000 $")}};

QCoro::Task<void> refrescaInsiders(QuorvelAPI *api)
{
    co_await api->refrescaInsiders();
}

Cela text(const QString &t, bool tenue = false)
{
    Cela c;
    c.text = t;
    c.tenue = tenue;
    return c;
}

Cela tenyit(const QString &t, Divulgacio::Tinta tinta, const Entorn *e)
{
    Cela c;
    c.text = t;
    if (tinta != Divulgacio::Tinta::primari)
        c.color = ContacteKit::color(tinta, e);
    return c;
}

// Overloads a name that GurusTaules also uses for table columns, which is why those calls below
// carry the namespace. Its vertical layout is what caixa() relies on.
QWidget *columna(QWidget *parent, int espai = 0)
{
    auto *w = new QWidget(parent);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(espai);
    col->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return w;
}

// The cast is unchecked: it holds for widgets made by the local columna(), whose layout is a
// QVBoxLayout.
QVBoxLayout *caixa(QWidget *w)
{
    return static_cast<QVBoxLayout *>(w->layout());
}

// One ranking: an upper-case spaced title over its table.
struct Ranking {
    QWidget *w;
    TaulaSimple *t;
    // One list, held by this struct, handed to the table and captured by its click handler, so a
    // clicked row is looked up in the same list that posa() passes to renova().
    std::shared_ptr<QList<RankFila>> files;
};

// Takes the first ten rows in the order received: 14 give 10, 3 give 3, none gives none.
QList<RankFila> deu(const QList<RankFila> &l)
{
    return l.mid(0, 10);
}

// Builds either ranking: compra picks the amount read from each row, its colour and the table's
// object name, so the buying and selling tables share all the rest.
Ranking taulaRank(InsidersView *vista, const QString &titol, const char *titolValor, const QList<RankFila> &l,
    bool compra, QWidget *parent)
{
    const Entorn *e = vista->entorn();
    auto *w = columna(parent, 4);
    auto *t0 = new QLabel(titol.toUpper(), w);
    t0->setTextFormat(Qt::PlainText);
    QFont f = EstilKit::lletra(e, 13);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    t0->setFont(f);
    QPalette p = t0->palette();
    p.setColor(QPalette::WindowText, Entorn::paletaDe(e).tenue);
    t0->setPalette(p);
    caixa(w)->addWidget(t0);
    auto files = std::make_shared<QList<RankFila>>(deu(l));
    auto valor = [compra](const RankFila &r) { return compra ? r.compra : r.venda; };
    auto *t = taula<RankFila>(
        e, {GurusTaules::columna("Títol", std::nullopt), GurusTaules::columna(titolValor, 110, true),
               GurusTaules::columna("Qui", 36, true)},
        files,
        [valor, compra](const RankFila &r, qsizetype, int c) -> Cela {
            if (c == 0)
                return tiquer(r.ticker, r.issuer);
            if (c == 1) {
                Cela x = text(diners(valor(r)));
                x.color = compra ? Color::puja() : Color::baixa();
                return x;
            }
            return text(r.qui ? QString::number(*r.qui) : QStringLiteral("—"));
        },
        [valor](const RankFila &r, qsizetype, int c) -> ValorOrdre {
            // Ordering works on the raw values rather than the cell text, where "1.000" would come
            // before "900".
            if (c == 0)
                return ValorOrdre::t(r.ticker);
            if (c == 1)
                return ValorOrdre::n(valor(r));
            return ValorOrdre::n(r.qui);
        },
        w);
    t->setObjectName(compra ? QStringLiteral("rankCompres") : QStringLiteral("rankVendes"));
    // Only the first column opens a ticker. The row number indexes the list as it stands at the
    // click, not a copy of the rows the table was built with.
    QObject::connect(t, &TaulaSimple::celaClicada, vista, [vista, files](qsizetype i, int c) {
        if (c == 0)
            obreTiquer(vista->navegacio(), files->at(i).ticker);
    });
    caixa(w)->addWidget(t);
    return {w, t, files};
}

class ContingutInsiders : public QWidget, public ContingutPantalla<PantallaInsiders> {
public:
    ContingutInsiders(InsidersView *vista, QuorvelAPI &api, const PantallaInsiders &r)
        : m_vista(vista)
        , m_forma(forma(r))
    {
        const Entorn *e = vista->entorn();
        setObjectName(QStringLiteral("insiders"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        col->setAlignment(Qt::AlignTop);
        // Without a contact the page is the form alone. The early return leaves m_xips empty and
        // the later widget pointers null, and an empty m_xips is how actualitza() and
        // refrescaEstat() recognise this shape.
        if (r.contact.isEmpty()) {
            col->addWidget(new Etiqueta(e, ::tr("falta el correu d'EDGAR"), true, this), 0, Qt::AlignLeft);
            col->addWidget(new ContacteEdgar(api, QString(), [vista] { vista->recarrega(); }, vista->navegacio(), e, this));
            col->addStretch(1);
            return;
        }

        // The header.
        auto *cap = new QHBoxLayout;
        cap->setSpacing(8);
        for (const auto &f : families) {
            const QString clau = QLatin1String(f.clau);
            auto *x = new Xip(e, {}, r.familia == clau, [vista, clau] { vista->triaFamilia(clau); }, this);
            x->setObjectName(QStringLiteral("xip:") + clau);
            m_xips.append(x);
            cap->addWidget(x);
        }
        cap->addStretch(1);
        m_actualitza = new QPushButton(this);
        m_actualitza->setObjectName(QStringLiteral("actualitza"));
        m_actualitza->setAutoDefault(false);
        connect(m_actualitza, &QPushButton::clicked, vista, [vista] { vista->refresca(); });
        cap->addWidget(m_actualitza);
        col->addLayout(cap);

        // The filters.
        auto *filtres = new QHBoxLayout;
        filtres->setSpacing(10);
        m_cerca = new QLineEdit(this);
        m_cerca->setObjectName(QStringLiteral("cerca"));
        m_cerca->setAccessibleName(::tr("Valor, empresa o persona"));
        m_cerca->setPlaceholderText(::tr("NVDA, Brenx…"));
        m_cerca->setFixedWidth(200);
        // The search still in force shows when the reader comes back.
        if (vista->textCerca().isEmpty() && vista->navegacio())
            vista->setTextCerca(vista->navegacio()->insidersCerca());
        m_cerca->setText(vista->textCerca());
        connect(m_cerca, &QLineEdit::textChanged, vista, [vista](const QString &t) { vista->setTextCerca(t); });
        // The comparison ends the round trip between field and view and spares the cursor, which
        // setText() moves to the end.
        connect(vista, &InsidersView::textCercaCanviat, m_cerca, [this, vista] {
            if (m_cerca->text() != vista->textCerca())
                m_cerca->setText(vista->textCerca());
        });
        connect(m_cerca, &QLineEdit::returnPressed, vista, [vista] { vista->filtra(); });
        filtres->addWidget(m_cerca);
        auto *etMinim = new QLabel(::tr("Import mínim"), this);
        etMinim->setTextFormat(Qt::PlainText);
        filtres->addWidget(etMinim);
        m_minim = new QComboBox(this);
        m_minim->setObjectName(QStringLiteral("minim"));
        m_minim->setAccessibleName(::tr("Import mínim"));
        for (const auto &m : minims)
            m_minim->addItem(::tr(m.text), m.valor);
        // Exact comparison of doubles fits here, since triaMinim() stores an item's own number and
        // neteja() stores 0. A value outside the list leaves the first entry chosen.
        const double ara = vista->navegacio() ? vista->navegacio()->insidersMinim() : 0;
        for (int i = 0; i < m_minim->count(); ++i)
            if (m_minim->itemData(i).toDouble() == ara)
                m_minim->setCurrentIndex(i);
        // activated fires for the user's choice and not for setCurrentIndex(), so posa() can move
        // the picker without causing a reload.
        connect(m_minim, &QComboBox::activated, vista, [this, vista](int i) { vista->triaMinim(m_minim->itemData(i).toDouble()); });
        filtres->addWidget(m_minim);
        auto *filtra = new QPushButton(::tr("Filtra"), this);
        filtra->setObjectName(QStringLiteral("filtra"));
        filtra->setAutoDefault(false);
        connect(filtra, &QPushButton::clicked, vista, [vista] { vista->filtra(); });
        filtres->addWidget(filtra);
        m_neteja = ContacteKit::enllac(e, ::tr("neteja"), this);
        m_neteja->setObjectName(QStringLiteral("neteja"));
        connect(m_neteja, &QPushButton::clicked, vista, [vista] { vista->neteja(); });
        filtres->addWidget(m_neteja);
        filtres->addStretch(1);
        col->addLayout(filtres);
        m_progres = new Pista(e, {}, this);
        m_progres->setObjectName(QStringLiteral("progres"));
        col->addWidget(m_progres);

        m_error = ContacteKit::liniaError(e, this);
        m_error->setObjectName(QStringLiteral("error"));
        col->addWidget(m_error);

        // The status line: one of three, or none.
        m_llegint = new Advertiment(e, ::tr("Llegint els Form 4 de la SEC, d'un en un: pot trigar."), this);
        m_llegint->setObjectName(QStringLiteral("llegint"));
        col->addWidget(m_llegint);
        m_senseResultats = new QWidget(this);
        m_senseResultats->setObjectName(QStringLiteral("senseResultats"));
        auto *fila = new QHBoxLayout(m_senseResultats);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(4);
        fila->addWidget(new Buit(e, ::tr("Cap operació amb aquest filtre."), m_senseResultats));
        auto *treu = ContacteKit::enllac(e, ::tr("Treu-lo"), m_senseResultats);
        treu->setObjectName(QStringLiteral("treuFiltre"));
        connect(treu, &QPushButton::clicked, vista, [vista] { vista->neteja(); });
        fila->addWidget(treu);
        fila->addStretch(1);
        col->addWidget(m_senseResultats);
        m_senseLectura = new Buit(
            e, ::tr("Encara no s'ha llegit cap dia. Prem Actualitza: la primera lectura triga uns minuts."), this);
        m_senseLectura->setObjectName(QStringLiteral("senseLectura"));
        col->addWidget(m_senseLectura);

        // The rankings, side by side.
        m_rankings = new QWidget(this);
        m_rankings->setObjectName(QStringLiteral("rankings"));
        auto *costat = new QHBoxLayout(m_rankings);
        costat->setContentsMargins(0, 0, 0, 0);
        costat->setSpacing(24);
        m_compres = taulaRank(vista, ::tr("On més compren"), "Comprat", r.rank.compres, true, m_rankings);
        m_vendes = taulaRank(vista, ::tr("On més venen"), "Venut", r.rank.vendes, false, m_rankings);
        costat->addWidget(m_compres.w, 1, Qt::AlignTop);
        costat->addWidget(m_vendes.w, 1, Qt::AlignTop);
        col->addWidget(m_rankings);

        // The operations.
        m_titolOps = new Seccio(e, {}, this);
        col->addWidget(m_titolOps);
        m_ops = std::make_shared<QList<FilaInsider>>(r.files);
        // The column numbers tie three places together: these nine headings and the two switches
        // below, for cells and for ordering, where default stands for column 8. A column added or
        // moved here has to be moved in both switches.
        m_taulaOps = taula<FilaInsider>(
            e,
            {GurusTaules::columna("Títol", std::nullopt), GurusTaules::columna("Qui", 160),
                GurusTaules::columna("Càrrec", 130), GurusTaules::columna("Data", 80),
                GurusTaules::columna("Operació", 110), GurusTaules::columna("Preu", 70, true),
                GurusTaules::columna("Accions#titols", 90, true), GurusTaules::columna("Import", 110, true),
                GurusTaules::columna("Li'n queden", 90, true)},
            m_ops,
            [e](const FilaInsider &f, qsizetype, int c) -> Cela {
                // One tint, taken from the operation's code, colours both the kind and the amount;
                // the share count is coloured by its own sign instead.
                const Divulgacio::Tinta tinta = Divulgacio::colorCodi(f.codi);
                switch (c) {
                case 0: {
                    // The company under the ticker: a long name beside it
                    // would squeeze the ticker out of a narrow column.
                    Cela x = tiquer(f.ticker);
                    x.segona = f.issuer;
                    return x;
                }
                case 1:
                    return text(f.owner);
                case 2:
                    return text(f.role, true);
                case 3: {
                    Cela x = text(f.data, true);
                    x.minimText = 0.75;
                    return x;
                }
                case 4:
                    return tenyit(f.tipus, tinta, e);
                case 5:
                    return text(formataFix(f.preu, 2));
                case 6: {
                    Cela x = text(formataFix(f.accions, 0));
                    // A count of 500 gets the rising colour and -500 the falling one; zero or a
                    // missing figure keeps the default.
                    if (f.accions && *f.accions > 0)
                        x.color = Color::puja();
                    else if (f.accions && *f.accions < 0)
                        x.color = Color::baixa();
                    return x;
                }
                case 7:
                    // The amount is shown without its sign: -250000 appears as 250000, and the
                    // tint is what sets the operations apart. A missing amount must skip
                    // std::abs(), which needs a value.
                    return tenyit(diners(f.diners ? std::optional(std::abs(*f.diners)) : std::nullopt), tinta, e);
                default:
                    return text(formataFix(f.despres, 0), true);
                }
            },
            [](const FilaInsider &f, qsizetype, int c) -> ValorOrdre {
                switch (c) {
                case 0:
                    return ValorOrdre::t(f.ticker);
                case 1:
                    return ValorOrdre::t(f.owner);
                case 2:
                    return ValorOrdre::t(f.role);
                case 3:
                    return ValorOrdre::d(f.data);
                case 4:
                    return ValorOrdre::t(f.tipus);
                case 5:
                    return ValorOrdre::n(f.preu);
                case 6:
                    return ValorOrdre::n(f.accions);
                case 7:
                    // Ordered by size, as the cell shows it: -300000 counts as 300000 and so as
                    // more than 250000.
                    return ValorOrdre::n(f.diners ? std::optional(std::abs(*f.diners)) : std::nullopt);
                default:
                    return ValorOrdre::n(f.despres);
                }
            },
            this);
        m_taulaOps->setObjectName(QStringLiteral("operacions"));
        connect(m_taulaOps, &TaulaSimple::celaClicada, vista, [vista, ops = m_ops](qsizetype i, int c) {
            if (c == 0)
                obreTiquer(vista->navegacio(), ops->at(i).ticker);
        });
        col->addWidget(m_taulaOps);
        col->addStretch(1);

        connect(vista, &InsidersView::estatCanviat, this, [this] { refrescaEstat(); });
        posa(r);
    }

    // Only the contact decides the shape. Chips, filters, rankings and operations are all brought
    // up to date in place, so polling keeps the widgets and the search text being typed.
    static QString forma(const PantallaInsiders &r) { return r.contact.isEmpty() ? QStringLiteral("contacte") : QStringLiteral("pantalla"); }

    bool actualitza(const PantallaInsiders &r) override
    {
        if (forma(r) != m_forma)
            return false;
        if (m_xips.isEmpty())
            return true; // the contact form keeps what is typed
        posa(r);
        return true;
    }

private:
    void posa(const PantallaInsiders &r)
    {
        m_r = r;
        for (qsizetype i = 0; i < m_xips.size(); ++i) {
            const QString clau = QLatin1String(families[i].clau);
            // With 12 operations counted under "compra" the untranslated label reads "Compres 12".
            // Counts can differ from record to record, so the labels are rewritten each time.
            m_xips.at(i)->setText(::tr(families[i].text) + QLatin1Char(' ') + QString::number(Divulgacio::quants(r.compte, clau)));
            m_xips.at(i)->setActiu(r.familia == clau);
        }
        // The picker shows the minimum the next query sends ("Treu-lo" and
        // "neteja" set it back to none).
        if (const NavegacioClosa *nav = m_vista->navegacio()) {
            // findData() gives -1 for a minimum that is not on offer, and the picker then stays
            // where it is.
            const int i = m_minim->findData(nav->insidersMinim());
            if (i >= 0 && i != m_minim->currentIndex())
                m_minim->setCurrentIndex(i);
        }
        m_actualitza->setText(r.baixant ? ::tr("Llegint…") : ::tr("Actualitza"));
        m_neteja->setVisible(Divulgacio::ambFiltre(r));
        const QString progres = Divulgacio::progresLectura(r);
        m_progres->setText(progres);
        m_progres->setVisible(!progres.isEmpty());
        const auto estat = Divulgacio::estat(r);
        m_llegint->setVisible(estat == Divulgacio::EstatInsiders::llegint);
        m_senseResultats->setVisible(estat == Divulgacio::EstatInsiders::senseResultats);
        m_senseLectura->setVisible(estat == Divulgacio::EstatInsiders::senseLectura);
        m_rankings->setVisible(!r.rank.compres.isEmpty() || !r.rank.vendes.isEmpty());
        renova(m_compres.t, m_compres.files, deu(r.rank.compres));
        renova(m_vendes.t, m_vendes.files, deu(r.rank.vendes));
        m_titolOps->setVisible(!r.files.isEmpty());
        m_taulaOps->setVisible(!r.files.isEmpty());
        m_titolOps->setText(Divulgacio::titolOperacions(r));
        renova(m_taulaOps, m_ops, r.files);
        refrescaEstat();
    }

    void refrescaEstat()
    {
        if (m_xips.isEmpty())
            return;
        // Disabled both while the record says a reading is under way and while this view's own
        // request is out: the second covers the time until a record with baixant set arrives.
        habilitaSenseSaltFocus(m_actualitza, !m_r.baixant && !m_vista->ocupat());
        m_error->setVisible(m_vista->error().has_value());
        m_error->setText(m_vista->error().value_or(QString()));
    }

    InsidersView *m_vista;
    QString m_forma;
    PantallaInsiders m_r;
    QList<Xip *> m_xips;
    // This and the pointers below stay null in the contact shape; code that uses them must first
    // know that m_xips is filled.
    QPushButton *m_actualitza = nullptr;
    QLineEdit *m_cerca = nullptr;
    QComboBox *m_minim = nullptr;
    QPushButton *m_neteja = nullptr;
    Pista *m_progres = nullptr;
    QLabel *m_error = nullptr;
    Advertiment *m_llegint = nullptr;
    QWidget *m_senseResultats = nullptr;
    Buit *m_senseLectura = nullptr;
    QWidget *m_rankings = nullptr;
    Ranking m_compres{}, m_vendes{};
    Seccio *m_titolOps = nullptr;
    std::shared_ptr<QList<FilaInsider>> m_ops;
    TaulaSimple *m_taulaOps = nullptr;
};

} // namespace

InsidersView::InsidersView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(&api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("insidersView"));
    QuorvelAPI *a = m_api;
    QPointer<NavegacioClosa> nav(&navegacio);
    // The fetcher captures the API pointer and a guarded navigation pointer, not the view, and
    // reads the filters at every load. While baixant is set the polling interval is 5 seconds;
    // otherwise there is none.
    m_carregador = new PantallaBase<PantallaInsiders>(
        [a, nav](CauPantalles::Politica politica) {
            const auto q = nav ? Divulgacio::consultaInsiders(*nav) : QMap<QString, QString>{};
            return a->carregaPantalla<PantallaInsiders>(QStringLiteral("insiders"), q, politica);
        },
        PantallaBase<PantallaInsiders>::segons(
            [](const PantallaInsiders &r) -> std::optional<double> { return r.baixant ? std::optional(5.0) : std::nullopt; }),
        [this](const PantallaInsiders &r, std::function<void()>) -> QWidget * { return pagina(r); }, &navegacio, this);
    auto *caixa = new QVBoxLayout(this);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(m_carregador);
}

QWidget *InsidersView::pagina(const PantallaInsiders &r)
{
    return new ContingutInsiders(this, *m_api, r);
}

void InsidersView::recarrega()
{
    m_carregador->recarrega();
}

// The search and the minimum in navigation stay in force for the new family.
void InsidersView::triaFamilia(const QString &f)
{
    if (!m_navegacio)
        return;
    m_navegacio->setInsidersFamilia(f);
    recarrega();
}

// Takes effect at once, unlike the search text: whatever is typed but not yet filtered stays out
// of this reload.
void InsidersView::triaMinim(double minim)
{
    if (!m_navegacio)
        return;
    m_navegacio->setInsidersMinim(minim);
    recarrega();
}

// The copy sent to navigation is the one trimmed: " abc " filters by "abc", while the field keeps
// its blanks.
void InsidersView::filtra()
{
    if (!m_navegacio)
        return;
    m_navegacio->setInsidersCerca(Divulgacio::retallaBlancs(m_textCerca));
    recarrega();
}

// Clears the search and the minimum but keeps the family. The signal empties the field, and
// navigation is reset before the single reload; posa() then moves the picker back to zero.
void InsidersView::neteja()
{
    if (!m_navegacio)
        return;
    m_textCerca.clear();
    Q_EMIT textCercaCanviat();
    m_navegacio->setInsidersCerca(QString());
    m_navegacio->setInsidersMinim(0);
    recarrega();
}

// Drops a request while one is out. The flag is raised and announced before corre() starts, so the
// button is disabled from the first moment.
void InsidersView::refresca()
{
    if (m_ocupat)
        return;
    m_ocupat = true;
    Q_EMIT estatCanviat();
    corre();
}

// Waits for the backend, then settles error, page and flag in that order. A failure keeps the page
// as it is and does not reload.
QCoro::Task<void> InsidersView::corre()
{
    // The view can be destroyed during the wait; without this guard the lines after it would write
    // to freed memory.
    QPointer<InsidersView> viu(this);
    std::exception_ptr error;
    try {
        co_await refrescaInsiders(m_api);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        // Error and flag are both set before the signal, since refrescaEstat() reads the two
        // together.
        m_error = ContacteKit::textError(error);
        m_ocupat = false;
        Q_EMIT estatCanviat();
        ContacteKit::avisaSessio(error, m_navegacio);
        co_return;
    }
    m_error.reset();
    recarrega();
    m_ocupat = false;
    Q_EMIT estatCanviat();
}

#include "moc_InsidersView.cpp"
