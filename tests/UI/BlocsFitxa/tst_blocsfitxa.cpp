// The self-loading sheet blocks over the stand-in: what each shows once its
// data arrives, that a superseded load writes nothing, that a failed load
// ends in the block's empty text, the CSV export through an injected save
// dialog, and the statements block's periods and report to its host.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "BlocsFitxa/BlocFinancers.h"
#include "BlocsFitxa/BlocHistorial.h"
#include "BlocsFitxa/BlocResultats.h"
#include "BlocsFitxa/BlocTecnic.h"
#include "BlocsFitxa/BlocsFitxa.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"

#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QThreadPool>

#include <memory>

namespace {

// Gives the header titles in column order, so a caller checks number, order and wording in one
// comparison. An untitled column still yields an entry, as the empty first title of the pivots
// table shows.
QStringList titols(const TaulaSimple *t)
{
    QStringList r;
    for (const Columna &c : t->columnes())
        r << c.titol;
    return r;
}

// Finds the label by its object name, "buit". A block without that label and one whose label is
// blank both give an empty string, so a test can use an empty result to prove that no empty text
// is shown.
QString textBuit(const QWidget *bloc)
{
    const auto *p = bloc->findChild<TextKit *>(QStringLiteral("buit"));
    return p ? p->text() : QString();
}

} // namespace

// One server and one language switcher serve the whole run, while each test builds its own block.
// Blocks load asynchronously, so the tests wait on a state, a signal or a child widget with the
// QTRY macros, which keep the event loop running. Qt Test calls a slot once for each row of the
// slot that shares its name plus "_data".
class TstBlocsFitxa : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    void initTestCase()
    {
        // The default locale is set before any widget exists, because a widget without a parent
        // takes its locale from the default when it is built.
        QLocale::setDefault(QLocale(QStringLiteral("ca")));
        // A failure here makes Qt Test skip the test functions instead of letting each one time
        // out.
        QVERIFY(m_s.inicia());
    }
    // Runs after each data row, including one that failed and returned early, so a status forced
    // by one row can't reach the next.
    void cleanup() { m_s.servidor.treuFalles(); }

    void colorLectura_data()
    {
        // An invalid QColor stands for "no colour". The rows fix two rules of the match: a text
        // holding both words takes the rising colour, and "Alcista" with a capital gets none, so
        // case counts.
        QTest::addColumn<QString>("lectura");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QColor>("color");
        QTest::newRow("alcista") << "alcista" << true << Color::puja();
        QTest::newRow("fortament baixista") << "fortament baixista" << true << Color::baixa();
        QTest::newRow("les dues") << "baixista però alcista" << true << Color::puja();
        QTest::newRow("neutral") << "neutral" << true << QColor();
        QTest::newRow("majúscula") << "Alcista" << true << QColor();
        QTest::newRow("cap") << QString() << false << QColor();
    }
    void colorLectura()
    {
        QFETCH(QString, lectura);
        QFETCH(bool, present);
        QFETCH(QColor, color);
        // The leading :: is needed, since inside the class the plain name means this slot and not
        // the function under test. The present flag turns the row into an empty optional, which is
        // a different input from an empty string.
        const auto c = ::colorLectura(present ? std::optional<QString>(lectura) : std::nullopt);
        QCOMPARE(c.value_or(QColor()), color);
    }

    void tecnic()
    {
        // Built through the factory, which hands back a plain QWidget; the cast below confirms the
        // concrete type before its own methods are used. The unique_ptr deletes the block on each
        // way out, including a failed check.
        auto bloc = std::unique_ptr<QWidget>(blocTecnic(*m_s.api, nullptr, QStringLiteral("AAPL")));
        auto *b = qobject_cast<BlocTecnic *>(bloc.get());
        QVERIFY(b);
        // Nothing has run the event loop since construction, so no reply can have been handled yet
        // and this check doesn't race the load.
        QCOMPARE(b->estat(), BlocTecnic::Estat::carregant);
        QCOMPARE(b->selector()->segments().size(), 5);
        b->resize(1100, 900);
        b->show();
        QTRY_COMPARE(b->estat(), BlocTecnic::Estat::lectura);
        QVERIFY(!b->findChild<QProgressBar *>());
        // The summary is dereferenced only once the state says there is a reading.
        const ResumTecnic &r = *b->resum();
        for (const char *clau : {"total", "mitjanes", "indicadors"})
            QVERIFY(b->findChild<QWidget *>(QLatin1String(clau)));
        auto *mitjanes = b->findChild<TaulaSimple *>(QStringLiteral("mitjanes"));
        QVERIFY(mitjanes);
        QCOMPARE(mitjanes->filesVistes().size(), r.mitjanes.size());
        // The reading colours the number; the reading itself is not shown.
        const Cela simple = mitjanes->celes()(0, 1);
        // The expected text is formatted from the loaded summary itself, so the check follows the
        // data and still pins two decimals. Cells are addressed as row, then column: column 0
        // holds the name and column 1 the simple average.
        QCOMPARE(simple.text, formataFix(r.mitjanes.at(0).simple, 2));
        QCOMPARE(simple.color, ::colorLectura(r.mitjanes.at(0).lecturaS).value_or(QColor()));
        QCOMPARE(mitjanes->celes()(0, 0).text, QStringLiteral("MA5"));
        auto *pivots = b->findChild<TaulaSimple *>(QStringLiteral("pivots"));
        QCOMPARE(titols(pivots), (QStringList{"", "S3", "S2", "S1", "P", "R1", "R2", "R3"}));
        // Woodie's row has no third levels.
        qsizetype woodie = -1;
        for (qsizetype k = 0; k < r.pivots.size(); ++k)
            if (r.pivots.at(k).metode == QLatin1String("Woodie"))
                woodie = k;
        QVERIFY(woodie >= 0);
        // Column 7 is R3: the untitled column is 0, S3 to S1 are 1 to 3, P is 4 and R1 to R3 are 5
        // to 7.
        QCOMPARE(pivots->celes()(woodie, 7).text, QStringLiteral("—"));
        // The patterns table must exist exactly when the summary has patterns, so this passes with
        // either kind of data but fails on an empty table.
        QCOMPARE(bool(b->findChild<TaulaSimple *>(QStringLiteral("patrons"))), !r.patrons.isEmpty());
    }

    // A timeframe picked while the previous load still runs supersedes it:
    // the late reply writes nothing.
    void tecnicSuperat()
    {
        // Set before the block is built, so that the delay meets the first, daily load and the
        // weekly reply can overtake it.
        m_s.servidor.retarda(QStringLiteral("api/tecnic"), 1500, 1);
        BlocTecnic b(*m_s.api, nullptr, QStringLiteral("AAPL"));
        QSignalSpy carregat(&b, &BlocTecnic::carregat);
        QList<QNetworkReply *> diaria;
        // Watches the network side, because a dropped reply leaves no trace in the block. Only the
        // size of the list is read later, so it doesn't matter if the replies have been deleted by
        // then.
        QMetaObject::Connection c = connect(&m_s.nam, &QNetworkAccessManager::finished, this, [&](QNetworkReply *r) {
            if (r->url().path().endsWith(QLatin1String("api/tecnic")) && r->url().query().contains(QLatin1String("1D")))
                diaria << r;
        });
        // The lambda writes to a local list, while the network manager outlives this test. A
        // failed check returns at once, so the guard has to disconnect on that way out too.
        auto desconnecta = qScopeGuard([c] { QObject::disconnect(c); });
        b.show();
        // The daily request must have reached the server before the timeframe changes; otherwise
        // there might be no running load to supersede.
        QTRY_COMPARE(m_s.peticions(QStringLiteral("api/tecnic")) > 0, true);
        b.setMarc(QStringLiteral("1W"));
        QTRY_COMPARE(carregat.size(), 1);
        QCOMPARE(b.resum()->marc, QStringLiteral("1W"));
        // The slow daily reply arrives and is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(diaria.size() > 0, 10000);
        // The reply having finished doesn't mean its handling has. This waits for work in the
        // global thread pool, and the short wait after it runs the event loop so that a queued
        // result would be delivered. Without both, the checks below could pass before a stray
        // write happened.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(100);
        QCOMPARE(carregat.size(), 1);
        QCOMPARE(b.resum()->marc, QStringLiteral("1W"));
        QCOMPARE(b.selector()->triat(), QStringLiteral("1W"));
    }

    void tecnicSenseLectura_data()
    {
        // In this table, estat is the HTTP status to force; 0 forces none and leaves the server to
        // give its own answer about the symbol.
        QTest::addColumn<QString>("t");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QString>("text");
        QTest::newRow("símbol desconegut") << "ZZZZQ" << 0 << "Símbol desconegut";
    }
    void tecnicSenseLectura()
    {
        QFETCH(QString, t);
        QFETCH(int, estat);
        QFETCH(QString, text);
        if (estat)
            m_s.servidor.forcaEstat(QStringLiteral("api/tecnic"), estat, R"({"error":"avaria"})");
        BlocTecnic b(*m_s.api, nullptr, t);
        QSignalSpy carregat(&b, &BlocTecnic::carregat);
        b.show();
        // The signal must also come when the load brings no reading, so it marks the end of a load
        // and not its success.
        QTRY_COMPARE(carregat.size(), 1);
        QCOMPARE(b.estat(), estat ? BlocTecnic::Estat::fallat : BlocTecnic::Estat::buit);
        // The progress bar may outlive the signal for a moment, so its removal is waited for and
        // not checked at once.
        QTRY_VERIFY(!b.findChild<QProgressBar *>());
        QCOMPARE(textBuit(&b), text);
    }

    void historial()
    {
        BlocHistorial b(*m_s.api, nullptr, QStringLiteral("AAPL"));
        // There is nothing to export before the first load, yet the proposed name is already
        // known, as it needs only the symbol and the timeframe.
        QVERIFY(!b.botoCsv()->isEnabled());
        QCOMPARE(b.nomProposat(), QStringLiteral("AAPL-1D.csv"));
        b.resize(1000, 900);
        b.show();
        QTRY_COMPARE(b.estat(), BlocHistorial::Estat::historial);
        QVERIFY(b.botoCsv()->isEnabled());
        auto *t = b.findChild<TaulaSimple *>(QStringLiteral("taula"));
        QCOMPARE(t->filesVistes().size(), b.historial()->files.size());
        QCOMPARE(t->columnes().size(), 7);
        const FilaHistorial &f = b.historial()->files.first();
        QCOMPARE(t->celes()(0, 0).text, dataCurtaHistorial(f.dia));
        QVERIFY(b.findChild<QWidget *>(QStringLiteral("resum")));

        // Created after the daily load has ended, so a count of 1 below can only mean the weekly
        // one.
        QSignalSpy carregat(&b, &BlocHistorial::carregat);
        b.setMarc(QStringLiteral("1W"));
        // The name follows the chosen timeframe at once, while the rows still belong to the
        // previous one. The row counts, 2520 daily and 520 weekly, are what tell the two histories
        // apart.
        QCOMPARE(b.nomProposat(), QStringLiteral("AAPL-1W.csv"));
        // The daily history stays until the weekly one arrives.
        QCOMPARE(b.historial()->files.size(), 2520);
        QTRY_COMPARE(carregat.size(), 1);
        QCOMPARE(b.historial()->files.size(), 520);

        // The file holds the CSV text byte for byte: no byte-order mark, a
        // final line feed.
        QTemporaryDir dir;
        QString proposat;
        // Replaces the save dialog, which would block the run, and records the name offered to it.
        // The returned path decides what exporta() does: a usable path writes, and an empty one
        // counts as cancelled.
        b.setDemanaFitxer([&](QWidget *, const QString &nom) {
            proposat = nom;
            return dir.filePath(nom);
        });
        QVERIFY(b.exporta());
        QCOMPARE(proposat, QStringLiteral("AAPL-1W.csv"));
        QFile fitxer(dir.filePath(proposat));
        // Opened without the text flag, so line endings aren't translated and the comparison below
        // sees the real bytes. The file is read straight after exporta() returns, so the writing
        // must be complete by then.
        QVERIFY(fitxer.open(QIODevice::ReadOnly));
        const QByteArray bytes = fitxer.readAll();
        QCOMPARE(bytes, b.historial()->csvUtf8());
        QVERIFY(bytes.startsWith("date,open,high,low,close,volume\n") && bytes.endsWith('\n'));
        QVERIFY(b.errorDesat().isEmpty());

        // A cancelled dialog writes nothing and says nothing; a failed write
        // is said.
        b.setDemanaFitxer([](QWidget *, const QString &) { return QString(); });
        QVERIFY(!b.exporta());
        // Checked before the failing write, while the error text is still empty; afterwards it
        // couldn't show that cancelling is silent.
        QVERIFY(b.errorDesat().isEmpty());
        // The folders in this path are never created, so the file can't be opened for writing.
        b.setDemanaFitxer([&](QWidget *, const QString &nom) { return dir.filePath(QStringLiteral("no/hi/es/") + nom); });
        QVERIFY(!b.exporta());
        QVERIFY(!b.errorDesat().isEmpty());
    }

    void historialSenseDades_data()
    {
        QTest::addColumn<QString>("t");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QString>("text");
        QTest::newRow("símbol desconegut") << "ZZZZQ" << 0 << "Símbol desconegut";
    }
    // Follows the same steps as tecnicSenseLectura(), and adds that the export button stays
    // disabled when a load ends without rows.
    void historialSenseDades()
    {
        QFETCH(QString, t);
        QFETCH(int, estat);
        QFETCH(QString, text);
        if (estat)
            m_s.servidor.forcaEstat(QStringLiteral("api/historial"), estat, R"({"error":"avaria"})");
        BlocHistorial b(*m_s.api, nullptr, t);
        QSignalSpy carregat(&b, &BlocHistorial::carregat);
        b.show();
        QTRY_COMPARE(carregat.size(), 1);
        QTRY_VERIFY(!b.findChild<QProgressBar *>());
        QCOMPARE(textBuit(&b), text);
        QVERIFY(!b.botoCsv()->isEnabled());
    }

    // A load that fails says so, never that the security lacks candles or
    // data, and its button loads the block again.
    void falladaAmbReintent_data()
    {
        // Both blocks are tried with both statuses, so the test body has to stay neutral about the
        // block's type until it reads the final state.
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat");
        QTest::newRow("technical, 500") << "api/tecnic" << 500;
        QTest::newRow("technical, 502") << "api/tecnic" << 502;
        QTest::newRow("history, 500") << "api/historial" << 500;
        QTest::newRow("history, 502") << "api/historial" << 502;
    }
    void falladaAmbReintent()
    {
        QFETCH(QString, cami);
        QFETCH(int, estat);
        // Forced before the block is built, so that its very first load fails.
        m_s.servidor.forcaEstat(cami, estat, R"({"error":"avaria"})");
        const bool tecnic = cami == QLatin1String("api/tecnic");
        // The two block types have no common pointer type of their own, so one branch is cast to
        // QWidget and the other converts to match.
        std::unique_ptr<QWidget> b(tecnic
                ? static_cast<QWidget *>(new BlocTecnic(*m_s.api, nullptr, QStringLiteral("AAPL")))
                : new BlocHistorial(*m_s.api, nullptr, QStringLiteral("AAPL")));
        b->resize(1000, 900);
        b->show();
        QTRY_VERIFY(b->findChild<TextKit *>(QStringLiteral("fallada")));
        QVERIFY(!b->findChild<QProgressBar *>());
        // The failure text sits under its own object name, "fallada", so the label for empty data
        // must be absent or blank here.
        QVERIFY(textBuit(b.get()).isEmpty());
        const QString text = b->findChild<TextKit *>(QStringLiteral("fallada"))->text();
        QVERIFY(!text.contains(::tr("No hi ha prou espelmes d'aquest marc per calcular-ho.")));
        QVERIFY(!text.contains(::tr("No hi ha dades d'aquest símbol.")));

        m_s.servidor.treuFalles();
        // The fault is lifted and the requests counted before the click. Taken after it, the count
        // could already include the retry, and the wait for one more would never end.
        const qsizetype abans = m_s.peticions(cami);
        auto *boto = b->findChild<QPushButton *>(QStringLiteral("tornaHoAProvar"));
        QVERIFY(boto);
        boto->click();
        QTRY_COMPARE(m_s.peticions(cami), abans + 1);
        if (tecnic)
            QTRY_COMPARE(static_cast<BlocTecnic *>(b.get())->estat(), BlocTecnic::Estat::lectura);
        else
            QTRY_COMPARE(static_cast<BlocHistorial *>(b.get())->estat(), BlocHistorial::Estat::historial);
        // A good reload must also take the failure text away, not just fill the block beside it.
        QTRY_VERIFY(!b->findChild<TextKit *>(QStringLiteral("fallada")));
    }

    // The next release's line: one analyst in the singular, in either
    // language.
    void textPropera_data()
    {
        // The day comes from "2024-03-28" and is shown as 28/03, without the year. With 0 analysts
        // the separator goes as well as the number, leaving the date alone.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("analistes");
        QTest::addColumn<QString>("text");
        QTest::newRow("un en català") << "ca" << 1.0 << "28/03 · 1 analista";
        QTest::newRow("set en català") << "ca" << 7.0 << "28/03 · 7 analistes";
        QTest::newRow("one in English") << "en" << 1.0 << "28/03 · 1 analyst";
        QTest::newRow("two in English") << "en" << 2.0 << "28/03 · 2 analysts";
        QTest::newRow("none shown") << "en" << 0.0 << "28/03";
    }
    void textPropera()
    {
        QFETCH(QString, idioma);
        QFETCH(double, analistes);
        ProperaPresentacio p;
        p.dia = QStringLiteral("2024-03-28");
        p.analistes = analistes;
        const QString abans = Idioma::codi();
        m_idioma.posa(idioma);
        const QString text = BlocResultats::textPropera(p);
        // The language is put back before the comparison, because a failed QTEST returns at once
        // and would leave the following tests in the wrong language.
        m_idioma.posa(abans);
        // QTEST fetches the expected value itself from the column named "text", which is why that
        // column isn't fetched above.
        QTEST(text, "text");
    }

    // How long ago a pattern formed: one candle in the singular, in either
    // language.
    void espelmesFa_data()
    {
        // Zero takes the plural, as in "0 candles". The qint64 casts are needed because Qt Test
        // requires each value to have exactly the type of its column, and a bare literal is an
        // int.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qint64>("fa");
        QTest::addColumn<QString>("text");
        QTest::newRow("una en català") << "ca" << qint64(1) << "1 espelma";
        QTest::newRow("tres en català") << "ca" << qint64(3) << "3 espelmes";
        QTest::newRow("one in English") << "en" << qint64(1) << "1 candle";
        QTest::newRow("none in English") << "en" << qint64(0) << "0 candles";
    }
    void espelmesFa()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, fa);
        const QString abans = Idioma::codi();
        m_idioma.posa(idioma);
        const QString text = textEspelmesFa(fa);
        // Restored before the comparison for the same reason as in textPropera().
        m_idioma.posa(abans);
        QTEST(text, "text");
    }

    void dataCurta_data()
    {
        // A full date is turned round, "2024-03-05" into "05/03/2024", and a time after the day is
        // dropped. A text with only two parts comes back unchanged instead of being half
        // converted.
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("curta");
        QTest::newRow("iso") << "2024-03-05" << "05/03/2024";
        QTest::newRow("amb hora") << "2024-06-28T10:00" << "28/06/2024";
        QTest::newRow("dues peces") << "2024-03" << "2024-03";
    }
    void dataCurta()
    {
        QFETCH(QString, dia);
        QFETCH(QString, curta);
        QCOMPARE(dataCurtaHistorial(dia), curta);
    }

    void cella_data()
    {
        using namespace BlocsFinancers;
        // The kind travels as an int and is cast back in the test, and a missing value is given by
        // present being false, since 0.0 is a real value with its own rows.
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("clau");
        QTest::addColumn<int>("mena");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Negative numbers are written with the minus sign U+2212, not the keyboard hyphen, so an
        // expected text typed with a hyphen would not match.
        const QString menys = QString(QChar(0x2212));
        // 1234567890 is 1234.56789 millions, rounded to 1235 and shown with a dot between
        // thousands.
        QTest::newRow("milions") << 1234567890.0 << true << "accions" << int(Mena::milions) << "1.235" << QColor();
        QTest::newRow("milions buit") << 0.0 << false << "ingressos" << int(Mena::milions) << "—" << QColor();
        QTest::newRow("per acció") << 2.5 << true << "bpa" << int(Mena::accio) << "2,50" << QColor();
        QTest::newRow("vegades") << 1.456 << true << "liquiditat" << int(Mena::vegades) << "1,46" << QColor();
        // Zero growth carries a plus sign but no colour: the colours need a value strictly above
        // or below zero.
        QTest::newRow("creixement zero") << 0.0 << true << "creix_ingressos" << int(Mena::ratio) << "+0,0 %" << QColor();
        QTest::newRow("creixement negatiu")
            << -3.26 << true << "creix_bpa" << int(Mena::ratio) << menys + "3,3 %" << Color::baixa();
        QTest::newRow("creixement positiu")
            << 4.0 << true << "creix_bpa" << int(Mena::ratio) << "+4,0 %" << Color::puja();
        // Same value and kind as the negative growth row, but no colour. Only the key differs, so
        // the key decides whether a ratio is coloured.
        QTest::newRow("marge negatiu") << -3.26 << true << "marge_net" << int(Mena::ratio) << menys + "3,3 %" << QColor();
        QTest::newRow("ràtio buida") << 0.0 << false << "roe" << int(Mena::ratio) << "—" << QColor();
    }
    void cella()
    {
        QFETCH(double, x);
        QFETCH(bool, present);
        QFETCH(QString, clau);
        QFETCH(int, mena);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const BlocsFinancers::FilaDescrita fila{clau, "", BlocsFinancers::Mena(mena)};
        const auto c = BlocsFinancers::cella(present ? std::optional<double>(x) : std::nullopt, fila);
        QCOMPARE(c.text, text);
        QCOMPARE(c.color, color);
    }

    void titolPeriode_data()
    {
        // A yearly title keeps just the year, even from a full date. A quarterly one shows day and
        // month, "2023-12-31" as 31/12; without a full date it only loses the century, "2023Q4" as
        // 23Q4.
        QTest::addColumn<QString>("periode");
        QTest::addColumn<bool>("trimestral");
        QTest::addColumn<QString>("titol");
        QTest::newRow("any") << "2024" << false << "2024";
        QTest::newRow("any amb data") << "2024-09-28" << false << "2024";
        QTest::newRow("trimestre") << "2023-12-31" << true << "31/12";
        QTest::newRow("trimestre sense data") << "2023Q4" << true << "23Q4";
    }
    void titolPeriode()
    {
        QFETCH(QString, periode);
        QFETCH(bool, trimestral);
        QFETCH(QString, titol);
        QCOMPARE(BlocsFinancers::titolPeriode(periode, trimestral), titol);
    }

    void financers()
    {
        // Collects each report made to the host. Comparing the whole list checks both the answer
        // and that it was given once.
        QList<bool> informes;
        auto bloc = std::unique_ptr<QWidget>(blocFinancers(*m_s.api, nullptr, QStringLiteral("AAPL"), nullptr,
            [&](bool hiHa) { informes << hiHa; }));
        auto *b = qobject_cast<BlocFinancers *>(bloc.get());
        QVERIFY(b);
        QCOMPARE(b->sizeHint().height() <= 0, true); // no room before data
        b->resize(1400, 900);
        b->show();
        QTRY_COMPARE(informes, QList<bool>{true});
        auto *resultats = b->findChild<TaulaSimple *>(QStringLiteral("Compte de resultats"));
        auto *ratios = b->findChild<TaulaSimple *>(QStringLiteral("Ràtios"));
        QVERIFY(resultats && ratios);
        // One label column, ten years and the twelve-month column.
        QCOMPARE(titols(resultats).size(), 1 + 10 + 1);
        QCOMPARE(titols(resultats).last(), ::tr("12 m"));
        QCOMPARE(titols(ratios).last(), ::tr("Indústria"));
        // The two oldest years lack the research line; it still shows, with "—" there.
        QCOMPARE(resultats->filesVistes().size(), 11);
        // Column 1 is the first year after the label and one of the oldest, so the years run from
        // old to new.
        QCOMPARE(resultats->celes()(3, 1).text, QStringLiteral("—"));
        // Growth has no twelve-month value.
        const int ttm = 11;
        const QStringList creixements{::tr("Creixement dels ingressos"), ::tr("Creixement del benefici per acció")};
        // Rows are found by title, not by position. The count makes the test fail if a title
        // changes and the loop matches nothing.
        int vistos = 0;
        for (qsizetype r = 0; r < ratios->filesVistes().size(); ++r)
            if (creixements.contains(ratios->celes()(r, 0).text)) {
                QCOMPARE(ratios->celes()(r, ttm).text, QStringLiteral("—"));
                ++vistos;
            }
        QCOMPARE(vistos, 2);
        QVERIFY(b->findChild<QWidget *>(QStringLiteral("industria")));

        b->setTrimestral(true);
        // The old table may linger for a moment after the switch. Waiting for a single one, and
        // then looking it up again, avoids reading the table being replaced or keeping a pointer
        // to a deleted one.
        QTRY_VERIFY(b->findChildren<TaulaSimple *>(QStringLiteral("Ràtios")).size() == 1);
        ratios = b->findChild<TaulaSimple *>(QStringLiteral("Ràtios"));
        // One label and eight quarters: the twelve-month and industry columns belong to the yearly
        // view only.
        QTRY_COMPARE(titols(ratios).size(), 1 + 8);
        QCOMPARE(titols(ratios).at(1), BlocsFinancers::titolPeriode(b->financers()->trimestres->anys.first(), true));
        QTRY_VERIFY(!b->findChild<QWidget *>(QStringLiteral("industria")));
        QCOMPARE(informes.size(), 1); // switching asks nothing
    }

    void financersSenseDades_data()
    {
        // A failed request, a fund and an unknown symbol must all end alike for the host: one
        // report of false and no table.
        QTest::addColumn<QString>("t");
        QTest::addColumn<int>("estat");
        QTest::newRow("fallada") << "AAPL" << 500;
        QTest::newRow("fons cotitzat") << "SPY" << 0;
        QTest::newRow("desconegut") << "ZZZZQ" << 0;
    }
    void financersSenseDades()
    {
        QFETCH(QString, t);
        QFETCH(int, estat);
        if (estat)
            m_s.servidor.forcaEstat(QStringLiteral("api/financers"), estat);
        QList<bool> informes;
        BlocFinancers b(*m_s.api, nullptr, t, [&](bool hiHa) { informes << hiHa; });
        b.show();
        QTRY_COMPARE(informes, QList<bool>{false});
        QVERIFY(!b.findChild<TaulaSimple *>());
    }

private:
    // Outlives each block, since the blocks are locals of the tests and are built on its API
    // client.
    ServidorAmbAPI m_s;
};

QTEST_MAIN(TstBlocsFitxa)
#include "tst_blocsfitxa.moc"
