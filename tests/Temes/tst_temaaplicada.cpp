#include "Temes/TemaAplicada.h"

#include "Grafic/OpcionsGrafic.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

TemaColors colors(const QString &fons)
{
    return {fons, QStringLiteral("#1f2733"), QStringLiteral("#26a69a"), QStringLiteral("#ef5350"),
        QStringLiteral("#9aa3b2"), QStringLiteral("#262c38"), QStringLiteral("#6b7688"),
        QStringLiteral("#00ffff"), QStringLiteral("#ff00ff"), QStringLiteral("#ffff00"),
        QStringLiteral("#0000ff")};
}

bool aprop(const QColor &a, const QColor &b)
{
    return qAbs(a.redF() - b.redF()) < 1e-4 && qAbs(a.greenF() - b.greenF()) < 1e-4
        && qAbs(a.blueF() - b.blueF()) < 1e-4 && qAbs(a.alphaF() - b.alphaF()) < 1e-4;
}

// Channel values moved toward `cap` by `pes`, as a colour.
QColor barrejat(double r, double g, double b, double cap, double pes)
{
    const auto m = [&](double v) { return float((v + (cap - v) * pes) / 255); };
    return QColor::fromRgbF(m(r), m(g), m(b));
}

} // namespace

class TestTemaAplicada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorHex_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<std::optional<QColor>>("esperat");
        const std::optional<QColor> cap;
        const std::optional<QColor> blau = QColor(0x12, 0x34, 0xab);
        QTest::newRow("minuscules") << "#1234ab" << blau;
        QTest::newRow("majuscules") << "#1234AB" << blau;
        QTest::newRow("sense coixinet") << "1234ab" << blau;
        QTest::newRow("coixinets als dos costats") << "##1234ab##" << blau;
        QTest::newRow("espai davant") << " #1234ab" << cap;
        QTest::newRow("espai darrere") << "#1234ab " << cap;
        QTest::newRow("tres xifres") << "#fff" << cap;
        QTest::newRow("vuit xifres") << "#1234abff" << cap;
        QTest::newRow("buit") << "" << cap;
        QTest::newRow("no hex") << "#12g4ab" << cap;
        QTest::newRow("coixinet al mig") << "#123#ab" << cap;
    }
    void colorHex()
    {
        QFETCH(QString, codi);
        QFETCH(std::optional<QColor>, esperat);
        const auto c = ::colorHex(codi);
        QCOMPARE(c, esperat);
        if (c)
            QCOMPARE(c->alpha(), 255);
    }

    void defecte()
    {
        const TemaAplicada &d = TemaAplicada::defecte();
        QCOMPARE(d.fons, QColor(Qt::black));
        QCOMPARE(d.puja, QColor(Qt::green));
        QCOMPARE(d.baixa, QColor(Qt::red));
        QCOMPARE(d.reixa.rgb(), QColor(Qt::gray).rgb());
        QVERIFY(qAbs(d.reixa.alphaF() - 0.2) < 0.01);
        QCOMPARE(d.text, QColor(Qt::gray));
        QVERIFY(!d.fonsClar);
        QCOMPARE(d.fonsHex, QStringLiteral("#000000"));
        QCOMPARE(d.textHex, QStringLiteral("#d6dae2"));
    }

    void fonsIllegible()
    {
        const TemaAplicada t(colors(QStringLiteral("fosc")));
        QCOMPARE(t.fons, QColor(Qt::black));
        QVERIFY(!t.fonsClar);
        QCOMPARE(t.fonsHex, QStringLiteral("fosc"));
        QVERIFY(aprop(t.panell(), barrejat(19, 23, 34, 255, 0.06)));
        // Without a readable background the text is taken as it comes.
        QCOMPARE(t.text, QColor(0x9a, 0xa3, 0xb2));
    }

    void illegiblesTornenAlDefecte()
    {
        TemaColors c = colors(QStringLiteral("#131722"));
        c.puja = QStringLiteral("verd");
        c.reixa = QString();
        c.vora_puja = QString();
        c.metxa_puja = QString();
        const TemaAplicada t(c);
        QCOMPARE(t.puja, QColor(Qt::green));
        QCOMPARE(t.voraPuja, QColor(Qt::green));
        QCOMPARE(t.metxaPuja, QColor(Qt::green));
        QCOMPARE(t.reixa, TemaAplicada::defecte().reixa);
        QCOMPARE(t.pujaHex, QStringLiteral("verd"));
    }

    void voresIMetxesBuides()
    {
        TemaColors c = colors(QStringLiteral("#131722"));
        c.vora_puja = QString();
        c.metxa_baixa = QString();
        const TemaAplicada t(c);
        QCOMPARE(t.voraPuja, QColor(0x26, 0xa6, 0x9a));
        QCOMPARE(t.metxaBaixa, QColor(0xef, 0x53, 0x50));
        QCOMPARE(t.voraBaixa, QColor(0xff, 0x00, 0xff));
        QCOMPARE(t.metxaPuja, QColor(0xff, 0xff, 0x00));
    }

    void fonsBlanc()
    {
        TemaColors c = colors(QStringLiteral("#ffffff"));
        c.text = QStringLiteral("cap");
        const TemaAplicada t(c);
        QVERIFY(t.fonsClar);
        QVERIFY(aprop(t.panell(), barrejat(255, 255, 255, 0, 0.035)));
        QCOMPARE(t.text, QColor(0x1f, 0x24, 0x30));
        QCOMPARE(t.textHex, QStringLiteral("cap"));
    }

    void panell_data()
    {
        QTest::addColumn<QString>("fons");
        QTest::addColumn<QColor>("esperat");
        QTest::newRow("fosc") << "#131722" << barrejat(0x13, 0x17, 0x22, 255, 0.06);
        QTest::newRow("clar no blanc") << "#e0e3eb" << barrejat(0xe0, 0xe3, 0xeb, 255, 0.4);
        QTest::newRow("gairebe blanc") << "#fafafa" << barrejat(0xfa, 0xfa, 0xfa, 0, 0.035);
    }
    void panell()
    {
        QFETCH(QString, fons);
        QFETCH(QColor, esperat);
        QVERIFY(aprop(TemaAplicada(colors(fons)).panell(), esperat));
    }

    void llindarDeClaror_data()
    {
        // Greys around a linear luminance of 0.4: 169 gives about 0.397, 170 about 0.402.
        QTest::addColumn<QString>("fons");
        QTest::addColumn<bool>("clar");
        QTest::newRow("169") << "#a9a9a9" << false;
        QTest::newRow("170") << "#aaaaaa" << true;
        QTest::newRow("illegible") << "#ffff" << false;
    }
    void llindarDeClaror()
    {
        QFETCH(QString, fons);
        QFETCH(bool, clar);
        QCOMPARE(esFonsClar(fons), clar);
        QCOMPARE(TemaAplicada(colors(fons)).fonsClar, clar);
    }

    void textLlegibleSobreElFons()
    {
        // A text too dark for a dark background is lightened until it reads.
        TemaColors c = colors(QStringLiteral("#000000"));
        c.text = QStringLiteral("#202020");
        const TemaAplicada t(c);
        QVERIFY(t.text.lightness() > QColor(0x20, 0x20, 0x20).lightness());
        QCOMPARE(t.textHex, QStringLiteral("#202020"));
    }

    void desDeBasiques_data()
    {
        QTest::addColumn<QString>("fons");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("textHex");
        QTest::addColumn<QColor>("colorText");
        const QColor tintaClara(0x1f, 0x24, 0x30);
        QTest::newRow("clar sense text") << "#ffffff" << std::optional<QString>() << "#1f2430" << tintaClara;
        QTest::newRow("fosc sense text")
            << "#000000" << std::optional<QString>() << "#d6dae2" << QColor(0xd6, 0xda, 0xe2);
        QTest::newRow("text illegible")
            << "#ffffff" << std::optional<QString>("blau") << "blau" << tintaClara;
    }
    void desDeBasiques()
    {
        QFETCH(QString, fons);
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, textHex);
        QFETCH(QColor, colorText);
        const TemaAplicada t(ColorsBasics{
            fons, QStringLiteral("#888888"), QStringLiteral("#26a69a"), QStringLiteral("#ef5350"), text});
        QCOMPARE(t.textHex, textHex);
        QCOMPARE(t.text, colorText);
        QCOMPARE(t.voraPuja, t.puja);
        QCOMPARE(t.metxaBaixa, t.baixa);
    }

    void ambVoresIMetxes()
    {
        const TemaAplicada t(colors(QStringLiteral("#131722")));
        OpcionsGrafic o;
        const TemaAplicada igual = t.ambVoresIMetxes(o);
        QCOMPARE(igual.voraPuja, t.voraPuja);
        QCOMPARE(igual.voraBaixa, t.voraBaixa);
        QCOMPARE(igual.metxaPuja, t.metxaPuja);
        QCOMPARE(igual.metxaBaixa, t.metxaBaixa);

        o.voraPuja = QStringLiteral("#010203");
        o.metxaBaixa = QStringLiteral("no");
        const TemaAplicada u = t.ambVoresIMetxes(o);
        QCOMPARE(u.voraPuja, QColor(1, 2, 3));
        QCOMPARE(u.metxaBaixa, t.metxaBaixa);
        QCOMPARE(u.puja, t.puja);
        QCOMPARE(u.fonsHex, t.fonsHex);
    }

    void colorEstreta_data()
    {
        QTest::addColumn<QString>("cos");
        QTest::addColumn<QString>("vora");
        QTest::addColumn<QString>("metxa");
        QTest::addColumn<QColor>("esperat");
        // On black: #404040 contrasts about 2.0, #505050 about 2.6.
        QTest::newRow("cos llegible") << "#26a69a"
                                      << "#505050"
                                      << "#ffffff" << QColor(0x26, 0xa6, 0x9a);
        QTest::newRow("vora") << "#404040"
                              << "#ffffff"
                              << "#505050" << QColor(Qt::white);
        QTest::newRow("metxa") << "#404040"
                               << "#404040"
                               << "#505050" << QColor(0x50, 0x50, 0x50);
    }
    void colorEstreta()
    {
        QFETCH(QString, cos);
        QFETCH(QString, vora);
        QFETCH(QString, metxa);
        QFETCH(QColor, esperat);
        TemaColors c = colors(QStringLiteral("#000000"));
        c.puja = cos;
        c.vora_puja = vora;
        c.metxa_puja = metxa;
        QCOMPARE(TemaAplicada(c).colorEstreta(true), esperat);
        QCOMPARE(TemaAplicada(c).colorEstreta(false), QColor(0xef, 0x53, 0x50));
    }
};

QTEST_GUILESS_MAIN(TestTemaAplicada)
#include "tst_temaaplicada.moc"
