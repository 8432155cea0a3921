// The terminal over the stand-in: the indicators of the saved chart options
// are computed from the loaded candles and reach the canvas; an edit of the
// list reaches the chart options at once and the save hook.
// With QUORVEL_CAPTURES (a folder) it also writes a picture of the chart.

#include "Comu/EsperaTasca.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/QuorvelAPI.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/IndicadorsTerminal.h"
#include "Terminal/TerminalView.h"
#include "ServidorLocal.h"

#include <QJsonArray>
#include <QTest>

class TstTerminalIndicadors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void indicadorsDeLesOpcions()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        QuorvelAPI &api = *s.api;
        const QList<Indicador> desats{Indicador::volumDeSerie(),
            Indicador(QStringLiteral("i1"), QStringLiteral("bollinger")),
            Indicador(QStringLiteral("i2"), QStringLiteral("ema"), {{QStringLiteral("n"), 50}}),
            Indicador(QStringLiteral("i3"), QStringLiteral("rsi"))};
        QJsonArray json;
        for (const Indicador &i : desats)
            json.append(i.json());
        QVERIFY(espera(api.desaOpcionsGrafic({{QStringLiteral("indicadors"), AnyCodableValue::deJson(json)}}))
                    .ok());

        TerminalView v(api, nullptr);
        QList<QList<Indicador>> desades;
        v.desaIndicadors = [&](const QList<Indicador> &l) { desades << l; };
        v.resize(1280, 760);
        v.setActiva(true);
        v.show();
        IndicadorsTerminal *ind = v.indicadors();
        QTRY_COMPARE_WITH_TIMEOUT(ind->indicadors(), desats, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!v.grafic()->candles().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ind->calculats().resultats.contains(QStringLiteral("i3")), 20000);
        QCOMPARE(ind->calculats().temps.size(), v.grafic()->candles().size());
        QVERIFY(ind->calculats().ultim(QStringLiteral("i2"), QStringLiteral("ema")).has_value());
        QVERIFY(desades.isEmpty());

        if (const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES"); !carpeta.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(v.grab().save(carpeta + QStringLiteral("/terminal-indicadors.png")));
        }

        // Removing the oscillator: the options follow at once and the list
        // goes to the save.
        ind->treuIndicador(QStringLiteral("i3"));
        QCOMPARE(v.estat()->opcions().indicadors, desats.first(3));
        QCOMPARE(desades, QList<QList<Indicador>>({desats.first(3)}));
        QVERIFY(!ind->calculats().resultats.contains(QStringLiteral("i3")));
    }
};

QTEST_MAIN(TstTerminalIndicadors)
#include "tst_terminalindicadors.moc"
