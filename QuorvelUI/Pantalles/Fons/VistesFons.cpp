/*
 * Builds the funds screen: a row of view chips with their pins, a line for failed actions and,
 * below, the view named in the loaded data. The views are built once from that data and then
 * updated in place when EstatFons signals a change, so typed text and focus survive. They share
 * one followed list through a pointer; contingutFons renews it in a handler connected before the
 * views connect theirs, so they read the new list. Clicks go out to FonsView for actions and to
 * NavegacioClosa for opening a fund. The catalogue's filters live in the navigation object, and
 * its controls only mirror them.
 */
#include "Kit/FocusSegur.h"
#include "Pantalles/Fons/FonsView.h"
#include "Pantalles/Fons/PecesFons.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Advertiment.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/GrupPlegable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Xips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Installs the layout on the widget, which must not have one yet, and returns it so that callers
// can add to it directly.
QVBoxLayout *columna(QWidget *w, double espai, double dalt = 0)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, int(dalt), 0, 0);
    l->setSpacing(int(espai));
    return l;
}

TextKit *text(const Entorn *e, const QString &t, double punts, QFont::Weight pes = QFont::Normal)
{
    return new TextKit(e, t, punts, pes);
}

// A line in the colour of falls (errors of the backend, failed actions).
TextKit *linaError(const Entorn *e, const QString &t, double punts = 13)
{
    auto *x = text(e, t, punts);
    x->setColor(Color::baixa());
    x->setMultilinia(true);
    return x;
}

// A button drawn as a link.
QPushButton *botoEnllac(const QString &t)
{
    auto *b = new QPushButton(EstilKit::textLiteral(t));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from pressing the link when it sits inside a dialog, where Qt makes push buttons
    // automatic defaults.
    b->setAutoDefault(false);
    // The accent colour is written into the style text here, so the link keeps the colour it was
    // created with.
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; background: transparent; }"
                                    "QPushButton:disabled { color: gray; }")
                         .arg(EstilKit::accent().name()));
    return b;
}

// Returns a wrapper that carries the top margin. To hide the content together with its margin,
// hide the wrapper, as contingutFons does with its error line.
QWidget *ambMarge(QWidget *w, int dalt)
{
    auto *c = new QWidget;
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(0, dalt, 0, 0);
    l->addWidget(w);
    return c;
}

// The column of the fit badge in the funds picked for the user: the badge
// icon in its colour, with its help.
void posaInsignia(Cela &c, const std::optional<bool> &cap)
{
    // There are three states: fits, does not fit, and not known, which shows a grey question mark.
    const Fons::TextTenyit t = Fons::insignia(cap);
    c.simbol = !cap ? QStringLiteral("questionmark") : *cap ? QStringLiteral("checkmark") : QStringLiteral("xmark");
    c.colorSimbol = cap ? CelesFons::color(t.to, Paleta::perDefecte()) : EstilKit::gris();
    c.ajuda = t.ajuda;
    // Reads c.text, so the cell must already have its name. It also replaces the help and the
    // accessible text that CelesFons::nom has set.
    c.accessible = t.ajuda + QStringLiteral(", ") + c.text;
}

} // namespace

// ---- frame ----

QWidget *contingutFons(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::function<void()> recarrega)
{
    Q_UNUSED(recarrega);
    auto *arrel = new QWidget;
    arrel->setObjectName(QStringLiteral("contingutFons"));
    auto *l = columna(arrel, 0);
    l->setContentsMargins(12, 12, 12, 16);
    // One object for the whole page. The closures of the views hold the pointer and not the set,
    // so replacing the set inside it reaches all of them.
    auto seguits = std::make_shared<SeguitsFons>();
    seguits->meus = Fons::meusDe(d, estat->meusAra);

    // Chips, each with its pin.
    auto *fila = new FilaAdaptable(Qt::AlignVCenter, 14);
    fila->setObjectName(QStringLiteral("xips"));
    // The chip follows the navigation's choice while the content below follows the loaded data, so
    // a newly chosen chip can be marked before its view has arrived.
    const QString activa = navegacio ? navegacio->fonsVista().value_or(d.vista) : d.vista;
    QList<std::pair<QString, QToolButton *>> pins;
    for (const Fons::XipVista &x : Fons::xips) {
        const QString codi = QString::fromLatin1(x.codi);
        auto *grup = new QWidget;
        auto *g = new QHBoxLayout(grup);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(2);
        auto *xip = new Xip(entorn, ::tr(x.nom), codi == activa, [vista, codi] { vista->triaVista(codi); });
        xip->setObjectName(QStringLiteral("xip-") + codi);
        g->addWidget(xip);
        auto *pin = new QToolButton;
        pin->setObjectName(QStringLiteral("pin-") + codi);
        pin->setAutoRaise(true);
        pin->setCursor(Qt::PointingHandCursor);
        QObject::connect(pin, &QToolButton::clicked, pin, [vista, codi] { vista->fixa(codi); });
        g->addWidget(pin);
        // Kept with their codes so that actualitza can restyle the pins without building the row
        // again.
        pins.append({codi, pin});
        fila->afegeix(grup);
    }
    l->addWidget(fila);

    auto *error = linaError(entorn, {});
    error->setObjectName(QStringLiteral("errorAccio"));
    auto *caixaError = ambMarge(error, 8);
    l->addWidget(caixaError);

    // Brings pins, error line and followed list up to date. It captures plain widget pointers,
    // which is sound because they all belong to arrel, and arrel is also the context of the
    // connection: when the page goes, the handler goes too.
    auto actualitza = [estat, pins, error, caixaError, d, seguits] {
        // A pin changed during this session wins over the one that came with the loaded data.
        const QString fixada = estat->fixadaAra.value_or(d.fixada);
        for (const auto &[codi, pin] : pins) {
            const bool si = codi == fixada;
            // The pinned one in the accent, the others faint.
            pin->setIcon(iconaSimbol(si ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                si ? EstilKit::accent() : EstilKit::ambOpacitat(EstilKit::gris(), 0.45), 14));
            pin->setProperty("fixada", si);
            const QString ajuda = si ? ::tr("És la que s'obre primer") : ::tr("Obre aquesta primera");
            pin->setToolTip(ajuda);
            pin->setAccessibleName(ajuda);
            // Qt moves the focus away from a focused widget when it is disabled, so the pins go
            // through this helper instead of a plain setEnabled: each request would otherwise
            // disable the very pin just pressed.
            habilitaSenseSaltFocus(pin, !estat->esOcupat());
        }
        error->setText(estat->error.value_or(QString()));
        // The wrapper is hidden rather than the label, so without an error its margin of 8 takes
        // no space either.
        caixaError->setVisible(estat->error.has_value());
        // Renews the set inside the shared object. The views repaint on the same signal, and Qt
        // calls handlers in the order of connection, so this one has to be connected before the
        // views are built.
        seguits->meus = Fons::meusDe(d, estat->meusAra);
    };
    // The signal reports later changes only, so the first state is applied by hand.
    actualitza();
    QObject::connect(estat, &EstatFons::canviat, arrel, actualitza);

    QWidget *v = nullptr;
    // An unknown view name falls through to the user's own funds, so the page always has some
    // content.
    if (d.vista == QLatin1String("cerca"))
        v = vistaCerca(vista, estat, navegacio, entorn, d, seguits);
    else if (d.vista == QLatin1String("tu"))
        v = vistaPerATu(vista, estat, navegacio, entorn, d, seguits);
    else if (d.vista == QLatin1String("cataleg"))
        v = vistaCataleg(vista, estat, navegacio, entorn, d, seguits);
    else if (d.vista == QLatin1String("encaixen"))
        v = vistaEncaixen(vista, estat, navegacio, entorn, d);
    else
        v = vistaMeus(vista, estat, navegacio, entorn, d, seguits);
    if (v)
        l->addWidget(v);
    // Takes the spare height, so that a short view stays at the top instead of being spread over
    // the page.
    l->addStretch(1);
    return arrel;
}

// ---- search ----

QWidget *vistaCerca(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("vistaCerca"));
    auto *l = columna(w, 0);
    auto *barra = new QWidget;
    auto *b = new QHBoxLayout(barra);
    b->setContentsMargins(0, 14, 0, 0);
    b->setSpacing(10);
    auto *camp = new QLineEdit;
    camp->setObjectName(QStringLiteral("textCerca"));
    camp->setAccessibleName(::tr("Nom del fons o ISIN"));
    camp->setPlaceholderText(QStringLiteral("azValor Internacional · IE00B4L5Y983 · Bestinver"));
    camp->setFixedWidth(340);
    // The typed text lives in EstatFons and so outlasts a rebuild of this view. The query of the
    // loaded page fills it only when it is empty, which keeps a half-typed search from being
    // overwritten.
    if (estat->textCerca.isEmpty())
        estat->textCerca = d.q;
    camp->setText(estat->textCerca);
    // textEdited fires for the user's typing but not for setText, so filling the field above does
    // not write back.
    QObject::connect(camp, &QLineEdit::textEdited, camp, [estat](const QString &t) { estat->textCerca = t; });
    QObject::connect(camp, &QLineEdit::returnPressed, camp, [vista] { vista->busca(); });
    auto *busca = new QPushButton(::tr("Busca"));
    busca->setObjectName(QStringLiteral("busca"));
    busca->setAutoDefault(false);
    QObject::connect(busca, &QPushButton::clicked, busca, [vista] { vista->busca(); });
    b->addWidget(camp);
    b->addWidget(busca);
    b->addStretch(1);
    l->addWidget(barra);
    if (d.error) {
        auto *e = linaError(entorn, *d.error, 14);
        e->setObjectName(QStringLiteral("errorCerca"));
        l->addWidget(ambMarge(e, 10));
    }
    // The table is built only when there are results. With none, the message further down needs a
    // query, so a page where nothing has been searched shows just the field.
    if (!d.resultats.isEmpty()) {
        l->addWidget(new Seccio(entorn,
            d.resultats.size() == 1 ? ::tr("1 resultat per «%@»", d.q)
                                    : ::tr("%d resultats per «%@»", qint64(d.resultats.size()), d.q)));
        auto *t = new TaulaSimple(entorn);
        t->setObjectName(QStringLiteral("resultats"));
        QList<Columna> cols{{::tr("Títol"), std::nullopt, Alineacio::inici, false, std::nullopt},
            {::tr("Tipus"), 70, Alineacio::inici, false, std::nullopt},
            {::tr("Borsa"), 80, Alineacio::inici, false, std::nullopt}, {QString(), 64, Alineacio::inici, false, std::nullopt}};
        // Takes the metrics without Sharpe, the last of the six. The columns are then: 0 to 2
        // texts, 3 sparkline, 4 to 8 metrics, 9 history, 10 follow. The switches below rely on
        // these positions.
        const QList<Columna> metriques = CelesFons::colsMetriques().mid(0, 5);
        cols << metriques;
        cols << Columna{::tr("Històric"), 56, Alineacio::inici, true, std::nullopt}
             << Columna{QString(), 110, Alineacio::final, false, std::nullopt};
        t->setColumnes(cols);
        t->setPadVertical(5);
        t->setAlCompletAlContingut(true);
        const QList<Numerat<FilaFons>> files = numerats(d.resultats);
        const std::optional<QString> isin = Fons::pistaIsin(d);
        // Used by both the cell and the sort value, so the column is ordered by exactly the text
        // it shows. A missing exchange or currency leaves its side of the space empty.
        auto borsa = [](const FilaFons &f) {
            return f.exchange.value_or(QString()) + QLatin1Char(' ') + f.currency.value_or(QString());
        };
        // Sorting uses the raw numbers, not the formatted text, in which "10" would come before
        // "9". The sparkline and the follow column fall to the default and have no order.
        t->setValor([files, borsa](qsizetype fila, int col) -> ValorOrdre {
            const FilaFons &f = files.at(fila).valor;
            switch (col) {
            case 0:
                return ValorOrdre::t(f.label);
            case 1:
                return ValorOrdre::t(f.type);
            case 2:
                return ValorOrdre::t(borsa(f));
            case 4:
                return ValorOrdre::n(f.m.ret1y);
            case 5:
                return ValorOrdre::n(f.m.ret3y);
            case 6:
                return ValorOrdre::n(f.m.ret5y);
            case 7:
                return ValorOrdre::n(f.m.vol);
            case 8:
                return ValorOrdre::n(f.m.maxDd);
            case 9:
                return ValorOrdre::n(f.m.years);
            default:
                return ValorOrdre::cap();
            }
        });
        // Gives the table its cells again on every change of state. The busy flag is read once per
        // call and the followed set through the shared pointer, so a rerun is needed for the
        // follow action to be enabled or disabled.
        auto omple = [t, files, estat, seguits, borsa] {
            const bool ocupat = estat->esOcupat();
            t->setFiles(files.size(), [files, seguits, ocupat, borsa](qsizetype fila, int col) -> Cela {
                const FilaFons &f = files.at(fila).valor;
                Cela c;
                switch (col) {
                case 0:
                    c = CelesFons::nom(f);
                    c.logo = f.logo.value_or(QString());
                    // Without an initial from the backend the first letter of the name is used in
                    // upper case: "global bond" gives "G".
                    c.inicial = f.inicial.value_or(f.label.left(1).toUpper());
                    // The family shares the third line with the other listings: after a dot when
                    // that line has text, alone when it is empty.
                    if (f.family && !f.family->isEmpty())
                        c.tercera = c.tercera.isEmpty() ? *f.family : c.tercera + QStringLiteral(" · ") + *f.family;
                    return c;
                case 1:
                    c.text = f.type.value_or(QString()).toLower();
                    return c;
                case 2:
                    c.text = borsa(f);
                    return c;
                case 3:
                    return CelesFons::espurna(f.punts, false);
                case 9:
                    c.text = f.m.years ? ::tr("%@ a", formataFix(f.m.years, 1)) : QStringLiteral("—");
                    return c;
                case 10:
                    return CelesFons::segueix(f, seguits->meus, ocupat);
                default:
                    // Columns 4 to 8 become metrics 0 to 4: column 6 asks for metric 2, the five
                    // years.
                    return CelesFons::metrica(f.m, col - 4);
                }
            });
        };
        omple();
        // The table is the context object, so the connection ends with it and omple never touches
        // a deleted table.
        QObject::connect(estat, &EstatFons::canviat, t, omple);
        QPointer<NavegacioClosa> nav(navegacio);
        // The ISIN hint goes along with the ticker, so the fund's page is opened with what the
        // search knew about it; the other views have no hint to pass.
        t->setAlClicar([files, isin, nav](qsizetype fila) {
            if (nav)
                nav->obreFons(files.at(fila).valor.ticker, isin);
        });
        // Funds followed from a search go into one fixed category. Its name is passed
        // untranslated, so it stays the same whatever the interface language.
        QObject::connect(t, &TaulaSimple::accioCela, t, [vista, files](qsizetype fila, int, int) {
            vista->segueix(files.at(fila).valor, QStringLiteral("Trobats a la cerca"));
        });
        l->addWidget(t);
    } else if (!d.q.isEmpty()) {
        auto *buit = new Buit(entorn,
            ::tr("Cap resultat per «%@». Prova amb el nom de la gestora (azValor, Bestinver, Magallanes) o amb l'ISIN "
               "sencer.",
                d.q));
        buit->setMultilinia(true);
        buit->setObjectName(QStringLiteral("capResultat"));
        l->addWidget(ambMarge(buit, 14));
    }
    return w;
}

// ---- funds for the user ----

QWidget *vistaPerATu(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("vistaTu"));
    auto *l = columna(w, 0);
    QPointer<NavegacioClosa> nav(navegacio);
    // Without a margin from the suitability test there is nothing to rank against, so the view
    // ends here with an invitation to take the test. This comes before the error check: with both,
    // the invitation is what shows.
    if (!d.marge) {
        auto *buit = new Buit(entorn,
            ::tr("Per ordenar-te els fons cal saber què aguantes, i això ho diu el test d'idoneïtat: fins on pot caure "
               "una inversió sense que et faci canviar de plans, i quant de temps pots esperar a recuperar-te. Fes "
               "el test i torna."));
        buit->setMultilinia(true);
        l->addWidget(ambMarge(buit, 14));
        auto *boto = new QPushButton(::tr("Fes el test d'idoneïtat"));
        boto->setObjectName(QStringLiteral("fesTest"));
        boto->setAutoDefault(false);
        // The navigation is held through a QPointer, which turns null if the object is deleted
        // first; the click then does nothing.
        QObject::connect(boto, &QPushButton::clicked, boto, [nav] {
            if (nav)
                nav->setRutaWeb(QStringLiteral("perfil"));
        });
        auto *fila = new QHBoxLayout;
        fila->setContentsMargins(0, 10, 0, 0);
        fila->addWidget(boto);
        fila->addStretch(1);
        l->addLayout(fila);
        return w;
    }
    if (d.error) {
        l->addWidget(ambMarge(linaError(entorn, *d.error, 14), 14));
        return w;
    }
    // Neither an error nor a list: an empty view is returned, not null, so the caller can add it
    // as usual.
    if (!d.teus)
        return w;
    auto *pista = new Pista(entorn,
        ::tr("%d de %d hi caben. Entre els que hi caben, primer els més ben situats a la seva categoria; després els que "
           "se'n passen, del que se'n passa menys al que se'n passa més.",
            d.teus->caben.value_or(0), d.teus->quants.value_or(0)));
    pista->setMultilinia(true);
    l->addWidget(ambMarge(pista, 14));
    auto *t = new TaulaSimple(entorn);
    t->setObjectName(QStringLiteral("teus"));
    t->setColumnes({{QStringLiteral("#"), 28, Alineacio::inici, true, std::nullopt},
        {::tr("Fons"), std::nullopt, Alineacio::inici, false, std::nullopt},
        {::tr("Categoria"), 150, Alineacio::inici, false, std::nullopt},
        {::tr("Caiguda màx."), 80, Alineacio::inici, true, std::nullopt},
        {::tr("Sota l'aigua"), 80, Alineacio::inici, true, std::nullopt},
        {::tr("3 anys"), 64, Alineacio::inici, true, std::nullopt}, {::tr("Punts"), 48, Alineacio::inici, true, std::nullopt},
        {QString(), 110, Alineacio::final, false, std::nullopt}});
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true);
    const QList<Numerat<FilaFons>> files = numerats(d.teus->files);
    // Column 0 sorts by the number given on arrival, so sorting by it brings back the ranking that
    // the hint above describes.
    t->setValor([files](qsizetype fila, int col) -> ValorOrdre {
        const Numerat<FilaFons> &n = files.at(fila);
        switch (col) {
        case 0:
            return ValorOrdre::n(double(n.id));
        case 1:
            return ValorOrdre::t(n.valor.label);
        case 2:
            return ValorOrdre::t(n.valor.category);
        case 3:
            return ValorOrdre::n(n.valor.m.maxDd);
        case 4:
            return ValorOrdre::t(n.valor.durada);
        case 5:
            return ValorOrdre::n(n.valor.m.ret3y);
        case 6:
            return ValorOrdre::n(n.valor.score);
        default:
            return ValorOrdre::cap();
        }
    });
    // Works like the refresh in the search view: the rows stay the same, and what changes between
    // calls is the busy flag and the followed set behind the last column.
    auto omple = [t, files, estat, seguits] {
        const bool ocupat = estat->esOcupat();
        t->setFiles(files.size(), [files, seguits, ocupat](qsizetype fila, int col) -> Cela {
            const Numerat<FilaFons> &n = files.at(fila);
            const FilaFons &f = n.valor;
            Cela c;
            switch (col) {
            case 0:
                c.text = QString::number(n.id + 1);
                c.tenue = true;
                return c;
            case 1: {
                c = CelesFons::nom(f);
                // Has to follow CelesFons::nom, since it uses the cell's text and replaces its
                // help. A fund with no fit record is passed as unknown and gets the question mark,
                // not the cross.
                posaInsignia(c, f.encaix ? f.encaix->cap : std::optional<bool>());
                // The reason for the fit takes the third line and displaces the other listings
                // there; without a reason they stay.
                if (f.encaix && f.encaix->motiuText)
                    c.tercera = *f.encaix->motiuText;
                return c;
            }
            case 2:
                c.text = f.category;
                return c;
            case 3:
                c.text = formataPct(f.m.maxDd, 1, true, QLocale());
                c.color = Color::baixa();
                return c;
            case 4:
                c.text = f.durada.value_or(QStringLiteral("—"));
                return c;
            case 5:
                // Metric 1 is the three-year return, by the order of CelesFons::colsMetriques and
                // not by this table's columns.
                return CelesFons::metrica(f.m, 1);
            case 6:
                c.text = formataFix(f.score, 1);
                return c;
            default:
                return CelesFons::segueix(f, seguits->meus, ocupat);
            }
        });
    };
    omple();
    QObject::connect(estat, &EstatFons::canviat, t, omple);
    t->setAlClicar([files, nav](qsizetype fila) {
        if (nav)
            nav->obreFons(files.at(fila).valor.ticker, std::nullopt);
    });
    QObject::connect(t, &TaulaSimple::accioCela, t, [vista, files](qsizetype fila, int, int) {
        const FilaFons &f = files.at(fila).valor;
        // The fund is followed under its own category, so it lands beside the funds it is ranked
        // with, unlike one followed from the search.
        vista->segueix(f, f.category);
    });
    l->addWidget(ambMarge(t, 10));
    return w;
}

// ---- catalogue ----

QWidget *vistaCataleg(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("vistaCataleg"));
    auto *l = columna(w, 0);
    // A missing catalogue leaves an empty view and a failed one shows its message. In both cases
    // the filters are not built, so nothing below needs to handle an absent catalogue.
    if (!d.cataleg)
        return w;
    if (d.cataleg->error) {
        auto *e = linaError(entorn, *d.cataleg->error, 14);
        e->setObjectName(QStringLiteral("errorCataleg"));
        l->addWidget(ambMarge(e, 14));
        return w;
    }
    const QStringList ordre = Fons::ordenades(d.cataleg->categories, d.ordreCategories);
    QPointer<NavegacioClosa> nav(navegacio);

    auto *barra = new QWidget;
    auto *b = new QHBoxLayout(barra);
    b->setContentsMargins(0, 14, 0, 0);
    b->setSpacing(12);
    // None of these controls filters by itself. A change is written to the navigation object,
    // whose signal then updates the controls and the rows, so a filter set from elsewhere takes
    // the same path.
    auto *camp = new QLineEdit;
    camp->setObjectName(QStringLiteral("filtreText"));
    camp->setPlaceholderText(::tr("Busca per nom o codi — india, IWDA, monetari"));
    camp->setFixedWidth(300);
    auto *categoria = new QComboBox;
    categoria->setObjectName(QStringLiteral("filtreCategoria"));
    // The empty string as data means no filter, and it lets findData pick this entry when the
    // navigation holds an empty category.
    categoria->addItem(::tr("Totes les categories"), QString());
    for (const QString &c : ordre)
        categoria->addItem(EstilKit::textLiteral(c), c);
    auto *mena = new QComboBox;
    mena->setObjectName(QStringLiteral("filtreMena"));
    mena->addItem(::tr("Índex i gestió activa"), QString());
    mena->addItem(::tr("Només gestió activa"), QStringLiteral("actiu"));
    mena->addItem(::tr("Només índex"), QStringLiteral("index"));
    auto *noSeguits = new QCheckBox(::tr("Només els que no segueixo"));
    noSeguits->setObjectName(QStringLiteral("nomesNoSeguits"));
    auto *resum = new TextKit(entorn, {}, 13);
    resum->setObjectName(QStringLiteral("resumCataleg"));
    resum->setTo(TextKit::To::tenue);
    b->addWidget(camp);
    b->addWidget(categoria);
    b->addWidget(mena);
    b->addWidget(noSeguits);
    b->addWidget(resum, 1);
    l->addWidget(barra);

    // One category of the catalogue with its widgets. The widgets belong to the page; the list
    // merely points at them.
    struct SeccioCat {
        QString cat;
        QWidget *caixa;
        TaulaFons *taula;
        QStringList mostrats; // the tickers shown, to skip a section a key leaves as it was
        // Tells a section never filled from one filled with no rows. Both have an empty ticker
        // list, so without the flag a section that starts empty would look already up to date.
        bool posada = false;
    };
    // Shared and not copied into the closures: filtra records in it what each section shows, and
    // the handlers below must see the same records.
    auto seccions = std::make_shared<QList<SeccioCat>>();
    for (const QString &cat : ordre) {
        auto *caixa = new QWidget;
        caixa->setObjectName(QStringLiteral("seccio-") + cat);
        auto *c = columna(caixa, 0);
        c->addWidget(new Seccio(entorn, cat));
        auto *t = new TaulaFons(
            entorn, estat, navegacio, {{QString(), 32, Alineacio::inici, false, std::nullopt}},
            [seguits, estat](const FilaFons &f, int) -> Cela {
                // Read from the shared set each time the cell is made, which is why a refresca is
                // enough to turn a star on or off.
                const bool seguit = !Fons::seguitsDe(f, seguits->meus).isEmpty();
                Cela x;
                x.simbol = seguit ? QStringLiteral("star.fill") : QStringLiteral("star");
                x.colorSimbol = seguit ? EstilKit::accent() : EstilKit::gris();
                // While a request is running the star fades to 0.4 of its opacity, whether it is
                // filled or not.
                if (estat->esOcupat())
                    x.colorSimbol = EstilKit::ambOpacitat(x.colorSimbol, 0.4);
                x.ajuda = seguit ? ::tr("Deixa de seguir-lo") : ::tr("segueix-lo");
                x.accessible = x.ajuda;
                x.clicable = true;
                return x;
            },
            [vista, cat, seguits](const FilaFons &f, int) { vista->commutaEstrella(f, cat, seguits->meus); });
        t->setObjectName(QStringLiteral("taula-") + cat);
        c->addWidget(t);
        l->addWidget(caixa);
        seccions->append({cat, caixa, t, {}, false});
    }

    // The filters as last applied: the navigation object signals every
    // change of any of its members.
    auto aplicats = std::make_shared<std::optional<Fons::Filtres>>();
    // The followed set used in the last pass, compared with the current one to decide whether
    // hidden funds have changed.
    auto meusAplicats = std::make_shared<QSet<QString>>();
    // A copy for the closure, which runs long after the caller's data may be gone.
    const FonsPerCategoria categories = d.cataleg->categories;
    // Applies the navigation's filters to every section and then updates the summary. The first
    // fill passes true to skip the test for unchanged filters; the signal handlers pass false.
    auto filtra = [seccions, categories, seguits, nav, resum, aplicats, meusAplicats](bool forcat) {
        if (!nav)
            return;
        const Fons::Filtres f{
            nav->fonsFiltreText(), nav->fonsFiltreCategoria(), nav->fonsFiltreMena(), nav->fonsNomesNoSeguits()};
        // The followed set matters to the rows only when followed funds hide.
        const bool meusCompten = f.nomesNoSeguits && *meusAplicats != seguits->meus;
        // Navigation signals also come for things that have nothing to do with the filters; this
        // return keeps them from filtering the whole catalogue again.
        if (!forcat && *aplicats == f && !meusCompten)
            return;
        *aplicats = f;
        *meusAplicats = seguits->meus;
        // The text is split into words once here, not again for each category.
        const QStringList paraules = Fons::paraules(f.text);
        // total counts funds and n the sections that have some: sections with 7, 5 and 0 matches
        // give 12 and 2.
        qsizetype total = 0, n = 0;
        for (auto &s : *seccions) {
            const QList<FilaFons> files
                = Fons::filtra(categories.value(s.cat), s.cat, seguits->meus, f, paraules);
            QStringList mostrats;
            mostrats.reserve(files.size());
            for (const FilaFons &x : files)
                mostrats.append(x.ticker);
            // Compares the tickers in order. If one more letter leaves a section with the same
            // funds, its table is not sorted and filled again, which keeps typing quick in a long
            // catalogue.
            if (!s.posada || mostrats != s.mostrats) {
                s.taula->posaFiles(files);
                s.mostrats = mostrats;
                s.posada = true;
            }
            // Hides the heading along with the table, so a category without matches leaves no gap.
            s.caixa->setVisible(!files.isEmpty());
            total += files.size();
            n += files.isEmpty() ? 0 : 1;
        }
        resum->setText(total > 0 ? Fons::textResum(total, n) : ::tr("Cap fons amb aquests filtres"));
    };
    // Copies the navigation's filters into the controls, writing only what differs. setText moves
    // the cursor to the end, so setting the same text again would disturb someone typing in the
    // middle of a word.
    auto sincronitza = [nav, camp, categoria, mena, noSeguits] {
        if (!nav)
            return;
        if (camp->text() != nav->fonsFiltreText())
            camp->setText(nav->fonsFiltreText());
        const int ic = categoria->findData(nav->fonsFiltreCategoria());
        if (ic >= 0 && categoria->currentIndex() != ic)
            categoria->setCurrentIndex(ic);
        // findData gives -1 for a value that is not in the menu, and the choice is then left as it
        // is.
        const int im = mena->findData(nav->fonsFiltreMena());
        if (im >= 0 && mena->currentIndex() != im)
            mena->setCurrentIndex(im);
        if (noSeguits->isChecked() != nav->fonsNomesNoSeguits())
            noSeguits->setChecked(nav->fonsNomesNoSeguits());
    };
    // A category kept from another catalogue is not in the menu: the menu
    // shows "all" while the sections stay empty, as the filter says.
    sincronitza();
    // Fills the tables for the first time; until this call they have columns but no rows.
    filtra(true);
    QObject::connect(camp, &QLineEdit::textEdited, camp, [nav](const QString &t) {
        if (nav)
            nav->setFonsFiltreText(t);
    });
    // activated fires only when the user chooses, so the setCurrentIndex in sincronitza does not
    // come back here as a new choice.
    QObject::connect(categoria, &QComboBox::activated, categoria, [nav, categoria](int i) {
        if (nav)
            nav->setFonsFiltreCategoria(categoria->itemData(i).toString());
    });
    QObject::connect(mena, &QComboBox::activated, mena, [nav, mena](int i) {
        if (nav)
            nav->setFonsFiltreMena(mena->itemData(i).toString());
    });
    // toggled also fires when sincronitza sets the box from code. The loop still ends, because
    // that happens only if the box differs from the navigation, and the value written back is the
    // one just read from it.
    QObject::connect(noSeguits, &QCheckBox::toggled, noSeguits, [nav](bool si) {
        if (nav)
            nav->setFonsNomesNoSeguits(si);
    });
    // The navigation may be null, and a connection needs a sender. The page is the context, so the
    // handler does not outlive its controls.
    if (navegacio)
        QObject::connect(navegacio, &NavegacioClosa::canviat, w, [filtra, sincronitza] {
            sincronitza();
            filtra(false);
        });
    QObject::connect(estat, &EstatFons::canviat, w, [filtra, seccions] {
        filtra(false);
        // Stars follow the followed list and the busy flag at once.
        for (const auto &s : *seccions)
            if (s.caixa->isVisibleTo(s.caixa->parentWidget()))
                s.taula->refresca();
    });
    return w;
}

// ---- my funds ----

QWidget *vistaMeus(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits)
{
    Q_UNUSED(seguits);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("vistaMeus"));
    auto *l = columna(w, 0);
    QPointer<NavegacioClosa> nav(navegacio);
    // With no followed funds the order is empty: the row of links below takes the place of the
    // tables, while the form for adding a fund is still shown.
    const QStringList ordre = Fons::ordenades(d.byCategory, d.ordreCategories);
    if (ordre.isEmpty()) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("capSeguit"));
        auto *f = new QHBoxLayout(fila);
        f->setContentsMargins(0, 14, 0, 0);
        f->setSpacing(4);
        // The sentence is put together from separate pieces, italic texts and link buttons, so
        // that each link can be clicked on its own.
        auto italica = [entorn](const QString &t) {
            auto *x = new TextKit(entorn, t, 13);
            x->setCursiva(true);
            x->setTo(TextKit::To::tenue);
            return x;
        };
        auto *cataleg = botoEnllac(::tr("Mira el catàleg"));
        cataleg->setObjectName(QStringLiteral("miraCataleg"));
        auto *cerca = botoEnllac(::tr("busca'n un pel nom o l'ISIN"));
        cerca->setObjectName(QStringLiteral("buscaUn"));
        QObject::connect(cataleg, &QPushButton::clicked, cataleg, [vista] { vista->triaVista(QStringLiteral("cataleg")); });
        QObject::connect(cerca, &QPushButton::clicked, cerca, [vista] { vista->triaVista(QStringLiteral("cerca")); });
        f->addWidget(italica(::tr("Encara no segueixes cap fons.")));
        f->addWidget(cataleg);
        f->addWidget(italica(::tr("o")));
        f->addWidget(cerca);
        f->addWidget(italica(QStringLiteral(".")));
        f->addStretch(1);
        l->addWidget(fila);
    }
    for (const QString &cat : ordre) {
        l->addWidget(new Seccio(entorn, cat));
        // The ten shared columns come first, so the two given here are 10, the history, and 11,
        // the cross. The history has a sort key and the cross has none.
        auto *t = new TaulaFons(entorn, estat, navegacio,
            {{::tr("Històric"), 64, Alineacio::inici, true, QStringLiteral("anys")},
                {QString(), 28, Alineacio::inici, false, std::nullopt}},
            [](const FilaFons &f, int col) -> Cela {
                Cela c;
                // The index counts from the start of the table, not from the first extra column.
                if (col == 10) {
                    c.text = f.m.years ? ::tr("%@ a", formataFix(f.m.years, 1)) : QStringLiteral("—");
                    return c;
                }
                c.simbol = QStringLiteral("xmark");
                c.colorSimbol = EstilKit::gris();
                c.ajuda = ::tr("treu");
                c.accessible = ::tr("treu");
                c.clicable = true;
                return c;
            },
            [vista](const FilaFons &f, int col) {
                // Clicks on the history column arrive here too; without this test they would ask
                // to remove the fund.
                if (col == 11)
                    vista->demanaTreure(f);
            });
        t->setObjectName(QStringLiteral("taula-") + cat);
        // The table has no rows until this call, which also sorts them by the order already chosen
        // on the screen.
        t->posaFiles(d.byCategory.value(cat));
        l->addWidget(t);
    }
    if (!d.missing.isEmpty()) {
        auto *a = new Advertiment(entorn, ::tr("Yahoo no té sèrie per a: %@.", d.missing.join(QStringLiteral(", "))));
        a->setObjectName(QStringLiteral("missing"));
        l->addWidget(ambMarge(a, 14));
    }

    // The follow form.
    auto *form = new QWidget;
    auto *fl = columna(form, 8, 8);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    // The three fields start from EstatFons, so a half-filled form comes back when the page is
    // rebuilt after a load.
    auto *ticker = new QLineEdit(estat->nouTicker);
    ticker->setObjectName(QStringLiteral("nouTicker"));
    ticker->setAccessibleName(::tr("Ticker Yahoo"));
    ticker->setPlaceholderText(QStringLiteral("IWDA.AS"));
    ticker->setFixedWidth(140);
    auto *nom = new QLineEdit(estat->nouNom);
    nom->setObjectName(QStringLiteral("nouNom"));
    nom->setAccessibleName(::tr("Nom"));
    nom->setPlaceholderText(::tr("opcional"));
    nom->setFixedWidth(180);
    auto *cat = new QLineEdit(estat->novaCategoria);
    cat->setObjectName(QStringLiteral("novaCategoria"));
    cat->setAccessibleName(::tr("Categoria"));
    cat->setFixedWidth(180);
    auto *afegeix = new QPushButton(::tr("Afegeix"));
    afegeix->setObjectName(QStringLiteral("afegeix"));
    afegeix->setAutoDefault(false);
    fila->addWidget(ticker);
    fila->addWidget(nom);
    fila->addWidget(cat);
    fila->addWidget(afegeix);
    fila->addStretch(1);
    fl->addLayout(fila);
    auto *pista = new Pista(entorn,
        ::tr("La puntuació és relativa dins de cada categoria: posa-hi la mateixa als que vulguis comparar entre ells."));
    pista->setMultilinia(true);
    fl->addWidget(pista);
    // Brings the fields in line with EstatFons, for instance when it has cleared them, and writes
    // only the ones that differ so that the cursor stays where the user is typing.
    auto actualitza = [estat, ticker, nom, cat, afegeix] {
        if (ticker->text() != estat->nouTicker)
            ticker->setText(estat->nouTicker);
        if (nom->text() != estat->nouNom)
            nom->setText(estat->nouNom);
        if (cat->text() != estat->novaCategoria)
            cat->setText(estat->novaCategoria);
        // The button needs a ticker that is not empty after retallaCerca and no request in
        // progress, so a second press cannot start while the first is being handled.
        habilitaSenseSaltFocus(
            afegeix, !estat->esOcupat() && !Fons::retallaCerca(estat->nouTicker).isEmpty());
    };
    actualitza();
    // The new text must be stored before actualitza runs: the other way round, it would find the
    // field different from EstatFons and put the old text back, undoing the keystroke.
    QObject::connect(ticker, &QLineEdit::textEdited, ticker, [estat, actualitza](const QString &t) {
        estat->nouTicker = t;
        actualitza();
    });
    // The name and the category do not decide whether the button is enabled, so storing them is
    // enough.
    QObject::connect(nom, &QLineEdit::textEdited, nom, [estat](const QString &t) { estat->nouNom = t; });
    QObject::connect(cat, &QLineEdit::textEdited, cat, [estat](const QString &t) { estat->novaCategoria = t; });
    QObject::connect(afegeix, &QPushButton::clicked, afegeix, [vista] { vista->afegeixPerSimbol(); });
    // The form is the context, so the captured fields are still alive whenever the handler runs.
    QObject::connect(estat, &EstatFons::canviat, form, actualitza);
    auto *grup = new GrupPlegable(entorn, ::tr("Afegeix un fons o ETF pel símbol"), form, false);
    grup->setObjectName(QStringLiteral("formulari"));
    l->addWidget(ambMarge(grup, 18));
    return w;
}
