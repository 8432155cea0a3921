// Leaving a logged-in window while a chart edit is not saved yet: closing
// the window, logging out and a language change all destroy the terminal.
// For each kind of edit, waiting for its pause or for the retry of a failed
// save, the edit reaches the stand-in before the leaving goes on; a save that
// keeps failing holds the leaving with a warning until the user leaves anyway.

#include "Comu/EntradaDemo.h"

#include "FinestraQuorvel.h"
#include "QuorvelApp.h"

#include "Closca/ClosaView.h"
#include "Closca/NavegacioClosa.h"
#include "Figures/Figure.h"
#include "Fonaments/Idioma.h"
#include "ServidorLocal.h"
#include "Terminal/AvisSortida.h"
#include "Terminal/DesaEdicions.h"
#include "Terminal/DesaTerminal.h"
#include "Terminal/TerminalView.h"

#include <QAction>
#include <QJsonDocument>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

enum class Sortida { tanca, sessio, idioma };
enum class Mena { dibuixos, indicadors, opcions, colors };
enum class Cas {
    pausa, // the edit waits for its pause
    reintent, // its save failed once and waits for the retry
    falla, // every save fails
};

// Where each kind is saved, and a text only the edit's body holds.
QString cami(Mena m)
{
    switch (m) {
    case Mena::dibuixos:
        return QStringLiteral("api/dibuixos");
    case Mena::indicadors:
    case Mena::opcions:
        return QStringLiteral("api/grafic-opcions");
    case Mena::colors:
        return QStringLiteral("api/grafic-colors");
    }
    return {};
}

QByteArray marca(Mena m)
{
    switch (m) {
    case Mena::dibuixos:
        return "4242.25";
    case Mena::indicadors:
        return "\"prova-sortida\"";
    case Mena::opcions:
        return "\"tipus_grafic\":\"area\"";
    case Mena::colors:
        return "\"#123456\"";
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Sortida)
Q_DECLARE_METATYPE(Mena)
Q_DECLARE_METATYPE(Cas)

class TestSortidaAmbEdicions : public QObject {
    Q_OBJECT

    QTemporaryDir m_preferencies;
    ServidorLocal m_servidor;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<QuorvelApp> m_app;

    // A fresh log-in of the demo account and an application over it, the
    // stand-in's faults cleared and no screen remembered.
    void entraIObre()
    {
        m_servidor.treuFalles();
        QSettings().remove(NavegacioClosa::clauSeleccio);
        m_nam = std::make_unique<QNetworkAccessManager>();
        QVERIFY(entraDemo(m_servidor, *m_nam));
        m_app = std::make_unique<QuorvelApp>(m_servidor.adreca(),
            QStringLiteral("prova.sortida.") + QUuid::createUuid().toString(QUuid::WithoutBraces),
            m_nam.get());
    }

    // Position in the request log of the last POST to `cami` whose body
    // holds `marca` (and that the stand-in accepted, unless `intentada`);
    // -1 when none.
    qsizetype arribada(const QString &cami, const QByteArray &marca, bool intentada = false) const
    {
        const auto registre = m_servidor.registre();
        for (qsizetype i = registre.size() - 1; i >= 0; --i) {
            const auto &p = registre[i];
            if (p.metode == "POST" && p.cami.endsWith(cami)
                && (intentada || (p.estat >= 200 && p.estat < 300))
                && QJsonDocument::fromJson(p.cos).toJson(QJsonDocument::Compact).contains(marca))
                return i;
        }
        return -1;
    }
    qsizetype posicio(const QString &cami) const
    {
        const auto registre = m_servidor.registre();
        for (qsizetype i = 0; i < registre.size(); ++i)
            if (registre[i].cami.endsWith(cami))
                return i;
        return -1;
    }

    static void edita(TerminalView *t, Mena m)
    {
        DesaEdicions *d = t->desaTerminal()->desa();
        switch (m) {
        case Mena::dibuixos: {
            Figure f;
            f.mena = QStringLiteral("linia");
            f.p = {{1700000000, 4242.25}, {1700086400, 4243}};
            t->figureStore()->add(f);
            break;
        }
        case Mena::indicadors: {
            QList<Indicador> l = d->opcions().indicadors;
            l.append(Indicador(
                QStringLiteral("prova-sortida"), QStringLiteral("rsi"), {{QStringLiteral("periode"), 14}}));
            d->actualitzaIndicadors(l);
            break;
        }
        case Mena::opcions:
            d->desaOpcioGrafic({{QStringLiteral("tipus_grafic"), QStringLiteral("area")}});
            break;
        case Mena::colors: {
            TemaColors c;
            c.fons = QStringLiteral("#123456");
            c.reixa = QStringLiteral("#222222");
            c.puja = QStringLiteral("#00aa00");
            c.baixa = QStringLiteral("#aa0000");
            d->desaColorsTema(c);
            break;
        }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_preferencies.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        Idioma::setCodi(QStringLiteral("en"));
    }

    void cleanup()
    {
        m_app.reset();
        m_nam.reset();
        QTest::qWait(0);
        m_servidor.treuFalles();
        Idioma::setCodi(QStringLiteral("en"));
    }

    void desaOAvisa_data()
    {
        QTest::addColumn<Sortida>("sortida");
        QTest::addColumn<Mena>("mena");
        QTest::addColumn<Cas>("cas");
        const QList<std::pair<Sortida, const char *>> sortides{
            {Sortida::tanca, "close"}, {Sortida::sessio, "log-out"}, {Sortida::idioma, "language"}};
        const QList<std::pair<Mena, const char *>> menes{{Mena::dibuixos, "drawings"},
            {Mena::indicadors, "indicators"}, {Mena::opcions, "chart options"},
            {Mena::colors, "theme colours"}};
        const QList<std::pair<Cas, const char *>> casos{
            {Cas::pausa, "in the pause"}, {Cas::reintent, "waiting for a retry"}, {Cas::falla, "failing"}};
        for (const auto &[s, ns] : sortides)
            for (const auto &[m, nm] : menes)
                for (const auto &[c, nc] : casos)
                    QTest::addRow("%s, %s %s", ns, nm, nc) << s << m << c;
    }
    void desaOAvisa()
    {
        QFETCH(Sortida, sortida);
        QFETCH(Mena, mena);
        QFETCH(Cas, cas);

        // A logged-in window on the terminal, its drawings and options loaded.
        entraIObre();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_app->loggedIn());
        QPointer<FinestraQuorvel> f = m_app->novaFinestra();
        QPointer<ClosaView> closa = f->closa();
        QVERIFY(closa);
        TerminalView *t = closa->terminal();
        DesaEdicions *d = t->desaTerminal()->desa();
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->dibuixosCarregats() && d->opcionsCarregades(), 30000);

        if (cas != Cas::pausa)
            m_servidor.forcaEstat(cami(mena), 503, "{}", "application/json", cas == Cas::reintent ? 1 : -1);
        m_servidor.buidaRegistre();
        edita(t, mena);
        QVERIFY(d->senseDesar());
        if (cas != Cas::pausa) {
            // The first save has failed; the next waits for its retry.
            QTRY_VERIFY_WITH_TIMEOUT(!d->error().isEmpty(), 10000);
            QVERIFY(d->senseDesar());
        }

        const QString altreIdioma
            = Idioma::codi() == QLatin1String("en") ? QStringLiteral("ca") : QStringLiteral("en");
        switch (sortida) {
        case Sortida::tanca:
            f->close();
            break;
        case Sortida::sessio:
            f->findChild<QAction *>(QStringLiteral("tancaSessio"))->trigger();
            break;
        case Sortida::idioma:
            m_app->setIdioma(altreIdioma);
            break;
        }
        const auto feta = [&] {
            switch (sortida) {
            case Sortida::tanca:
                return f.isNull();
            case Sortida::sessio:
                return !m_app->loggedIn() && f && f->login();
            case Sortida::idioma:
                return closa.isNull() && f && f->closa();
            }
            return false;
        };

        if (cas != Cas::falla) {
            QTRY_VERIFY_WITH_TIMEOUT(feta(), 15000);
            const qsizetype desat = arribada(cami(mena), marca(mena));
            QVERIFY2(desat >= 0, "the edit never reached the backend");
            if (sortida == Sortida::sessio) {
                // The log-out's own request is not waited for.
                QTRY_VERIFY(posicio(QStringLiteral("logout")) >= 0);
                QVERIFY2(desat < posicio(QStringLiteral("logout")), "the edit was sent after the log-out");
            }
            return;
        }

        // Every save fails: the leaving is held with a warning.
        AvisSortida *avis = t->desaTerminal()->avisSortida();
        QTRY_VERIFY_WITH_TIMEOUT(avis->avis() && avis->avis()->isVisible(), 15000);
        QVERIFY(!feta());
        QVERIFY(arribada(cami(mena), marca(mena), true) >= 0);
        QCOMPARE(arribada(cami(mena), marca(mena)), -1);
        if (sortida == Sortida::sessio)
            QCOMPARE(posicio(QStringLiteral("logout")), -1);
        QPushButton *surt = nullptr;
        for (QAbstractButton *b : avis->avis()->buttons())
            if (avis->avis()->buttonRole(b) == QMessageBox::DestructiveRole)
                surt = qobject_cast<QPushButton *>(b);
        QVERIFY(surt);
        QVERIFY(!surt->autoDefault());
        m_servidor.treuFalles();
        surt->click();
        QTRY_VERIFY_WITH_TIMEOUT(feta(), 15000);
    }

    // The log-out ends the session of every window: an edit waiting in
    // another window than the one logging out is saved first too.
    void tancaSessioEsperaLesAltresFinestres()
    {
        entraIObre();
        if (QTest::currentTestFailed())
            return;
        QPointer<FinestraQuorvel> a = m_app->novaFinestra();
        QPointer<FinestraQuorvel> b = m_app->novaFinestra();
        TerminalView *t = b->closa()->terminal();
        DesaEdicions *d = t->desaTerminal()->desa();
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->dibuixosCarregats() && d->opcionsCarregades(), 30000);
        m_servidor.buidaRegistre();
        edita(t, Mena::colors);
        a->findChild<QAction *>(QStringLiteral("tancaSessio"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->loggedIn() && a->login() && b->login(), 15000);
        const qsizetype desat = arribada(cami(Mena::colors), marca(Mena::colors));
        QVERIFY2(desat >= 0, "the edit never reached the backend");
        QTRY_VERIFY(posicio(QStringLiteral("logout")) >= 0);
        QVERIFY(desat < posicio(QStringLiteral("logout")));
    }

    // Staying keeps the session; a language change only waits, and the
    // window takes the new language once the save goes through.
    void quedarse_data()
    {
        QTest::addColumn<Sortida>("sortida");
        QTest::newRow("log-out") << Sortida::sessio;
        QTest::newRow("language") << Sortida::idioma;
    }
    void quedarse()
    {
        QFETCH(Sortida, sortida);
        entraIObre();
        if (QTest::currentTestFailed())
            return;
        QPointer<FinestraQuorvel> f = m_app->novaFinestra();
        QPointer<ClosaView> closa = f->closa();
        TerminalView *t = closa->terminal();
        QPointer<DesaEdicions> d = t->desaTerminal()->desa();
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->dibuixosCarregats() && d->opcionsCarregades(), 30000);

        m_servidor.forcaEstat(cami(Mena::colors), 503, "{}");
        edita(t, Mena::colors);
        if (sortida == Sortida::sessio)
            f->findChild<QAction *>(QStringLiteral("tancaSessio"))->trigger();
        else
            m_app->setIdioma(QStringLiteral("ca"));
        AvisSortida *avis = t->desaTerminal()->avisSortida();
        QTRY_VERIFY_WITH_TIMEOUT(avis->avis() && avis->avis()->isVisible(), 15000);
        QTest::keyClick(avis->avis(), Qt::Key_Escape);
        QTRY_VERIFY(!avis->avis());

        m_servidor.treuFalles();
        // The retry goes through (and a language change then takes the
        // terminal away).
        QTRY_VERIFY_WITH_TIMEOUT(!d || !d->senseDesar(), 15000);
        QVERIFY(arribada(cami(Mena::colors), marca(Mena::colors)) >= 0);
        if (sortida == Sortida::sessio) {
            QTest::qWait(50);
            QVERIFY(m_app->loggedIn());
            QCOMPARE(f->closa(), closa.data());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(closa.isNull() && f->closa(), 15000);
        }
    }
};

QTEST_MAIN(TestSortidaAmbEdicions)
#include "tst_sortidaambedicions.moc"
