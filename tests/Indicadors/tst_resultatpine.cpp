#include "CaminsBuild.h"
#include "Comu/EsperaTasca.h"
#include "Fonaments/Idioma.h"
#include "Indicadors/MotorPine.h"
#include "Indicadors/ResultatPine.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QTest>

namespace {

// Six trivial sources and an engine whose two entry points run `cos`.
QStringList fontsQueLlencen(const QString &cos)
{
    QStringList f;
    for (int i = 0; i < 6; ++i)
        f.append(QStringLiteral("var x%1 = %1;").arg(i));
    f.append(
        QStringLiteral("var Pine = { executa: function () { %1 }, comprova: function () { %1 } };").arg(cos));
    return f;
}

} // namespace

class TestResultatPine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Idioma::setArrelTaules(QStringLiteral(QUORVEL_SOURCE_DIR "/recursos/idiomes"));
        Idioma::setCodi(QStringLiteral("en"));
    }

    // Whatever the engine throws is an exception, not a reply: a run gives
    // its text form as the single error, a check gives no errors, even when
    // the thrown value happens to read as a valid reply.
    void valorLlencat_data()
    {
        QTest::addColumn<QString>("cos");
        QTest::addColumn<QString>("error");
        QTest::newRow("objecte Error")
            << QStringLiteral("throw new Error('boom');") << QStringLiteral("Error: boom");
        QTest::newRow("text") << QStringLiteral("throw 'boom';") << QStringLiteral("boom");
        QTest::newRow("nombre") << QStringLiteral("throw 42;") << QStringLiteral("42");
        QTest::newRow("objecte pla") << QStringLiteral("throw {};") << QStringLiteral("[object Object]");
        QTest::newRow("undefined") << QStringLiteral("throw undefined;") << QStringLiteral("?");
        QTest::newRow("text que sembla un resultat")
            << QStringLiteral("throw '{\"titol\":\"t\"}';") << QStringLiteral("{\"titol\":\"t\"}");
        QTest::newRow("text que sembla errors")
            << QStringLiteral("throw '[{\"text\":\"e\"}]';") << QStringLiteral("[{\"text\":\"e\"}]");
    }
    void valorLlencat()
    {
        QFETCH(QString, cos);
        QFETCH(QString, error);
        MotorPine m(fontsQueLlencen(cos));
        const auto r = espera(m.executa(QStringLiteral("x"), {Candle{1, 1, 1, 1, 1, 1}}, {},
            QStringLiteral("60"), QStringLiteral("X"), false));
        QCOMPARE(r, ResultatPine::nomesError(error));
        QVERIFY(espera(m.comprova(QStringLiteral("x"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestResultatPine)
#include "tst_resultatpine.moc"
