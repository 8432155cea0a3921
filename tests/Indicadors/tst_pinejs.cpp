// The engine's JavaScript suite (tests/pine/*.test.js), written for Node,
// replayed in the engine the program runs: a QJSEngine prepared as the host
// prepares it. Every check of the suite runs with its own expected values, so
// a difference between the two engines fails here.

#include "CaminsBuild.h"
#include "Indicadors/MotorPine.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QTest>

namespace {

const QString kCarpeta = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/pine");

QString llegeixFitxer(const QString &cami)
{
    QFile f(cami);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The files of the suite, for its `fs.readFileSync`.
class LectorProves : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString llegeix(const QString &cami) const { return llegeixFitxer(cami); }
};

class TestPineJs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void suite_data()
    {
        QTest::addColumn<QString>("fitxer");
        const QStringList fitxers
            = QDir(kCarpeta).entryList({QStringLiteral("*.test.js")}, QDir::Files, QDir::Name);
        QVERIFY(!fitxers.isEmpty());
        for (const QString &f : fitxers)
            QTest::newRow(qPrintable(f)) << f;
    }
    void suite()
    {
        QFETCH(QString, fitxer);
        QJSEngine js;
        const QStringList fonts = MotorPine::fontsDeCarpetes({QStringLiteral(QUORVEL_SOURCE_DIR "/pine")});
        QCOMPARE(fonts.size(), MotorPine::nomsFonts().size());
        QString errorCarrega;
        QVERIFY(MotorPine::preparaContext(js, fonts, [&errorCarrega](const QJSValue &v) {
            if (v.isError())
                errorCarrega = v.toString();
        }));
        QVERIFY2(errorCarrega.isEmpty(), qPrintable(errorCarrega));

        LectorProves lector;
        QJSValue global = js.globalObject();
        const QJSValue objecte = js.newQObject(&lector);
        global.setProperty(QStringLiteral("__lector"), objecte);
        global.setProperty(QStringLiteral("__llegeix"), objecte.property(QStringLiteral("llegeix")));
        const QJSValue a = js.evaluate(llegeixFitxer(kCarpeta + QStringLiteral("/amfitrio.js")),
            kCarpeta + QStringLiteral("/amfitrio.js"));
        QVERIFY2(!a.isError(), qPrintable(a.toString()));

        const QJSValue carrega = global.property(QStringLiteral("__carregaProva"));
        const QJSValue v = carrega.call({QJSValue(kCarpeta), QJSValue(QStringLiteral("./") + fitxer)});
        QVERIFY2(!v.isError(),
            qPrintable(v.toString() + QStringLiteral(" (line ")
                + v.property(QStringLiteral("lineNumber")).toString() + QStringLiteral(")")));

        const QJSValue resultats = global.property(QStringLiteral("__resultats"));
        const int n = resultats.property(QStringLiteral("length")).toInt();
        QVERIFY2(n > 0, "the file declared no test");
        QStringList fallades;
        for (int i = 0; i < n; ++i) {
            const QJSValue r = resultats.property(quint32(i));
            if (!r.property(QStringLiteral("ok")).toBool())
                fallades.append(r.property(QStringLiteral("nom")).toString() + QStringLiteral(": ")
                    + r.property(QStringLiteral("error")).toString());
        }
        QVERIFY2(fallades.isEmpty(),
            qPrintable(QStringLiteral("%1 of %2 failed in QJSEngine:\n").arg(fallades.size()).arg(n)
                + fallades.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestPineJs)
#include "tst_pinejs.moc"
