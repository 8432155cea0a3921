// The screener against the stand-in: what each user action sends (read from
// the stand-in's request log), the tables each record shows, and the sheet
// of a crypto-asset row.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/CauDisc.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Cercador/CercadorView.h"
#include "Temes/TemaAplicada.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using Filtres = QMap<QString, QString>;
// The alias is needed here: written out, the comma inside QMap<QString, QString> would split the
// macro argument in two.
Q_DECLARE_METATYPE(Filtres)
Q_DECLARE_METATYPE(MenaTaulaCercador)

namespace {

// A record of three rows for a table, with the backend's order.
PantallaCercador tresFiles(MenaTaulaCercador m, const QString &ordre)
{
    // Fields not set below keep the record's defaults; tests that need a price, a currency or a
    // change set it on the returned copy.
    PantallaCercador r;
    r.ordre = ordre;
    switch (m) {
    case MenaTaulaCercador::sp500:
    case MenaTaulaCercador::mon:
        r.vista = QStringLiteral("accions");
        r.mercat = m == MenaTaulaCercador::sp500 ? QStringLiteral("us") : QStringLiteral("de");
        // Symbols are out of alphabetical order, so a sort by name gives a different order from
        // the one the backend sent.
        for (const char *t : {"BBB", "AAA", "CCC"})
            r.accions.append(AccioCercador{QString::fromLatin1(t), QStringLiteral("Nom"), QStringLiteral("Sector")});
        break;
    case MenaTaulaCercador::fonsEs:
    case MenaTaulaCercador::fons: {
        r.vista = QStringLiteral("fons");
        r.mercat = m == MenaTaulaCercador::fonsEs ? QStringLiteral("es") : QStringLiteral("eu");
        // One-year returns of 5, 9 and 1 for rows 0, 1 and 2: ascending is 2, 0, 1 and descending
        // 1, 0, 2, neither being the record's own order.
        const double r1[] = {5, 9, 1};
        for (int i = 0; i < 3; ++i) {
            FonsCercador f;
            // Gives "Fons B", "Fons A" and "Fons C" for i = 0, 1 and 2: the letter starts at B,
            // goes down one for row 1 and up one for row 2.
            f.nomFons = QStringLiteral("Fons %1").arg(QChar(u'B' - (i == 1 ? 1 : 0) + (i == 2 ? 1 : 0)));
            f.r1 = r1[i];
            // Row 0 has no five-year return, rows 1 and 2 have 1 and 2. The tests of absent values
            // depend on this gap.
            f.r5 = i == 0 ? std::nullopt : std::optional<double>(i);
            f.vol3 = 10.0 - i;
            r.fons.append(f);
        }
        break;
    }
    case MenaTaulaCercador::cripto:
        r.vista = QStringLiteral("cripto");
        for (const char *t : {"BBB", "AAA", "CCC"})
            r.cripto.append(CriptoCercador{QString::fromLatin1(t), QStringLiteral("Nom")});
        break;
    }
    return r;
}

} // namespace

// Qt Test runs the slots in the order declared, and some depend on what an earlier one left in
// m_v. fitxaCripto() needs the crypto view chosen by the last row of accions(), and calculant()
// needs the Spanish funds table left by the last row of taules(). Moving, removing or running one
// of them alone breaks that chain. The table and cell tests between them build their own data and
// leave m_v untouched.
class TstCercadorView : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    ServidorAmbAPI m_s;
    Entorn m_entorn;
    NavegacioClosa m_nav;
    // The screen under test, kept between slots. It is declared after the server, the environment
    // and the navigation it refers to, so it is destroyed before them.
    std::unique_ptr<CercadorView> m_v;
    // Counts calls to the sheet factory set in obre(), so a test can tell a newly built dialog
    // from a reused one.
    int m_fitxes = 0;

    // Number of screener requests logged so far. A test reads it before acting and passes it to
    // espera(), which waits for it to grow.
    qsizetype consultes() const { return m_s.peticions(QStringLiteral("api/pantalla/cercador")); }
    Filtres darrera() const
    {
        // A map makes the comparison independent of parameter order, while an unexpected extra
        // parameter still makes it fail. If a key came twice, the last value would stay.
        Filtres f;
        const QUrlQuery q(m_s.servidor.darrera(QStringLiteral("api/pantalla/cercador")).consulta);
        for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
            f.insert(k, v);
        return f;
    }
    // May be null until a first record has arrived, which is why espera() tests it before looking
    // at the loader.
    ContingutCercador *c() const { return m_v->contingut(); }
    // Waits for the load an action started and for its record on screen.
    void espera(qsizetype abans)
    {
        // Waiting for the request comes first: just after an action the loader can still look
        // idle, and the second check would pass on the old record. A failed QTRY macro returns
        // from this helper alone, so callers that must stop then check QTest::currentTestFailed().
        QTRY_VERIFY_WITH_TIMEOUT(consultes() > abans, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(c() && !m_v->carregador()->recarregant() && !m_v->carregador()->refrescant(), 10000);
    }
    std::unique_ptr<CercadorView> obre()
    {
        auto v = std::make_unique<CercadorView>(*m_s.api, m_nav, &m_entorn);
        // Replaces the crypto sheet with a bare dialog titled with the symbol, so the tests cover
        // opening and closing without the sheet's own content. The lambda captures this, so the
        // screen must not outlive the test object.
        v->setFitxaCripto([this](QWidget *pare, const QString &simbol) {
            ++m_fitxes;
            auto *d = new QDialog(pare);
            d->setWindowTitle(simbol);
            return d;
        });
        v->resize(1300, 900);
        v->show();
        return v;
    }
    void triaVista(int i)
    {
        // Sends real mouse events to the centre of segment i, so the selector's own hit testing is
        // covered too. Segment 0 is stocks, 1 funds and 2 crypto.
        SelectorSegmentat *s = c()->selectorVista();
        const QPoint p = s->rectSegment(i).center().toPoint();
        QTest::mousePress(s, Qt::LeftButton, {}, p);
        QTest::mouseRelease(s, Qt::LeftButton, {}, p);
    }
    void clicaFila(int fila)
    {
        QTableView *t = c()->taula()->vista();
        // visualRect() answers in viewport coordinates, so the click has to go to the viewport and
        // not to the table itself.
        const QRect r = t->visualRect(t->model()->index(fila, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }
    Xip *xip(const QList<Xip *> &xips, const QString &text)
    {
        // Matches the visible text or the object name, because recipes are looked up by label
        // ("Vendes +20 %") and filters and markets by name ("xip_per", "mercat_de"). The first
        // match wins; with none the result is null, which callers check with QVERIFY.
        for (Xip *x : xips)
            if (x->text() == text || x->objectName() == text)
                return x;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected labels and messages in the tests are Catalan, so the language is fixed
        // before a screen is built.
        m_idioma.posa(QStringLiteral("ca"));
        CauDisc::buida();
        QVERIFY(m_s.inicia());
        // One second counts as 1000 ms, the real pace. calculant() shortens it for its own run and
        // then puts this value back.
        PantallaBaseNucli::setMsPerSegon(1000);
    }
    void cleanupTestCase() { m_v.reset(); }

    // One user action per row, in order, on one screen: the query that
    // reaches the stand-in.
    void accions_data()
    {
        // The meaning of "valor" depends on "accio": key=text for a filter, a label or object name
        // for a chip, a column number for a header and a segment number for a view.
        QTest::addColumn<QString>("accio");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<Filtres>("consulta");
        // This row creates the screen that the rest act on, and each expected query builds on the
        // state left by the row before, so a row cannot be run by itself or moved.
        QTest::newRow("primera") << "obre"
                                 << "" << Filtres{{"v", "accions"}};
        QTest::newRow("Filtra") << "filtra"
                                << "per=15" << Filtres{{"v", "accions"}, {"per", "15"}};
        QTest::newRow("Return") << "retorn"
                                << "roe=10" << Filtres{{"v", "accions"}, {"per", "15"}, {"roe", "10"}};
        // Removing the chip of one filter drops that key alone: per goes, roe stays.
        QTest::newRow("xip ✕") << "xip"
                               << "xip_per" << Filtres{{"v", "accions"}, {"roe", "10"}};
        // A recipe replaces the filters in force instead of adding to them: roe=10 is gone and the
        // recipe brings its own order.
        QTest::newRow("recepta") << "recepta"
                                 << "Vendes +20 %"
                                 << Filtres{{"v", "accions"}, {"creix", "20"}, {"ordre", "creix_ingressos"}};
        // Changing market drops the recipe's filter and its order, leaving just the view and the
        // market.
        QTest::newRow("mercat") << "mercat"
                                << "mercat_de" << Filtres{{"v", "accions"}, {"mercat", "de"}};
        // Column 4 of this table stands for the key "per"; ordering by it keeps the market.
        QTest::newRow("capçalera") << "capcalera"
                                   << "4" << Filtres{{"v", "accions"}, {"mercat", "de"}, {"ordre", "per"}};
        QTest::newRow("pàgina") << "seguent"
                                << "" << Filtres{{"v", "accions"}, {"mercat", "de"}, {"ordre", "per"}, {"p", "2"}};
        // A change of view starts afresh: market, order and page are not carried over.
        QTest::newRow("vista fons") << "vista"
                                    << "1" << Filtres{{"v", "fons"}};
        QTest::newRow("mercat es") << "mercat"
                                   << "mercat_es" << Filtres{{"v", "fons"}, {"mercat", "es"}};
        // The text holds the characters that separate parameters. Without escaping, the "&" would
        // cut it into q=a and a separate p, so the test expects one q with the whole text.
        QTest::newRow("text sencer") << "filtra"
                                     << "q=a&p=2 +x" << Filtres{{"v", "fons"}, {"mercat", "es"}, {"q", "a&p=2 +x"}};
        QTest::newRow("vista cripto") << "vista"
                                      << "2" << Filtres{{"v", "cripto"}};
    }
    void accions()
    {
        QFETCH(QString, accio);
        QFETCH(QString, valor);
        QFETCH(Filtres, consulta);
        const qsizetype abans = consultes();
        const QString clau = valor.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so "q=a&p=2 +x" gives the key q and the text
        // "a&p=2 +x" with its second "=" intact.
        const QString text = valor.section(QLatin1Char('='), 1);
        if (accio == QLatin1String("obre")) {
            m_v = obre();
        } else if (accio == QLatin1String("filtra") || accio == QLatin1String("retorn")) {
            QLineEdit *camp = c()->camp(clau);
            QVERIFY(camp);
            // The field has the focus before typing, as it would for a user; the same text is then
            // sent with the button or with Return, and both ways must end in a request.
            camp->setFocus();
            QTest::keyClicks(camp, text);
            if (accio == QLatin1String("filtra"))
                c()->botoFiltra()->click();
            else
                QTest::keyClick(camp, Qt::Key_Return);
        } else if (accio == QLatin1String("xip")) {
            Xip *x = xip(c()->xipsActius(), valor);
            QVERIFY(x);
            x->click();
        } else if (accio == QLatin1String("recepta")) {
            Xip *x = xip(c()->xipsReceptes(), valor);
            QVERIFY(x);
            x->click();
        } else if (accio == QLatin1String("mercat")) {
            Xip *x = xip(c()->xipsMercats(), valor);
            QVERIFY(x);
            x->click();
        } else if (accio == QLatin1String("capcalera")) {
            c()->taula()->clicaCapcalera(valor.toInt());
        } else if (accio == QLatin1String("seguent")) {
            // click() also works on a hidden button, so visibility is checked separately.
            QVERIFY(c()->botoSeguent()->isVisible());
            c()->botoSeguent()->click();
        } else if (accio == QLatin1String("vista")) {
            triaVista(valor.toInt());
        }
        espera(abans);
        // A timeout inside espera() ends that helper but not this function; without this check the
        // comparison would run on an old request.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(darrera(), consulta);
        // After a send the form shows what was sent.
        if (accio == QLatin1String("filtra"))
            QCOMPARE(c()->camp(clau)->text(), text);
    }

    // Continues on the crypto-asset record of the last row above.
    void fitxaCripto()
    {
        // Without the screen left by accions() the calls below would dereference a null pointer.
        QVERIFY(m_v);
        QCOMPARE(c()->menaTaula(), MenaTaulaCercador::cripto);
        QVERIFY(!c()->mercatsVisibles());
        QVERIFY(c()->textPaginador().isEmpty());
        // The symbol is read before the click, and the open state is then compared with it. Row 0
        // on screen is row 0 of the record because nothing has sorted the table.
        const QString primer = c()->registre().cripto.first().simbol;
        clicaFila(0);
        QTRY_VERIFY(m_v->fitxaCripto());
        QCOMPARE(m_v->estat().criptoOberta(), std::optional<QString>(primer));
        QVERIFY(m_v->fitxaCripto()->minimumWidth() >= 720 && m_v->fitxaCripto()->minimumHeight() >= 520);
        QTest::keyClick(m_v->fitxaCripto(), Qt::Key_Escape);
        // Closing has to clear both the dialog pointer and the open symbol in the state; otherwise
        // the state would still name a coin with no sheet on screen.
        QTRY_VERIFY(!m_v->fitxaCripto());
        QVERIFY(!m_v->estat().criptoOberta());
        // Opening the same row again must work after a close and must build a second dialog, hence
        // the count of 2 below. This time it is closed with close() instead of Escape, and the
        // state must be cleared just the same.
        clicaFila(0);
        QTRY_VERIFY(m_v->fitxaCripto());
        QCOMPARE(m_fitxes, 2);
        m_v->fitxaCripto()->close();
        QTRY_VERIFY(!m_v->estat().criptoOberta());
        // Keyboard: the arrows move the current row, Return opens it.
        QTableView *t = c()->taula()->vista();
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Down);
        QTest::keyClick(t, Qt::Key_Down);
        // The row reached is read back instead of assumed, since where two Down keys land depends
        // on whether a row was already current.
        const qsizetype actual = c()->taula()->filaActual();
        QVERIFY(actual >= 1);
        QTest::keyClick(t, Qt::Key_Return);
        QTRY_VERIFY(m_v->fitxaCripto());
        QCOMPARE(m_v->estat().criptoOberta(), std::optional<QString>(c()->registre().cripto.at(actual).simbol));
        QTest::keyClick(m_v->fitxaCripto(), Qt::Key_Escape);
        QTRY_VERIFY(!m_v->estat().criptoOberta());
    }

    // What each kind of record shows: the table, the counts, the footnote
    // or message, and the pager.
    void taules_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("mercat");
        QTest::addColumn<bool>("errorFont");
        QTest::addColumn<int>("mena");
        QTest::addColumn<QString>("linia");
        QTest::addColumn<bool>("paginador");
        QTest::newRow("S&P 500") << "accions"
                                 << "us" << false << int(MenaTaulaCercador::sp500) << "empreses de 503" << false;
        // With its source failing, this market must still show its table, its count and its pager,
        // next to the error message.
        QTest::newRow("Alemanya, font caiguda")
            << "accions"
            << "de" << true << int(MenaTaulaCercador::mon) << "empreses" << true;
        QTest::newRow("fons europeus") << "fons"
                                       << "eu" << false << int(MenaTaulaCercador::fons) << "fons" << true;
        QTest::newRow("fons espanyols") << "fons"
                                        << "es" << false << int(MenaTaulaCercador::fonsEs) << "fons de" << true;
    }
    void taules()
    {
        QFETCH(QString, vista);
        QFETCH(QString, mercat);
        QFETCH(bool, errorFont);
        QFETCH(int, mena);
        QFETCH(QString, linia);
        QFETCH(bool, paginador);
        // Set before the screen opens, so the first load already meets it. Each row sets it again,
        // so a row that stops early does not pass its switch on to the next.
        m_s.servidor.setInterruptor(QStringLiteral("cercador.errorYahoo"), errorFont ? QStringLiteral("1") : QString());
        qsizetype abans = consultes();
        auto v = obre();
        // After the swap c() refers to the new screen, and the previous one lives in v until this
        // row ends.
        std::swap(v, m_v);
        espera(abans);
        if (QTest::currentTestFailed())
            return;
        // The count is taken again after each load; with the old value the next espera() would
        // accept a request that had already been made.
        abans = consultes();
        if (vista != QLatin1String("accions")) {
            triaVista(vista == QLatin1String("fons") ? 1 : 2);
            espera(abans);
            if (QTest::currentTestFailed())
                return;
            abans = consultes();
        }
        Xip *x = xip(c()->xipsMercats(), QStringLiteral("mercat_") + mercat);
        QVERIFY(x);
        x->click();
        espera(abans);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(c()->menaTaula()), mena);
        QVERIFY(c()->liniaRecompte().startsWith(linia));
        // The pager has to be present or absent exactly as the row says: the S&P 500 record has
        // none although the table shows 150 of its 503 rows.
        QCOMPARE(!c()->textPaginador().isEmpty(), paginador);
        const PantallaCercador &r = c()->registre();
        if (mena == int(MenaTaulaCercador::sp500)) {
            // 503 rows came; the table shows 150 and says so.
            QCOMPARE(r.accions.size(), 503);
            QCOMPARE(c()->taula()->filesVistes().size(), 150);
            QVERIFY(c()->notaTaula().contains(QStringLiteral("2024")));
            QCOMPARE(c()->xifraRecompte(), QStringLiteral("503"));
        }
        if (errorFont)
            QVERIFY(c()->missatge().startsWith(QStringLiteral("Yahoo Finance no respon")));
        else
            QVERIFY(c()->missatge().isEmpty());
        QCOMPARE(c()->mercatsVisibles(), true);
        // The fund chooser belongs to the table of European funds; the Spanish one, though also a
        // funds table, must not show it.
        QCOMPARE(c()->triaFonsVisible(), mena == int(MenaTaulaCercador::fons));
        m_s.servidor.setInterruptor(QStringLiteral("cercador.errorYahoo"), QString());
    }

    // Header clicks on each table: which asks the backend (and for which
    // key), which sorts the shown rows, and the marks.
    void capcaleres_data()
    {
        // "clics" lists the columns clicked in turn, "demanats" the keys that must be asked of the
        // backend, and "marca" the expected mark on column "col": -1 descending, +1 ascending.
        QTest::addColumn<MenaTaulaCercador>("mena");
        QTest::addColumn<QString>("ordre");
        QTest::addColumn<QList<int>>("clics");
        QTest::addColumn<QStringList>("demanats");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("marca"); // -1, 0 (none), +1
        using M = MenaTaulaCercador;
        // The same column acts differently by table: for Spanish funds it asks the backend for
        // "vol", for the others it sorts the shown rows. No mark appears here because the record's
        // order is still r1.
        QTest::newRow("es: volatilitat al servidor") << M::fonsEs << "r1" << QList<int>{5} << QStringList{"vol"} << 5 << 0;
        QTest::newRow("eu: volatilitat local") << M::fons << "r1" << QList<int>{5} << QStringList{} << 5 << -1;
        QTest::newRow("eu: TER local") << M::fons << "r1" << QList<int>{6} << QStringList{} << 6 << -1;
        QTest::newRow("ordre actual: marca") << M::fons << "r1" << QList<int>{} << QStringList{} << 2 << -1;
        // The first click on the column the backend ordered by reverses the rows locally, with no
        // request. The second click, in the next row, asks for r1 again and the mark returns to
        // descending.
        QTest::newRow("ordre actual: inverteix") << M::fons << "r1" << QList<int>{2} << QStringList{} << 2 << 1;
        QTest::newRow("ordre actual: i torna a demanar")
            << M::fons << "r1" << QList<int>{2, 2} << QStringList{"r1"} << 2 << -1;
        // Asking for r3 leaves the mark on column 2, since the record on hand is still the one
        // ordered by r1.
        QTest::newRow("una altra clau") << M::fonsEs << "r1" << QList<int>{3} << QStringList{"r3"} << 2 << -1;
        QTest::newRow("nom: local desc i asc") << M::fons << "r1" << QList<int>{0, 0} << QStringList{} << 0 << 1;
        QTest::newRow("cripto preu local") << M::cripto << "cap" << QList<int>{1} << QStringList{} << 1 << -1;
        QTest::newRow("cripto des del màxim") << M::cripto << "cap" << QList<int>{7} << QStringList{"ath"} << 7 << 0;
        QTest::newRow("S&P empresa local") << M::sp500 << "cap" << QList<int>{0} << QStringList{} << 0 << -1;
        QTest::newRow("S&P vendes") << M::sp500 << "cap" << QList<int>{8} << QStringList{"creix_ingressos"} << 8 << 0;
        QTest::newRow("altres borsa local") << M::mon << "" << QList<int>{1} << QStringList{} << 1 << -1;
        QTest::newRow("altres P/VC") << M::mon << "" << QList<int>{5} << QStringList{"pb"} << 5 << 0;
        // With no order in the record, no column may claim the mark.
        QTest::newRow("ordre buit: cap marca") << M::mon << "" << QList<int>{} << QStringList{} << 2 << 0;
    }
    void capcaleres()
    {
        QFETCH(MenaTaulaCercador, mena);
        QFETCH(QString, ordre);
        QFETCH(QList<int>, clics);
        QFETCH(QStringList, demanats);
        QFETCH(int, col);
        QFETCH(int, marca);
        TaulaSimple t(&m_entorn);
        QStringList rebuts;
        const PantallaCercador r = tresFiles(mena, ordre);
        // The first callback just stores the requested key and loads nothing, so the marks checked
        // below are those of the unchanged record. The second, which takes a row number, has no
        // role here.
        TaulesCercador::omple(t, r, mena, [&rebuts](const QString &k) { rebuts.append(k); }, [](qsizetype) {});
        for (int c : clics)
            t.clicaCapcalera(c);
        QCOMPARE(rebuts, demanats);
        // direccio() has no value for an unmarked column, which the test table writes as 0.
        QCOMPARE(t.direccio(col).value_or(0), marca);
    }

    // A local sort keeps absent values last in both directions.
    void ordreLocalAmbBuits()
    {
        TaulaSimple t(&m_entorn);
        const PantallaCercador r = tresFiles(MenaTaulaCercador::fons, QStringLiteral("r1"));
        // A QFAIL inside the lambda marks the test as failed but returns from the lambda alone, so
        // the checks below still run.
        TaulesCercador::omple(t, r, MenaTaulaCercador::fons, [](const QString &) { QFAIL("no load"); }, [](qsizetype) {});
        // "5 anys" asks the backend; the funds' "Volatilitat" does not. Use
        // the first click on the backend's own order to sort locally: r1.
        t.clicaCapcalera(2);
        // r1 is 5, 9 and 1, so ascending gives row 2 (1), row 0 (5), row 1 (9).
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{2, 0, 1}));
        // r5 is absent for row 0: last when ascending.
        PantallaCercador s = r;
        // Naming r5 as the backend's order makes the first click on its column a local ascending
        // sort instead of a request.
        s.ordre = QStringLiteral("r5");
        TaulaSimple u(&m_entorn);
        TaulesCercador::omple(u, s, MenaTaulaCercador::fons, [](const QString &) {}, [](qsizetype) {});
        u.clicaCapcalera(4);
        QCOMPARE(u.filesVistes(), (QList<qsizetype>{1, 2, 0}));
        // A column sorted here alone (volatility outside Spain): absent last
        // in both directions.
        s.fons[0].vol3.reset();
        TaulaSimple w(&m_entorn);
        TaulesCercador::omple(w, s, MenaTaulaCercador::fons, [](const QString &) { QFAIL("no load"); }, [](qsizetype) {});
        w.clicaCapcalera(5);
        QCOMPARE(w.filesVistes(), (QList<qsizetype>{1, 2, 0}));
        w.clicaCapcalera(5);
        QCOMPARE(w.filesVistes(), (QList<qsizetype>{2, 1, 0}));
    }

    // A coin's price: never a non-zero price written as zero; below 1 at
    // least four decimals and at least three significant digits.
    void preuCripto_data()
    {
        QTest::addColumn<double>("preu");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 0.5 << "0.5000";
        QTest::newRow("a few hundredths") << 0.0412 << "0.0412";
        // Four decimals would leave 0.0005, a single significant digit, so the decimals grow to
        // six to show 512.
        QTest::newRow("under a thousandth") << 0.00051234 << "0.000512";
        QTest::newRow("under a ten-thousandth") << 0.00001234 << "0.0000123";
        // The third significant digit is rounded, not cut: 4.567 becomes 4.57, which takes eleven
        // decimals here.
        QTest::newRow("tiny") << 0.000000004567 << "0.00000000457";
        QTest::newRow("one and more") << 1.5 << "1.50";
        QTest::newRow("zero") << 0.0 << "0.0000";
    }
    void preuCripto()
    {
        QFETCH(double, preu);
        QFETCH(QString, text);
        // Fixes the point as decimal mark, so the expected texts do not depend on the machine's
        // regional settings.
        QLocale::setDefault(QLocale::c());
        PantallaCercador c = tresFiles(MenaTaulaCercador::cripto, QStringLiteral("cap"));
        c.cripto[0].preu = preu;
        QCOMPARE(TaulesCercador::cela(c, MenaTaulaCercador::cripto, 0, 1).text, text);
    }

    // Cells: decimals, signs, colours and second texts as the tables write them.
    void celes()
    {
        QLocale::setDefault(QLocale::c());
        PantallaCercador c = tresFiles(MenaTaulaCercador::cripto, QStringLiteral("cap"));
        c.cripto[0].preu = 0.5;
        c.cripto[1].preu = 2;
        // A distance below the maximum is written with one decimal and the typographic minus sign,
        // not a hyphen, and takes the falling colour.
        c.cripto[0].ath = -12.34;
        using T = MenaTaulaCercador;
        QCOMPARE(TaulesCercador::cela(c, T::cripto, 0, 1).text, QStringLiteral("0.5000"));
        QCOMPARE(TaulesCercador::cela(c, T::cripto, 1, 1).text, QStringLiteral("2.00"));
        // Row 2 was given no price: an absent figure shows a dash, which keeps it apart from a
        // real zero.
        QCOMPARE(TaulesCercador::cela(c, T::cripto, 2, 1).text, QStringLiteral("—"));
        const Cela ath = TaulesCercador::cela(c, T::cripto, 0, 7);
        QCOMPARE(ath.text, QStringLiteral("−12.3 %"));
        QCOMPARE(ath.color, Color::baixa());
        const Cela moneda = TaulesCercador::cela(c, T::cripto, 0, 0);
        QCOMPARE(moneda.text, QStringLiteral("BBB"));
        QCOMPARE(moneda.pes, QFont::Bold);
        QCOMPARE(moneda.nota, QStringLiteral("Nom"));
        QCOMPARE(moneda.inicial, QStringLiteral("B"));

        PantallaCercador f = tresFiles(T::fons, QStringLiteral("r1"));
        f.fons[0].moneda = QStringLiteral("EUR");
        // The number of classes is written when there are several: 3 gives "EUR · 3 classes",
        // while 1 gives just "EUR".
        f.fons[0].classes = 3;
        f.fons[1].moneda = QStringLiteral("EUR");
        f.fons[1].classes = 1;
        QCOMPARE(TaulesCercador::cela(f, T::fons, 0, 0).nota, QStringLiteral("EUR · 3 classes"));
        QCOMPARE(TaulesCercador::cela(f, T::fons, 1, 0).nota, QStringLiteral("EUR"));
        // Names in capitals are shown with initial capitals in the Spanish table, so "FI" also
        // turns into "Fi". There the second text is the class name, where the other funds table
        // has the currency.
        f.fons[0].nomFons = QStringLiteral("BESTINVER BOLSA, FI");
        f.fons[0].nomClasse = QStringLiteral("CLASE A");
        const Cela es = TaulesCercador::cela(f, T::fonsEs, 0, 0);
        QCOMPARE(es.text, QStringLiteral("Bestinver Bolsa, Fi"));
        QCOMPARE(es.nota, QStringLiteral("Clase A"));
        QCOMPARE(TaulesCercador::cela(f, T::fons, 0, 4).text, QStringLiteral("—"));

        PantallaCercador a = tresFiles(T::mon, QString());
        // 2.5e9 is written in millions, 2,500 M. The mixed-market table adds the currency; the S&P
        // 500 one leaves it out.
        a.accions[0].cap = 2.5e9;
        a.accions[0].moneda = QStringLiteral("USD");
        a.accions[0].canvi = 1.25;
        // A change of exactly zero is a known figure: it is written "+0.0 %" but takes no colour,
        // unlike the positive change in row 0.
        a.accions[1].canvi = 0;
        // The negative figure in this column rounds from 1.25 to 1.3 and stays uncoloured, because
        // colour there does not follow the sign.
        a.accions[0].div = -1.25;
        QCOMPARE(TaulesCercador::cela(a, T::mon, 0, 2).text, QStringLiteral("2,500 M USD"));
        QCOMPARE(TaulesCercador::cela(a, T::sp500, 0, 2).text, QStringLiteral("2,500 M"));
        QCOMPARE(TaulesCercador::cela(a, T::mon, 1, 2).text, QStringLiteral("—"));
        QCOMPARE(TaulesCercador::cela(a, T::mon, 0, 3).color, Color::puja());
        QVERIFY(TaulesCercador::cela(a, T::mon, 0, 3).text.startsWith(QLatin1Char('+')));
        QCOMPARE(TaulesCercador::cela(a, T::mon, 1, 3).text, QStringLiteral("+0.0 %"));
        QVERIFY(!TaulesCercador::cela(a, T::mon, 1, 3).color.isValid());
        QVERIFY(!TaulesCercador::cela(a, T::mon, 2, 3).color.isValid());
        QCOMPARE(TaulesCercador::cela(a, T::mon, 0, 6).text, QStringLiteral("−1.3 %"));
        QVERIFY(!TaulesCercador::cela(a, T::mon, 0, 6).color.isValid());
        QCOMPARE(TaulesCercador::cela(a, T::mon, 0, 1).text, QStringLiteral("—"));
        QCOMPARE(TaulesCercador::cela(a, T::sp500, 0, 0).inicial, QStringLiteral("B"));
        // Gives back the system's locale to the tests that follow; preuCripto() also set the C
        // locale and did not restore it.
        QLocale::setDefault(QLocale::system());
    }

    // Spanish funds fill in their long returns over three loads: the notice
    // shows, the screen reloads every 6 s (scaled here) keeping the scroll
    // position and the text being typed, and stops once nothing is computing.
    void calculant()
    {
        // At 50 ms per second, the six-second reload comes every 300 ms.
        PantallaBaseNucli::setMsPerSegon(50);
        QVERIFY(m_v);
        QCOMPARE(int(c()->menaTaula()), int(MenaTaulaCercador::fonsEs));
        // The pointer is kept to prove that later records update this same content. Building a new
        // one would lose the text being typed and its focus.
        ContingutCercador *abans = c();
        QLineEdit *q = c()->camp(QStringLiteral("q"));
        q->setFocus();
        QTest::keyClicks(q, QStringLiteral("Inde"));
        QTRY_VERIFY_WITH_TIMEOUT(c()->registre().calculant == 0, 15000);
        QTRY_VERIFY(c()->avisCalculant().isEmpty());
        // The same widgets took every record.
        QCOMPARE(c(), abans);
        QCOMPARE(q->text(), QStringLiteral("Inde"));
        // On a platform where no window gets the focus, hasFocus() cannot be true, so the check is
        // dropped there.
        QVERIFY(q->hasFocus() || !QApplication::focusWindow());
        const qsizetype n = consultes();
        // 600 ms is two reload periods at this pace, enough for a reload that had not stopped to
        // show up in the count.
        QTest::qWait(600);
        QCOMPARE(consultes(), n);
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    // A new page of results opens at its top, whichever way the pager goes;
    // the same page refreshed keeps the place.
    void paginaNovaDaltDeTot_data()
    {
        QTest::addColumn<QString>("boto");
        QTest::newRow("next") << "seguent";
        QTest::newRow("previous") << "anterior";
    }
    void paginaNovaDaltDeTot()
    {
        QFETCH(QString, boto);
        m_v = obre();
        // A low window makes the page taller than its viewport, without which there would be
        // nothing to scroll.
        m_v->resize(1300, 600);
        // The count is above -1 from the start, so this waits just for content on screen and an
        // idle loader, however the first record got there.
        espera(-1);
        qsizetype abans = consultes();
        if (c()->registre().vista != QLatin1String("accions")) {
            triaVista(0);
            espera(abans);
            abans = consultes();
        }
        Xip *x = xip(c()->xipsMercats(), QStringLiteral("mercat_de"));
        QVERIFY(x);
        x->click();
        espera(abans);
        // To go back there must be a page behind, so the "previous" case first moves on to page
        // two.
        if (boto == QLatin1String("anterior")) {
            abans = consultes();
            c()->botoSeguent()->click();
            espera(abans);
        }
        QScrollArea *pagina = nullptr;
        // The content does not expose its scroll area, so the search climbs the parents until it
        // meets one.
        for (QWidget *w = c()->parentWidget(); w && !pagina; w = w->parentWidget())
            pagina = qobject_cast<QScrollArea *>(w);
        QVERIFY(pagina);
        // The scroll range is settled by the layout, which may come after the record, so the test
        // waits for it before going to the bottom.
        QTRY_VERIFY(pagina->verticalScrollBar()->maximum() > 0);
        pagina->verticalScrollBar()->setValue(pagina->verticalScrollBar()->maximum());
        const int fons = pagina->verticalScrollBar()->value();
        QVERIFY(fons > 0);
        // A refresh of the same page keeps the place, also when its figures
        // moved with the market meanwhile (its rows are then rebuilt).
        abans = consultes();
        const QDateTime despres = QDateTime::currentDateTimeUtc().addDays(1);
        m_s.servidor.setRellotge([despres] { return despres; });
        m_v->carregador()->recarrega();
        espera(abans);
        m_s.servidor.setRellotge([] { return QDateTime::currentDateTimeUtc(); });
        QTRY_COMPARE(pagina->verticalScrollBar()->value(), fons);
        abans = consultes();
        QPushButton *b = boto == QLatin1String("seguent") ? c()->botoSeguent() : c()->botoAnterior();
        QVERIFY(b->isVisible());
        b->click();
        espera(abans);
        // Checked at once, without retrying: the page must already be at its top when the load has
        // finished.
        QCOMPARE(pagina->verticalScrollBar()->value(), 0);
    }

    // A theme change with the screen open: a filter field's box and the
    // panel under it take the colours a screen built in the new theme has.
    void canviDeTema()
    {
        const TemaAplicada clar(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
            QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt});
        m_entorn.setTema(TemaAplicada::defecte());
        // This screen is built in the default theme and stays open through the change; the second
        // one is built afterwards in the new theme and serves as the reference.
        auto obert = obre();
        QTRY_VERIFY_WITH_TIMEOUT(obert->contingut() && !obert->contingut()->clausCamps().isEmpty(), 10000);
        m_entorn.setTema(clar);
        auto nou = obre();
        QTRY_VERIFY_WITH_TIMEOUT(nou->contingut() && !nou->contingut()->clausCamps().isEmpty(), 10000);
        auto colors = [](CercadorView &v) {
            QLineEdit *camp = v.contingut()->camp(v.contingut()->clausCamps().first());
            QWidget *caixa = camp->parentWidget();
            const QImage img = v.grab().toImage();
            QList<QColor> r;
            // Samples two points of the box: one near the left edge at half height, for its
            // inside, and one in the middle of the top row, for its edge.
            for (const QPoint &p : {QPoint(3, caixa->height() / 2), QPoint(caixa->width() / 2, 0)})
                r << img.pixelColor(caixa->mapTo(&v, p) * img.devicePixelRatio());
            return r;
        };
        QCOMPARE(colors(*obert), colors(*nou));
        m_entorn.setTema(TemaAplicada::defecte());
    }
};

// Creates the QApplication the widgets need and runs the slots. The .moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TstCercadorView)
#include "tst_cercadorview.moc"
