#include "DibuixosDemo.h"
#include "Figures/Figure.h"
#include "Figures/MostresFigures.h"
#include "Magatzem.h"
#include "Mercats.h"

#include "Comu/ServidorAmbAPI.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
constexpr qint64 ara = 1700000000;

// One start of the demo's stand-in: the option's seeding, then the routes on
// the kept store; gives what the terminal loads for the symbol.
QList<Figure> arrenca(bool *sembrat = nullptr, std::function<void(QuorvelAPI &)> mentre = {})
{
    {
        Magatzem grafic(QStringLiteral("grafic"));
        const bool s = sembraDibuixosDemo(grafic, ServidorLocal::correuDemo(), ara);
        if (sembrat)
            *sembrat = s;
    }
    ServidorAmbAPI s;
    if (!s.inicia())
        return {};
    if (mentre)
        mentre(*s.api);
    const auto r = espera(s.api->carregaDibuixos(simbolDibuixosDemo));
    return r.valor.value_or(QList<Figure>{});
}
} // namespace

class TestDibuixosDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dades;

private Q_SLOTS:
    void init()
    {
        m_dades = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dades->isValid());
        qputenv("QUORVEL_SERVIDOR_DADES", m_dades->path().toUtf8());
    }
    void cleanup()
    {
        qunsetenv("QUORVEL_SERVIDOR_DADES");
        m_dades.reset();
    }

    // The drawings are given on the first start only: a restart does not
    // add them again, the account's own drawings stay first, and drawings
    // the user deleted do not come back.
    void unCop_data()
    {
        QTest::addColumn<int>("propis");
        QTest::addColumn<bool>("esborraAbansDeReiniciar");
        QTest::newRow("compte nou") << 0 << false;
        QTest::newRow("amb dibuixos propis") << 2 << false;
        QTest::newRow("esborrats per l'usuari") << 1 << true;
    }
    void unCop()
    {
        QFETCH(int, propis);
        QFETCH(bool, esborraAbansDeReiniciar);
        QList<Figure> meus;
        for (int i = 0; i < propis; ++i)
            meus << Figure(QStringLiteral("horitzontal"), {{double(ara), 60000.0 + i}}, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        if (propis > 0) {
            Magatzem grafic(QStringLiteral("grafic"));
            grafic.desa(ServidorLocal::correuDemo(),
                QJsonObject{{QStringLiteral("dibuixos"),
                    QJsonObject{{simbolDibuixosDemo, jsonDeFigures(meus)},
                        {QStringLiteral("NASDAQ:AAPL"), jsonDeFigures(meus)}}}});
        }
        const qsizetype demo = dibuixosDemo(ara).size();
        QVERIFY(demo > 0);

        bool sembrat = false;
        const QList<Figure> primer = arrenca(&sembrat, [&](QuorvelAPI &api) {
            if (esborraAbansDeReiniciar)
                QVERIFY(espera(api.desaDibuixos(simbolDibuixosDemo, {})).ok());
        });
        QVERIFY(sembrat);
        if (!esborraAbansDeReiniciar) {
            QCOMPARE(primer.size(), propis + demo);
            for (int i = 0; i < propis; ++i)
                QCOMPARE(primer[i].p, meus[i].p);
        }

        const QList<Figure> segon = arrenca(&sembrat);
        QVERIFY(!sembrat);
        QCOMPARE(segon.size(), esborraAbansDeReiniciar ? 0 : propis + demo);
        // Other symbols are left alone.
        Magatzem grafic(QStringLiteral("grafic"));
        QCOMPARE(grafic.compte(ServidorLocal::correuDemo())
                     .value(QStringLiteral("dibuixos"))
                     .toObject()
                     .value(QStringLiteral("NASDAQ:AAPL"))
                     .toArray()
                     .size(),
            propis);
    }

    // A drawing of every family, each placed on the bars the chart shows:
    // its times inside the week of hourly bars and its prices within their
    // range (a drawing off the chart would show nothing).
    void unDeCadaFamiliaSobreLesBarres()
    {
        const QList<Figure> figures = arrenca();
        QVERIFY(!figures.isEmpty());
        QSet<QString> families;
        const auto barres = Mercats::veles(
            *Mercats::busca(simbolDibuixosDemo), *Mercats::llegeixMarc(QStringLiteral("1h")), ara, ara, 168);
        QVERIFY(!barres.veles.isEmpty());
        double baix = barres.veles.constFirst().low, alt = baix;
        for (const Candle &c : barres.veles) {
            baix = std::min(baix, c.low);
            alt = std::max(alt, c.high);
        }
        const double marge = (alt - baix) * 0.5;
        for (const Figure &f : figures) {
            families << familiaFigura(f.mena);
            QVERIFY2(!f.esDegenerada(), qPrintable(f.mena));
            for (const FigurePoint &p : f.p) {
                QVERIFY2(p.t >= barres.veles.constFirst().time && p.t <= barres.veles.constLast().time,
                    qPrintable(f.mena));
                QVERIFY2(p.preu >= baix - marge && p.preu <= alt + marge, qPrintable(f.mena));
            }
        }
        QCOMPARE(families, QSet<QString>(familiesFigures().cbegin(), familiesFigures().cend()));
    }

    // Without the stand-in's history for the symbol nothing is given and no
    // mark is left, so a later start can still give them.
    void senseHistoriaNoMarca()
    {
        Magatzem grafic(QStringLiteral("grafic"));
        QVERIFY(!sembraDibuixosDemo(grafic, ServidorLocal::correuDemo(), Mercats::iniciHistoria - 3600 * 24));
        QVERIFY(grafic.compte(ServidorLocal::correuDemo()).isEmpty());
        QVERIFY(sembraDibuixosDemo(grafic, ServidorLocal::correuDemo(), ara));
    }
};

QTEST_MAIN(TestDibuixosDemo)
#include "tst_dibuixosdemo.moc"
