// The applied theme across a restart of the stand-in (with a data folder) and
// of the terminal: every colour comes back as it was applied, borders and
// wicks included; and a candle or wick drawn in the background colour is
// told in the badge.

#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Temes/ComprovacionsTema.h"
#include "Temes/EdicioTema.h"
#include "Terminal/DesaTerminal.h"
#include "Terminal/LiniaEstat.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TemaColors)

namespace {

// Every field of the applied theme, one line each, so that a failure names
// the colour that differs.
QStringList colorsDe(const TemaAplicada &t)
{
    const auto c = [](const QColor &x) { return x.name(QColor::HexArgb); };
    return {QStringLiteral("fons ") + c(t.fons), QStringLiteral("reixa ") + c(t.reixa),
        QStringLiteral("puja ") + c(t.puja), QStringLiteral("baixa ") + c(t.baixa),
        QStringLiteral("text ") + c(t.text), QStringLiteral("voraPuja ") + c(t.voraPuja),
        QStringLiteral("voraBaixa ") + c(t.voraBaixa), QStringLiteral("metxaPuja ") + c(t.metxaPuja),
        QStringLiteral("metxaBaixa ") + c(t.metxaBaixa),
        QStringLiteral("fonsClar ") + (t.fonsClar ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("fonsHex ") + t.fonsHex, QStringLiteral("pujaHex ") + t.pujaHex,
        QStringLiteral("baixaHex ") + t.baixaHex, QStringLiteral("textHex ") + t.textHex};
}

TemaColors ambVores()
{
    return {QStringLiteral("#1b1e26"), QStringLiteral("#262a33"), QStringLiteral("#1b1e26"),
        QStringLiteral("#f0b90b"), QStringLiteral("#c9ccd3"), QStringLiteral("#30343d"),
        QStringLiteral("#8a90a0"), QStringLiteral("#3ddc97"), QStringLiteral("#f6465d"),
        QStringLiteral("#7fe3b9"), QStringLiteral("#ff8c9a")};
}

// The themes, and the options that carry their borders and wicks, are in.
bool preparat(TerminalView &t)
{
    return !t.desaTerminal()->marcs()->temes().temes().isEmpty() && t.estat()->opcionsCarregades()
        && !t.grafic()->candles().isEmpty();
}

} // namespace

class TestTerminalTema : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void cleanup() { qunsetenv("QUORVEL_SERVIDOR_DADES"); }

    void tornaIgualDespresDeReiniciar_data()
    {
        QTest::addColumn<QString>("primer"); // a theme applied before, or none
        QTest::addColumn<QString>("clau"); // a backend theme's key, or empty
        QTest::addColumn<int>("propi"); // 0: no; 1: applied with its colours; 2: saved
        for (const char *clau : {"fosc", "clar", "sepia", "ocea", "paper", "grafit", "pissarra"})
            QTest::newRow(clau) << QString() << clau << 0;
        QTest::newRow("grafit, then fosc") << "grafit"
                                           << "fosc" << 0;
        QTest::newRow("own theme with borders, applied") << QString() << QString() << 1;
        QTest::newRow("own theme with borders, saved") << QString() << QString() << 2;
        QTest::newRow("own theme, then clar") << ""
                                              << "clar" << 2;
    }
    void tornaIgualDespresDeReiniciar()
    {
        QFETCH(QString, primer);
        QFETCH(QString, clau);
        QFETCH(int, propi);
        QTemporaryDir dades;
        QVERIFY(dades.isValid());
        qputenv("QUORVEL_SERVIDOR_DADES", dades.path().toUtf8());

        QStringList aplicat;
        {
            auto s = std::make_unique<ServidorAmbAPI>();
            QVERIFY(s->inicia());
            auto t = std::make_unique<TerminalView>(*s->api, nullptr);
            t->apareix();
            QTRY_VERIFY_WITH_TIMEOUT(preparat(*t), 15000);
            MarcsTerminal *m = t->desaTerminal()->marcs();
            if (!primer.isEmpty())
                QVERIFY(espera(m->aplicaTema(primer, std::nullopt)).ok());
            if (propi == 1)
                QVERIFY(espera(m->aplicaTema(QStringLiteral("Vores"), ambVores())).ok());
            if (propi == 2)
                QVERIFY(espera(m->desaTema(QStringLiteral("Vores"), QString(), ambVores())).ok());
            if (!clau.isEmpty())
                QVERIFY(espera(m->aplicaTema(clau, std::nullopt)).ok());
            QVERIFY(m->temes().error().isEmpty());
            // What the chart draws is the theme the backend answered.
            QVERIFY(m->temes().actuals());
            aplicat = colorsDe(t->temaAplicada());
            QCOMPARE(aplicat, colorsDe(TemaAplicada(*m->temes().actuals())));
            QTRY_VERIFY(!t->desaTerminal()->desa()->senseDesar());
            t.reset();
            s.reset();
        }

        auto s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(s->inicia());
        auto t = std::make_unique<TerminalView>(*s->api, nullptr);
        t->apareix();
        QTRY_VERIFY_WITH_TIMEOUT(preparat(*t), 15000);
        QCOMPARE(colorsDe(t->temaAplicada()), aplicat);
        t.reset();
    }

    // Only a candle or wick in the background colour is told; a hollow body
    // with a visible border, or a weak contrast, is not.
    void colorInvisibleEsDiu_data()
    {
        QTest::addColumn<TemaColors>("colors");
        QTest::addColumn<QString>("codi"); // empty: no warning
        TemaColors c = ambVores();
        c.baixa = c.fons;
        c.vora_baixa = QString();
        c.metxa_baixa = QStringLiteral("#ff8c9a");
        QTest::newRow("down body and border the background") << c << "baixa";
        c = ambVores();
        c.metxa_puja = c.fons.toUpper();
        QTest::newRow("up wick the background") << c << "metxa_puja";
        c = ambVores();
        c.baixa = c.fons;
        QTest::newRow("hollow down body with a border") << c << "";
        c = ambVores();
        c.baixa = QStringLiteral("#50545e");
        c.vora_baixa = QString();
        c.metxa_baixa = QString();
        QTest::newRow("weak but visible") << c << "";
    }
    void colorInvisibleEsDiu()
    {
        QFETCH(TemaColors, colors);
        QFETCH(QString, codi);
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        TerminalView t(*s.api, nullptr);
        t.resize(1200, 700);
        MarcsTerminal *m = t.desaTerminal()->marcs();
        QVERIFY(espera(m->aplicaTema(QStringLiteral("Prova"), colors)).ok());
        const QString badge = t.estatView()->text();
        for (const char *peca : {"puja", "baixa", "metxa_puja", "metxa_baixa"}) {
            const QString text = EdicioTemes::text({QString::fromLatin1(peca), QStringLiteral("avis"), 1.0});
            QVERIFY2(badge.contains(text) == (codi == QLatin1String(peca)), qPrintable(badge));
        }
        // A theme that draws every piece clears it.
        QVERIFY(espera(m->aplicaTema(QStringLiteral("grafit"), std::nullopt)).ok());
        QVERIFY2(!t.estatView()->text().contains(QStringLiteral(":1")), qPrintable(t.estatView()->text()));
    }
};

QTEST_MAIN(TestTerminalTema)
#include "tst_terminaltema.moc"
