// The records of the calendars and of the bonds screen: which faults fail a
// whole reply, which stay inside their row, day, curve or history, and the
// alert key.

#include "Pantalles/Bons.h"
#include "Pantalles/Calendari.h"
#include "Pantalles/CalendariMercat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// JSON written with single quotes, to keep the cases readable.
QByteArray J(const char *text)
{
    // Every single quote is swapped, so no case can carry an apostrophe inside a value. Multi-byte
    // UTF-8 text such as € passes unchanged, since none of its bytes equals the quote.
    return QByteArray(text).replace('\'', '"');
}

// Turns a refused reply into an empty optional, so a test can check success and failure with one
// value. An exception of another type is not caught here and fails the test.
template <typename T> std::optional<T> llegeix(const QByteArray &cos)
{
    try {
        return descodificaJson<T>(cos);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

// A whole economic calendar reply with one day of two releases (the second
// fails: its title is a number) and two alerts (the second fails: its id is
// text).
QJsonObject calendari()
{
    // The parse result is not checked here. A slip in the literal would give an empty object, and
    // the "whole" row would then fail, because that object lacks the required keys.
    return QJsonDocument::fromJson(
        J("{'setmana':0,'minim':0,'desde':'2026-12-14','fins':'2026-12-20',"
          "'avui':'2026-12-17','dies':[{'dia':'2026-12-17','fets':[{'quan':'x','titol':'IPC'},"
          "{'quan':'y','titol':3}]}],'lliure':false,'subscrits':[{'id':1,'titol':'IPC'},"
          "{'id':'2','titol':'PIB'}],'subscrits_claus':{'ipc|':1},'avisos_actius':true,"
          "'moneda':{'codi':'EUR','simbol':'€'}}"))
        .object();
}

// Works on its own copy, so one base object can serve many rows. Without a third argument the key
// is removed; with one it is added or replaced. Null is not Undefined, so passing Null writes
// "error":null instead of removing the key.
QJsonObject sense(QJsonObject o, const QString &clau, const QJsonValue &v = QJsonValue::Undefined)
{
    if (v.isUndefined())
        o.remove(clau);
    else
        o.insert(clau, v);
    return o;
}

QByteArray cos(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// Lets the clau test keep optional strings in its table columns. It stands at global scope,
// outside the unnamed namespace, as the macro requires.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestRegistresCalendari : public QObject {
    Q_OBJECT
private slots:
    // ---- economic calendar ----
    void calendariEstricte_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("llegit");
        const QJsonObject c = calendari();
        QTest::newRow("whole") << cos(c) << true;
        // A null error reads like a missing one: the reply still decodes. The next row shows that
        // a value of the wrong type does not get the same leniency.
        QTest::newRow("error null") << cos(sense(c, "error", QJsonValue::Null)) << true;
        QTest::newRow("error as a number") << cos(sense(c, "error", 3)) << false;
        // Takes away one key at a time from an otherwise good reply, which proves each of the
        // eleven keys required on its own. newRow copies the tag, so the temporary behind
        // qPrintable may die at the end of the statement.
        for (const char *clau : {"setmana", "minim", "desde", "fins", "avui", "dies", "lliure", "subscrits",
                 "subscrits_claus", "avisos_actius", "moneda"})
            QTest::newRow(qPrintable(QStringLiteral("without ") + QLatin1String(clau)))
                << cos(sense(c, QLatin1String(clau))) << false;
        QTest::newRow("week as text") << cos(sense(c, "setmana", "0")) << false;
        // Faults in the frame of a day, here a missing "fets" and below a missing "dia", fail the
        // whole reply. Only a fault inside a single release is tolerated.
        QTest::newRow("a day without its releases")
            << cos(sense(c, "dies", QJsonArray{QJsonObject{{"dia", "2026-12-17"}}})) << false;
        QTest::newRow("a day without its date")
            << cos(sense(c, "dies", QJsonArray{QJsonObject{{"fets", QJsonArray{}}}})) << false;
        QTest::newRow("currency without symbol")
            << cos(sense(c, "moneda", QJsonObject{{"codi", "EUR"}})) << false;
        // The list is empty, so the refusal comes from the container's type and not from anything
        // in it.
        QTest::newRow("alert keys as a list") << cos(sense(c, "subscrits_claus", QJsonArray{})) << false;
    }
    void calendariEstricte()
    {
        QFETCH(QByteArray, json);
        QTEST(bool(llegeix<PantallaCalendari>(json)), "llegit");
    }

    void calendariFilesTolerants()
    {
        const auto r = llegeix<PantallaCalendari>(cos(calendari()));
        QVERIFY(r);
        QVERIFY(!r->error);
        QCOMPARE(r->dies.size(), 1);
        // The failing release leaves its day; the failing alert its list,
        // not its key.
        QCOMPARE(r->dies.at(0).fetsLlista.size(), 2);
        // fetsLlista still counts both entries, while fets() gives just the readable one. Code
        // that counts or indexes releases must not mix the two.
        QCOMPARE(r->dies.at(0).fets().size(), 1);
        QCOMPARE(r->dies.at(0).fets().at(0).titol, QStringLiteral("IPC"));
        QCOMPARE(r->subscrits().size(), 1);
        const AvisCalendari a = r->subscrits().at(0);
        QCOMPARE(a.id, 1);
        // The fixture's alert has neither key; both are optional and their absence does not drop
        // the row.
        QVERIFY(!a.moneda && !a.minuts);
        // The key map is read apart from the alert rows. "ipc|" is the form clauAvis gives for the
        // title IPC without a currency.
        QCOMPARE(r->subscritsClaus.value(QStringLiteral("ipc|")), 1);
        QCOMPARE(r->moneda.simbol, QStringLiteral("€"));

        // A day whose every release fails stays, empty.
        const auto buit = llegeix<PantallaCalendari>(cos(sense(calendari(), "dies",
            QJsonArray{
                QJsonObject{{"dia", "d"}, {"fets", QJsonArray{QJsonObject{{"titol", "sense quan"}}}}}})));
        QVERIFY(buit);
        QCOMPARE(buit->dies.size(), 1);
        // The single release lacks "quan" and is dropped, yet the day survives. An empty day is
        // therefore a valid state that readers of dies must handle.
        QVERIFY(buit->dies.at(0).fets().isEmpty());
    }

    void respostaAvisos_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("avisos"); // -1: the reply fails
        QTest::newRow("empty") << J("{'ok':true,'subscrits':[],'subscrits_claus':{}}") << 0;
        // The first alert has a good id and title, but "minuts" is text, and a wrong type in an
        // optional field still drops the row. The second has 60 as a number and stays, so the
        // count is 1.
        QTest::newRow("bad row dropped") << J("{'ok':true,'subscrits':[{'id':1,'titol':'IPC','minuts':'30'},{"
                                              "'id':2,'titol':'PIB','moneda':'EUR',"
                                              "'minuts':60}],'subscrits_claus':{'pib|eur':2}}")
                                         << 1;
        QTest::newRow("without ok") << J("{'subscrits':[],'subscrits_claus':{}}") << -1;
        QTest::newRow("the old shape") << J("{'avisos':[]}") << -1;
    }
    void respostaAvisos()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, avisos);
        const auto r = llegeix<RespostaAvisos>(json);
        // Folds failure and row count into one number; -1 cannot clash with a real size, and 0
        // still means a reply that decoded with no alerts.
        QCOMPARE(r ? int(r->subscrits().size()) : -1, avisos);
    }

    void clau_data()
    {
        QTest::addColumn<std::optional<QString>>("titol");
        QTest::addColumn<std::optional<QString>>("moneda");
        QTest::addColumn<QString>("clau");
        using T = std::optional<QString>;
        // The key is the lowercased title, a bar and the lowercased currency. The bar is written
        // even when a side is missing, so "ipc|" and "|" are complete keys.
        QTest::newRow("title and currency") << T("IPC") << T("EUR") << "ipc|eur";
        QTest::newRow("no currency") << T("IPC") << T() << "ipc|";
        // T("") holds an empty string while T() holds nothing; both must give the same key, or one
        // alert could be filed under two.
        QTest::newRow("empty currency as absent") << T("IPC") << T("") << "ipc|";
        QTest::newRow("neither") << T() << T() << "|";
        // Needs Unicode lowercasing: folding ASCII letters alone would leave the Í as it is.
        QTest::newRow("accented capital") << T("Índex") << T("EUR") << "índex|eur";
        QTest::newRow("not trimmed") << T(" IPC ") << T("eur") << " ipc |eur";
    }
    void clau()
    {
        QFETCH(std::optional<QString>, titol);
        QFETCH(std::optional<QString>, moneda);
        QTEST(clauAvis(titol, moneda), "clau");
    }

    // ---- bonds ----
    void bonsBuit()
    {
        const auto b = llegeix<PantallaBons>("{}");
        QVERIFY(b);
        // Compares the whole record with a default one, so each part of the reply is optional and
        // a missing part must leave its default untouched.
        QCOMPARE(*b, PantallaBons{});
    }

    // What each fault of a reply costs: the whole reply, one curve, one row,
    // or the history.
    void bonsFalles_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("llegit");
        QTest::addColumn<bool>("ambEur");
        QTest::addColumn<int>("paisos");
        QTest::addColumn<int>("oficials");
        QTest::addColumn<int>("historia");
        const QByteArray bo
            = J("{'eur':{'punts':[{'termini':'2Y','ara':2.1}],'data':'2026-12-16','pendent':0.4},"
                "'paisos':[{'pais':'DE','nom':'Alemanya','mes':'2026-11','ara':2.6}],"
                "'historia_prima':{'ES':{'2026-11':68}},"
                "'oficials':[{'nom':'€STR','valor':1.9,'data':'2026-12-16'}]}");
        // The last number counts the countries in the history, not their months: ES with one month
        // gives 1. The "usd" curve is missing here and the reply is still good.
        QTest::newRow("whole") << bo << true << true << 1 << 1 << 1;
        QTest::newRow("curve without points")
            << J("{'eur':{'punts':[],'data':'x'}}") << true << false << 0 << 0 << 0;
        // The only point has no "termini" and is dropped. That leaves the curve without points,
        // and it ends up absent just like the empty one above.
        QTest::newRow("curve whose every point fails")
            << J("{'eur':{'punts':[{'ara':1}]}}") << true << false << 0 << 0 << 0;
        QTest::newRow("points as an object drop the curve only")
            << J("{'eur':{'punts':{}},'paisos':[{'pais':'DE','nom':'A','mes':'m','ara':2}]}") << true << false
            << 1 << 0 << 0;
        // DE has no "ara" and goes. ES has one, and its null "prima" counts as absent, so one
        // country remains.
        QTest::newRow("country without its yield dropped") << J(
            "{'paisos':[{'pais':'DE','nom':'A','mes':'m'},{'pais':'ES','nom':'E','mes':'m','ara':3,'prima':"
            "null}]}") << true << false << 1 << 0 << 0;
        // The history is all or nothing: the bad month of IT also discards the good 68 of ES,
        // giving 0. The official rate beside it is kept.
        QTest::newRow("a text in the history empties it")
            << J("{'historia_prima':{'ES':{'2026-11':68},'IT':{'2026-11':'x'}},"
                 "'oficials':[{'nom':'n','valor':1,'data':'d'}]}")
            << true << false << 0 << 1 << 0;
        QTest::newRow("official rates as text fail the reply")
            << J("{'oficials':'x'}") << false << false << 0 << 0 << 0;
        QTest::newRow("countries as an object fail the reply")
            << J("{'paisos':{}}") << false << false << 0 << 0 << 0;
        QTest::newRow("not an object") << J("[]") << false << false << 0 << 0 << 0;
    }
    void bonsFalles()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, llegit);
        const auto b = llegeix<PantallaBons>(cos);
        QCOMPARE(bool(b), llegit);
        // A refused reply has nothing to count, so the zeros in its row are fillers that are not
        // compared.
        if (!b)
            return;
        QTEST(bool(b->eur), "ambEur");
        QTEST(int(b->paisos.size()), "paisos");
        QTEST(int(b->oficials.size()), "oficials");
        QTEST(int(b->historiaPrima.size()), "historia");
    }

    void bonsCorbaIHistoria()
    {
        const auto b = llegeix<PantallaBons>(
            J("{'usd':{'punts':[{'termini':'2Y','ara':4.1},{'termini':'10Y'}]},"
              "'historia_prima':{'ES':{'2024-02':150,'2023-12':170,'2024-01':160}}}"));
        QVERIFY(b);
        QVERIFY(!b->eur);
        QVERIFY(b->usd);
        // A curve without "data" keeps its points and an empty date.
        QCOMPARE(b->usd->punts.size(), 2);
        QCOMPARE(b->usd->data, QString());
        QVERIFY(!b->usd->pendent);
        // The 10Y point has a term but no yield, and it stays with an empty value. A point without
        // its term would be dropped instead.
        QVERIFY(!b->usd->punts.at(1).ara);
        const SerieTemporal es = b->historiaPrima.value(QStringLiteral("ES"));
        // Each month becomes the first day of that month, and the dates run upwards although the
        // reply lists 2024-02 first. The parentheses keep the commas of the braced list from
        // splitting the macro's arguments.
        QCOMPARE(es.dates, (QStringList{"2023-12-01", "2024-01-01", "2024-02-01"}));
        // The values follow their dates: 170 belongs to 2023-12, 160 to 2024-01 and 150 to
        // 2024-02.
        QCOMPARE(es.valors, (QList<std::optional<double>>{170.0, 160.0, 150.0}));
    }

    // ---- market calendar ----
    void mercatVistes_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("llegit");
        QTest::addColumn<int>("resultats");
        QTest::addColumn<int>("dividends");
        QTest::addColumn<int>("splits");
        QTest::addColumn<int>("grups");
        QTest::newRow("earnings alone") << J("{'vista':'resultats'}") << true << 0 << 0 << 0 << 0;
        // "vista" decides how "mercat" is read. Without it, even a well-formed list is skipped and
        // the reply still decodes.
        QTest::newRow("no view reads nothing")
            << J("{'mercat':[{'dia':'2026-12-14','files':[]}]}") << true << 0 << 0 << 0 << 0;
        QTest::newRow("view compared exactly")
            << J("{'vista':'Resultats','mercat':[{'dia':'2026-12-14','files':[]}]}") << true << 0 << 0 << 0
            << 0;
        // Only d1 survives: its null "amagats" is accepted. d2 lacks "files" and has a fractional
        // "amagats", and the third entry has no "dia".
        QTest::newRow("earnings days") << J("{'vista':'resultats','mercat':[{'dia':'d1','files':[],'amagats':"
                                            "null},{'dia':'d2','amagats':3.5},"
                                            "{'files':[]}]}")
                                       << true << 1 << 0 << 0 << 0;
        QTest::newRow("dividend days")
            << J("{'vista':'dividends','mercat':[{'dia':'d1','files':{}},{'dia':'d2'}]}") << true << 0 << 1
            << 0 << 0;
        QTest::newRow("a split without its day dropped")
            << J("{'vista':'splits','mercat':[{'simbol':'A','nom':'a','proporcio':'2:1','dia':'d'},"
                 "{'simbol':'B','nom':'b','proporcio':'2:1'}]}")
            << true << 0 << 0 << 1 << 0;
        // The column counts groups, not listings. The only row of "fetes" has a number as its
        // symbol and fails, but the group itself remains, so the count is 2.
        QTest::newRow("listing groups kept even when empty") << J(
            "{'vista':'opv','mercat':{'properes':[{'simbol':'A','nom':'a','borsa':'N','preu':'','dia':''},"
            "{'simbol':'B','nom':'b','preu':'','dia':''}],'fetes':[{'simbol':1}]}}")
                                                             << true << 0 << 0 << 0 << 2;
        // The listings view wants an object of lists, while the earnings view below wants a plain
        // list. The same empty container is therefore good or bad depending on the view.
        QTest::newRow("listings as a list fail")
            << J("{'vista':'opv','mercat':[]}") << false << 0 << 0 << 0 << 0;
        QTest::newRow("a listing group not a list fails")
            << J("{'vista':'opv','mercat':{'properes':{}}}") << false << 0 << 0 << 0 << 0;
        QTest::newRow("earnings not a list fail")
            << J("{'vista':'resultats','mercat':{}}") << false << 0 << 0 << 0 << 0;
        QTest::newRow("view of the wrong type fails") << J("{'vista':3}") << false << 0 << 0 << 0 << 0;
        QTest::newRow("week as text fails")
            << J("{'vista':'splits','setmana':'1'}") << false << 0 << 0 << 0 << 0;
    }
    void mercatVistes()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, llegit);
        const auto r = llegeix<PantallaCalendariMercat>(cos);
        QCOMPARE(bool(r), llegit);
        if (!r)
            return;
        QTEST(int(r->resultats.size()), "resultats");
        QTEST(int(r->dividends.size()), "dividends");
        QTEST(int(r->desdoblaments.size()), "splits");
        QTEST(int(r->sortides.size()), "grups");
    }

    void mercatFilesIIdentitats()
    {
        const auto r = llegeix<PantallaCalendariMercat>(
            J("{'vista':'resultats','setmana':1,'minim':-1,'avui':'2026-12-17','mercat':[{'dia':'2026-12-17',"
              "'amagats':2,'files':[{'simbol':'A','nom':'a','moment':'','trimestre':'T4','bpa':null},"
              "{'simbol':'B','nom':'b','moment':'','trimestre':'T4','bpa':'1'}]}]}"));
        QVERIFY(r);
        QCOMPARE(r->setmana, 1);
        QCOMPARE(r->minim, -1);
        QCOMPARE(r->resultats.at(0).amagats, 2);
        // A null figure keeps the row; a text one drops it.
        QCOMPARE(r->resultats.at(0).files.size(), 1);
        QVERIFY(!r->resultats.at(0).files.at(0).bpa);

        const DividendEmpresa d1{"KO", "Coca", "2026-03-01", "", {}, {}};
        DividendEmpresa d2 = d1;
        d2.ex = QStringLiteral("2026-06-01");
        // The two dividends differ only in ex, so that date must be part of the id; otherwise two
        // payments of one company would be taken for one.
        QVERIFY(d1.id() != d2.id());
        const SortidaBorsa s1{"NW", "Northwind", "NYSE", "", {}, {}, "2026-12-20"};
        SortidaBorsa s2 = s1;
        s2.dia = QStringLiteral("2026-12-21");
        // Here the day is left out of the id, so a listing whose date moves remains the same
        // record.
        QCOMPARE(s1.id(), s2.id());
    }
};

// Runs on a core application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRegistresCalendari)
#include "tst_registrescalendari.moc"
