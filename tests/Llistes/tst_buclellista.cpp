// The symbol list's data loop on a hand-moved clock against the stand-in.

#include "Comu/ServidorAmbAPI.h"

#include "Client/CauDisc.h"
#include "Llistes/BucleLlista.h"
#include "Llistes/PortaSeccions.h"
#include "Mercats.h"

#include <QFile>
#include <QTest>

namespace {

GrupSimbols grup(const QString &titol, const QStringList &simbols, bool propi = true)
{
    GrupSimbols g{titol, propi, {}};
    for (const auto &s : simbols)
        g.files.append({s, s, {}, {}, {}, {}});
    return g;
}

struct Banc {
    ServidorAmbAPI s;
    RellotgeManual rellotge{1'000'000};
    QList<GrupSimbols> grups;
    PortaSeccions porta;
    std::unique_ptr<BucleLlista> bucle;
    QList<qint64> respostes; // clock times of the quote replies

    bool inicia(const QList<GrupSimbols> &g)
    {
        if (!s.inicia())
            return false;
        // A copy left on disk by an earlier run on the same port is not ours.
        for (const char *sufix : {"|cotitzacions", "|llista-grafic"})
            QFile::remove(CauDisc::fitxer(s.api->baseURL().toString() + QLatin1String(sufix)));
        // The stand-in's clock stands still: unknown symbols stay pending.
        const QDateTime ara = QDateTime::currentDateTimeUtc();
        s.servidor.setRellotge([ara] { return ara; });
        grups = g;
        porta.setAPI(s.api.get());
        porta.llegeixGrups = [this] { return grups; };
        porta.posaGrups = [this](const QList<GrupSimbols> &n) {
            grups = n;
            bucle->revisa();
        };
        bucle = std::make_unique<BucleLlista>(s.api.get(), &rellotge, &porta, nullptr);
        bucle->grups = [this] { return grups; };
        QObject::connect(bucle.get(), &BucleLlista::cotitzacionsCanviades, bucle.get(),
            [this] { respostes.append(rellotge.araMs() - 1'000'000); });
        s.servidor.buidaRegistre();
        return true;
    }
    // The loop waits on the clock, with nothing in flight.
    bool quiet() const { return rellotge.pendents() == 1; }
    qsizetype cotitzacions() const { return s.peticions(QStringLiteral("api/cotitzacions")); }
};

} // namespace

class TestBucleLlista : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void pendentsAcceleren()
    {
        Banc b;
        QVERIFY(b.inicia({grup(QString(),
            {QStringLiteral("ZZA:NOPE"), QStringLiteral("ZZB:NOPE"), QStringLiteral("ZZC:NOPE")})}));
        b.bucle->setActiu(true);
        QTRY_VERIFY(b.quiet());
        for (int i = 0; i < 21; ++i) {
            b.rellotge.avanca(1000);
            QTRY_VERIFY(b.quiet());
        }
        QCOMPARE(b.respostes, (QList<qint64>{0, 1000, 2000, 3000, 4000, 5000, 13000, 21000}));
    }

    void llistaBuidaNoDemanaRes()
    {
        Banc b;
        QVERIFY(b.inicia({grup(QStringLiteral("Buida"), {})}));
        b.bucle->setActiu(true);
        QTRY_VERIFY(b.quiet());
        b.rellotge.avanca(8000);
        QTRY_VERIFY(b.quiet());
        QCOMPARE(b.bucle->cicles(), 2);
        QCOMPARE(b.cotitzacions(), 0);
    }

    void actiuParaIRepren()
    {
        Banc b;
        QVERIFY(b.inicia({grup(QString(), {QStringLiteral("NASDAQ:AAPL")})}));
        b.bucle->setActiu(true);
        QTRY_COMPARE(b.respostes.size(), 1);
        b.bucle->setActiu(false);
        b.rellotge.avanca(60000);
        QTest::qWait(50);
        QCOMPARE(b.cotitzacions(), 1);
        // back on screen: asked at once
        b.bucle->setActiu(true);
        QTRY_COMPARE(b.cotitzacions(), 2);
        // a reorder keeps the key: no restart, no extra request
        b.grups.append(grup(QStringLiteral("B"), {QStringLiteral("NASDAQ:AAPL")}));
        b.bucle->revisa();
        QTRY_VERIFY(b.quiet());
        QCOMPARE(b.cotitzacions(), 2);
        // a new symbol restarts it with a request at once
        b.grups.append(grup(QStringLiteral("C"), {QStringLiteral("NASDAQ:MSFT")}));
        b.bucle->revisa();
        QTRY_COMPARE(b.cotitzacions(), 3);
    }

    void copiaDelDiscPrimer()
    {
        Banc b;
        QVERIFY(b.inicia({grup(QString(), {QStringLiteral("NASDAQ:AAPL")})}));
        QVERIFY(espera(b.s.api->cotitzacionsAmbPendents({QStringLiteral("NASDAQ:AAPL")})).ok());
        b.s.servidor.retarda(QStringLiteral("api/cotitzacions"), 5000);
        b.bucle->setActiu(true);
        // before any reply the disk's quote is there
        QVERIFY(b.bucle->cotitzacions().value(QStringLiteral("NASDAQ:AAPL")).preu);
    }

    void sis_centsSimbolsSencers()
    {
        Banc b;
        QStringList simbols;
        for (const auto &i : Mercats::instruments()) {
            simbols.append(i.simbol);
            if (simbols.size() == 600)
                break;
        }
        QCOMPARE(simbols.size(), 600);
        QVERIFY(b.inicia({grup(QString(), simbols)}));
        b.bucle->setActiu(true);
        QTRY_COMPARE(b.respostes.size(), 1);
        QCOMPARE(b.bucle->cotitzacions().size(), 600);
        qsizetype n = 0;
        for (const auto &p : b.s.servidor.registre())
            if (p.cami == QLatin1String("api/cotitzacions")) {
                ++n;
                QVERIFY(b.s.api->baseURL().toEncoded().size() + p.cami.size() + p.consulta.size() < 4000);
            }
        QVERIFY(n >= 2);
    }

    // The 30 s reload also runs while out of sync, and clears the flag.
    void recarregaDesincronitzada()
    {
        Banc b;
        QVERIFY(b.inicia({grup(QString(), {QStringLiteral("NASDAQ:AAPL")})}));
        b.porta.setDesincronitzat(true);
        b.bucle->setActiu(true);
        QTRY_VERIFY(b.quiet());
        for (int i = 0; i < 4; ++i) {
            b.rellotge.avanca(8000);
            QTRY_VERIFY(b.quiet());
        }
        QCOMPARE(b.s.peticions(QStringLiteral("api/llista-grafic")), 1);
        QVERIFY(!b.porta.desincronitzat());
        // the stand-in's list replaced the one shown
        QVERIFY(b.grups.size() > 1);
    }
};

QTEST_GUILESS_MAIN(TestBucleLlista)
#include "tst_buclellista.moc"
