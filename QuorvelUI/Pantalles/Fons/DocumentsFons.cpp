// The fund sheet's category tab (the funds of the same category) and its
// documents tab (regulator data, price history, the fund's papers).

#include "BlocsFitxa/BlocCnmv.h"
#include "BlocsFitxa/BlocsFitxa.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Fons/FonsFitxaView.h"
#include "Pantalles/Fons/PestanyesFons.h"

#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Percentages in this tab have one decimal. The flag asks for an explicit sign, used for returns
// and falls but not for volatility.
QString pct(std::optional<double> x, bool signe)
{
    return formataPct(x, 1, signe, QLocale());
}

// Zero, missing and NaN all fail both tests and give an invalid colour, which leaves the cell with
// its default one.
QColor perSigne(std::optional<double> x)
{
    if (x && *x > 0)
        return Color::puja();
    if (x && *x < 0)
        return Color::baixa();
    return {};
}

// An empty vertical stack without margins; callers add to it through its layout. The spacing is
// cut to whole pixels.
QWidget *pila(double espai)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(espai));
    return w;
}

// Titles that mark a paper as a link to a public register. They are compared exactly with the
// titles in the reply, so they are not translated, and a change of wording there would bring the
// ISIN hint back.
const QStringList registres{QStringLiteral("Registre de la CNMV"), QStringLiteral("EDGAR de la SEC"),
    QStringLiteral("Fitxa de justETF")};

// A link-styled button that opens a checked address in the browser.
QPushButton *enllac(const Entorn *e, const QString &text, const QString &url, bool seminegreta)
{
    auto *b = new QPushButton(EstilKit::textLiteral(text));
    b->setObjectName(QStringLiteral("enllac"));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(url.toHtmlEscaped());
    b->setFont(EstilKit::lletra(e, 14, seminegreta ? QFont::DemiBold : QFont::Normal));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; text-align: left; padding: 0; }")
                         .arg(EstilKit::accent().name()));
    b->setProperty("url", url);
    // The address is captured by value because the reply may be gone at the time of the click.
    // Strict parsing makes a malformed address an invalid URL instead of repairing it.
    QObject::connect(b, &QPushButton::clicked, b, [url] { obreEnllacSegur(QUrl(url, QUrl::StrictMode)); });
    return b;
}

// A document whose address is not one that may be opened: its name only.
TextKit *senseEnllac(const Entorn *e, const QString &text, bool seminegreta)
{
    auto *t = new TextKit(e, text, 14, seminegreta ? QFont::DemiBold : QFont::Normal);
    t->setObjectName(QStringLiteral("paperText"));
    return t;
}

// Lists the PDFs first and the other papers after them, one row each. An address that fails the
// check still gives a row, with the name as plain text. If nothing ties the fund to a register, a
// hint about the ISIN closes the block.
QWidget *papers(const PantallaFonsFitxa &p, const Entorn *e)
{
    auto *w = pila(6);
    w->setObjectName(QStringLiteral("papers"));
    w->layout()->addWidget(new Seccio(e, ::tr("Els papers")));
    for (const PdfFons &pdf : p.pdfs) {
        // A blank address means there is no document to offer, so the row is dropped altogether,
        // unlike an address that is present but not accepted.
        if (pdf.url.trimmed().isEmpty())
            continue;
        auto *fila = new FilaAdaptable(Qt::AlignVCenter, 6);
        fila->afegeix(new Etiqueta(e, QStringLiteral("PDF"), false));
        if (FonsFitxa::enllacSegur(pdf.url))
            fila->afegeix(enllac(e, pdf.nom, pdf.url, true));
        else
            fila->afegeix(senseEnllac(e, pdf.nom, true));
        if (pdf.on) {
            auto *on = new TextKit(e, *pdf.on, 14);
            on->setTo(TextKit::To::tenue);
            fila->afegeix(on);
        }
        // The empty widget takes the spare width, which keeps the badge, name and source together
        // on the left.
        fila->afegeix(new QWidget, 1);
        w->layout()->addWidget(fila);
    }
    bool ambRegistre = false;
    for (const PaperFons &x : p.papers) {
        // Noted before the blank address check, so a register title counts even when its row is
        // then skipped.
        ambRegistre = ambRegistre || registres.contains(x.titol);
        if (x.url.trimmed().isEmpty())
            continue;
        auto *fila = new FilaAdaptable(Qt::AlignVCenter, 8);
        if (FonsFitxa::enllacSegur(x.url))
            fila->afegeix(enllac(e, x.titol + QStringLiteral(" ↗"), x.url, false));
        else
            fila->afegeix(senseEnllac(e, x.titol, false));
        auto *que = new TextKit(e, x.que, 14);
        que->setTo(TextKit::To::tenue);
        fila->afegeix(que);
        fila->afegeix(new QWidget, 1);
        w->layout()->addWidget(fila);
    }
    // Both conditions are needed: a fund without an ISIN but with a register paper gets no hint,
    // and neither does one that has an ISIN.
    if (p.isin.isEmpty() && !ambRegistre) {
        auto *pista = new Pista(e,
            ::tr("Els papers de la gestora s'enllacen per ISIN, i aquest fons no en porta cap de desat: no "
                 "se n'endevina "
                 "cap. Si el busques per ISIN a la cerca de fons, els enllaços hi surten."));
        pista->setObjectName(QStringLiteral("pistaIsin"));
        pista->setMultilinia(true);
        w->layout()->addWidget(pista);
    }
    return w;
}

} // namespace

namespace PestanyesFons {

// Builds the ranking of the category with the open fund highlighted. The view may be null: the
// table is still built, without an environment, and clicks lead nowhere.
QWidget *veins(const PantallaFonsFitxa &p, FonsFitxaView *v)
{
    const Entorn *e = v ? v->entorn() : nullptr;
    auto *w = pila(0);
    // The place comes from the reply and is not worked out from the rows; when absent it shows as
    // a dash. The total is the number of rows received, so 12 funds with place 3 read as 3 of 12.
    w->layout()->addWidget(new Seccio(e,
        ::tr("Dins de «%@»: lloc %@ de %d", p.categoria,
            p.posicio ? QString::number(*p.posicio) : QStringLiteral("—"), qint64(p.veins.size()))));
    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("veins"));
    // The order of these columns is the one the two switches below count by, from 0 to 8.
    t->setColumnes({{QStringLiteral("#"), 24.0, Alineacio::inici, true, {}},
        {::tr("Fons"), std::nullopt, Alineacio::inici, false, {}},
        {::tr("Punts"), 48.0, Alineacio::inici, true, {}}, {::tr("1 any"), 74.0, Alineacio::inici, true, {}},
        {::tr("3 anys"), 74.0, Alineacio::inici, true, {}},
        {::tr("5 anys"), 74.0, Alineacio::inici, true, {}},
        {::tr("Volatilitat"), 72.0, Alineacio::inici, true, {}},
        {::tr("Caiguda màx."), 80.0, Alineacio::inici, true, {}},
        {QStringLiteral("Sharpe"), 50.0, Alineacio::inici, true, {}}});
    t->setPadVertical(5);
    t->setAlCompletAlContingut(true); // the page scrolls, not the table
    // A copy for the callbacks, which the table calls after this function has ended.
    const QList<FilaFons> files = p.veins;
    // Put in upper case once, so that finding the fund among its neighbours ignores case without
    // converting it again for each row.
    const QString T = p.t.toUpper();
    t->setFiles(files.size(), [files, T](qsizetype i, int col) {
        const FilaFons &f = files.at(i);
        Cela c;
        c.minimText = 0.75;
        switch (col) {
        case 0:
            // The number is the place in the order received, starting at 1, and belongs to the
            // fund's index in the list.
            c.text = QString::number(i + 1);
            c.tenue = true;
            break;
        case 1:
            c.text = f.label;
            if (f.ticker.toUpper() == T) {
                c.pes = QFont::Bold;
                c.color = EstilKit::accent();
            }
            if (f.actiu.value_or(false))
                c.xips.append(XipCela{::tr("gestió activa"), {}, {}, false, QFont::Normal});
            break;
        case 2:
            c.text = formataFix(f.score, 1);
            break;
        case 3:
            c.text = pct(f.m.ret1y, true);
            c.color = perSigne(f.m.ret1y);
            break;
        case 4:
            c.text = pct(f.m.ret3y, true);
            c.color = perSigne(f.m.ret3y);
            break;
        case 5:
            c.text = pct(f.m.ret5y, true);
            c.color = perSigne(f.m.ret5y);
            break;
        case 6:
            c.text = pct(f.m.vol, false);
            break;
        case 7:
            // The maximum fall is always in the fall colour, whatever its value, while the returns
            // take theirs from the sign.
            c.text = pct(f.m.maxDd, true);
            c.color = Color::baixa();
            break;
        default:
            c.text = formataFix(f.m.sharpe, 2);
        }
        return c;
    });
    t->setValor([files](qsizetype i, int col) {
        const FilaFons &f = files.at(i);
        switch (col) {
        case 0:
            // Sorting by the first column brings back the order received.
            return ValorOrdre::n(double(i));
        case 1:
            return ValorOrdre::t(f.label);
        case 2:
            return ValorOrdre::n(f.score);
        case 3:
            return ValorOrdre::n(f.m.ret1y);
        case 4:
            return ValorOrdre::n(f.m.ret3y);
        case 5:
            return ValorOrdre::n(f.m.ret5y);
        case 6:
            return ValorOrdre::n(f.m.vol);
        case 7:
            return ValorOrdre::n(f.m.maxDd);
        default:
            return ValorOrdre::n(f.m.sharpe);
        }
    });
    QPointer<NavegacioClosa> nav = v ? v->navegacio() : nullptr;
    t->setAlClicar([files, T, nav](qsizetype i) {
        // The index is checked before the row is read; the order of the conditions matters.
        if (i < 0 || i >= files.size() || files.at(i).ticker.toUpper() == T)
            return; // the fund itself: nothing to open
        if (nav)
            nav->obreFons(files.at(i).ticker, std::nullopt);
    });
    w->layout()->addWidget(t);
    return w;
}

// Stacks up to three blocks. The regulator's needs its data in the reply, the price history needs
// the view, for its API and ticker, and the papers are added in either case.
QWidget *documents(const PantallaFonsFitxa &p, FonsFitxaView *v)
{
    const Entorn *e = v ? v->entorn() : nullptr;
    auto *w = pila(18);
    if (p.cnmv) {
        QPointer<NavegacioClosa> nav = v ? v->navegacio() : nullptr;
        // Picking a fund in the block gives an ISIN, not a ticker. The prefix is put in front and
        // the result goes to the navigation in the ticker's place.
        w->layout()->addWidget(new BlocCnmv(e, *p.cnmv, [nav](const QString &isin) {
            if (nav)
                nav->obreFons(QStringLiteral("CNMV:") + isin, std::nullopt);
        }));
    }
    if (v)
        w->layout()->addWidget(blocHistorial(v->api(), e, v->tickerDe(p)));
    w->layout()->addWidget(papers(p, e));
    return w;
}

} // namespace PestanyesFons
