/*
 * Shows one position with its summary, its recorded operations and a form to add more. A loader
 * fetches the data and hands it to contingut, which builds a fresh widget tree each time; whatever
 * must outlive a reload, such as typed text, the chosen opening date, the last error and the
 * idempotency key, therefore lives in members rather than in widgets. Saving, opening and deleting
 * all go through fes, which counts the running action in m_ocupat, reports a failure in the error
 * label and on success asks the loader for new data. The buttons and the table's delete marks
 * depend on that same counter.
 */
#include "Pantalles/Carteres/MovimentsView.h"

#include "Carteres/LectorNombres.h"
#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Stands for a value that is absent, or that has no meaning in its column.
const QString guio = QStringLiteral("—");

// Absent and non-finite numbers get different marks, so a missing value can be told from one that
// is not a usable number. Only finite values reach the formatter, with decimals picked from their
// own size.
QString textNombre(std::optional<double> x)
{
    if (!x)
        return guio;
    if (!std::isfinite(*x))
        return QStringLiteral("·");
    return formataPreu(*x, decimalsDeLlista(*x), QLocale());
}

// Columns start-align by default; an empty `ample` leaves the column without a width of its own,
// as the note column does.
Columna col(const QString &titol, std::optional<double> ample, bool numerica = false)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

// The placeholder doubles as the accessible name because it is no longer visible once the field
// has text. An `ample` of 0 sets no fixed width and leaves the size to the layout.
QLineEdit *camp(const QString &placeholder, const QString &text, int ample, QWidget *pare)
{
    auto *e = new QLineEdit(text, pare);
    e->setPlaceholderText(placeholder);
    e->setAccessibleName(placeholder);
    if (ample > 0)
        e->setFixedWidth(ample);
    return e;
}

// Entries take the rising colour and exits the falling one. Other codes return an invalid QColor,
// which means no colour of its own, not black.
QColor colorTipus(const QString &codi)
{
    if (codi == QLatin1String("compra") || codi == QLatin1String("traspas_entrada"))
        return Color::puja();
    if (codi == QLatin1String("venda") || codi == QLatin1String("traspas_sortida"))
        return Color::baixa();
    return {};
}

} // namespace

// The loader is a child of this view, so its content callback, which captures `this`, goes away
// with it. The fetch callback captures just the API pointer and the position id.
MovimentsView::MovimentsView(
    QuorvelAPI &api, qint64 posicio, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_posicio(posicio)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("moviments"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    QuorvelAPI *a = &api;
    m_carregador = new PantallaBase<PantallaMoviments>(
        [a, posicio](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaMoviments>(
                QStringLiteral("moviments"), {{QStringLiteral("posicio"), QString::number(posicio)}}, politica);
        },
        PantallaBase<PantallaMoviments>::cada(std::nullopt),
        [this](const PantallaMoviments &r, std::function<void()> recarrega) { return contingut(r, recarrega); },
        &navegacio, this);
    c->addWidget(m_carregador);
}

// Runs for each set of data the loader shows. It keeps the data and the reload function, because
// later clicks need both long after this call has returned.
QWidget *MovimentsView::contingut(const PantallaMoviments &r, std::function<void()> recarrega)
{
    m_registre = r;
    m_recarrega = std::move(recarrega);
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(18, 14, 18, 18);
    v->setSpacing(0);
    // Without a position there is nothing to head, list or add to, so the page ends here with the
    // backend's error or a generic text. The builders below rely on this check.
    if (!r.posicio) {
        v->addWidget(new Buit(m_entorn, r.error ? *r.error : ::tr("Posició desconeguda.")));
        v->addStretch(1);
        return w;
    }
    v->addWidget(capcalera(r));
    m_textError = new QLabel(w);
    m_textError->setObjectName(QStringLiteral("error"));
    m_textError->setTextFormat(Qt::PlainText);
    m_textError->setWordWrap(true);
    m_textError->setFont(EstilKit::lletra(m_entorn, 13));
    QPalette pe = m_textError->palette();
    pe.setColor(QPalette::WindowText, Color::baixa());
    m_textError->setPalette(pe);
    m_textError->setContentsMargins(0, 8, 0, 0);
    v->addWidget(m_textError);
    // A position with a computed state shows its figures; one without is still a plain balance and
    // gets the offer to open it for operations.
    v->addWidget(r.estat ? estat(r, *r.estat) : obre(r));
    if (!r.moviments.isEmpty())
        v->addWidget(taula(r));
    else
        m_taula = nullptr;
    v->addWidget(formulari(r));
    v->addStretch(1);
    // Has to come last: it fills in the error label and sets the buttons that the calls above have
    // just created. An error from before the reload reappears here.
    actualitzaEstat();
    return w;
}

// Precondition: r.posicio is set, which contingut checks before calling.
QWidget *MovimentsView::capcalera(const PantallaMoviments &r)
{
    const PosicioBreu &p = *r.posicio;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("capcalera"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    const QString titol = p.label ? *p.label : p.ticker ? *p.ticker : guio;
    auto *t = new TextKit(m_entorn, titol, 22, QFont::DemiBold);
    t->setObjectName(QStringLiteral("titol"));
    h->addWidget(t, 0, Qt::AlignBaseline);
    if (p.ticker && !p.ticker->isEmpty()) {
        auto *tk = new TextKit(m_entorn, *p.ticker, 14);
        tk->setDisseny(DissenyLletra::monospai);
        tk->setTo(TextKit::To::tenue);
        h->addWidget(tk, 0, Qt::AlignBaseline);
    }
    if (p.platform && !p.platform->isEmpty())
        h->addWidget(new Etiqueta(m_entorn, *p.platform, false), 0, Qt::AlignVCenter);
    h->addStretch(1);
    auto *q = new TextKit(m_entorn,
        ::tr("%@ a %@ %@", textNombre(p.quantity), textNombre(p.avgPrice), p.currency.value_or(QString())), 13);
    q->setObjectName(QStringLiteral("saldo"));
    q->setTo(TextKit::To::tenue);
    h->addWidget(q, 0, Qt::AlignBaseline);
    return w;
}

// Cards with the position's figures, followed by one strip for each warning from the backend.
QWidget *MovimentsView::estat(const PantallaMoviments &r, const EstatMoviments &e)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("estat"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 14, 0, 0);
    v->setSpacing(5);
    auto *kpis = new FilaKPI(10);
    const auto diners = [&](std::optional<double> x) { return formataDiners(x, r.moneda, 2, QLocale()); };
    const auto targeta = [&](const QString &titol, const QString &valor, const QColor &color,
                             std::optional<QString> detall = std::nullopt) {
        TargetaKPI::Dades d;
        d.titol = titol;
        d.valor = valor;
        d.color = color;
        d.detall = detall;
        kpis->afegeix(new TargetaKPI(m_entorn, d), 1);
    };
    // A count of 1 gives "1 lot obert" and 3 gives "3 lots oberts"; with no count the card has no
    // detail line at all.
    targeta(::tr("Quantitat"), textNombre(e.quantitat), QColor(),
        e.lots ? std::optional<QString>(*e.lots == 1 ? ::tr("1 lot obert") : ::tr("%d lots oberts", *e.lots))
               : std::nullopt);
    targeta(::tr("Preu mitjà"), textNombre(e.preuMitja) + QLatin1Char(' ') + e.moneda.value_or(QString()), QColor());
    targeta(::tr("Cost"), diners(e.costEur), QColor());
    // Gains and losses are coloured; exactly zero or an absent result keeps the invalid colour, so
    // it reads as neither.
    targeta(::tr("Resultat realitzat"), diners(e.realitzatEur),
        e.realitzatEur && *e.realitzatEur > 0       ? Color::puja()
            : e.realitzatEur && *e.realitzatEur < 0 ? Color::baixa()
                                                    : QColor());
    targeta(::tr("Dividends"), diners(e.dividendsEur), QColor());
    targeta(::tr("Comissions"), diners(e.comissionsEur), QColor());
    v->addWidget(kpis);
    v->addSpacing(5);
    for (const AvisEstat &a : e.avisos) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("avis"));
        // A plain QWidget does not paint its palette's Window colour by itself; without this the
        // panel background would not show. The same goes for the bar below.
        fila->setAutoFillBackground(true);
        QPalette pf = fila->palette();
        pf.setColor(QPalette::Window, Entorn::paletaDe(m_entorn).panell);
        fila->setPalette(pf);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto *barra = new QWidget;
        barra->setFixedWidth(3);
        barra->setAutoFillBackground(true);
        QPalette pb = barra->palette();
        pb.setColor(QPalette::Window, EstilKit::taronja());
        barra->setPalette(pb);
        h->addWidget(barra);
        auto *t = new TextKit(m_entorn, a.text, 13);
        t->setMultilinia(true);
        t->setContentsMargins(0, 5, 0, 5);
        h->addWidget(t, 1);
        v->addWidget(fila);
    }
    return w;
}

// Offered while the position has no state. The date and the button work together through
// m_dataObertura, which comenca reads.
QWidget *MovimentsView::obre(const PantallaMoviments &r)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("obre"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(new Seccio(m_entorn, ::tr("Obre-la per operacions")));
    auto *pista = new Pista(m_entorn,
        ::tr("Ara és un saldo escrit a mà. Es crea una compra d'obertura amb la quantitat i el preu mitjà d'avui; "
             "les noves s'hi sumen (FIFO: la data importa)."));
    pista->setMultilinia(true);
    v->addWidget(pista);
    auto *h = new QHBoxLayout;
    h->setSpacing(10);
    h->addWidget(new QLabel(::tr("Des de quan la tens")));
    // A date already chosen wins over the suggested one, so a reload does not undo the user's
    // choice.
    auto *data = new QDateEdit(m_dataObertura.value_or(Carteres::diaObertura(r, QDate::currentDate())));
    data->setObjectName(QStringLiteral("dataObertura"));
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Connected after the initial date is set, so m_dataObertura stays empty until the user
    // changes the date; comenca then works out the same default by itself.
    connect(data, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_dataObertura = d; });
    h->addWidget(data);
    m_comenca = new QPushButton(::tr("Comença amb el saldo d'avui"));
    m_comenca->setObjectName(QStringLiteral("comenca"));
    // Inside a dialog a push button is auto-default, and Enter in a field could press it. Saving
    // by Enter is wired explicitly to the form's fields instead.
    m_comenca->setAutoDefault(false);
    connect(m_comenca, &QPushButton::clicked, this, &MovimentsView::comenca);
    h->addWidget(m_comenca);
    h->addStretch(1);
    v->addLayout(h);
    return w;
}

// The column order set here is a contract: the cell switch, the order switch and the test for
// column 8 in the click handler all use the same indexes, 0 for the date to 8 for the delete mark.
QWidget *MovimentsView::taula(const PantallaMoviments &r)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new Seccio(m_entorn,
        r.moviments.size() == 1 ? ::tr("1 operació") : ::tr("%d operacions", qint64(r.moviments.size()))));
    auto *t = new TaulaSimple(m_entorn);
    m_taula = t;
    t->setObjectName(QStringLiteral("operacions"));
    t->setAlCompletAlContingut(true);
    t->setPadVertical(5);
    // A day "yyyy-MM-dd" whole in the cells' font, whatever the text size.
    const QFontMetricsF fm(t->lletraCela(QFont::Normal));
    // Digits may differ in width, so the widest one is used for all eight. With 11 px digits and 6
    // px hyphens the column gets 88 + 12 + 2 = 102; with 8 and 5 the sum is 76 and the minimum of
    // 84 applies.
    double xifra = 0;
    for (char d = '0'; d <= '9'; ++d)
        xifra = std::max(xifra, fm.horizontalAdvance(QLatin1Char(d)));
    const double ampleDia = std::max(84.0, std::ceil(8 * xifra + 2 * fm.horizontalAdvance(QLatin1Char('-')) + 2));
    t->setColumnes({col(::tr("Data"), ampleDia), col(::tr("Tipus"), 130), col(::tr("Quantitat"), 90, true),
        col(::tr("Preu"), 90, true), col(::tr("Divisa"), 50), col(::tr("Canvi del dia"), 90, true),
        col(::tr("Comissió"), 70, true), col(::tr("Nota"), std::nullopt), col(QString(), 20)});
    // The callbacks keep their own copies, so rows and type names stay consistent with this table
    // even when m_registre is replaced by a later load.
    const QList<Moviment> files = r.moviments;
    const QMap<QString, TipusMoviment> tipus = r.tipus;
    // A code the backend did not describe is shown as it is rather than as an empty cell.
    const auto nomTipusMov = [tipus](const QString &codi) {
        return tipus.contains(codi) ? tipus.value(codi).nom : codi;
    };
    // The cell callback reads m_ocupat through this pointer each time it runs, instead of a copy
    // made now, so that the delete mark follows the current state.
    QPointer<MovimentsView> jo(this);
    t->setFiles(files.size(), [files, nomTipusMov, jo](qsizetype i, int c) {
        const Moviment &m = files.at(i);
        Cela x;
        switch (c) {
        case 0:
            x.text = m.data;
            break;
        case 1:
            x.text = nomTipusMov(m.tipus);
            x.color = colorTipus(m.tipus);
            break;
        case 2:
            x.text = textNombre(m.quantitat);
            break;
        case 3:
            x.text = textNombre(m.preu);
            break;
        case 4:
            x.text = m.moneda.value_or(QString());
            break;
        case 5:
            // The rate is units of the currency per euro, so for an operation in euros it says
            // nothing and a dash is shown, even if a rate is stored.
            x.text = m.moneda == QStringLiteral("EUR") ? guio : m.canvi ? formataFix(m.canvi, 4) : guio;
            x.tenue = true;
            break;
        case 6:
            // A zero commission looks the same as none, though its order value below is still the
            // number 0.
            x.text = !m.comissio || *m.comissio == 0 ? guio : textNombre(m.comissio);
            x.tenue = true;
            break;
        case 7:
            x.text = m.nota.value_or(QString());
            x.tenue = true;
            break;
        default:
            // While an action runs no other deletion starts from the table.
            x.accions.append(AccioCela{QStringLiteral("✕"), ::tr("Esborra aquesta operació"), Color::baixa(),
                !jo || jo->m_ocupat == 0});
            x.accessible = ::tr("Esborra aquesta operació");
            break;
        }
        return x;
    });
    // Gives raw numbers and dates rather than the displayed text, so 90 and 1000 compare as
    // numbers whatever the locale's separators. It must agree with the cell switch on what each
    // column holds.
    t->setValor([files, nomTipusMov](qsizetype i, int c) -> ValorOrdre {
        const Moviment &m = files.at(i);
        switch (c) {
        case 0:
            return ValorOrdre::d(m.data);
        case 1:
            return ValorOrdre::t(nomTipusMov(m.tipus));
        case 2:
            return ValorOrdre::n(m.quantitat);
        case 3:
            return ValorOrdre::n(m.preu);
        case 4:
            return ValorOrdre::t(m.moneda);
        case 5:
            return m.moneda == QStringLiteral("EUR") ? ValorOrdre::cap() : ValorOrdre::n(m.canvi);
        case 6:
            return ValorOrdre::n(m.comissio);
        case 7:
            return ValorOrdre::t(m.nota);
        default:
            return ValorOrdre::cap();
        }
    });
    // `fila` indexes `files`, as in the cell callback. The busy check is repeated here so that a
    // click on a mark drawn before the action began starts nothing.
    connect(t, &TaulaSimple::accioCela, this, [this, files](qsizetype fila, int c, int) {
        if (c == 8 && fila >= 0 && fila < files.size() && m_ocupat == 0)
            esborra(files.at(fila));
    });
    v->addWidget(t);
    return w;
}

// Every field starts from m_form and writes back to it, so a reload in the middle of typing
// rebuilds the form with the text still there.
QWidget *MovimentsView::formulari(const PantallaMoviments &r)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("formulari"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(new Seccio(m_entorn, ::tr("Afegeix una operació")));

    auto *f1 = new QHBoxLayout;
    f1->setSpacing(10);
    f1->addWidget(new QLabel(::tr("Data")));
    auto *data = new QDateEdit(m_form.dataEfectiva(r, QDate::currentDate()));
    data->setObjectName(QStringLiteral("data"));
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    connect(data, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_form.data = d; });
    f1->addWidget(data);
    f1->addWidget(new QLabel(::tr("Tipus")));
    auto *tipus = new QComboBox;
    tipus->setObjectName(QStringLiteral("tipus"));
    // The list fills the combo and also gives the selected index, so both agree. The code travels
    // as item data because the visible name is only for reading; a code not in the list gives -1,
    // an empty selection.
    const QStringList ordre = r.ordreTipus();
    for (const QString &codi : ordre)
        tipus->addItem(r.tipus.value(codi).nom, codi);
    tipus->setCurrentIndex(int(ordre.indexOf(m_form.tipusEfectiu(r))));
    // `activated` fires on the user's choice and not on setCurrentIndex, so the suggested type is
    // not recorded as if it had been picked.
    connect(tipus, &QComboBox::activated, this, [this, tipus](int i) { m_form.tipus = tipus->itemData(i).toString(); });
    f1->addWidget(tipus);
    // Ties a text field to one member of the form. `textEdited` reacts to typing alone, and each
    // keystroke rechecks whether the form can be saved. Enter calls desa directly, past the
    // button's disabled state, so desa makes its own checks.
    const auto enllaca = [this](QLineEdit *e, QString Carteres::FormulariMoviment::*membre) {
        connect(e, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            m_form.*membre = t;
            actualitzaEstat();
        });
        connect(e, &QLineEdit::returnPressed, this, &MovimentsView::desa);
    };
    auto *quantitat = camp(::tr("Quantitat"), m_form.quantitat, 100, w);
    quantitat->setObjectName(QStringLiteral("quantitat"));
    enllaca(quantitat, &Carteres::FormulariMoviment::quantitat);
    f1->addWidget(quantitat);
    auto *preu = camp(::tr("Preu per unitat"), m_form.preu, 110, w);
    preu->setObjectName(QStringLiteral("preu"));
    enllaca(preu, &Carteres::FormulariMoviment::preu);
    f1->addWidget(preu);
    // Shows what divisaMostrada returns, which need not be text the user typed; m_form.divisa is
    // written from here only on an edit.
    auto *divisa = camp(::tr("Divisa"), m_form.divisaMostrada(r), 60, w);
    divisa->setObjectName(QStringLiteral("divisa"));
    connect(divisa, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_form.divisa = t;
        actualitzaEstat();
    });
    connect(divisa, &QLineEdit::returnPressed, this, &MovimentsView::desa);
    f1->addWidget(divisa);
    f1->addStretch(1);
    v->addLayout(f1);

    auto *f2 = new QHBoxLayout;
    f2->setSpacing(10);
    auto *canvi = camp(::tr("Canvi (buit: el del dia)"), m_form.canvi, 160, w);
    canvi->setObjectName(QStringLiteral("canvi"));
    canvi->setToolTip(::tr("Quantes unitats d'aquella moneda feia un euro el dia de l'operació. Buit: el d'avui, "
                           "aproximat."));
    enllaca(canvi, &Carteres::FormulariMoviment::canvi);
    f2->addWidget(canvi);
    auto *comissio = camp(::tr("Comissió"), m_form.comissio, 90, w);
    comissio->setObjectName(QStringLiteral("comissio"));
    enllaca(comissio, &Carteres::FormulariMoviment::comissio);
    f2->addWidget(comissio);
    // Width 0 means not fixed: the note takes the rest of the row through its stretch factor, but
    // never less than 160.
    auto *nota = camp(::tr("Nota (opcional)"), m_form.nota, 0, w);
    nota->setObjectName(QStringLiteral("nota"));
    nota->setMinimumWidth(160);
    enllaca(nota, &Carteres::FormulariMoviment::nota);
    f2->addWidget(nota, 1);
    m_desa = new QPushButton(::tr("Desa"));
    m_desa->setObjectName(QStringLiteral("desa"));
    m_desa->setAutoDefault(false);
    connect(m_desa, &QPushButton::clicked, this, &MovimentsView::desa);
    f2->addWidget(m_desa);
    v->addLayout(f2);
    auto *pista = new Pista(m_entorn,
        ::tr("Dividend: unitats i import per unitat. Desdoblament: només el factor a quantitat. Comissió solta: "
             "l'import a preu."));
    pista->setMultilinia(true);
    v->addWidget(pista);
    return w;
}

// Brings error, buttons and table in line with the members. Call it after changing m_error,
// m_ocupat or the form's text; widgets not built yet are skipped.
void MovimentsView::actualitzaEstat()
{
    if (m_textError) {
        m_textError->setText(m_error.value_or(QString()));
        m_textError->setVisible(m_error.has_value());
    }
    if (m_desa)
        habilitaSenseSaltFocus(m_desa, m_ocupat == 0 && m_registre && m_form.valid(*m_registre));
    if (m_comenca)
        habilitaSenseSaltFocus(m_comenca, m_ocupat == 0);
    if (m_taula)
        m_taula->update();
}

// Does nothing without data, while another action runs, or when the form gives no valid request;
// Enter can bring it here in any of those states.
void MovimentsView::desa()
{
    if (!m_registre || m_ocupat > 0)
        return;
    const auto p = m_form.peticio(*m_registre, QDate::currentDate());
    if (!p)
        return;
    // One key per operation the user saves: a retry of the same operation
    // reuses it, so that the backend records it once.
    const QJsonObject cos = p->json();
    // Save 10 units and lose the connection: the second try has the same body and sends the same
    // key. Change it to 12 and the body differs, so a new key is made. After a success the key is
    // empty, so entering an identical operation on purpose also gets a new one.
    if (m_clau.isEmpty() || cos != m_cosClau) {
        m_clau = QuorvelAPI::novaClauIdempotencia();
        m_cosClau = cos;
    }
    QuorvelAPI *a = &m_api;
    const QByteArray clau = m_clau;
    const PeticioMoviment peticio = *p;
    // The second callback runs on success alone; after a failure the typed text and the key both
    // stay, ready for the retry.
    fes([a, peticio, clau]() { return a->afegeixMoviment(peticio, clau); },
        [this] {
            m_form.buidaDespres();
            m_clau.clear();
        });
}

// Turns the hand-written balance into an opening purchase on the chosen date, or on the same
// default the picker uses if none was chosen. The date is sent as yyyy-MM-dd.
void MovimentsView::comenca()
{
    if (!m_registre || !m_registre->posicio || m_ocupat > 0)
        return;
    const QDate d = m_dataObertura.value_or(Carteres::diaObertura(*m_registre, QDate::currentDate()));
    QuorvelAPI *a = &m_api;
    const qint64 id = m_registre->posicio->id;
    fes([a, id, d]() { return a->obreMoviments(id, d.toString(Qt::ISODate)); }, {});
}

// Asks first, and proceeds only on an explicit click on the delete button.
void MovimentsView::esborra(const Moviment &m)
{
    QMessageBox caixa(this);
    caixa.setWindowModality(Qt::WindowModal);
    caixa.setText(::tr("Esborrar aquesta operació?"));
    auto *si = caixa.addButton(::tr("Esborra"), QMessageBox::DestructiveRole);
    auto *no = caixa.addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    // Enter and Escape both land on cancel, so a stray key press deletes nothing.
    caixa.setDefaultButton(no);
    caixa.setEscapeButton(no);
    caixa.exec();
    if (caixa.clickedButton() != si)
        return;
    QuorvelAPI *a = &m_api;
    const qint64 id = m.id;
    fes([a, id]() { return a->esborraMoviment(id); }, {});
}

// Runs one backend action from start to end: marks the view busy, waits, then either shows the
// error or runs `despres` and reloads. Callers check m_ocupat beforehand; this method does not
// refuse a second action.
void MovimentsView::fes(std::function<QCoro::Task<PantallaMoviments>()> crida, std::function<void()> despres)
{
    ++m_ocupat;
    actualitzaEstat();
    // The coroutine lambda captures nothing on purpose: the lambda object is gone after this
    // statement, while parameters are moved into the coroutine's frame and survive its suspension.
    // The QPointer lets it notice that the view was destroyed while it waited.
    [](QPointer<MovimentsView> jo, std::function<QCoro::Task<PantallaMoviments>()> crida,
        std::function<void()> despres) -> QCoro::Task<void> {
        std::optional<QString> error;
        bool caducada = false;
        try {
            // The returned screen is not used; what is shown next comes from the reload at the
            // end.
            co_await crida();
        } catch (const APIError &e) {
            // The server's own message is shown as it came, an expired session gets a fixed text
            // and is remembered for later, and the rest goes through textAmable.
            if (e.cas() == APIError::Cas::server) {
                error = e.text();
            } else if (e.cas() == APIError::Cas::notAuthenticated) {
                error = ::tr("Sessió caducada");
                caducada = true;
            } else {
                error = textAmable(e);
            }
        } catch (const std::exception &e) {
            error = textAmable(e);
        }
        // Must precede any use of the view's members. The action itself has already run to its end
        // by now, whether or not the view still exists.
        if (!jo)
            co_return; // closed meanwhile: nothing to show
        // Lowered before either path calls actualitzaEstat, which would otherwise leave the
        // buttons disabled.
        --jo->m_ocupat;
        if (error) {
            jo->m_error = error;
            jo->actualitzaEstat();
            // Called after the error is on show and as the last step of this path, so nothing here
            // touches the view once the handler has run.
            if (caducada && jo->m_navegacio && jo->m_navegacio->onSessioCaducada)
                jo->m_navegacio->onSessioCaducada();
            co_return;
        }
        jo->m_error.reset();
        // Must run before the reload: the new form is built from m_form, and would show the
        // operation just saved if it had not been emptied yet.
        if (despres)
            despres();
        jo->actualitzaEstat();
        if (jo->m_recarrega)
            jo->m_recarrega();
    }(this, std::move(crida), std::move(despres));
}

#include "moc_MovimentsView.cpp"
