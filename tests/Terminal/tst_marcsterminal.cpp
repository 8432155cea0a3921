// The terminal's themes and timeframes against the in-process stand-in:
// superseded theme replies dropped, own themes saved, renamed and deleted,
// the colour sets of the settings sheet, and the timeframe lists.

#include "Comu/ServidorAmbAPI.h"

#include "Terminal/MarcsTerminal.h"
#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString fonsNit = QStringLiteral("#131722");
const QString fonsDia = QStringLiteral("#ffffff");

TemaColors colors(const char *fons)
{
    TemaColors c;
    c.fons = QString::fromLatin1(fons);
    c.reixa = QStringLiteral("#222222");
    c.puja = QStringLiteral("#00aa00");
    c.baixa = QStringLiteral("#aa0000");
    c.text = QStringLiteral("#eeeeee");
    c.separadors = QStringLiteral("#333333");
    c.creuat = QStringLiteral("#777777");
    return c;
}

} // namespace

class TestMarcsTerminal : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    ServidorLocal &m_servidor = m_s.servidor;
    std::unique_ptr<MarcsTerminal> m_m;

    qsizetype peticions(const QString &cami) const { return m_s.peticions(cami); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_s.inicia()); }
    void init()
    {
        m_servidor.treuFalles();
        m_m = std::make_unique<MarcsTerminal>(m_s.api.get());
        QVERIFY(espera(m_m->carregaTemes()).ok());
        QVERIFY(espera(m_m->aplicaTema(QStringLiteral("fosc"), std::nullopt)).ok());
        QCOMPARE(m_m->tema().fonsHex, fonsNit);
        m_servidor.buidaRegistre();
    }
    void cleanup()
    {
        m_m.reset();
        QTest::qWait(0);
    }

    // ---- themes ----

    // Two applications in quick succession: the first one's slow reply (or
    // failure) arrives last and is dropped; the theme asked last stays.
    void aplicacioSuperada_data()
    {
        QTest::addColumn<int>("estatPrimer");
        QTest::newRow("resposta lenta") << 200;
        QTest::newRow("fallada lenta") << 500;
    }
    void aplicacioSuperada()
    {
        QFETCH(int, estatPrimer);
        if (estatPrimer != 200)
            m_servidor.forcaEstat(
                QStringLiteral("api/grafic-tema"), estatPrimer, "{}", "application/json", 1);
        m_servidor.retarda(QStringLiteral("api/grafic-tema"), 300, 1);
        QSignalSpy error(m_m.get(), &MarcsTerminal::error);
        auto primer = m_m->aplicaTema(QStringLiteral("clar"), std::nullopt);
        QTest::qWait(50); // the slow request reaches the stand-in first
        QVERIFY(espera(m_m->aplicaTema(QStringLiteral("ocea"), std::nullopt)).ok());
        QCOMPARE(m_m->tema().fonsHex, QStringLiteral("#0b1b2b"));
        QVERIFY(espera(std::move(primer)).ok());
        QCOMPARE(peticions("api/grafic-tema"), 2);
        QCOMPARE(m_m->tema().fonsHex, QStringLiteral("#0b1b2b"));
        QVERIFY(m_m->temes().error().isEmpty());
        // A superseded failure is nothing to tell.
        QCOMPARE(error.count(), 0);
    }

    // A theme that could not be applied says why; an expired session ends
    // the session instead, and the chart keeps its theme in every case.
    void aplicacioFallidaEsMostra_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<int>("estat"); // forced on the stand-in; 0: none
        QTest::addColumn<QString>("text"); // empty: nothing shown
        QTest::addColumn<int>("caducades");
        QTest::newRow("server error") << "clar" << 500 << "HTTP 500" << 0;
        QTest::newRow("unknown key") << "no-existeix" << 0 << "HTTP 404" << 0;
        QTest::newRow("session expired") << "clar" << 401 << "" << 1;
    }
    void aplicacioFallidaEsMostra()
    {
        QFETCH(QString, clau);
        QFETCH(int, estat);
        QFETCH(QString, text);
        QFETCH(int, caducades);
        if (estat)
            m_servidor.forcaEstat(QStringLiteral("api/grafic-tema"), estat, "{}", "application/json", 1);
        QSignalSpy error(m_m.get(), &MarcsTerminal::error);
        QSignalSpy sessio(m_m.get(), &MarcsTerminal::sessioCaducada);
        QSignalSpy aplicats(m_m.get(), &MarcsTerminal::colorsAplicats);
        QSignalSpy fallides(m_m.get(), &MarcsTerminal::aplicacioFallida);
        QVERIFY(espera(m_m->aplicaTema(clau, std::nullopt)).ok());
        QCOMPARE(error.count(), text.isEmpty() ? 0 : 1);
        QCOMPARE(fallides.count(), error.count());
        if (!text.isEmpty()) {
            QCOMPARE(error.at(0).at(0).toString(), text);
            QCOMPARE(fallides.at(0).at(0).toString(), text);
        }
        QCOMPARE(sessio.count(), caducades);
        QCOMPARE(aplicats.count(), 0);
        QCOMPARE(m_m->tema().fonsHex, fonsNit);
    }

    // What one terminal applies through the backend, every other terminal
    // of the process shows too, without asking the backend again; its
    // borders and wicks travel with it.
    void altresTerminalsSegueixen()
    {
        MarcsTerminal altre(m_s.api.get());
        QSignalSpy aplicats(m_m.get(), &MarcsTerminal::colorsAplicats);
        QSignalSpy seguitsAqui(m_m.get(), &MarcsTerminal::colorsSeguits);
        QSignalSpy seguits(&altre, &MarcsTerminal::colorsSeguits);
        QSignalSpy fonsAltre(&altre, &MarcsTerminal::fonsCanviat);
        QVERIFY(espera(m_m->aplicaTema(QStringLiteral("grafit"), std::nullopt)).ok());
        QCOMPARE(aplicats.count(), 1);
        const auto grafit = aplicats.at(0).at(0).value<TemaColors>();
        QCOMPARE(grafit.vora_baixa, QStringLiteral("#e0e3e8"));
        QCOMPARE(seguitsAqui.count(), 0);
        QCOMPARE(seguits.count(), 1);
        QCOMPARE(seguits.at(0).at(0).value<TemaColors>(), grafit);
        QCOMPARE(fonsAltre.count(), 1);
        QCOMPARE(altre.tema().fonsHex, QStringLiteral("#101114"));
        QCOMPARE(altre.tema().voraBaixa, QColor(QStringLiteral("#e0e3e8")));
        QCOMPARE(peticions("api/grafic-tema"), 1);

        // An own theme saved is applied everywhere the same way.
        QVERIFY(espera(m_m->desaTema(QStringLiteral("Meu"), QString(), colors("#102030"))).ok());
        QCOMPARE(aplicats.count(), 2);
        QCOMPARE(seguits.count(), 2);
        QCOMPARE(altre.tema().fonsHex, QStringLiteral("#102030"));
        QVERIFY(espera(m_m->esborraTema(QStringLiteral("Meu"))).ok());
    }

    // Colours edited in the settings sheet recolour at once, send nothing,
    // and are not overridden by an application still under way.
    void colorsEditatsGuanyen()
    {
        QSignalSpy fons(m_m.get(), &MarcsTerminal::fonsCanviat);
        m_servidor.retarda(QStringLiteral("api/grafic-tema"), 300, 1);
        auto lenta = m_m->aplicaTema(QStringLiteral("clar"), std::nullopt);
        m_m->setColorsTema(colors("#010203"));
        QCOMPARE(m_m->tema().fonsHex, QStringLiteral("#010203"));
        QCOMPARE(fons.count(), 1);
        QVERIFY(espera(std::move(lenta)).ok());
        QCOMPARE(m_m->tema().fonsHex, QStringLiteral("#010203"));
        QCOMPARE(fons.count(), 1);
        QCOMPARE(peticions("api/grafic-tema"), 1);
        QCOMPARE(peticions("api/grafic-colors"), 0);
    }

    void desaIReanomenaTemaPropi()
    {
        QVERIFY(espera(m_m->desaTema(QStringLiteral("Meu"), QString(), colors("#102030"))).ok());
        QVERIFY(m_m->temes().propis().contains(QStringLiteral("Meu")));
        QCOMPARE(m_m->tema().fonsHex, QStringLiteral("#102030"));
        // Under its own name: one entry, the new colours.
        QVERIFY(espera(m_m->desaTema(QStringLiteral("Meu"), QStringLiteral("Meu"), colors("#203040"))).ok());
        QCOMPARE(m_m->temes().propis().keys(), QStringList{QStringLiteral("Meu")});
        // Under a new name: the old one goes, the new one has the colours sent.
        QVERIFY(espera(m_m->desaTema(QStringLiteral("Nou"), QStringLiteral("Meu"), colors("#304050"))).ok());
        QCOMPARE(m_m->temes().propis().keys(), QStringList{QStringLiteral("Nou")});
        QCOMPARE(m_m->temes().propis().value(QStringLiteral("Nou")), colors("#304050"));
        // Deleting the applied own theme leaves the chart in it.
        QVERIFY(espera(m_m->esborraTema(QStringLiteral("Nou"))).ok());
        QVERIFY(m_m->temes().propis().isEmpty());
        QCOMPARE(m_m->tema().fonsHex, QStringLiteral("#304050"));
    }

    void fallidesDeTemaPropiEsMostren()
    {
        QSignalSpy error(m_m.get(), &MarcsTerminal::error);
        m_servidor.forcaEstat(
            QStringLiteral("api/grafic-tema"), 500, R"({"error":"ple"})", "application/json", 1);
        QVERIFY(espera(m_m->desaTema(QStringLiteral("X"), QString(), colors("#111111"))).ok());
        QCOMPARE(error.count(), 1);
        QVERIFY2(error.at(0).at(0).toString().contains(QStringLiteral("500")),
            qPrintable(error.at(0).at(0).toString()));
        QCOMPARE(m_m->tema().fonsHex, fonsNit);
        QVERIFY(espera(m_m->esborraTema(QStringLiteral("No hi és"))).ok());
        QCOMPARE(error.count(), 1); // nothing listed under that name: nothing to tell
        QVERIFY(espera(m_m->desaTema(QStringLiteral("X"), QString(), colors("#111111"))).ok());
        m_servidor.forcaEstat(QStringLiteral("api/grafic-tema-esborra"), 503, "{}", "application/json", 1);
        QVERIFY(espera(m_m->esborraTema(QStringLiteral("X"))).ok());
        QCOMPARE(error.count(), 2);
        QVERIFY(m_m->temes().propis().contains(QStringLiteral("X")));
        QVERIFY(espera(m_m->esborraTema(QStringLiteral("X"))).ok());
    }

    void colorsPerAlFull()
    {
        OpcionsGrafic o;
        o.creuat = QStringLiteral("#abcdef");
        o.voraPuja = QStringLiteral("#00ff00");
        m_m->setColorsTema(colors("#0a0b0c"));
        const TemaColors actuals = m_m->colorsTemaActuals(o);
        QCOMPARE(actuals.fons, QStringLiteral("#0a0b0c"));
        QCOMPARE(actuals.reixa, QStringLiteral("#222222"));
        QCOMPARE(actuals.separadors, QString());
        QCOMPARE(actuals.creuat, QStringLiteral("#abcdef"));
        QCOMPARE(actuals.vora_puja, QStringLiteral("#00ff00"));
        QCOMPARE(m_m->colorsTemaPerEditar(o).separadors, QStringLiteral("#222222"));
    }

    // A stand-in given a data folder keeps an account's own themes and the
    // applied colours across its restarts, as the demo relies on.
    void temesTornenDespresDeReiniciar()
    {
        QTemporaryDir carpeta;
        qputenv("QUORVEL_SERVIDOR_DADES", carpeta.path().toUtf8());
        for (int vegada = 0; vegada < 2; ++vegada) {
            ServidorAmbAPI s;
            QVERIFY(s.inicia());
            MarcsTerminal m(s.api.get());
            QVERIFY(espera(m.carregaTemes()).ok());
            if (vegada == 0) {
                QVERIFY(espera(m.desaTema(QStringLiteral("Guardat"), QString(), colors("#0c0d0e"))).ok());
                QVERIFY(espera(m.aplicaTema(QStringLiteral("clar"), std::nullopt)).ok());
            } else {
                QVERIFY(m.temes().propis().contains(QStringLiteral("Guardat")));
                QCOMPARE(m.tema().fonsHex, fonsDia);
            }
        }
        qunsetenv("QUORVEL_SERVIDOR_DADES");
    }

    // ---- timeframes ----

    void marcs()
    {
        QVERIFY(espera(m_m->carregaMarcs()).ok());
        const QStringList barra = m_m->barraMarcs();
        QVERIFY(!barra.isEmpty());
        // Adding an own timeframe reloads both lists.
        m_servidor.buidaRegistre();
        QVERIFY(espera(m_m->afegeixMarc(QStringLiteral("7m"))).ok());
        QVERIFY(m_m->propisMarcs().contains(QStringLiteral("7m")));
        QCOMPARE(peticions("api/marcs"), 1);
        // Marking a favourite takes the bar from the answer alone.
        m_servidor.buidaRegistre();
        QVERIFY(espera(m_m->marcaFavorit(QStringLiteral("7m"))).ok());
        QCOMPARE(m_m->barraMarcs(), barra + QStringList{QStringLiteral("7m")});
        QCOMPARE(peticions("api/marcs"), 0);
        // A refused action leaves both lists and says why.
        QSignalSpy error(m_m.get(), &MarcsTerminal::error);
        m_servidor.forcaEstat(QStringLiteral("api/grafic-marcs"), 500, "{}", "application/json", 1);
        const auto refusat = espera(m_m->treuMarc(QStringLiteral("7m")));
        QVERIFY(refusat.ok() && !*refusat.valor);
        QVERIFY(m_m->propisMarcs().contains(QStringLiteral("7m")));
        QCOMPARE(error.size(), 1);
        QVERIFY(!error.first().first().toString().isEmpty());
        const auto pres = espera(m_m->treuMarc(QStringLiteral("7m")));
        QVERIFY(pres.ok() && *pres.valor);
        QCOMPARE(error.size(), 1);
        QVERIFY(!m_m->propisMarcs().contains(QStringLiteral("7m")));
        QCOMPARE(m_m->barraMarcs(), barra);
    }

    // Two favourite toggles whose replies cross: the older reply is dropped.
    void favoritsCreuats()
    {
        QVERIFY(espera(m_m->carregaMarcs()).ok());
        const QStringList barra = m_m->barraMarcs();
        m_servidor.retarda(QStringLiteral("api/grafic-marcs"), 300, 1);
        auto primer = m_m->marcaFavorit(QStringLiteral("2h"));
        QTest::qWait(50);
        QVERIFY(espera(m_m->marcaFavorit(QStringLiteral("2h"))).ok());
        QVERIFY(espera(std::move(primer)).ok());
        QCOMPARE(m_m->barraMarcs(), barra);
    }
};

QTEST_MAIN(TestMarcsTerminal)
#include "tst_marcsterminal.moc"
