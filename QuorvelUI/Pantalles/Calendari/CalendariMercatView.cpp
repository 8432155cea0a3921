/*
 * Draws one market calendar, chosen by m_vista when the widget is made, from a record loaded
 * through a PantallaBase. Control runs in a loop: a picker stores the chosen week or size in a
 * field and asks for a reload, the loader's first function turns the fields into a query, and its
 * second one has contingut build a new page from the reply. Nothing on the page is patched in
 * place. The tables keep their own copies of the rows, so cells, sorting and clicks go on working
 * after contingut has returned.
 */
#include "Pantalles/Calendari/CalendariMercatView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/TextosCalendari.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A cell of plain text.
Cela celaText(const QString &text)
{
    Cela c;
    c.text = text;
    return c;
}

// Columns made here share one alignment; only the width and the numeric flag vary. Inside the cell
// functions below, the parameter named col hides this helper and is a column index.
Columna col(const QString &titol, std::optional<double> ample = std::nullopt, bool numerica = false)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

// Ticker in bold, then the name muted, as one run of text.
Cela celaEmpresa(const QString &simbol, const QString &nom)
{
    Cela c = celaText(simbol);
    c.pes = QFont::Bold;
    c.nota = nom;
    return c;
}

Cela tenue(const QString &text)
{
    Cela c = celaText(text);
    c.tenue = true;
    return c;
}

// The table comes back with columns but no rows and no parent: the caller adds rows and sort
// values and puts it in the page's layout, which makes it a child of the page.
TaulaSimple *taula(const Entorn *e, const QString &nom, const QList<Columna> &columnes)
{
    auto *t = new TaulaSimple(e);
    t->setObjectName(nom);
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    t->setColumnes(columnes);
    return t;
}

} // namespace

QString CalendariMercatView::diaIMes(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("—");
    // Only the first ten characters count, so a time after the day is dropped: "2025-03-14T09:30"
    // is cut to "2025-03-14", split into 2025, 03 and 14, and comes out as "14/03". The parts are
    // counted, not checked for being numbers.
    const QStringList peces = text.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() != 3)
        return text;
    return peces.at(2) + QLatin1Char('/') + peces.at(1);
}

QString CalendariMercatView::milions(std::optional<double> x)
{
    if (!x)
        return QStringLiteral("—");
    // 3,200,000,000 becomes 3200 before it is formatted.
    return formataFix(*x / 1e6, 0) + QStringLiteral(" M");
}

// The heading is the long date, then today's mark, then the number of smaller companies left out.
// That count has its own singular: amagats 1 takes the fixed text, 2 or more the one with the
// number, and 0 adds nothing.
QString CalendariMercatView::titolDia(const DiaResultats &d, const QString &avui)
{
    QString t = diaLlarg(d.dia);
    if (d.dia == avui)
        t += QStringLiteral(" · ") + ::tr("avui");
    if (d.amagats >= 1)
        t += QStringLiteral(" · ")
            + (d.amagats == 1 ? ::tr("1 més petita amagada")
                              : ::tr("%@ més petites amagades", QString::number(d.amagats)));
    return t;
}

CalendariMercatView::CalendariMercatView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, const QString &vista, QWidget *parent)
    : QWidget(parent)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
    , m_vista(vista)
{
    setObjectName(QStringLiteral("mercat-") + vista);
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    // The first function reads m_setmana and m_minim when it is called, not when the loader is
    // built, so a reload after a change needs nothing more than the new field value. Both start at
    // 0: this week, and medium-sized companies upwards.
    m_carregador = new PantallaBase<PantallaCalendariMercat>(
        [this, a](CauPantalles::Politica politica) {
            // The three keys go with every view, also where nothing can
            // change them.
            const QMap<QString, QString> q{{QStringLiteral("v"), m_vista},
                {QStringLiteral("s"), QString::number(m_setmana)},
                {QStringLiteral("i"), QString::number(m_minim)}};
            return a->carregaPantalla<PantallaCalendariMercat>(QStringLiteral("calendari"), q, politica);
        },
        PantallaBase<PantallaCalendariMercat>::cada(std::nullopt),
        [this](const PantallaCalendariMercat &r, std::function<void()>) { return contingut(r); }, &navegacio,
        this);
    c->addWidget(m_carregador);
}

// The field is set before the reload because the query is built from it. The page on show keeps
// its old selection until contingut draws the reply.
void CalendariMercatView::triaSetmana(qint64 s)
{
    m_setmana = s;
    m_carregador->recarrega();
}

void CalendariMercatView::triaMinim(qint64 i)
{
    m_minim = i;
    m_carregador->recarrega();
}

void CalendariMercatView::obreValor(const QString &simbol)
{
    // m_navegacio is a QPointer, so it turns null by itself if the shell object is destroyed
    // before this view; the click then does nothing.
    if (!m_navegacio)
        return;
    m_navegacio->setValorObert(simbol.toUpper());
    m_navegacio->setRutaWeb(std::nullopt);
}

// Builds a whole new page for one reply and hands it, without a parent, to the loader. The view's
// name picks one of four branches, and the last takes any name that is not one of the first three.
// The pickers show r.setmana and r.minim, what the reply reports, not the fields that were asked
// for.
QWidget *CalendariMercatView::contingut(const PantallaCalendariMercat &r)
{
    const Entorn *e = m_entorn;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(16, 0, 16, 18);
    v->setSpacing(0);
    const bool resultats = m_vista == QLatin1String("resultats");
    const bool dividends = m_vista == QLatin1String("dividends");

    if (resultats || dividends) {
        v->addSpacing(14);
        auto *fila = new QHBoxLayout;
        fila->setSpacing(14);
        auto *setmana = new SelectorSegmentat(e,
            {{::tr("Setmana passada"), QStringLiteral("-1")}, {::tr("Aquesta setmana"), QStringLiteral("0")},
                {::tr("La que ve"), QStringLiteral("1")}},
            QString::number(r.setmana));
        setmana->setObjectName(QStringLiteral("setmana"));
        connect(
            setmana, &SelectorSegmentat::activat, this, [this, setmana, s = r.setmana](const QString &triat) {
                // The signal passes the picker's own text: read it before the reset.
                const qint64 valor = triat.toLongLong();
                // The selection follows the reply, not the click.
                {
                    const QSignalBlocker b(setmana);
                    setmana->setTriat(QString::number(s));
                }
                // The reload comes last: its reply brings a new page with a new picker, so nothing
                // here touches setmana after asking for it.
                triaSetmana(valor);
            });
        fila->addWidget(setmana);
        if (resultats) {
            auto *mida = new SelectorSegmentat(e,
                {{::tr("Només les grosses"), QStringLiteral("1")},
                    {::tr("De mitjana amunt"), QStringLiteral("0")}, {::tr("Tot"), QStringLiteral("-1")}},
                QString::number(r.minim));
            mida->setObjectName(QStringLiteral("mida"));
            connect(mida, &SelectorSegmentat::activat, this, [this, mida, i = r.minim](const QString &triat) {
                // The signal passes the picker's own text: read it before the reset.
                const qint64 valor = triat.toLongLong();
                {
                    const QSignalBlocker b(mida);
                    mida->setTriat(QString::number(i));
                }
                triaMinim(valor);
            });
            fila->addWidget(mida);
        }
        fila->addStretch(1);
        v->addLayout(fila);
    }

    if (resultats) {
        for (const DiaResultats &d : r.resultats) {
            v->addWidget(new Seccio(e, titolDia(d, r.avui)));
            auto *t = taula(e, QStringLiteral("resultats-") + d.dia,
                {col(::tr("Empresa")), col(::tr("Quan"), 130), col(::tr("Trimestre"), 90),
                    col(::tr("BPA"), 70, true), col(::tr("Previst"), 70, true),
                    col(::tr("Sorpresa"), 80, true), col(::tr("Capitalització"), 110, true)});
            // The functions below outlive r, so each holds this list by value; QList shares its
            // data, so the copies cost little. A row number is a position in files for cells, sort
            // values and clicks alike, whatever order is on screen.
            const QList<ResultatEmpresa> files = d.files;
            t->setFiles(files.size(), [files](qsizetype i, int col) -> Cela {
                const ResultatEmpresa &f = files.at(i);
                switch (col) {
                case 0:
                    return celaEmpresa(f.simbol, f.nom);
                case 1:
                    // moment is a text key translated on display. Column 1 sorts by the key
                    // itself, so the order stays the same in any language.
                    return tenue(f.moment.isEmpty() ? QString() : ::tr(f.moment));
                case 2:
                    return tenue(f.trimestre);
                case 3:
                    return celaText(formataFix(f.bpa, 2));
                case 4:
                    return tenue(formataFix(f.previst, 2));
                case 5: {
                    Cela c = celaText(formataPct(f.sorpresa, 1, true, QLocale()));
                    if (f.sorpresa && *f.sorpresa > 0)
                        c.color = Color::puja();
                    else if (f.sorpresa && *f.sorpresa < 0)
                        c.color = Color::baixa();
                    return c;
                }
                default:
                    return celaText(milions(f.capitalitzacio));
                }
            });
            // Sorting uses the raw values, not the cell texts. As text, a capitalisation of "1200
            // M" would come before "900 M"; as numbers, 900 million comes before 1200 million.
            t->setValor([files](qsizetype i, int col) -> ValorOrdre {
                const ResultatEmpresa &f = files.at(i);
                switch (col) {
                case 0:
                    return ValorOrdre::t(f.simbol);
                case 1:
                    return ValorOrdre::t(f.moment);
                case 2:
                    return ValorOrdre::t(f.trimestre);
                case 3:
                    return ValorOrdre::n(f.bpa);
                case 4:
                    return ValorOrdre::n(f.previst);
                case 5:
                    return ValorOrdre::n(f.sorpresa);
                default:
                    return ValorOrdre::n(f.capitalitzacio);
                }
            });
            t->setAlClicar([this, files](qsizetype i) { obreValor(files.at(i).simbol); });
            v->addWidget(t);
        }
    } else if (dividends) {
        for (const DiaDividends &d : r.dividends) {
            v->addWidget(new Seccio(e, ::tr("Ex-dividend el %@", diaLlarg(d.dia))));
            auto *t = taula(e, QStringLiteral("dividends-") + d.dia,
                {col(::tr("Empresa")), col(::tr("Dividend"), 90, true), col(::tr("Anual"), 80, true),
                    col(::tr("Pagament"), 100)});
            const QList<DividendEmpresa> files = d.files;
            t->setFiles(files.size(), [files](qsizetype i, int col) -> Cela {
                const DividendEmpresa &f = files.at(i);
                switch (col) {
                case 0:
                    return celaEmpresa(f.simbol, f.nom);
                case 1:
                    // Four decimals keep small payments apart: 0.2575 and 0.2625 would both read
                    // 0.26 with two.
                    return celaText(formataFix(f.import, 4));
                case 2:
                    return tenue(formataFix(f.anual, 2));
                default:
                    return celaText(diaIMes(f.pagament));
                }
            });
            t->setValor([files](qsizetype i, int col) -> ValorOrdre {
                const DividendEmpresa &f = files.at(i);
                switch (col) {
                case 0:
                    return ValorOrdre::t(f.simbol);
                case 1:
                    return ValorOrdre::n(f.import);
                case 2:
                    return ValorOrdre::n(f.anual);
                default:
                    // The cell shows day and month only, so sorting goes by the full date: 2 April
                    // comes after 14 March, though "02/04" would come before "14/03" as text.
                    return ValorOrdre::d(f.pagament);
                }
            });
            t->setAlClicar([this, files](qsizetype i) { obreValor(files.at(i).simbol); });
            v->addWidget(t);
        }
    } else if (m_vista == QLatin1String("splits")) {
        // This heading and table are drawn even when the reply has no splits, unlike the listings
        // below, where an empty group is left out. The rows have no click handler.
        v->addWidget(new Seccio(e, ::tr("Propers desdoblaments")));
        v->addSpacing(4);
        auto *t = taula(e, QStringLiteral("splits"),
            {col(::tr("Empresa")), col(::tr("Proporció"), 90, true), col(::tr("Dia"), 90)});
        const QList<Desdoblament> files = r.desdoblaments;
        t->setFiles(files.size(), [files](qsizetype i, int col) -> Cela {
            const Desdoblament &f = files.at(i);
            switch (col) {
            case 0:
                return celaEmpresa(f.simbol, f.nom);
            case 1:
                return celaText(f.proporcio);
            default:
                return celaText(diaIMes(f.dia));
            }
        });
        t->setValor([files](qsizetype i, int col) -> ValorOrdre {
            const Desdoblament &f = files.at(i);
            switch (col) {
            case 0:
                return ValorOrdre::t(f.simbol);
            case 1:
                return ValorOrdre::t(f.proporcio);
            default:
                return ValorOrdre::d(f.dia);
            }
        });
        v->addWidget(t);
    } else {
        // The first text of each pair is the key into r.sortides and must match the record's keys;
        // the second is only marked for translation here and translated at ::tr(titol). The array
        // order is the order on the page.
        const std::pair<const char *, const char *> grups[] = {{"properes", perTraduir("Properes")},
            {"fetes", perTraduir("Fetes aquest mes")}, {"registrades", perTraduir("Registrades")}};
        for (const auto &[clau, titol] : grups) {
            // value gives an empty list for a key the record lacks, so a missing group and an
            // empty one are both skipped, heading included.
            const QList<SortidaBorsa> files = r.sortides.value(QString::fromLatin1(clau));
            if (files.isEmpty())
                continue;
            v->addWidget(new Seccio(e, ::tr(titol)));
            auto *t = taula(e, QStringLiteral("opv-") + QString::fromLatin1(clau),
                {col(::tr("Empresa")), col(::tr("Borsa"), 150), col(::tr("Preu"), 80, true),
                    col(::tr("Import"), 100, true), col(::tr("Dia"), 80)});
            t->setFiles(files.size(), [files](qsizetype i, int col) -> Cela {
                const SortidaBorsa &f = files.at(i);
                switch (col) {
                case 0:
                    return celaEmpresa(f.simbol, f.nom);
                case 1:
                    return tenue(f.borsa);
                case 2:
                    return celaText(f.preu.isEmpty() ? QStringLiteral("—") : f.preu);
                case 3:
                    return celaText(milions(f.import));
                default:
                    return celaText(diaIMes(f.dia));
                }
            });
            t->setValor([files](qsizetype i, int col) -> ValorOrdre {
                const SortidaBorsa &f = files.at(i);
                switch (col) {
                case 0:
                    return ValorOrdre::t(f.simbol);
                case 1:
                    return ValorOrdre::t(f.borsa);
                case 2:
                    return ValorOrdre::t(f.preu);
                case 3:
                    return ValorOrdre::n(f.import);
                default:
                    return ValorOrdre::d(f.dia);
                }
            });
            v->addWidget(t);
        }
    }

    v->addSpacing(14);
    v->addWidget(new Pista(e, ::tr("Font: calendari públic de Nasdaq (cotitzades als EUA).")));
    v->addStretch(1);
    return w;
}

#include "moc_CalendariMercatView.cpp"
