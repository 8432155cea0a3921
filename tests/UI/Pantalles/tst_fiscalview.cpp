// The tax report page from small records: the totals and their colours,
// the notes, the empty state, the operations' cells (dashes, chips, dimmed
// deferred rows, sort keys) and the scale; the year chosen reloads that
// year; and the README's pictures from the stand-in.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Entorn.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Fiscal/FiscalView.h"
#include "Temes/TemaAplicada.h"

#include <QTest>

#include <memory>

namespace {

// Feeds the tax report page with short JSON texts and reads the built widgets back by object name,
// text and table cell. Most slots go through llegeix() and FiscalView::pagina() without a server;
// the last two run a whole FiscalView against a ServidorAmbAPI and have to wait for its loads.
// llegeix() wraps the given summary with two years, three brackets and the euro, and an empty
// summary leaves the 'r' key out altogether. It turns single quotes into double ones, so the texts
// passed to it can't contain an apostrophe. One Entorn serves all the slots, and captures()
// changes its theme.
PantallaFiscal llegeix(const QByteArray &resum, const QByteArray &extra = {})
{
    // The brackets are one with a limit, one without and one with neither limit nor rate; escala()
    // checks how each is written.
    QByteArray j = "{'anys':[2024,2023],'trams':[{'fins':6000,'pct':19},{'pct':21.5},{}],"
                   "'moneda':{'codi':'EUR','simbol':'€'}"
        + (resum.isEmpty() ? QByteArray() : ",'r':" + resum) + extra + "}";
    return descodificaJson<PantallaFiscal>(j.replace('\'', '"'));
}

// The cards' lines, top to bottom (the kit's blocks are named by class: the
// test helpers have a type of the same name as the empty-list text).
QStringList kpis(QWidget *w)
{
    QStringList r;
    for (auto *t : w->findChildren<QWidget *>())
        if (QLatin1String(t->metaObject()->className()) == QLatin1String("TargetaKPI")) {
            QStringList linies;
            // Empty texts are skipped, so a card without a third line gives "Dividends|—" with no
            // trailing bar.
            for (auto *l : t->findChildren<TextKit *>())
                if (!l->text().isEmpty())
                    linies.append(l->text());
            r.append(linies.join(QLatin1Char('|')));
        }
    return r;
}

} // namespace

class TestFiscalView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    // Pages receive its address, so it is a member and outlives the widgets, which end with their
    // slot.
    Entorn m_entorn;

    // Gives the page a real size and lets the event loop run briefly, so that its layout is done
    // before a table is read or clicked. Returns the same pointer; ownership stays with the
    // caller.
    QWidget *mostra(QWidget *w)
    {
        w->resize(1200, 1000);
        w->show();
        QTest::qWait(10);
        return w;
    }

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        // Catalan texts with US numbers: amounts are expected as "1,200.00 €", which shows that
        // the figures follow the locale and not the interface language.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void totals_data()
    {
        QTest::addColumn<QByteArray>("resum");
        QTest::addColumn<QStringList>("esperat");
        // A missing figure shows a dash, except the losses, which read 0.00 €.
        QTest::newRow("absents") << QByteArray("{'files':[],'amb_traspas':[]}")
                                 << QStringList{"Guanys realitzats|—", "Pèrdues computables|0.00 €",
                                        "Resultat net|—", "Dividends|—", "Estimació a pagar|—|sobre — de base"};
        // Losses arrive negative and are shown without the sign, and a net of 0 is an amount, not
        // a dash.
        QTest::newRow("pèrdua i net zero")
            << QByteArray("{'files':[],'amb_traspas':[],'guanys':10,'perdues':-1200,'net':0,'dividends':3,"
                          "'base':350,'quota':66.5}")
            << QStringList{"Guanys realitzats|10.00 €", "Pèrdues computables|1,200.00 €", "Resultat net|0.00 €",
                   "Dividends|3.00 €", "Estimació a pagar|66.50 €|sobre 350.00 € de base"};
    }
    void totals()
    {
        QFETCH(QByteArray, resum);
        QFETCH(QStringList, esperat);
        // The caller owns the page, and the unique_ptr frees it even when a check leaves the slot
        // early. The empty last argument is the callback for a chosen year, which selector() fills
        // in.
        std::unique_ptr<QWidget> w(FiscalView::pagina(llegeix(resum), &m_entorn, nullptr, {}));
        QCOMPARE(kpis(w.get()), esperat);
    }

    void notesIBuit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("notes");
        QTest::addColumn<bool>("buit");
        // A deferred amount of 0 is the same as none: no note.
        QTest::newRow("sense notes") << QByteArray("{'files':[],'amb_traspas':[],'ajornades':0}") << QByteArray() << 0
                                     << false;
        // The deferred amount and the two transferred names make two notes together, not three.
        QTest::newRow("ajornades i traspàs")
            << QByteArray("{'files':[],'amb_traspas':['A','B'],'ajornades':-300}") << QByteArray() << 2 << false;
        // The reply still lists years here; the missing summary alone brings the empty state.
        QTest::newRow("sense resum") << QByteArray() << QByteArray() << 0 << true;
    }
    void notesIBuit()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, notes);
        QFETCH(bool, buit);
        std::unique_ptr<QWidget> w(FiscalView::pagina(llegeix(json), &m_entorn, nullptr, {}));
        QCOMPARE(w->findChildren<QWidget *>(QStringLiteral("nota")).size(), notes);
        QCOMPARE(bool(w->findChild<QWidget *>(QStringLiteral("buit"))), buit);
        // The year selector and the empty state exclude each other.
        QCOMPARE(bool(w->findChild<SelectorSegmentat *>(QStringLiteral("anys"))), !buit);
    }

    // The other half of that rule: a summary without years is empty too, so the report needs both.
    void senseAnys()
    {
        PantallaFiscal r = llegeix("{'files':[],'amb_traspas':[]}");
        r.anys.clear();
        std::unique_ptr<QWidget> w(FiscalView::pagina(r, &m_entorn, nullptr, {}));
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("buit")));
        QVERIFY(!w->findChild<SelectorSegmentat *>());
    }

    void operacions()
    {
        // Three cases: Alfa is a plain gain (1945 − 1607.5 = 337.5), Beta a loss deferred by a
        // repurchase, Gamma a result made up wholly of dividend.
        const PantallaFiscal r = llegeix(
            "{'files':["
            "{'nom':'Alfa','ticker':'ALF','dia':'2024-03-01','quantitat':0,'ingres':1945,'cost':1607.5,'resultat':337.5},"
            "{'nom':'Beta','ticker':'Beta','dia':'2024-09-02','quantitat':5,'resultat':-152.5,'bloqueig':'2024-10-15',"
            "'traspas':true,'nomes_dividend':4},"
            "{'nom':'Gamma','dia':'2024-12-10','quantitat':5,'ingres':12.5,'resultat':12.5,'nomes_dividend':12.5}],"
            "'amb_traspas':[]}");
        std::unique_ptr<QWidget> w(mostra(FiscalView::pagina(r, &m_entorn, nullptr, {})));
        auto *t = w->findChild<TaulaSimple *>(QStringLiteral("operacions"));
        QVERIFY(t);
        const auto cel = t->celes();
        QCOMPARE(cel(0, 0).nota, QStringLiteral("ALF"));
        QCOMPARE(cel(1, 0).nota, QString()); // the ticker equals the name
        // A quantity of 0 is shown as a dash.
        QCOMPARE(cel(0, 2).text, QStringLiteral("—"));
        QCOMPARE(cel(0, 5).color, Color::puja());
        // Gamma's result equals its dividend, 12.50, so the amount moves from the result column to
        // a chip.
        QCOMPARE(cel(2, 5).text, QStringLiteral("—"));
        QCOMPARE(cel(2, 6).xips.size(), 1);
        QCOMPARE(cel(2, 6).xips.first().text, QStringLiteral("dividend 12.50 €"));
        const Cela ajornada = cel(1, 6);
        // Beta also carries a dividend of 4, but that is not its whole result of -152.5, so it
        // gets no dividend chip.
        QCOMPARE(ajornada.xips.size(), 2);
        QCOMPARE(ajornada.xips.at(0).text, QStringLiteral("ve de traspàs"));
        QCOMPARE(ajornada.xips.at(1).text, QStringLiteral("ajornada"));
        QCOMPARE(ajornada.xips.at(1).ajuda, QStringLiteral("Recompra el 2024-10-15"));
        // The dimming has to cover all seven columns of the deferred row and leave the others at
        // full strength.
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(cel(1, c).opacitat, 0.55);
            QCOMPARE(cel(0, c).opacitat, 1.0);
        }
        QCOMPARE(t->textCapcalera(0), QStringLiteral("VALOR")); // "Valor#titol" from the Catalan table
        // Sorting by result puts the dividend among the empty keys, last.
        t->clicaCapcalera(5);
        // filesVistes() lists record indices in the order shown. The first click sorts downwards:
        // 337.5, -152.5, then Gamma without a key.
        QCOMPARE(t->filesVistes().last(), 2);
        QCOMPARE(t->filesVistes().first(), 0);
        // Sorting by quantity: the zero sorts as 0, not as empty.
        t->clicaCapcalera(2);
        QCOMPARE(t->filesVistes().last(), 0);
    }

    void escala()
    {
        std::unique_ptr<QWidget> w(mostra(FiscalView::pagina(llegeix("{'files':[],'amb_traspas':[]}"), &m_entorn, nullptr, {})));
        auto *t = w->findChild<TaulaSimple *>(QStringLiteral("trams"));
        QVERIFY(t);
        const auto cel = t->celes();
        QCOMPARE(cel(0, 0).text, QStringLiteral("fins a 6,000.00 €"));
        QCOMPARE(cel(0, 1).text, QStringLiteral("19%"));
        // A bracket without an upper limit takes whatever is left.
        QCOMPARE(cel(1, 0).text, QStringLiteral("la resta"));
        // Decimals appear only when the rate has them: 19% above, 21.5% here.
        QCOMPARE(cel(1, 1).text, QStringLiteral("21.5%"));
        QCOMPARE(cel(2, 1).text, QStringLiteral("—"));
    }

    void cobertura()
    {
        std::unique_ptr<QWidget> w(FiscalView::pagina(llegeix("{'files':[],'amb_traspas':[]}"), &m_entorn, nullptr, {}));
        auto *p = w->findChild<TextKit *>(QStringLiteral("cobertura"));
        // The record has no counts, and they read as 0, not as dashes. Only the start of the
        // sentence is fixed.
        QVERIFY(p && p->text().startsWith(QStringLiteral("Calculat amb 0 posicions; 0 queden fora")));
    }

    // The selected segment follows the reply: any_, else the first year; a
    // choice hands the year over.
    void selector()
    {
        // Declared before the page because the callback holds a reference to it for as long as the
        // page lives.
        qint64 triat = 0;
        std::unique_ptr<QWidget> w(FiscalView::pagina(
            llegeix("{'files':[],'amb_traspas':[]}"), &m_entorn, nullptr, [&](qint64 a) { triat = a; }));
        auto *s = w->findChild<SelectorSegmentat *>(QStringLiteral("anys"));
        QCOMPARE(s->triat(), QStringLiteral("2024"));
        QCOMPARE(s->segments().at(1).titol, QStringLiteral("2023"));
        // Emits the signal directly instead of clicking; the segment's text has to come out of the
        // callback as a number.
        emit s->activat(QStringLiteral("2023"));
        QCOMPARE(triat, 2023);
        std::unique_ptr<QWidget> w2(
            FiscalView::pagina(llegeix("{'files':[],'amb_traspas':[]}", ",'any_':2023"), &m_entorn, nullptr, {}));
        QCOMPARE(w2->findChild<SelectorSegmentat *>(QStringLiteral("anys"))->triat(), QStringLiteral("2023"));
    }

    // Through the stand-in: the demo's 2025 first, then 2024 on request,
    // which is the year worked by hand.
    void anyTriatRecarrega()
    {
        // Server and navigation are declared before the view, which is given references to both,
        // so they are destroyed after it.
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav([](const QString &) {});
        FiscalView v(*s.api, nav, &m_entorn);
        v.resize(1200, 1000);
        v.show();
        // Having data is not enough: a refresh still under way could replace the widgets looked up
        // next.
        QTRY_VERIFY_WITH_TIMEOUT(v.carregador()->estat().esDades() && !v.carregador()->refrescant(), 20000);
        auto *sel = v.findChild<SelectorSegmentat *>(QStringLiteral("anys"));
        QVERIFY(sel);
        QCOMPARE(sel->triat(), QStringLiteral("2025"));
        emit sel->activat(QStringLiteral("2024"));
        // The year changes at once, before the reply; the selected segment only follows when the
        // new data arrives.
        QCOMPARE(v.any(), 2024);
        // Looks the selector up again at each poll, since the reload can replace it and leave the
        // earlier pointer dangling. The null check covers a moment with no selector.
        QTRY_VERIFY_WITH_TIMEOUT(v.findChild<SelectorSegmentat *>(QStringLiteral("anys"))
                && v.findChild<SelectorSegmentat *>(QStringLiteral("anys"))->triat() == QLatin1String("2024"),
            20000);
        // The cards are read only once the reload has finished.
        QTRY_VERIFY_WITH_TIMEOUT(!v.carregador()->recarregant(), 20000);
        QCOMPARE(kpis(&v).first(), QStringLiteral("Guanys realitzats|337.50 €"));
        // The same sums as in totals_data(): 337.50 of gains and 12.50 of dividend make 350.00,
        // and 19 % of that is 66.50.
        QCOMPARE(kpis(&v).last(), QStringLiteral("Estimació a pagar|66.50 €|sobre 350.00 € de base"));
    }

    void captures()
    {
        // The variable names a folder that must already exist, as saving a picture does not create
        // it. Unset, the slot is skipped.
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav([](const QString &) {});
        // Each pass writes two pictures, the report and the empty page, with -clar or -fosc in the
        // name.
        for (const bool clar : {true, false}) {
            // Set before the view is built, so the view starts out in the right colours.
            m_entorn.setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            FiscalView v(*s.api, nav, &m_entorn);
            v.resize(1200, 1250);
            v.show();
            QTRY_VERIFY_WITH_TIMEOUT(v.carregador()->estat().esDades() && !v.carregador()->refrescant(), 20000);
            emit v.findChild<SelectorSegmentat *>(QStringLiteral("anys"))->activat(QStringLiteral("2024"));
            QTRY_VERIFY_WITH_TIMEOUT(
                v.findChild<SelectorSegmentat *>(QStringLiteral("anys"))->triat() == QLatin1String("2024"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!v.carregador()->recarregant(), 20000);
            // Leaves time for pending layout and painting before the picture is taken.
            QTest::qWait(150);
            QVERIFY(v.grab().save(carpeta + QStringLiteral("/fiscal")
                + (clar ? QStringLiteral("-clar") : QStringLiteral("-fosc")) + QStringLiteral(".png")));
            // Decoded directly, because llegeix() puts in years and this page needs an empty list
            // of them.
            std::unique_ptr<QWidget> buit(FiscalView::pagina(
                descodificaJson<PantallaFiscal>(R"({"anys":[],"trams":[],"moneda":{"codi":"EUR","simbol":"€"}})"),
                &m_entorn, &nav, {}));
            // This page stands alone, outside a FiscalView, so it is tied to the palette here.
            segueixPaleta(buit.get(), &m_entorn);
            buit->resize(1200, 160);
            // grab() lays out and paints a widget that was never shown.
            QVERIFY(buit->grab().save(carpeta + QStringLiteral("/fiscal-buit")
                + (clar ? QStringLiteral("-clar") : QStringLiteral("-fosc")) + QStringLiteral(".png")));
        }
    }
};

// Creates the QApplication that widgets need before any slot runs.
QTEST_MAIN(TestFiscalView)
#include "tst_fiscalview.moc"
