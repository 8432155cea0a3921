/*
 * Builds the body of the managers' screen from a PantallaGurus record. The section chooser at the
 * end picks one builder, which lays out titles, hints and tables on a parentless column that the
 * caller must adopt, and returns it as a Part. A table's rows live in a shared list that its cell
 * function, its sort function and the Part's update function all hold, so new rows reach the table
 * without rebuilding it. The update functions dereference the parts of the record their section
 * was built from, so a record of another shape, such as one that lost its aggregate, needs a new
 * section. Clicks go back to the view or, for tickers, to the shell's navigation.
 */
#include "Pantalles/Divulgacio/GurusTaules.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Advertiment.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/IconesSimbol.h"
#include "Pantalles/Divulgacio/ContacteEdgar.h"
#include "Pantalles/Divulgacio/GurusView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace GurusTaules {

// Only marks the cell as clickable; the tables that use it connect celaClicada themselves and call
// obreTiquer for the ticker's column. The note is set in both cases, so a row without a ticker
// still shows it.
Cela tiquer(const QString &t, const QString &nota)
{
    Cela c;
    if (t.isEmpty()) {
        c.text = QStringLiteral("—");
        c.tenue = true;
    } else {
        c.text = t;
        c.color = EstilKit::accent();
        c.pes = QFont::DemiBold;
        c.clicable = true;
    }
    c.nota = nota;
    return c;
}

// The click handlers pass the row's ticker unchecked, so the empty ones, drawn as a dash, are
// dropped here. The ticker is upper-cased before it is opened: "abc" opens "ABC".
void obreTiquer(NavegacioClosa *navegacio, const QString &t)
{
    if (!navegacio || t.isEmpty())
        return;
    navegacio->setValorObert(t.toUpper());
    navegacio->setRutaWeb(std::nullopt);
}

// QLocale() is the application's default locale at the moment of the call, so a cell drawn after a
// change of default follows the new one.
QString diners(std::optional<double> x)
{
    return formataDiners(x, Divulgacio::dolars(), 0, QLocale());
}

QString pct(std::optional<double> x)
{
    return formataPct(x, 1, false, QLocale());
}

// Takes the untranslated title and translates it here, so callers pass the plain literal and not
// the result of tr.
Columna columna(const char *titol, std::optional<double> ample, bool numerica)
{
    Columna c;
    c.titol = ::tr(titol);
    c.ample = ample;
    c.numerica = numerica;
    return c;
}

} // namespace GurusTaules

using namespace GurusTaules;

namespace {

// The base of the sections: no margins and no spacing, so each gap comes from an explicit
// addSpacing. The top alignment keeps the content together at the top when the widget is given
// more height than it needs.
QWidget *columnaBuida(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignTop);
    return w;
}

// The cast is unchecked, so this is only for widgets made by columnaBuida, whose layout is known
// to be a QVBoxLayout.
QVBoxLayout *caixa(QWidget *w)
{
    return static_cast<QVBoxLayout *>(w->layout());
}

Cela text(const QString &t, QFont::Weight pes = QFont::Normal, bool tenue = false)
{
    Cela c;
    c.text = t;
    c.pes = pes;
    c.tenue = tenue;
    return c;
}

// The secondary tint becomes the cell's muted flag and the primary one leaves the cell's colour
// unset; only the remaining tints ask ContacteKit for a colour.
Cela tenyit(const QString &t, Divulgacio::Tinta tinta, const Entorn *e)
{
    Cela c;
    c.text = t;
    if (tinta == Divulgacio::Tinta::secundari)
        c.tenue = true;
    else if (tinta != Divulgacio::Tinta::primari)
        c.color = ContacteKit::color(tinta, e);
    return c;
}

// The cell's own text stays empty because the chip carries the words, so they are repeated as the
// accessible text. Without a warning the chip gets an invalid QColor, which means that no colour
// is set.
Cela xip(const QString &t, bool avis)
{
    Cela c;
    c.xips.append(XipCela{t, avis ? EstilKit::taronja() : QColor(), {}, false, QFont::Normal});
    c.accessible = t;
    return c;
}

// Written without digit grouping: 1234 gives "1234". An absent number gives the dash, while zero
// gives "0".
QString enter(std::optional<qint64> n)
{
    return n ? QString::number(*n) : QStringLiteral("—");
}

// "—" for the empty state's line, with 14 points above it.
QWidget *buit(const Entorn *e, const QString &t, QWidget *parent)
{
    auto *w = columnaBuida(parent);
    caixa(w)->addSpacing(14);
    caixa(w)->addWidget(new Buit(e, t, w));
    return w;
}

// ---- one manager's portfolio ----

Part gestor(GurusView *vista, const PantallaGurus &r)
{
    // Has three shapes: without data just the link back, with an error the link and the error
    // line, and otherwise the whole portfolio. The first returns no update function, so callers
    // must test posa before calling it.
    const Entorn *e = vista->entorn();
    auto *w = columnaBuida(nullptr);
    auto *col = caixa(w);
    col->addSpacing(14);
    auto *torna = ContacteKit::enllac(e, ::tr("← totes les carteres"), w);
    torna->setObjectName(QStringLiteral("totes"));
    // An empty CIK means that no manager is open, the same test the section chooser makes. Using
    // the view as context object ends the connection when the view is destroyed.
    QObject::connect(torna, &QPushButton::clicked, vista, [vista] { vista->obreGestor(QString()); });
    col->addWidget(torna, 0, Qt::AlignLeft);
    Part p{w, {}, {}};
    if (!r.data)
        return p;
    if (r.data->error) {
        col->addSpacing(10);
        auto *l = ContacteKit::liniaError(e, w);
        l->setObjectName(QStringLiteral("errorCartera"));
        l->setText(*r.data->error);
        l->show();
        col->addWidget(l);
        // Replaces only the text, so it expects a newer record that still has data; if its error
        // is gone, the line goes blank.
        p.posa = [l](const PantallaGurus &r) { l->setText(r.data->error.value_or(QString())); };
        return p;
    }
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    auto *titol = new Seccio(e, r.data->name.value_or(r.cik), w);
    fila->addWidget(titol);
    auto *treu = new QPushButton(::tr("Treu el gestor"), w);
    treu->setObjectName(QStringLiteral("treuGestor"));
    treu->setFont(EstilKit::lletra(e, 14));
    treu->setIcon(iconaSimbol(QStringLiteral("xmark"), Color::baixa(), 14));
    treu->setFlat(true);
    // In a dialog, an auto-default button can be pressed by the Enter key; removing a manager
    // should take a click of its own.
    treu->setAutoDefault(false);
    treu->setCursor(Qt::PointingHandCursor);
    treu->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; } QPushButton:disabled { color: %2; }")
                            .arg(Color::baixa().name(), Entorn::paletaDe(e).tenue.name()));
    fila->addWidget(treu, 0, Qt::AlignBottom);
    fila->addStretch(1);
    col->addLayout(fila);
    auto *pista = new Pista(e, {}, w);
    col->addWidget(pista);
    // Decided once, while building: the update function below neither adds nor removes this
    // notice.
    if (r.data->stale) {
        col->addSpacing(4);
        col->addWidget(new Advertiment(e, ::tr("EDGAR no responia: dades de la còpia guardada."), w));
    }
    col->addSpacing(10);
    // Rows and total are held by shared pointers because the table's functions outlive this call,
    // and the update function must change the same objects they read.
    auto files = std::make_shared<QList<FilaGuru>>(r.data->rows);
    auto total = std::make_shared<std::optional<double>>(r.data->total);
    const QList<Columna> cols{columna("Emissor", std::nullopt), columna("Tipus", 70), columna("Valor", 120, true),
        columna("Pes", 60, true), columna("Accions#titols", 100, true), columna("Canvi", 130)};
    // Both functions pick the field by column number, so their cases must follow the order of the
    // column list above; the default case is the last column, the change.
    auto *t = taula<FilaGuru>(
        e, cols, files,
        [e, total](const FilaGuru &f, qsizetype, int c) -> Cela {
            switch (c) {
            case 0:
                return text(f.issuer);
            case 1:
                // An empty putCall means plain shares and is shown as text; any other value is
                // shown as a warning chip.
                return f.putCall.isEmpty() ? text(::tr("accions")) : xip(f.putCall, true);
            case 2:
                return text(diners(f.value));
            case 3:
                // The weight is not stored in the row but worked out from its value and the shared
                // total, so it changes when either does.
                return text(pct(Divulgacio::pes(f.value, *total)));
            case 4:
                return text(formataFix(f.shares, 0));
            default: {
                // The percentage is added only when it is present and not zero; otherwise the word
                // for the change stands alone. The tint depends on the word, not on the sign of
                // the percentage.
                QString s = f.change;
                if (f.changePct && *f.changePct != 0)
                    s += QLatin1Char(' ') + formataPct(f.changePct, 1, true, QLocale());
                return tenyit(s, Divulgacio::colorCanvi(f.change), e);
            }
            }
        },
        [total](const FilaGuru &f, qsizetype, int c) -> ValorOrdre {
            switch (c) {
            case 0:
                return ValorOrdre::t(f.issuer);
            case 1:
                // Plain shares sort under a fixed word instead of an empty text, so they take
                // their place among the other types alphabetically.
                return ValorOrdre::t(f.putCall.isEmpty() ? QStringLiteral("accions") : f.putCall);
            case 2:
                return ValorOrdre::n(f.value);
            case 3:
                return ValorOrdre::n(Divulgacio::pes(f.value, *total));
            case 4:
                return ValorOrdre::n(f.shares);
            default:
                return ValorOrdre::t(f.change);
            }
        },
        w);
    t->setObjectName(QStringLiteral("cartera"));
    col->addWidget(t);
    // Reads the manager from the button's property at the time of the click, so an update needs no
    // new connection. Until the property is set it converts to an empty list, and the size test
    // makes the click do nothing.
    QObject::connect(treu, &QPushButton::clicked, vista, [vista, treu] {
        if (auto g = treu->property("guru").value<QStringList>(); g.size() == 2)
            vista->demanaTreure(Guru{g.at(0), g.at(1)});
    });
    // Not run here, unlike in the sections that end with posa(r). The hint's text and the button's
    // manager are set only in this function, so the caller has to run it once after building.
    p.posa = [titol, pista, treu, t, files, total](const PantallaGurus &r) {
        const CarteraGuru &d = *r.data;
        titol->setText(d.name.value_or(r.cik));
        QString s = ::tr("13F del %@", d.period.value_or(QStringLiteral("—")));
        if (d.prevPeriod)
            s += ::tr(", comparat amb el %@", *d.prevPeriod);
        s += ::tr(". Total declarat: %@.", diners(d.total));
        pista->setText(s);
        // Kept as a two-item list, CIK first and name second, the order in which the click handler
        // reads it back.
        const Guru g = Divulgacio::gestorObert(r);
        treu->setProperty("guru", QStringList{g.cik, g.name});
        *total = d.total;
        // Comes after the total is stored, because the weight cells and their sort values read
        // that total when the table takes the new rows.
        renova(t, files, d.rows);
    };
    // The remove button is the only control here that follows the busy flag; the link back stays
    // usable while the view is busy.
    p.estat = [vista, treu] { habilitaSenseSaltFocus(treu, !vista->ocupat()); };
    return p;
}

// ---- followed managers ----

Part gestors(GurusView *vista, const PantallaGurus &r)
{
    // Lists the followed managers, each with its summary if there is one. The rows are filled
    // while building, so the first display does not depend on the update function.
    const Entorn *e = vista->entorn();
    auto *w = columnaBuida(nullptr);
    caixa(w)->addWidget(new Seccio(e, ::tr("Gestors seguits"), w));
    struct FilaG {
        Guru g;
        std::optional<ResumGestor> resum;
    };
    auto files = std::make_shared<QList<FilaG>>();
    // A copy of the view's busy flag that the cells read. Keeping it apart lets the state function
    // below notice when the flag has really changed.
    auto ocupat = std::make_shared<bool>(vista->ocupat());
    // Joins managers and summaries by CIK, in the order of the managers' list. With managers A and
    // B and summaries for B and C, it gives A without a summary and B with its own; C is dropped.
    // It serves both the first filling and the updates.
    auto munta = [](const PantallaGurus &r) {
        QHash<QString, ResumGestor> per;
        for (const ResumGestor &x : r.resum)
            if (!per.contains(x.cik)) // the first line of a CIK wins
                per.insert(x.cik, x);
        QList<FilaG> l;
        for (const Guru &g : r.people)
            l.append({g, per.contains(g.cik) ? std::optional(per.value(g.cik)) : std::nullopt});
        return l;
    };
    *files = munta(r);
    const QList<Columna> cols{columna("Gestor", std::nullopt), columna("Declara gestionar", 130, true),
        columna("Posicions", 70, true), columna("Opcions", 110, true), columna("Trimestre", 90),
        columna("CIK", 80, true), columna("", 24)};
    auto *t = taula<FilaG>(
        e, cols, files,
        [ocupat](const FilaG &f, qsizetype, int c) -> Cela {
            const auto &s = f.resum;
            switch (c) {
            case 0:
                return text(f.g.name, QFont::DemiBold);
            case 1:
                return text(diners(s ? s->total : std::nullopt), QFont::DemiBold);
            case 2:
                return text(enter(s ? s->posicions : std::nullopt));
            case 3:
                // Zero options show the same dash as an unknown amount, but the sort function
                // passes on the real figure, so the two remain different values there.
                return text(s && s->opcions && *s->opcions > 0 ? diners(s->opcions) : QStringLiteral("—"));
            case 4: {
                Cela x = text(s && s->period ? *s->period : ::tr("no baixat"), QFont::Normal, !s);
                x.minimText = 0.7; // a quarter's date is read whole
                return x;
            }
            case 5: {
                Cela x = text(f.g.cik);
                x.minimText = 0.7;
                return x;
            }
            default: {
                Cela x;
                x.simbol = QStringLiteral("xmark");
                x.tenue = true;
                x.ajuda = ::tr("treu");
                x.accessible = ::tr("treu");
                // Its own click: the row does not open as well.
                x.clicable = !*ocupat;
                return x;
            }
            }
        },
        [](const FilaG &f, qsizetype, int c) -> ValorOrdre {
            const auto &s = f.resum;
            switch (c) {
            case 0:
                return ValorOrdre::t(f.g.name);
            case 1:
                return ValorOrdre::n(s ? s->total : std::nullopt);
            case 2:
                return ValorOrdre::n(s ? s->posicions : std::nullopt);
            case 3:
                return ValorOrdre::n(s ? s->opcions : std::nullopt);
            case 4:
                return ValorOrdre::t(s ? s->period : std::nullopt);
            case 5:
                return ValorOrdre::t(f.g.cik);
            default:
                return ValorOrdre::cap();
            }
        },
        w);
    t->setObjectName(QStringLiteral("gestors"));
    // The index a table hands to its handlers is used on the shared list, which the local sort
    // does not reorder, so it names the right row under any sort.
    t->setAlClicar([vista, files](qsizetype i) { vista->obreGestor(files->at(i).g.cik); });
    // Column 6 is the cross at the end of the row; this number must change if a column is added
    // before it. The busy flag is tested again here, so a click during a running operation asks
    // for nothing.
    QObject::connect(t, &TaulaSimple::celaClicada, vista, [vista, files, ocupat](qsizetype i, int c) {
        if (c == 6 && !*ocupat)
            vista->demanaTreure(files->at(i).g);
    });
    caixa(w)->addWidget(t);
    return {w, [t, files, munta](const PantallaGurus &r) { renova(t, files, munta(r)); },
        [vista, t, ocupat, files] {
            // Runs on state changes that may not concern the flag, so it leaves the table alone
            // unless the flag differs from the copy.
            if (*ocupat == vista->ocupat())
                return;
            *ocupat = vista->ocupat();
            // The rows are the same; the table gets its own cell function again because whether
            // the cross can be clicked is worked out there from the flag.
            t->setFiles(files->size(), t->celes());
        }};
}

// ---- aggregated holdings ----

struct TaulaAgregat {
    // The table with the list it reads, so that a caller can renew both together. Copying it into
    // a lambda shares the list instead of duplicating the rows.
    TaulaSimple *t;
    std::shared_ptr<QList<FilaAgregat>> files;
};

// One builder for both aggregated tables. The conviction table has seven columns and the joint one
// six, without the accumulated weight and in another order, so the functions translate a column's
// number into its meaning.
TaulaAgregat taulaAgregat(const Entorn *e, const QList<FilaAgregat> &l, bool conviccio, QWidget *parent)
{
    enum Col { num, emissor, pesSum, pesMitja, gestors, valor, qui };
    // The same number can mean different things: column 3 is the mean weight in the conviction
    // table and the joint value in the joint one. The lambdas therefore keep a copy of this list
    // and look the column up in it.
    const QList<Col> ordre = conviccio ? QList<Col>{num, emissor, pesSum, pesMitja, gestors, valor, qui}
                                       : QList<Col>{num, emissor, gestors, valor, pesMitja, qui};
    QList<Columna> cols;
    for (Col c : ordre) {
        switch (c) {
        case num:
            cols << columna("#", 28, true);
            break;
        case emissor:
            cols << columna("Emissor", std::nullopt);
            break;
        case pesSum:
            cols << columna("Pes acumulat", 90, true);
            break;
        case pesMitja:
            cols << columna("Pes mitjà", 70, true);
            break;
        case gestors:
            cols << columna("Gestors", 60, true);
            break;
        case valor:
            cols << columna("Valor conjunt", 130, true);
            break;
        case qui:
            cols << columna("Qui hi és", 260);
            break;
        }
    }
    auto files = std::make_shared<QList<FilaAgregat>>(l);
    auto *t = taula<FilaAgregat>(
        e, cols, files,
        [ordre, conviccio](const FilaAgregat &f, qsizetype i, int c) -> Cela {
            switch (ordre.at(c)) {
            case num:
                // The row's place in the received list, counted from 1. It belongs to the row and
                // not to the screen position: the third row received keeps its 3 when the reader
                // sorts by another column.
                return text(QString::number(i + 1), QFont::Normal, true);
            case emissor: {
                Cela x = text(f.issuer, QFont::DemiBold);
                // The class is dereferenced without a further test, so mostraClasse must be false
                // when the row has none.
                if (Divulgacio::mostraClasse(f.classe))
                    x.nota = *f.classe;
                return x;
            }
            case pesSum:
                return text(pct(f.pesSum), QFont::DemiBold);
            case pesMitja:
                return text(pct(f.pesMitja));
            case gestors:
                // Bold marks a different figure in each table: the managers' count in the joint
                // one, the accumulated weight in the conviction one.
                return text(enter(f.n), conviccio ? QFont::Normal : QFont::DemiBold);
            case valor:
                return text(diners(f.value));
            case qui:
                return text(f.gestors.join(QStringLiteral(", ")), QFont::Normal, true);
            }
            return {};
        },
        [ordre](const FilaAgregat &f, qsizetype i, int c) -> ValorOrdre {
            switch (ordre.at(c)) {
            case num:
                return ValorOrdre::n(i);
            case emissor:
                return ValorOrdre::t(f.issuer);
            case pesSum:
                return ValorOrdre::n(f.pesSum);
            case pesMitja:
                return ValorOrdre::n(f.pesMitja);
            case gestors:
                return ValorOrdre::n(f.n);
            case valor:
                return ValorOrdre::n(f.value);
            case qui:
                return ValorOrdre::t(f.gestors.join(QStringLiteral(", ")));
            }
            return ValorOrdre::cap();
        },
        parent);
    t->setObjectName(conviccio ? QStringLiteral("conviccio") : QStringLiteral("junta"));
    return {t, files};
}

// The advice depends on the contact address: with one, it tells the reader to press the update
// button and gives the number of managers; without one, it sends the reader to the form first.
QString textSenseAgregat(const PantallaGurus &r)
{
    return ::tr("Encara no hi ha cap 13F baixat.")
        + (r.teContacte ? ::tr(" Prem «Actualitza d'EDGAR» per baixar els %d gestors.", r.people.size())
                        : ::tr(" Primer cal el correu de contacte, aquí sota."));
}

Part conviccio(GurusView *vista, const PantallaGurus &r)
{
    // Without an aggregate it returns a placeholder with no update function, so the table appears
    // only when the section is built again from a record that has one.
    const Entorn *e = vista->entorn();
    if (!r.agg)
        // Only the board view says how to get the filings.
        return {buit(e, ::tr("Encara no hi ha cap 13F baixat."), nullptr), {}, {}};
    auto *w = columnaBuida(nullptr);
    auto *titol = new Seccio(e, {}, w);
    caixa(w)->addWidget(titol);
    const TaulaAgregat ta = taulaAgregat(e, r.agg->conviccio, true, w);
    caixa(w)->addWidget(ta.t);
    auto posa = [titol, ta](const PantallaGurus &r) {
        titol->setText(Divulgacio::titolConviccio(*r.agg));
        renova(ta.t, ta.files, r.agg->conviccio);
    };
    // The title is created empty and gets its text only here; running the update function now
    // keeps first display and later updates on one path.
    posa(r);
    return {w, posa, {}};
}

Part junta(GurusView *vista, const PantallaGurus &r)
{
    const Entorn *e = vista->entorn();
    if (!r.agg)
        return {buit(e, textSenseAgregat(r), nullptr), {}, {}};
    auto *w = columnaBuida(nullptr);
    auto *col = caixa(w);
    col->addSpacing(14);
    auto *pista = new Pista(e, {}, w);
    pista->setObjectName(QStringLiteral("suma"));
    col->addWidget(pista);
    // The links to the left-out portfolios are made once, while building; the update function
    // changes the sum and the rows but not this line.
    if (!r.agg->velles.isEmpty()) {
        col->addSpacing(6);
        auto *fila = new QHBoxLayout;
        fila->setSpacing(4);
        auto *l = new QLabel(::tr("Fora de la suma per no ser del trimestre:"), w);
        // Plain text keeps the label from reading a translation as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setFont(EstilKit::lletra(e, 13));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, EstilKit::taronja());
        l->setPalette(p);
        fila->addWidget(l);
        for (const CarteraVella &v : r.agg->velles) {
            auto *b = ContacteKit::enllac(e, v.name + QStringLiteral(" (") + v.period + QLatin1Char(')'), w);
            b->setObjectName(QStringLiteral("vella:") + v.cik);
            // Copies the CIK because v refers to an element of the record, which need not exist
            // any more when the link is clicked.
            QObject::connect(b, &QPushButton::clicked, vista, [vista, cik = v.cik] { vista->obreGestor(cik); });
            fila->addWidget(b);
        }
        fila->addStretch(1);
        col->addLayout(fila);
    }
    col->addWidget(new Seccio(e, ::tr("Cartera conjunta"), w));
    const TaulaAgregat ta = taulaAgregat(e, r.agg->junta, false, w);
    col->addWidget(ta.t);
    auto posa = [pista, ta](const PantallaGurus &r) {
        pista->setText(Divulgacio::pistaJunta(*r.agg, diners(r.agg->total)));
        renova(ta.t, ta.files, r.agg->junta);
    };
    posa(r);
    return {w, posa, {}};
}

// Keeps the outer column besides the table: the caller places the column, which includes the
// title, and renews the table.
struct TaulaMoviments {
    QWidget *w;
    TaulaSimple *t;
    std::shared_ptr<QList<MovimentAgregat>> files;
};

// Does not name its table, because it is used twice in one section; the caller gives each its own
// object name.
TaulaMoviments taulaMoviments(const Entorn *e, const QString &titol, const QList<MovimentAgregat> &l, QWidget *parent)
{
    auto *w = columnaBuida(parent);
    caixa(w)->addWidget(new Seccio(e, titol, w));
    auto files = std::make_shared<QList<MovimentAgregat>>(l);
    auto *t = taula<MovimentAgregat>(
        e, {columna("Emissor", std::nullopt), columna("Gestors", 60, true), columna("Qui", std::nullopt)}, files,
        [](const MovimentAgregat &m, qsizetype, int c) -> Cela {
            if (c == 0)
                return text(m.issuer);
            if (c == 1)
                return text(enter(m.n), QFont::DemiBold);
            return text(m.gestors.join(QStringLiteral(", ")), QFont::Normal, true);
        },
        [](const MovimentAgregat &m, qsizetype, int c) -> ValorOrdre {
            if (c == 0)
                return ValorOrdre::t(m.issuer);
            if (c == 1)
                return ValorOrdre::n(m.n);
            return ValorOrdre::t(m.gestors.join(QStringLiteral(", ")));
        },
        w);
    caixa(w)->addWidget(t);
    return {w, t, files};
}

Part activitat(GurusView *vista, const PantallaGurus &r)
{
    // Puts purchases and sales side by side under one hint. Both tables come from the same
    // aggregate, so they are built and renewed together.
    const Entorn *e = vista->entorn();
    if (!r.agg)
        return {buit(e, textSenseAgregat(r), nullptr), {}, {}};
    auto *w = columnaBuida(nullptr);
    caixa(w)->addSpacing(14);
    auto *pista = new Pista(e, {}, w);
    caixa(w)->addWidget(pista);
    auto *costat = new QHBoxLayout;
    costat->setSpacing(24);
    const TaulaMoviments compres = taulaMoviments(e, ::tr("Més comprat"), r.agg->compres, w);
    const TaulaMoviments vendes = taulaMoviments(e, ::tr("Més venut"), r.agg->vendes, w);
    compres.t->setObjectName(QStringLiteral("compres"));
    vendes.t->setObjectName(QStringLiteral("vendes"));
    // Equal stretch gives both columns the same share of the width, and the top alignment keeps
    // the shorter list level with the longer one.
    costat->addWidget(compres.w, 1, Qt::AlignTop);
    costat->addWidget(vendes.w, 1, Qt::AlignTop);
    caixa(w)->addLayout(costat);
    auto posa = [pista, compres, vendes](const PantallaGurus &r) {
        pista->setText(Divulgacio::pistaActivitat(*r.agg));
        renova(compres.t, compres.files, r.agg->compres);
        renova(vendes.t, vendes.files, r.agg->vendes);
    };
    posa(r);
    return {w, posa, {}};
}

// ---- large stakes and insider buys ----

Part participacions(GurusView *vista, const PantallaGurus &r)
{
    // The title is fixed and the rows are filled on building, so the update function only has to
    // renew the rows.
    const Entorn *e = vista->entorn();
    if (r.stakes.isEmpty())
        return {buit(e, ::tr("Res baixat encara. Prem «Actualitza d'EDGAR»."), nullptr), {}, {}};
    auto *w = columnaBuida(nullptr);
    caixa(w)->addWidget(new Seccio(e, ::tr("Participacions de més del 5%"), w));
    auto files = std::make_shared<QList<Stake>>(r.stakes);
    auto *t = taula<Stake>(
        e,
        {columna("Data", 90), columna("Tipus", 80), columna("Empresa", std::nullopt), columna("Tíquer", 70),
            columna("Gestor", 220)},
        files,
        [](const Stake &s, qsizetype, int c) -> Cela {
            switch (c) {
            case 0:
                return text(s.date);
            case 1:
                // The cell shows the short form, while the sort function uses the full one, so
                // forms that are shortened alike can still sort apart.
                return xip(Divulgacio::formaCurta(s.form), Divulgacio::formaAvis(s.form));
            case 2:
                return text(s.subject, QFont::DemiBold);
            case 3:
                return tiquer(s.ticker);
            default:
                return text(s.gestor, QFont::Normal, true);
            }
        },
        [](const Stake &s, qsizetype, int c) -> ValorOrdre {
            switch (c) {
            case 0:
                return ValorOrdre::d(s.date);
            case 1:
                return ValorOrdre::t(s.form);
            case 2:
                return ValorOrdre::t(s.subject);
            case 3:
                return ValorOrdre::t(s.ticker);
            default:
                return ValorOrdre::t(s.gestor);
            }
        },
        w);
    t->setObjectName(QStringLiteral("participacions"));
    // Column 3 is the ticker; clicks on other columns are ignored. The row is looked up at the
    // time of the click, so after an update it comes from the new list.
    QObject::connect(t, &TaulaSimple::celaClicada, vista, [vista, files](qsizetype i, int c) {
        if (c == 3)
            obreTiquer(vista->navegacio(), files->at(i).ticker);
    });
    caixa(w)->addWidget(t);
    return {w, [t, files](const PantallaGurus &r) { renova(t, files, r.stakes); }, {}};
}

Part directius(GurusView *vista, const PantallaGurus &r)
{
    const Entorn *e = vista->entorn();
    // A missing record and one with no rows lead to the same placeholder. Once the table exists,
    // its update function expects the record to be there, though its rows may be empty.
    if (!r.insiders || r.insiders->rows.isEmpty())
        return {buit(e, ::tr("Res baixat encara. Prem «Actualitza d'EDGAR» (triga un parell de minuts)."), nullptr),
            {}, {}};
    auto *w = columnaBuida(nullptr);
    auto *titol = new Seccio(e, {}, w);
    caixa(w)->addWidget(titol);
    auto files = std::make_shared<QList<FilaInsiderGuru>>(r.insiders->rows);
    auto *t = taula<FilaInsiderGuru>(
        e,
        {columna("Tíquer", 70), columna("Empresa", std::nullopt), columna("Qui", 180), columna("Càrrec", 140),
            columna("Import", 110, true), columna("Accions#titols", 90, true), columna("Preu", 70, true)},
        files,
        [](const FilaInsiderGuru &f, qsizetype, int c) -> Cela {
            switch (c) {
            case 0:
                return tiquer(f.ticker);
            case 1:
                return text(f.issuer, QFont::DemiBold);
            case 2:
                return text(f.owner);
            case 3:
                return text(f.role, QFont::Normal, true);
            case 4:
                return text(diners(f.value));
            case 5:
                return text(formataFix(f.shares, 0));
            default:
                return text(formataFix(f.price, 2));
            }
        },
        [](const FilaInsiderGuru &f, qsizetype, int c) -> ValorOrdre {
            switch (c) {
            case 0:
                return ValorOrdre::t(f.ticker);
            case 1:
                return ValorOrdre::t(f.issuer);
            case 2:
                return ValorOrdre::t(f.owner);
            case 3:
                return ValorOrdre::t(f.role);
            case 4:
                return ValorOrdre::n(f.value);
            case 5:
                return ValorOrdre::n(f.shares);
            default:
                return ValorOrdre::n(f.price);
            }
        },
        w);
    t->setObjectName(QStringLiteral("directius"));
    // Here the ticker is column 0, not 3 as in the large stakes table; the number has to follow
    // the column list above.
    QObject::connect(t, &TaulaSimple::celaClicada, vista, [vista, files](qsizetype i, int c) {
        if (c == 0)
            obreTiquer(vista->navegacio(), files->at(i).ticker);
    });
    caixa(w)->addWidget(t);
    auto posa = [titol, t, files](const PantallaGurus &r) {
        titol->setText(::tr("Compres de directius des del %@", r.insiders->desde.value_or(QStringLiteral("—"))));
        renova(t, files, r.insiders->rows);
    };
    posa(r);
    return {w, posa, {}};
}

} // namespace

// An open manager takes precedence over the chosen view: with a CIK set, the portfolio is shown
// even if the view is "gestors". A view name that matches none of the tests falls through to the
// joint portfolio.
GurusTaules::Part GurusTaules::seccio(GurusView *vista, const PantallaGurus &r)
{
    Part p;
    if (!r.cik.isEmpty())
        p = gestor(vista, r);
    else if (r.vista == QLatin1String("gestors"))
        p = gestors(vista, r);
    else if (r.vista == QLatin1String("conviccio"))
        p = conviccio(vista, r);
    else if (r.vista == QLatin1String("activitat"))
        p = activitat(vista, r);
    else if (r.vista == QLatin1String("participacions"))
        p = participacions(vista, r);
    else if (r.vista == QLatin1String("insiders"))
        p = directius(vista, r);
    else
        p = junta(vista, r);
    // Gives the root widget a common object name unless its builder has already chosen one.
    p.widget->setObjectName(p.widget->objectName().isEmpty() ? QStringLiteral("seccio") : p.widget->objectName());
    return p;
}
