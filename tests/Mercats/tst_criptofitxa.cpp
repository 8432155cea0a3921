// The crypto-asset sheet and the returns table against the stand-in: the
// sheet's header, links and chart button, a coin it does not know, the
// returns of two coins and of one, their errors (a passing fault asked
// again, an expired session), and the small rules of both (period headers,
// fitted rows, tints, dates, contracts, the range bar).

#include "Comu/IdiomaProva.h"
#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/FormatsKit.h"
#include "Kit/Xips.h"
#include "Mercats/ReglesRendiments.h"
#include "Pantalles/Mercats/CriptoFitxaView.h"
#include "Pantalles/Mercats/RendimentsCriptoView.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

ConfigDirecte senseFluxos()
{
    ConfigDirecte c;
    c.yahoo = portTancat();
    c.binance = portTancat();
    return c;
}

QByteArray rendiments(int mesos)
{
    return QStringLiteral(R"({"simbol":"X","error":"","mesos":%1,
        "mensual":{"anys":[{"any":2025,"valors":[1,-2,null],"total":3.5}],"mitjana":[1,null],"mediana":[]},
        "trimestral":{"anys":[],"mitjana":[],"mediana":[]}})")
        .arg(mesos)
        .toUtf8();
}

} // namespace

class TestCriptoFitxa : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;

    qsizetype peticions(const QString &cami, const QString &s = {}) const
    {
        qsizetype n = 0;
        for (const auto &p : m_s->servidor.registre())
            if (p.cami.endsWith(cami)
                && (s.isEmpty() || QUrlQuery(p.consulta).queryItemValue(QStringLiteral("s")) == s))
                ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("ca")));
    }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_entorn = std::make_unique<Entorn>();
        RendimentsCriptoView::setEsperaReintent(0.05);
    }
    void cleanup()
    {
        m_nav.reset();
        m_s.reset();
    }

    // Opened from outside: window-modal, large enough, loaded once; the
    // header names the coin and its rank; only web links are offered; the
    // chart button opens the pair as the record spells the coin and closes.
    void fitxa()
    {
        QWidget pare;
        QPointer<QDialog> d
            = obreFitxaCripto(&pare, *m_s->api, *m_nav, m_entorn.get(), QStringLiteral("BTC"));
        auto *f = qobject_cast<CriptoFitxaView *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowModality(), Qt::WindowModal);
        QVERIFY(f->minimumWidth() >= 720 && f->minimumHeight() >= 520);
        QTRY_VERIFY_WITH_TIMEOUT(f->blocs(), 20000);
        const FitxaCripto &m = f->blocs()->fitxa();
        QCOMPARE(m.simbol, QStringLiteral("BTC"));
        QVERIFY(f->findChild<QWidget *>(QStringLiteral("rang")));
        // The stand-in's sheet holds a link without a scheme, one on "git:"
        // and one on "javascript:": only web, paper, X and one explorer stay.
        QStringList enllacos;
        for (auto *b : f->findChildren<QPushButton *>(QStringLiteral("enllac")))
            enllacos << b->text();
        QCOMPARE(enllacos.size(), 4);
        QCOMPARE(f->blocs()->targetaPreu().value(1),
            formataFix(m.preu, m.preu < 1 ? 4 : 2) + QStringLiteral(" $"));
        // The description shows without its tags.
        auto *desc = f->findChild<TextKit *>(QStringLiteral("descripcio"));
        QVERIFY(desc && !desc->text().contains(QLatin1Char('<')));
        // Its returns table asks for the coin upper-cased.
        QTRY_VERIFY_WITH_TIMEOUT(
            peticions(QStringLiteral("api/rendiments-cripto"), QStringLiteral("BTC")) == 1, 20000);
        f->findChild<QPushButton *>(QStringLiteral("grafic"))->click();
        QCOMPARE(m_nav->simbolDemanat().value_or(QString()), QStringLiteral("BTCUSDT"));
        QTRY_VERIFY(!d);
        QCOMPARE(peticions(QStringLiteral("api/pantalla/cripto-fitxa")), 1);
    }

    // The README's pictures of the sheet, light and dark, when asked for.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            CriptoFitxaView f(
                *m_s->api, QStringLiteral("ETH"), *m_nav, m_entorn.get(), nullptr, senseFluxos());
            f.resize(900, 1500);
            f.show();
            QTRY_VERIFY_WITH_TIMEOUT(f.blocs() && f.findChild<GraellaRendiments *>(), 20000);
            QTest::qWait(300);
            QVERIFY(
                f.grab().save(carpeta + QStringLiteral("/cripto-fitxa") + sufix + QStringLiteral(".png")));
        }
    }

    void monedaDesconeguda()
    {
        CriptoFitxaView f(
            *m_s->api, QStringLiteral("NOEXISTEIX"), *m_nav, m_entorn.get(), nullptr, senseFluxos());
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(f.carregador()->estat().esDades(), 20000);
        QVERIFY(f.findChild<QWidget *>(QStringLiteral("buit")));
        QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("grafic")));
    }

    // Two coins: BTC first; ETH loads once; back to BTC and between monthly
    // and quarterly, no request.
    void duesMonedes()
    {
        RendimentsCriptoView v(*m_s->api, {QStringLiteral("BTC"), QStringLiteral("ETH")}, m_entorn.get());
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(v.graella(), 20000);
        QVERIFY(v.findChild<Xip *>(QStringLiteral("moneda-BTC"))->actiu());
        QCOMPARE(v.graella()->textsFila(0).value(1), QStringLiteral("Gen"));
        v.findChild<Xip *>(QStringLiteral("moneda-ETH"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(v.dades().contains(QStringLiteral("ETH")) && v.graella(), 20000);
        v.findChild<Xip *>(QStringLiteral("moneda-BTC"))->click();
        QVERIFY(v.graella());
        v.findChild<Xip *>(QStringLiteral("trimestral"))->click();
        QCOMPARE(v.graella()->amplePeriode(), 88.0);
        QCOMPARE(v.graella()->textsFila(0).mid(1, 4), (QStringList{"T1", "T2", "T3", "T4"}));
        QCOMPARE(v.findChild<TextKit *>(QStringLiteral("titol"))->text(),
            QStringLiteral("Rendiments per trimestre"));
        QCOMPARE(v.peticions(), 2);
        QCOMPARE(peticions(QStringLiteral("api/rendiments-cripto")), 2);
    }

    // One coin shows only with more than two months; a short row is padded
    // so that the total stays in its column.
    void unaMoneda_data()
    {
        QTest::addColumn<int>("mesos");
        QTest::addColumn<bool>("mostra");
        QTest::newRow("2 mesos") << 2 << false;
        QTest::newRow("3 mesos") << 3 << true;
    }
    void unaMoneda()
    {
        QFETCH(int, mesos);
        QFETCH(bool, mostra);
        m_s->servidor.forcaEstat(QStringLiteral("api/rendiments-cripto"), 200, rendiments(mesos));
        QWidget pare;
        auto *v
            = new RendimentsCriptoView(*m_s->api, {QStringLiteral("SOL")}, m_entorn.get(), nullptr, &pare);
        pare.show();
        QTRY_VERIFY_WITH_TIMEOUT(v->dades().contains(QStringLiteral("SOL")), 20000);
        QCOMPARE(v->mostra(), mostra);
        QCOMPARE(v->isVisible(), mostra);
        if (mostra) {
            const QStringList fila = v->graella()->textsFila(1);
            QCOMPARE(fila.size(), 14);
            QCOMPARE(fila.at(2), QStringLiteral("−2,00 %"));
            QCOMPARE(fila.at(3), QString());
            QCOMPARE(fila.at(13), QStringLiteral("+3,50 %"));
        }
    }

    // The stand-in's own replies: Bitcoin's years from 2013 with this year's
    // short row padded; a coin listed last month hides its table.
    void rendimentsDelServidor()
    {
        QWidget pare;
        auto *btc
            = new RendimentsCriptoView(*m_s->api, {QStringLiteral("BTC")}, m_entorn.get(), nullptr, &pare);
        auto *ena
            = new RendimentsCriptoView(*m_s->api, {QStringLiteral("ENA")}, m_entorn.get(), nullptr, &pare);
        pare.show();
        QTRY_VERIFY_WITH_TIMEOUT(btc->graella() && ena->dades().contains(QStringLiteral("ENA")), 20000);
        QCOMPARE(btc->graella()->textsFila(1).first(), QStringLiteral("2013"));
        const RendimentsCripto &r = btc->dades().value(QStringLiteral("BTC"));
        QVERIFY(r.mensual.anys.last().valors.size() <= 12);
        QCOMPARE(btc->graella()->textsFila(r.mensual.anys.size()).size(), 14);
        QCOMPARE(ena->dades().value(QStringLiteral("ENA")).mesos, std::optional<qint64>(2));
        QVERIFY(!ena->isVisible());
    }

    // A single coin hides on a failure and asks again after a passing one;
    // two coins show the error line; an expired session goes to the log-in.
    void errors()
    {
        m_s->servidor.forcaEstat(
            QStringLiteral("api/rendiments-cripto"), 503, R"({"error":"HTTP 503"})", "application/json", 1);
        QWidget pare;
        auto *u
            = new RendimentsCriptoView(*m_s->api, {QStringLiteral("BTC")}, m_entorn.get(), nullptr, &pare);
        pare.show();
        QTRY_VERIFY_WITH_TIMEOUT(u->dades().contains(QStringLiteral("BTC")), 20000);
        QVERIFY(u->peticions() >= 2);
        QVERIFY(u->isVisible());

        m_s->servidor.forcaEstat(QStringLiteral("api/rendiments-cripto"), 500, R"({"error":"Avariat"})");
        auto *d = new RendimentsCriptoView(
            *m_s->api, {QStringLiteral("BTC"), QStringLiteral("ETH")}, m_entorn.get(), nullptr, &pare);
        d->show();
        QTRY_VERIFY_WITH_TIMEOUT(d->error(), 20000);
        QVERIFY(d->findChild<TextKit *>(QStringLiteral("error")));

        bool sortida = false;
        NavegacioClosa nav([](const QString &) {});
        nav.onSessioCaducada = [&sortida] { sortida = true; };
        m_s->servidor.forcaEstat(QStringLiteral("api/rendiments-cripto"), 401, R"({"error":"no"})");
        auto *s = new RendimentsCriptoView(*m_s->api, {QStringLiteral("BTC")}, m_entorn.get(), &nav, &pare);
        s->show();
        QTRY_VERIFY_WITH_TIMEOUT(sortida, 20000);
        QVERIFY(!s->isVisible());
    }

    void columnes()
    {
        const QStringList ca = ReglesRendiments::columnes(false, QStringLiteral("ca"));
        QCOMPARE(ca.size(), 12);
        for (const QString &m : ca) {
            QVERIFY(!m.contains(QLatin1Char('.')));
            QVERIFY(m.at(0).isUpper());
        }
        QCOMPARE(ReglesRendiments::columnes(false, QStringLiteral("en")).first(), QStringLiteral("Jan"));
        QCOMPARE(ReglesRendiments::columnes(true, QStringLiteral("ca")).last(), QStringLiteral("T4"));
    }

    void regles_data()
    {
        QTest::addColumn<QString>("obtingut");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("opacitat 0") << QString::number(ReglesRendiments::opacitat(0)) << "0.18";
        QTest::newRow("opacitat 10") << QString::number(ReglesRendiments::opacitat(-10)) << "0.33";
        QTest::newRow("opacitat -20") << QString::number(ReglesRendiments::opacitat(-20)) << "0.48";
        QTest::newRow("opacitat 90") << QString::number(ReglesRendiments::opacitat(90)) << "0.78";
        QTest::newRow("fila llarga tallada")
            << QString::number(ReglesRendiments::ajusta({1, 2, 3}, 2).size()) << "2";
        QTest::newRow("dia curt") << ReglesFitxaCripto::diaCurt(QStringLiteral("2021-11-10T14:24:11Z"))
                                  << "10/11";
        QTest::newRow("dia sense guions")
            << ReglesFitxaCripto::diaCurt(QStringLiteral("10 de novembre de 2021"))
            << "10 de novembre de 2021";
        QTest::newRow("sense dia") << ReglesFitxaCripto::diaCurt(std::nullopt) << "";
        QTest::newRow("contracte") << ReglesFitxaCripto::contracte(
            QStringLiteral("0x1234567890abcdef1234567890abcdef12345678"))
                                   << "0x123456…345678";
        QTest::newRow("contracte curt")
            << ReglesFitxaCripto::contracte(QStringLiteral("0xabcdef")) << "0xabcdef…abcdef";
        QTest::newRow("màxima") << ReglesFitxaCripto::milions(21e6, 1, false) << "21,0 M";
        QTest::newRow("capitalització") << ReglesFitxaCripto::milions(1.234e12, 0, true) << "1.234.000 M $";
        QTest::newRow("sense valor") << ReglesFitxaCripto::milions(std::nullopt, 0, true) << "—";
    }
    void regles()
    {
        QFETCH(QString, obtingut);
        QFETCH(QString, esperat);
        QCOMPARE(obtingut, esperat);
    }

    // The range bar: the marker at the middle for 105 between 100 and 110,
    // at an end beyond the range; a fill of 90.5 % of the supply.
    void mesura_data()
    {
        QTest::addColumn<double>("fraccio");
        QTest::addColumn<bool>("marca");
        QTest::addColumn<int>("x");
        QTest::newRow("al mig") << 0.5 << true << 98;
        QTest::newRow("per sobre") << 3.0 << true << 196;
        QTest::newRow("per sota") << -1.0 << true << 0;
        QTest::newRow("oferta") << 19.0 / 21.0 << false << 179;
    }
    void mesura()
    {
        QFETCH(double, fraccio);
        QFETCH(bool, marca);
        QFETCH(int, x);
        BarraMesura m(m_entorn.get(), fraccio, marca, QColor(10, 132, 255));
        m.resize(200, 18);
        QImage img(200, 18, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        m.render(&img, {}, {}, QWidget::RenderFlags());
        const QColor tinta = Entorn::paletaDe(m_entorn.get()).tinta;
        if (marca) {
            // The marker stands 4 points above the track; nothing else does.
            QCOMPARE(img.pixelColor(x + 2, 1).rgb(), tinta.rgb());
            QCOMPARE(img.pixelColor(x < 100 ? x + 40 : x - 40, 1).alpha(), 0);
        } else {
            QCOMPARE(img.pixelColor(x, 9).rgb(), QColor(10, 132, 255).rgb());
            QVERIFY(img.pixelColor(x + 6, 9).rgb() != QColor(10, 132, 255).rgb());
        }
    }
};

QTEST_MAIN(TestCriptoFitxa)
#include "tst_criptofitxa.moc"
