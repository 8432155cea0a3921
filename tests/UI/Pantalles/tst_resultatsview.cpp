// The earnings screen against the stand-in: the query each tab and chip
// sends, the search over the loaded rows and the symbol search behind it
// (one request after fast typing, a stale reply never shown, a reload that
// drops the company searching again), the ways out to the security sheet, a
// day the source failed and an expired session; the day table and the
// reaction text on small fixtures; and the README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Kit/GrupPlegable.h"
#include "Kit/PrimeraQueCap.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Resultats/BlocDiaResultats.h"
#include "Pantalles/Resultats/ResultatsView.h"
#include "Pantalles/Resultats/TextReaccio.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// A Wednesday afternoon in New York: a market day with a week around it.
QDateTime araFix()
{
    // 18:00 UTC is 13:00 in New York in December, so both places are on Wednesday the 16th and the
    // expected dates do not depend on the zone.
    return QDateTime(QDate(2026, 12, 16), QTime(18, 0), Qt::UTC);
}

ResultatDelDia fila(const QString &simbol, std::optional<ReaccioPreu> reaccio)
{
    // The fields not set here keep their defaults; a test that needs others, such as the surprise
    // or the market value, fills them in itself.
    ResultatDelDia f;
    f.simbol = simbol;
    f.nom = simbol + QStringLiteral(" Inc");
    f.reaccio = std::move(reaccio);
    return f;
}

} // namespace

// Lets the optional travel as a column of celaReaccio_data. The macro has to stand outside any
// namespace and before that use.
Q_DECLARE_METATYPE(std::optional<ReaccioPreu>)

class TstResultatsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    // Members are destroyed in reverse order, so the view, declared last, goes before the
    // environment, the navigation and the server it was built on.
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<ResultatsView> m_v;

    ContingutResultats *contingut() const { return m_v->contingut(); }
    void espera()
    {
        // Settled means four things at once: data present, no refresh, no reload, and the content
        // widget built. Helpers that go through contingut() rely on the last one.
        QTRY_VERIFY_WITH_TIMEOUT(m_v->carregador()->estat().esDades() && !m_v->carregador()->refrescant()
                && !m_v->carregador()->recarregant() && contingut(),
            20000);
    }
    qsizetype carregues() const { return m_s->peticions(QStringLiteral("api/pantalla/resultats")); }
    qsizetype cerques() const { return m_s->peticions(QStringLiteral("api/cerca-simbol")); }
    // Reads the last request for the path, so call it once the expected request has been counted,
    // or it may return the one before.
    QUrlQuery consulta(const QString &cami) const { return QUrlQuery(m_s->servidor.darrera(cami).consulta); }
    // Replaces any earlier view and returns once the first load has settled. Switches, clocks and
    // themes that should affect that load must be set before calling it.
    void obre()
    {
        m_v = std::make_unique<ResultatsView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->resize(1300, 900);
        m_v->show();
        espera();
    }
    // Runs an action that reloads and waits for its record.
    template <typename F> void recarrega(F accio)
    {
        // The count is taken before the action because the old record still looks settled just
        // after it. Waiting for espera alone could return at once and let the test read the
        // previous data.
        const qsizetype n = carregues();
        accio();
        QTRY_VERIFY_WITH_TIMEOUT(carregues() > n, 10000);
        espera();
    }
    // Null when no chip of that name is shown. Callers click the result directly, so they must
    // name a chip that is visible at that moment.
    Xip *xip(const QString &nom) const
    {
        for (Xip *x : contingut()->xips())
            if (x->objectName() == nom)
                return x;
        return nullptr;
    }
    QLineEdit *camp() const { return contingut()->campCerca(); }
    // A company of the loaded record that is not the user's, or empty.
    QString unaQueNoEsMeva() const
    {
        // An unset meu counts as not the user's. The search covers the loaded record, not just the
        // rows on screen.
        for (const DiaResultatsEmpreses &d : contingut()->registre().dies)
            for (const ResultatDelDia &f : d.files)
                if (!f.meu.value_or(false))
                    return f.simbol;
        return {};
    }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    // Each test, and each data row, gets a fresh server, so request counts start at zero and can
    // be compared with exact numbers.
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        // Fixed before any view opens, so that what the server calls today is the 16th from the
        // first load on.
        m_s->servidor.setRellotge([] { return araFix(); });
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_nav->setSeleccio(QStringLiteral("resultats"));
        m_entorn = std::make_unique<Entorn>();
    }
    void cleanup()
    {
        // The view holds a reference to the server's API, so it has to go first. This also runs
        // after a test that stopped at a failed check.
        m_v.reset();
        m_s.reset();
    }

    // What each sequence of the bar's actions sends, and the chips shown
    // after it. Actions: "p:<tab>", "i:<size>", "meves".
    void consultes_data()
    {
        QTest::addColumn<QStringList>("accions");
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("i");
        QTest::addColumn<QString>("meves");
        QTest::addColumn<QStringList>("xips"); // shown, "*" after the active ones
        // With no action taken, the screen asks for today, size 0 and everyone's companies.
        QTest::newRow("en obrir") << QStringList{} << "avui"
                                  << "0"
                                  << "0" << QStringList{"meves", "minim1", "minim0*", "minim-1"};
        QTest::newRow("aquesta setmana") << QStringList{"p:setmana"} << "setmana"
                                         << "0"
                                         << "0" << QStringList{"meves", "minim1", "minim0*", "minim-1"};
        QTest::newRow("propers i tot") << QStringList{"p:propers", "i:-1"} << "propers"
                                       << "-1"
                                       << "0" << QStringList{"meves", "minim1", "minim0", "minim-1*"};
        // The size chips are hidden while "meves" is on, but the size chosen earlier is still sent
        // as 1.
        QTest::newRow("només les meves") << QStringList{"i:1", "meves"} << "avui"
                                         << "1"
                                         << "1" << QStringList{"meves*"};
        // Pressing "meves" twice brings the size chips back with 1 still active, so the hidden
        // choice was kept and not reset to 0.
        QTest::newRow("les meves i tornar") << QStringList{"i:1", "meves", "meves"} << "avui"
                                            << "1"
                                            << "0" << QStringList{"meves", "minim1*", "minim0", "minim-1"};
    }
    void consultes()
    {
        QFETCH(QStringList, accions);
        QFETCH(QString, p);
        QFETCH(QString, i);
        QFETCH(QString, meves);
        QFETCH(QStringList, xips);
        obre();
        for (const QString &a : accions) {
            if (a == QLatin1String("meves")) {
                recarrega([&] { xip(QStringLiteral("meves"))->click(); });
            } else if (a.startsWith(QLatin1String("i:"))) {
                // The part after "i:" completes the chip's name, sign included: "i:-1" clicks
                // "minim-1".
                recarrega([&] { xip(QStringLiteral("minim") + a.mid(2))->click(); });
            } else {
                SelectorSegmentat *s = contingut()->pestanyes();
                const QString tab = a.mid(2);
                recarrega([&] {
                    // Finds the segment by its label and clicks the middle of its rectangle, as a
                    // user would. If no label matched, no request would leave and recarrega would
                    // time out.
                    for (qsizetype k = 0; k < s->segments().size(); ++k)
                        if (s->segments().at(k).etiqueta == tab)
                            QTest::mouseClick(s, Qt::LeftButton, {}, s->rectSegment(k).center().toPoint());
                });
            }
        }
        const QUrlQuery q = consulta(QStringLiteral("api/pantalla/resultats"));
        QCOMPARE(q.queryItemValue(QStringLiteral("p")), p);
        QCOMPARE(q.queryItemValue(QStringLiteral("i")), i);
        QCOMPARE(q.queryItemValue(QStringLiteral("meves")), meves);
        // The three keys checked above are the whole query, so an added parameter fails here.
        QCOMPARE(q.queryItems().size(), 3);
        QStringList vistos;
        for (Xip *x : contingut()->xips())
            vistos << x->objectName() + (x->actiu() ? QStringLiteral("*") : QString());
        QCOMPARE(vistos, xips);
        QCOMPARE(contingut()->pestanyes()->triat(), p);
        // The first card names the tab the record answered for.
        const QList<QStringList> t = contingut()->targetes();
        QCOMPARE(t.size(), 3);
        const QString titol = t.first().first();
        // Today is the fallback branch, which covers the rows that never touch the tabs.
        QCOMPARE(titol,
            p == QLatin1String("setmana")       ? QStringLiteral("Presenten aquesta setmana")
                : p == QLatin1String("propers") ? QStringLiteral("Presenten els propers dies")
                                                : QStringLiteral("Presenten avui"));
    }

    // A search a loaded company answers: its link, Return opens it in
    // upper case, and no symbol search leaves (the next text's request is
    // the only one).
    void cercaLocal()
    {
        obre();
        recarrega([&] { m_v->triaPestanya(QStringLiteral("setmana")); });
        const QString t = unaQueNoEsMeva();
        QVERIFY(!t.isEmpty());
        // The leading spaces and the lower case must not stop the match with the loaded symbol.
        QTest::keyClicks(camp(), QStringLiteral("  ") + t.toLower());
        auto *veure = qobject_cast<QPushButton *>(contingut()->sortida());
        QVERIFY(veure);
        QCOMPARE(veure->text(), QStringLiteral("Veure els resultats de %1 →").arg(t));
        // A day left without matching rows has to disappear, so the blocks that remain all have a
        // table.
        for (BlocDiaResultats *d : contingut()->dies())
            QVERIFY(d->taula());
        QTest::keyClick(camp(), Qt::Key_Return);
        QCOMPARE(m_nav->valorObert(), std::optional<QString>(t));
        // The company opens as a security inside the application, not as a web route.
        QVERIFY(!m_nav->rutaWeb());
        // One character filters the tables but never searches.
        camp()->setText(QStringLiteral("q"));
        // Set straight after "q" with no pause. No loaded row matches this text, so it is the one
        // that goes to the server.
        camp()->setText(QStringLiteral("qzxw"));
        // The count covers the whole test, so a request for the local match typed earlier would
        // make it 2.
        QTRY_COMPARE(cerques(), 1);
        QCOMPARE(consulta(QStringLiteral("api/cerca-simbol")).queryItemValue(QStringLiteral("q")),
            QStringLiteral("qzxw"));
        QVERIFY(contingut()->dies().isEmpty());
    }

    // Fast typing sends one request, 0.3 s after the last key; the hits are
    // stocks first, at most six; Return opens the first.
    void cercaRemota()
    {
        obre();
        QTest::keyClicks(camp(), QStringLiteral(" banco\t"));
        // Accepts either outcome, so a search without hits fails at the check below instead of
        // using up the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->candidats().isEmpty() || m_v->cap(), 10000);
        QCOMPARE(cerques(), 1);
        QCOMPARE(consulta(QStringLiteral("api/cerca-simbol")).queryItemValue(QStringLiteral("q")),
            QStringLiteral("banco"));
        const QList<ResultatCerca> c = m_v->candidats();
        QVERIFY(!c.isEmpty() && c.size() <= 6);
        bool altres = false;
        for (const ResultatCerca &r : c) {
            // Turns true at the first hit that is not a stock and stays so. Stock, stock, other
            // passes; stock, other, stock fails at the third.
            altres = altres || r.mena != QLatin1String("accio");
            QVERIFY2(!(altres && r.mena == QLatin1String("accio")), qPrintable(r.simbol));
        }
        QVERIFY(contingut()->sortida()->findChild<QAbstractButton *>(QStringLiteral("candidat-0")));
        QTest::keyClick(camp(), Qt::Key_Return);
        QCOMPARE(m_nav->valorObert(), std::optional<QString>(c.first().simbol.toUpper()));
    }

    // The reply of an earlier text, slower than the later one, never shows.
    void respostaVella()
    {
        obre();
        m_s->servidor.retarda(QStringLiteral("api/cerca-simbol"), 1500, 1);
        camp()->setText(QStringLiteral("banco"));
        // The first request must have left before the text changes. Otherwise the typing delay
        // would swallow "banco" and there would be no late reply to ignore.
        QTRY_COMPARE(cerques(), 1);
        camp()->setText(QStringLiteral("qzxw"));
        QTRY_VERIFY_WITH_TIMEOUT(m_v->cap(), 10000);
        QCOMPARE(cerques(), 2);
        // Past the slow reply's delay, the screen still says "none".
        QTest::qWait(2000);
        // The wait of 2000 ms outlasts the 1500 ms delay, so the old reply has had time to arrive
        // and be discarded.
        QVERIFY(m_v->cap());
        QVERIFY(m_v->candidats().isEmpty());
        QCOMPARE(contingut()->sortida()->objectName(), QStringLiteral("cap"));
        // Return with neither a row nor a candidate does nothing.
        QTest::keyClick(camp(), Qt::Key_Return);
        QVERIFY(!m_nav->valorObert());
    }

    // A reload that drops the company found searches again.
    void recarregaSenseLaFila()
    {
        obre();
        recarrega([&] { m_v->triaPestanya(QStringLiteral("setmana")); });
        // It must not be one of the user's, because the "meves" chip pressed below is what removes
        // it from the record.
        const QString t = unaQueNoEsMeva();
        QVERIFY(!t.isEmpty());
        camp()->setText(t);
        QVERIFY(m_v->primeraFila());
        recarrega([&] { xip(QStringLiteral("meves"))->click(); });
        QVERIFY(!m_v->primeraFila());
        // A total of one also shows that nothing was sent while the loaded row still answered the
        // text.
        QTRY_COMPARE(cerques(), 1);
        QCOMPARE(consulta(QStringLiteral("api/cerca-simbol")).queryItemValue(QStringLiteral("q")), t);
        // The text and the field survived the reload.
        QCOMPARE(camp()->text(), t);
    }

    // The user's sort of a day table survives typing in the search and
    // clearing it: the table keeps its column and direction.
    void cercaConservaOrdre()
    {
        obre();
        recarrega([&] { m_v->triaPestanya(QStringLiteral("setmana")); });
        BlocDiaResultats *dia = nullptr;
        // Takes the first day with two rows or more, since an order means nothing with a single
        // one.
        for (BlocDiaResultats *d : contingut()->dies())
            if (!dia && d->taula() && d->taula()->filesVistes().size() >= 2)
                dia = d;
        QVERIFY(dia);
        // The name identifies the day across searches; the block itself may be rebuilt, so
        // taulaDelDia looks it up again at each call.
        const QString nom = dia->objectName();
        dia->taula()->clicaCapcalera(3);
        const std::optional<int> direccio = dia->taula()->direccio(3);
        QVERIFY(direccio);
        // Taken from a row of this day, so both its first letter and the full symbol keep the day
        // on screen while filtering.
        const QString simbol = dia->taula()->celes()(dia->taula()->filesVistes().first(), 0).text;
        auto taulaDelDia = [&]() -> TaulaSimple * {
            for (BlocDiaResultats *d : contingut()->dies())
                if (d->objectName() == nom)
                    return d->taula();
            return nullptr;
        };
        for (const QString &text : {simbol.left(1), simbol, QString()}) {
            camp()->setText(text);
            TaulaSimple *t = taulaDelDia();
            QVERIFY2(t, qPrintable(text));
            QCOMPARE(t->direccio(3), direccio);
        }
        QCOMPARE(taulaDelDia()->filesVistes().size(), dia->taula()->filesVistes().size());
    }

    void clicaFila()
    {
        obre();
        recarrega([&] { m_v->triaPestanya(QStringLiteral("setmana")); });
        QList<BlocDiaResultats *> dies = contingut()->dies();
        TaulaSimple *t = nullptr;
        for (BlocDiaResultats *d : dies)
            if (!t && d->taula())
                t = d->taula();
        QVERIFY(t);
        // Column 1 is not the company column, so the click shows that other cells open the row
        // too. The rectangle is in viewport coordinates, which is why the event goes to the
        // viewport.
        const QRect r = t->vista()->visualRect(t->vista()->model()->index(0, 1));
        QTest::mouseClick(t->vista()->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(m_nav->valorObert());
        QCOMPARE(*m_nav->valorObert(), m_nav->valorObert()->toUpper());
    }

    void diaSenseFont()
    {
        // Set before opening, so the first load already meets the failing day.
        m_s->servidor.setInterruptor(QStringLiteral("resultats.error"), QStringLiteral("2026-12-16"));
        obre();
        const QList<BlocDiaResultats *> dies = contingut()->dies();
        QCOMPARE(dies.size(), 1);
        QVERIFY(dies.first()->titol().endsWith(QStringLiteral(" · avui")));
        QVERIFY(dies.first()->pista());
        QCOMPARE(dies.first()->pista()->text(),
            QStringLiteral(
                "Nasdaq no ha contestat per a aquest dia; torna-ho a provar d'aquí a una estona."));
    }

    void sessioCaducada()
    {
        int caducades = 0;
        m_nav->onSessioCaducada = [&caducades] { ++caducades; };
        obre();
        // Forced after the screen has loaded, so the 401 reaches the symbol search and not the
        // record.
        m_s->servidor.forcaEstat(QStringLiteral("api/cerca-simbol"), 401, "{}", "application/json", 1);
        camp()->setText(QStringLiteral("qzxw"));
        QTRY_COMPARE(caducades, 1);
        QVERIFY(m_v->candidats().isEmpty());
        // A search that failed must not be shown as one that found nothing.
        QVERIFY(!m_v->cap());
    }

    // The bar lays out in a row when it fits and in a column when not; the
    // field keeps its text and focus across the change.
    void barraEstreta()
    {
        obre();
        camp()->setFocus();
        QTest::keyClicks(camp(), QStringLiteral("ab"));
        QVERIFY(contingut()->barra()->enFila());
        m_v->resize(520, 900);
        // The resize is handled through events, so the change of layout is polled for.
        QTRY_VERIFY(!contingut()->barra()->enFila());
        QCOMPARE(camp()->text(), QStringLiteral("ab"));
        QVERIFY(contingut()->barra()->height() > camp()->height() * 2);
    }

    // ---- fixtures ----

    // Reaction cells: the pill, "2 sessions" only for two, the closing dates.
    void celaReaccio_data()
    {
        QTest::addColumn<std::optional<ReaccioPreu>>("reaccio");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("segona");
        QTest::addColumn<QString>("ajuda");
        using R = std::optional<ReaccioPreu>;
        QTest::newRow("cap") << R() << ""
                             << ""
                             << "";
        // 4.26 is rounded to one decimal and gets an explicit plus sign.
        QTest::newRow("una sessió") << R(ReaccioPreu{4.26, "2026-12-14", "2026-12-15", 1}) << "+4,3 %"
                                    << ""
                                    << "Del tancament del 14/12 al del 15/12";
        // The start carries a time, but the help text shows just day and month. The pill uses the
        // typographic minus, not a hyphen.
        QTest::newRow("dues") << R(ReaccioPreu{-2, "2026-12-14T20:00", "2026-12-16", 2}) << "−2,0 %"
                              << "2 sessions"
                              << "Del tancament del 14/12 al del 16/12";
    }
    void celaReaccio()
    {
        QFETCH(std::optional<ReaccioPreu>, reaccio);
        QFETCH(QString, pill);
        QFETCH(QString, segona);
        QFETCH(QString, ajuda);
        // The expected texts have decimal commas, so the default locale is Catalan here and goes
        // back to the system's at the end.
        QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
        const Cela c = BlocDiaResultats::cela(fila(QStringLiteral("X"), reaccio), 5);
        QCOMPARE(c.xips.isEmpty() ? QString() : c.xips.first().text, pill);
        // With a reaction the value lives in the pill and the cell's own text stays empty; the
        // dash appears when there is none.
        QCOMPARE(c.text, reaccio ? QString() : QStringLiteral("—"));
        QCOMPARE(c.segona, segona);
        QCOMPARE(c.ajuda, ajuda);
        // The text widget is fed the same reaction and must agree with the table cell, except that
        // it joins the sessions with a dot.
        TextReaccio t(m_entorn.get(), reaccio);
        QCOMPARE(t.textPct(), reaccio ? pill : QStringLiteral("—"));
        QCOMPARE(t.textSessions(), segona.isEmpty() ? QString() : QStringLiteral(" · 2 sessions"));
        QCOMPARE(t.ajuda(), ajuda);
        if (reaccio)
            QCOMPARE(t.colorPct(), reaccio->pct > 0 ? Color::puja() : Color::baixa());
        QLocale::setDefault(QLocale::system());
    }

    // A zero surprise is a muted pill, a negative one red; the estimate
    // muted; the market value in millions.
    void celes()
    {
        ResultatDelDia f = fila(QStringLiteral("abc"), std::nullopt);
        f.sorpresa = 0;
        f.capitalitzacio = 2.5e9;
        f.meu = true;
        f.inicial = QStringLiteral("Q");
        const Cela zero = BlocDiaResultats::cela(f, 4);
        QCOMPARE(zero.xips.size(), 1);
        // An invalid colour is how a pill says it is muted. Zero still carries a plus sign.
        QVERIFY(!zero.xips.first().color.isValid());
        QVERIFY(zero.xips.first().text.startsWith(QLatin1Char('+')));
        f.sorpresa = -3;
        QCOMPARE(BlocDiaResultats::cela(f, 4).xips.first().color, Color::baixa());
        // 2.5e9 divided by a million is 2500, written without decimals and followed by " M".
        QCOMPARE(BlocDiaResultats::cela(f, 6).text, formataFix(2500, 0) + QStringLiteral(" M"));
        // The fixture sets no estimate, so the cell is a dash, muted all the same.
        QVERIFY(BlocDiaResultats::cela(f, 2).tenue);
        QCOMPARE(BlocDiaResultats::cela(f, 2).text, QStringLiteral("—"));
        const Cela empresa = BlocDiaResultats::cela(f, 0);
        QCOMPARE(empresa.inicial, QStringLiteral("Q"));
        QCOMPARE(empresa.xips.first().text, QStringLiteral("meva"));
        f.inicial.reset();
        f.meu = false;
        // Without an initial of its own, the cell falls back to the first letter, in the case it
        // was given: "a" for "abc".
        QCOMPARE(BlocDiaResultats::cela(f, 0).inicial, QStringLiteral("a"));
        QVERIFY(BlocDiaResultats::cela(f, 0).xips.isEmpty());
    }

    // Sorting by the reaction puts rows without one last both ways; the
    // company column sorts by ticker, not name.
    void ordreTaula()
    {
        QList<ResultatDelDia> files{fila(QStringLiteral("B"), ReaccioPreu{1, {}, {}, 1}),
            fila(QStringLiteral("C"), std::nullopt), fila(QStringLiteral("A"), ReaccioPreu{-1, {}, {}, 1})};
        // The names run against the tickers, so the last check can tell them apart: descending by
        // name would give B, C, A, and by ticker it gives C, B, A.
        files[0].nom = QStringLiteral("zz");
        files[2].nom = QStringLiteral("aa");
        QStringList oberts;
        std::unique_ptr<TaulaSimple> t(
            BlocDiaResultats::taula(m_entorn.get(), files, [&oberts](const QString &s) { oberts << s; }));
        auto ordre = [&] {
            QStringList r;
            // filesVistes gives indexes into the original list in display order, so each one maps
            // back to its symbol.
            for (qsizetype i : t->filesVistes())
                r << files.at(i).simbol;
            return r;
        };
        QCOMPARE(ordre(), QStringList({"B", "C", "A"}));
        t->clicaCapcalera(5);
        // The first click sorts from high to low, 1 then -1; the second reverses those two, and C,
        // which has no reaction, stays last.
        QCOMPARE(ordre(), QStringList({"B", "A", "C"}));
        t->clicaCapcalera(5);
        QCOMPARE(ordre(), QStringList({"A", "B", "C"}));
        t->clicaCapcalera(0);
        QCOMPARE(ordre(), QStringList({"C", "B", "A"}));
    }

    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        // Without a folder to write to, the pictures are skipped and the test does not fail.
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            // The theme is set before the view is built, so the whole screen is drawn with it.
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            obre();
            recarrega([&] { m_v->triaPestanya(QStringLiteral("setmana")); });
            m_v->resize(1300, 1500);
            QTest::qWait(200);
            // save() returns false when it cannot write, for example if the folder does not exist,
            // and that fails the test.
            QVERIFY(m_v->grab().save(
                carpeta + QStringLiteral("/resultats-setmana") + sufix + QStringLiteral(".png")));
            // Candidates of a company the tab does not hold.
            camp()->setText(QStringLiteral("bbva"));
            QTRY_VERIFY_WITH_TIMEOUT(!m_v->candidats().isEmpty(), 10000);
            m_v->resize(1300, 700);
            QTest::qWait(300);
            QVERIFY(m_v->grab().save(
                carpeta + QStringLiteral("/resultats-candidats") + sufix + QStringLiteral(".png")));
            // Drops the view before the next pass changes the theme of the environment it uses.
            m_v.reset();
        }
    }
};

QTEST_MAIN(TstResultatsView)
#include "tst_resultatsview.moc"
