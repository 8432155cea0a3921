// The bonds page built from small records: which blocks show, the slope
// line, the countries' cells and the curves' series; and the README's
// pictures from the stand-in.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/Grafics.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Bons/BonsView.h"
#include "Temes/TemaAplicada.h"

#include <QTest>

#include <memory>

namespace {

PantallaBons llegeix(const char *json)
{
    return descodificaJson<PantallaBons>(QByteArray(json).replace('\'', '"'));
}

} // namespace

Q_DECLARE_METATYPE(std::optional<double>)

class TestBonsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    Entorn m_entorn;

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void pendent_data()
    {
        QTest::addColumn<std::optional<double>>("pendent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invertida");
        QTest::newRow("positive") << std::optional<double>(0.42)
                                  << "Pendent 10 anys − 2 anys: 42 punts bàsics." << false;
        QTest::newRow("inverted") << std::optional<double>(-0.1)
                                  << "Pendent 10 anys − 2 anys: -10 punts bàsics. Corba invertida." << true;
        QTest::newRow("flat is not inverted")
            << std::optional<double>(0.0) << "Pendent 10 anys − 2 anys: 0 punts bàsics." << false;
        QTest::newRow("a tiny fall rounds to a plain zero")
            << std::optional<double>(-0.001) << "Pendent 10 anys − 2 anys: 0 punts bàsics. Corba invertida."
            << true;
        QTest::newRow("none") << std::optional<double>() << QString() << false;
    }
    void pendent()
    {
        QFETCH(std::optional<double>, pendent);
        CorbaTipus c;
        c.pendent = pendent;
        const auto p = BonsView::pendent(c);
        QCOMPARE(bool(p), bool(pendent));
        if (!p)
            return;
        QTEST(p->text, "text");
        QTEST(p->invertida, "invertida");
    }

    // Only the US curve: it stands alone; its points without a year-ago
    // value draw two lines; no countries, no section.
    void blocs()
    {
        const PantallaBons r = llegeix("{'usd':{'punts':[{'termini':'2Y','ara':4.1,'fa_un_mes':4.2},"
                                       "{'termini':'10Y','ara':3.9,'fa_un_mes':4.0}],'pendent':-0.2}}");
        std::unique_ptr<QWidget> w(BonsView::pagina(r, &m_entorn));
        const auto corbes = w->findChildren<GraficCategories *>(QStringLiteral("corba"));
        QCOMPARE(corbes.size(), 1);
        QCOMPARE(corbes.first()->series().size(), 2);
        QCOMPARE(corbes.first()->categories(), (QStringList{"2Y", "10Y"}));
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("oficials")));
        QVERIFY(!w->findChild<TaulaSimple *>(QStringLiteral("paisos")));
        QVERIFY(!w->findChild<GraficLinia *>(QStringLiteral("prima")));
    }

    // The countries' cells and the spread chart's series.
    void paisos()
    {
        const PantallaBons r = llegeix(
            "{'paisos':[{'pais':'DE','nom':'Alemanya','mes':'2026-11','ara':2.6,'canvi_mes':0},"
            "{'pais':'ES','nom':'Espanya','mes':'2026-11','ara':3.25,'canvi_mes':-0.05,'prima':65}],"
            "'historia_prima':{'DE':{'2026-11':0},'PT':{'2026-11':58}}}");
        std::unique_ptr<QWidget> w(BonsView::pagina(r, &m_entorn));
        auto *t = w->findChild<TaulaSimple *>(QStringLiteral("paisos"));
        QVERIFY(t);
        w->resize(1100, 800);
        w->show();
        QTest::qWait(10);
        QCOMPARE(t->disposicio(0, 4).textMostrat, QStringLiteral("referència"));
        QCOMPARE(t->disposicio(1, 4).textMostrat, QStringLiteral("65 pb"));
        QCOMPARE(t->disposicio(1, 2).textMostrat, QStringLiteral("-5 pb"));
        QCOMPARE(t->disposicio(0, 2).textMostrat, QStringLiteral("0 pb"));
        QCOMPARE(t->disposicio(1, 1).textMostrat, QStringLiteral("3.25 %"));
        // Neither ES, IT nor FR in the history: the chart is empty.
        auto *g = w->findChild<GraficLinia *>(QStringLiteral("prima"));
        QVERIFY(g && g->buit());
    }

    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav([](const QString &) {});
        for (const bool clar : {true, false}) {
            m_entorn.setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            BonsView v(*s.api, nav, &m_entorn);
            v.resize(1200, 1100);
            v.show();
            QTRY_VERIFY_WITH_TIMEOUT(
                v.carregador()->estat().esDades() && !v.carregador()->refrescant(), 20000);
            QTest::qWait(150);
            QVERIFY(v.grab().save(carpeta + QStringLiteral("/bons")
                + (clar ? QStringLiteral("-clar") : QStringLiteral("-fosc")) + QStringLiteral(".png")));
        }
    }
};

QTEST_MAIN(TestBonsView)
#include "tst_bonsview.moc"
