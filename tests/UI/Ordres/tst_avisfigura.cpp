// Alerts made from drawings: which drawings offer one, what a horizontal line
// hands the terminal, and the editor's alert button over a trend line against
// the stand-in (one request however many presses while it is out).

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Figures/EditorFiguraView.h"
#include "Figures/FigureStore.h"
#include "Grafic/DrawingCanvasView.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>

namespace {

const QString simbolProva = QStringLiteral("BINANCE:BTCUSDT");

Figure figura(const QString &mena, QList<FigurePoint> punts)
{
    Figure f;
    f.mena = mena;
    f.p = std::move(punts);
    return f;
}

// The canvas's view of a store, as the terminal gives it.
class FiguresDeStore final : public FiguresLlenc {
public:
    explicit FiguresDeStore(FigureStore *s)
        : m_store(s)
    {
    }
    const QList<Figure> &figures() const override { return m_store->figures(); }
    qsizetype count() const override { return m_store->figures().size(); }

private:
    FigureStore *m_store;
};

struct Muntatge {
    FigureStore store;
    FiguresDeStore llenc{&store};
    DrawingCanvasView canvas;
    QList<std::pair<double, QString>> posats;

    explicit Muntatge(QuorvelAPI *api)
    {
        canvas.setFigures(&llenc);
        canvas.setApi(api);
        canvas.setSimbolIMarc(simbolProva, QStringLiteral("60"));
        canvas.onPosaAvis = [this](double preu, const QString &nota) { posats.append({preu, nota}); };
        QList<Candle> candles;
        for (qint64 i = 0; i < 10; ++i)
            candles << Candle{3600 * (1000 + i), 100, 101, 99, 100, 1};
        canvas.setSerie(candles);
    }
};

} // namespace

class TestAvisFigura : public QObject {
    Q_OBJECT

private:
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
    }
    void cleanup() { m_s.reset(); }

    void ofereix_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("accio");
        QTest::newRow("horitzontal") << "horitzontal" << 0 << true;
        QTest::newRow("raig horitzontal") << "ray_horitzontal" << 0 << true;
        QTest::newRow("tendència") << "tendencia" << 0 << true;
        QTest::newRow("raig") << "ray" << 0 << true;
        QTest::newRow("línia estesa") << "linia_estesa" << 0 << true;
        QTest::newRow("rectangle") << "rectangle" << 0 << false;
        QTest::newRow("vertical") << "vertical" << 0 << false;
        QTest::newRow("índex negatiu") << "horitzontal" << -1 << false;
        QTest::newRow("índex fora") << "horitzontal" << 1 << false;
    }
    void ofereix()
    {
        QFETCH(QString, mena);
        QFETCH(int, index);
        QFETCH(bool, accio);
        Muntatge m(m_s->api.get());
        m.store.add(figura(mena, {{3600 * 1000, 10}, {3600 * 1005, 20}}));
        QCOMPARE(bool(m.canvas.avisDeFigura(index)), accio);
    }

    void horitzontal()
    {
        Muntatge m(m_s->api.get());
        m.store.add(figura(QStringLiteral("horitzontal"), {{3600 * 1000, 123.25}}));
        auto accio = m.canvas.avisDeFigura(0);
        QVERIFY(accio);
        QCOMPARE(espera(accio()).valor, std::optional<bool>(true));
        QCOMPARE(m.posats, (QList<std::pair<double, QString>>{{123.25, QString()}}));

        // The drawing is looked up again when the action runs, by its id: a
        // drawing removed before it changes nothing, its own removal fails.
        m.store.add(figura(QStringLiteral("horitzontal"), {{3600 * 1000, 50}}));
        auto segona = m.canvas.avisDeFigura(1);
        m.store.remove(0);
        QCOMPARE(espera(segona()).valor, std::optional<bool>(true));
        QCOMPARE(m.posats.value(1), (std::pair<double, QString>(50, QString())));
        QCOMPARE(espera(accio()).valor, std::optional<bool>(false));
        m.store.remove(0);
        QCOMPARE(espera(segona()).valor, std::optional<bool>(false));
        QCOMPARE(m.posats.size(), 2);
        QCOMPARE(m_s->peticions(QStringLiteral("api/avis-preu")), 0);
    }

    // The editor's button over a trend line whose answer is held back: three
    // presses make one request, and the answer shows on the button.
    void boto_data()
    {
        QTest::addColumn<QString>("error"); // the backend's refusal, empty none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("actiu");
        QTest::addColumn<int>("condicions");
        QTest::newRow("posat") << QString() << QString::fromUtf8("🔔 Avís posat ✓") << false << 1;
        QTest::newRow("refusat") << QStringLiteral("massa") << QString::fromUtf8("🔔 No s'ha pogut posar")
                                 << true << 0;
    }
    void boto()
    {
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(bool, actiu);
        QFETCH(int, condicions);

        const QString cami = QStringLiteral("api/condicio-avis");
        m_s->servidor.retarda(cami, 400, 1);
        if (!error.isEmpty())
            m_s->servidor.forcaErrorAccio(cami, error, 1);

        Muntatge m(m_s->api.get());
        // Rising by 10 an hour, one hour ago at 100: above the close of 100 now.
        const double ara = double(QDateTime::currentSecsSinceEpoch());
        m.store.add(figura(QStringLiteral("tendencia"), {{ara - 7200, 90}, {ara - 3600, 100}}));
        EntradesEditor e;
        e.store = &m.store;
        e.id = m.store.figures().at(0).id;
        e.simbol = simbolProva;
        e.onAvis = m.canvas.avisDeFigura(0);
        EditorFiguraView editor(std::move(e));
        QPushButton *boto = editor.botoAvis();
        QVERIFY(boto);
        QCOMPARE(boto->text(), QString::fromUtf8("🔔 Avisa'm si el preu la creua"));

        for (int i = 0; i < 3; ++i)
            boto->click();
        QTRY_VERIFY(editor.avisPosat().has_value());
        QCOMPARE(m_s->peticions(cami), 1);
        QCOMPARE(boto->text(), text);
        QCOMPARE(boto->isEnabled(), actiu);
        QVERIFY(m.posats.isEmpty());

        const QJsonObject cos = m_s->cossos(cami).value(0);
        QCOMPARE(cos.value(QStringLiteral("simbol")).toString(), simbolProva);
        QCOMPARE(cos.value(QStringLiteral("mena")).toString(), QStringLiteral("linia"));
        QCOMPARE(cos.value(QStringLiteral("direccio")).toString(), QStringLiteral("amunt"));
        QCOMPARE(cos.value(QStringLiteral("nota")).toString(), QStringLiteral("Línia de tendència"));
        const QJsonObject def = cos.value(QStringLiteral("def")).toObject();
        QCOMPARE(def.value(QStringLiteral("t1")).toDouble(), ara - 7200);
        QCOMPARE(def.value(QStringLiteral("p1")).toDouble(), 90.0);
        QCOMPARE(def.value(QStringLiteral("t2")).toDouble(), ara - 3600);
        QCOMPARE(def.value(QStringLiteral("p2")).toDouble(), 100.0);
        QCOMPARE(def.value(QStringLiteral("ext")), QJsonValue(true));

        const auto llista = espera(m_s->api->carregaCondicionsAvis(simbolProva));
        QVERIFY(llista.valor);
        QCOMPARE(llista.valor->avisos.size(), condicions);
        // The chart's price alerts do not include it: it is no price level.
        const auto preus = espera(m_s->api->carregaAvisosPreu(simbolProva));
        QVERIFY(preus.valor);
        QVERIFY(std::none_of(
            preus.valor->cbegin(), preus.valor->cend(), [](const AvisPreu &a) { return a.esCondicio(); }));
    }

    // The chart draws price alerts only: a condition alert that a backend
    // lists among them is no line at its `preu` (it is shown by its drawing).
    void condicioNoEsLiniaDePreu()
    {
        Muntatge m(m_s->api.get());
        AvisPreu preu;
        preu.id = 1;
        preu.simbol = simbolProva;
        preu.preu = 100.5;
        preu.direccio = QStringLiteral("amunt");
        AvisPreu linia = preu;
        linia.id = 2;
        linia.preu = 99.5;
        linia.direccio = QStringLiteral("avall");
        linia.mena = QStringLiteral("linia");
        linia.def = QStringLiteral(R"({"t1":1,"p1":99,"t2":2,"p2":99.5,"ext":true})");
        m.canvas.setAvisos({preu, linia});
        QCOMPARE(m.canvas.avisosPintats(), QList<AvisPreu>{preu});
    }
};

QTEST_MAIN(TestAvisFigura)
#include "tst_avisfigura.moc"
