// The fund explorer against the in-process stand-in and its request log:
// the first visit, pins, follows without a reload, double clicks, the
// unfollow question, a fund followed under two listings, the follow form
// after a failure, an expired session, replies into a gone view, stale
// replies and explanations.

#include "Comu/EsperaTasca.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/GrupPlegable.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Fons/FonsView.h"
#include "Pantalles/Fons/PecesFons.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// What a cell says to a screen reader (its text when it has nothing else).
QString accessible(TaulaSimple *t, int fila, int col)
{
    QAbstractItemModel *m = t->vista()->model();
    return m->data(m->index(fila, col), Qt::AccessibleTextRole).toString();
}

// The row of the table showing a ticker, or -1.
int filaDe(TaulaFons *t, const QString &ticker)
{
    for (qsizetype i = 0; i < t->ordenades().size(); ++i)
        if (t->ordenades().at(i).valor.ticker.compare(ticker, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

class TestFonsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<FonsView> m_v;

    void obre(const std::optional<QString> &vista = std::nullopt)
    {
        m_nav->setFonsVista(vista);
        m_v = std::make_unique<FonsView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->resize(1300, 900);
        m_v->show();
        espera();
    }
    void espera()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_v->carregador()->estat().esDades() && !m_v->carregador()->refrescant()
                && !m_v->carregador()->recarregant(),
            30000);
    }
    const PantallaFons &d() const { return *m_v->carregador()->estat().valor(); }
    template <typename T> T *troba(const QString &nom) const { return m_v->findChild<T *>(nom); }
    qsizetype pantalles() const { return m_s->peticions(QStringLiteral("api/pantalla/fons")); }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_entorn = std::make_unique<Entorn>();
    }
    void cleanup()
    {
        m_v.reset();
        m_nav.reset();
        m_s.reset();
    }

    // The first visit asks with an empty view; the record's view shows.
    void primeraVisita()
    {
        obre();
        const PeticioRegistrada p = m_s->servidor.darrera(QStringLiteral("api/pantalla/fons"));
        QVERIFY2(
            p.consulta.contains(QStringLiteral("vista=&")) || p.consulta.endsWith(QStringLiteral("vista=")),
            qPrintable(p.consulta));
        QCOMPARE(d().vista, QStringLiteral("meus"));
        QVERIFY(troba<Xip>(QStringLiteral("xip-meus"))->actiu());
        QVERIFY(!troba<Xip>(QStringLiteral("xip-cataleg"))->actiu());
        QVERIFY(troba<QWidget>(QStringLiteral("vistaMeus")));
        // The demo's follows: the ticker without a series, and the sections.
        QVERIFY(d().missing.contains(QStringLiteral("XYZFONS.MC")));
        QVERIFY(troba<QWidget>(QStringLiteral("missing")));
        QCOMPARE(Fons::ordenades(d().byCategory, d().ordreCategories).first(), QStringLiteral("Indexats"));
    }

    // The filled pin moves only when the reply comes; the view stays.
    void pin()
    {
        obre();
        m_s->servidor.retarda(QStringLiteral("api/vista-defecte"), 400, 1);
        QToolButton *pinTu = troba<QToolButton>(QStringLiteral("pin-tu"));
        pinTu->click();
        QVERIFY(!pinTu->isEnabled());
        QVERIFY(troba<QToolButton>(QStringLiteral("pin-meus"))->property("fixada").toBool());
        QTRY_VERIFY(pinTu->property("fixada").toBool());
        QVERIFY(!troba<QToolButton>(QStringLiteral("pin-meus"))->property("fixada").toBool());
        QCOMPARE(m_s->cossos(QStringLiteral("api/vista-defecte")).size(), 1);
        QCOMPARE(m_s->cossos(QStringLiteral("api/vista-defecte")).first().value("vista").toString(), "tu");
        QCOMPARE(d().vista, QStringLiteral("meus"));
        QCOMPARE(pantalles(), 1);
        // The next visit opens on the pinned view.
        m_v.reset();
        obre();
        QCOMPARE(d().vista, QStringLiteral("tu"));
    }

    // A follow from the search turns into the tag without a reload; a
    // second quick click sends nothing.
    void segueixDesDeLaCerca()
    {
        m_nav->setFonsQ(QStringLiteral("Global Equity"));
        obre(QStringLiteral("cerca"));
        auto *t = troba<TaulaSimple>(QStringLiteral("resultats"));
        QVERIFY(t);
        int fila = -1;
        for (int i = 0; i < t->filesVistes().size() && fila < 0; ++i)
            if (accessible(t, i, 10) == QStringLiteral("segueix-lo"))
                fila = i;
        QVERIFY(fila >= 0);
        const qsizetype abans = pantalles();
        m_s->servidor.retarda(QStringLiteral("api/fons-afegeix"), 300, 1);
        Q_EMIT t->accioCela(t->filaDeVista(fila), 10, 0);
        Q_EMIT t->accioCela(t->filaDeVista(fila), 10, 0);
        QTRY_COMPARE(accessible(t, fila, 10), QStringLiteral("ja el segueixes"));
        QCOMPARE(m_s->cossos(QStringLiteral("api/fons-afegeix")).size(), 1);
        QCOMPARE(m_s->cossos(QStringLiteral("api/fons-afegeix")).first().value("category").toString(),
            QStringLiteral("Trobats a la cerca"));
        QCOMPARE(pantalles(), abans);
    }

    // A fund followed here and unfollowed on its sheet: once the sheet
    // closes the explorer shows what the backend holds, and its "follow
    // it" is live again rather than a stale tag.
    void tornaDeLaFitxa()
    {
        m_nav->setFonsQ(QStringLiteral("Global Equity"));
        obre(QStringLiteral("cerca"));
        auto *t = troba<TaulaSimple>(QStringLiteral("resultats"));
        QVERIFY(t);
        int fila = -1;
        for (int i = 0; i < t->filesVistes().size() && fila < 0; ++i)
            if (accessible(t, i, 10) == QStringLiteral("segueix-lo"))
                fila = i;
        QVERIFY(fila >= 0);
        const qsizetype f = t->filaDeVista(fila);
        Q_EMIT t->accioCela(f, 10, 0);
        QTRY_COMPARE(accessible(t, fila, 10), QStringLiteral("ja el segueixes"));
        const QString ticker = d().resultats.at(f).ticker;

        // The sheet opens over the screen and unfollows the fund.
        m_nav->setFonsObert(FonsObert{ticker, QString()});
        m_v->hide();
        QVERIFY(::espera(m_s->api->treuFonsTicker(ticker)).ok());
        m_v->show();
        m_nav->setFonsObert(std::nullopt);
        // Until the record comes, the actions wait for it.
        const bool ocupat = m_v->estat()->esOcupat();
        espera();
        QTRY_VERIFY(!m_v->estat()->esOcupat());
        QVERIFY(!Fons::segueix(Fons::meusDe(d(), m_v->estat()->meusAra), ticker));
        t = troba<TaulaSimple>(QStringLiteral("resultats"));
        QVERIFY(t);
        QCOMPARE(accessible(t, fila, 10), QStringLiteral("segueix-lo"));
        QVERIFY(ocupat);
    }

    // A header click sorts every category's table, and every one of their
    // headers repaints with the mark, not only the one clicked.
    void marcaOrdreATotesLesSeccions()
    {
        obre();
        QList<TaulaFons *> taules;
        for (TaulaFons *t : m_v->findChildren<TaulaFons *>())
            if (t->isVisible())
                taules << t;
        QVERIFY(taules.size() >= 2);
        QVERIFY(QTest::qWaitForWindowExposed(m_v.get()));
        int col = -1;
        for (int i = 0; i < taules.first()->columnes().size() && col < 0; ++i)
            if (taules.first()->columnes().at(i).clau == QStringLiteral("punts"))
                col = i;
        QVERIFY(col >= 0);
        struct ComptaPintades : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } pintades;
        // Paints already due go first: only the click's may count.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWidget *capcalera = taules.at(1)->vista()->horizontalHeader()->viewport();
        capcalera->installEventFilter(&pintades);
        taules.first()->clicaCapcalera(col);
        QVERIFY(taules.at(1)->textCapcalera(col).endsWith(QStringLiteral(" ▾")));
        QTRY_VERIFY(pintades.n > 0);
    }

    // A search that finds one fund says so in the singular.
    void unResultat()
    {
        m_nav->setFonsQ(QStringLiteral("Global Equity"));
        obre(QStringLiteral("cerca"));
        QVERIFY(!d().resultats.isEmpty());
        const QString ticker = d().resultats.first().ticker;
        m_nav->setFonsQ(ticker);
        obre(QStringLiteral("cerca"));
        QCOMPARE(d().resultats.size(), 1);
        QStringList textos;
        for (TextKit *t : m_v->findChildren<TextKit *>())
            textos << t->text();
        QVERIFY2(textos.contains(QStringLiteral("1 resultat per «") + ticker + QStringLiteral("»")),
            qPrintable(textos.join(QLatin1Char('|'))));
    }

    // The unfollow question: confirmed, dismissed, a follow without an id.
    void treu_data()
    {
        QTest::addColumn<bool>("ambId");
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QString>("cami");
        QTest::newRow("confirmat") << true << true << "api/fons-esborra";
        QTest::newRow("descartat") << true << false << "";
        QTest::newRow("sense id") << false << true << "api/fons-esborra-ticker";
    }
    void treu()
    {
        QFETCH(bool, ambId);
        QFETCH(bool, confirma);
        QFETCH(QString, cami);
        obre();
        TaulaFons *taula = nullptr;
        int fila = -1;
        for (TaulaFons *t : m_v->findChildren<TaulaFons *>())
            for (qsizetype i = 0; i < t->ordenades().size() && fila < 0; ++i)
                if (t->ordenades().at(i).valor.id.has_value() == ambId) {
                    taula = t;
                    fila = int(i);
                }
        QVERIFY(taula);
        const FilaFons f = taula->ordenades().at(fila).valor;
        const qsizetype abans = pantalles();
        Q_EMIT taula->celaClicada(fila, 11);
        QTRY_VERIFY(m_v->confirmacio());
        QMessageBox *q = m_v->confirmacio();
        QVERIFY(q->text().contains(f.label));
        if (confirma)
            q->findChild<QPushButton *>(QStringLiteral("treu"))->click();
        else
            QTest::keyClick(q, Qt::Key_Escape);
        QTRY_VERIFY(!m_v->estat()->perTreure);
        if (cami.isEmpty()) {
            QCOMPARE(m_s->peticions(QStringLiteral("api/fons-esborra")), 0);
            QCOMPARE(m_s->peticions(QStringLiteral("api/fons-esborra-ticker")), 0);
            QCOMPARE(pantalles(), abans);
            return;
        }
        QTRY_COMPARE(m_s->cossos(cami).size(), 1);
        if (ambId)
            QCOMPARE(m_s->cossos(cami).first().value("id").toInteger(), *f.id);
        else
            QCOMPARE(m_s->cossos(cami).first().value("ticker").toString(), f.ticker);
        // A successful unfollow reloads the screen.
        QTRY_COMPARE(pantalles(), abans + 1);
        espera();
        QVERIFY(!Fons::segueix(Fons::meusDe(d(), m_v->estat()->meusAra), f.ticker));
    }

    // A fund followed under two of its listings: two calls in order, and
    // none after a failure.
    void estrellaDuesBorses_data()
    {
        QTest::addColumn<QString>("falla");
        QTest::newRow("totes dues") << QString();
        QTest::newRow("la primera falla") << "SPY";
    }
    void estrellaDuesBorses()
    {
        QFETCH(QString, falla);
        m_s->servidor.setInterruptor(QStringLiteral("fons.fallaTreu"), falla);
        obre(QStringLiteral("cataleg"));
        TaulaFons *taula = nullptr;
        int fila = -1;
        for (TaulaFons *t : m_v->findChildren<TaulaFons *>())
            if (const int i = filaDe(t, QStringLiteral("SPY")); i >= 0) {
                taula = t;
                fila = i;
            }
        QVERIFY(taula);
        QCOMPARE(accessible(taula, fila, 10), QStringLiteral("Deixa de seguir-lo"));
        // The demo follows SPY and one of its other listings.
        QStringList enviats
            = Fons::seguitsDe(taula->ordenades().at(fila).valor, Fons::meusDe(d(), std::nullopt));
        QCOMPARE(enviats.size(), 2);
        QCOMPARE(enviats.first(), QStringLiteral("SPY"));
        if (!falla.isEmpty())
            enviats = enviats.mid(0, 1);
        const qsizetype abans = pantalles();
        Q_EMIT taula->celaClicada(fila, 10);
        QTRY_VERIFY(!m_v->estat()->esOcupat());
        QStringList r;
        for (const QJsonObject &o : m_s->cossos(QStringLiteral("api/fons-esborra-ticker")))
            r << o.value("ticker").toString();
        QCOMPARE(r, enviats);
        QCOMPARE(pantalles(), abans);
        QCOMPARE(m_v->estat()->error.has_value(), !falla.isEmpty());
        QCOMPARE(troba<QWidget>(QStringLiteral("errorAccio"))->isVisibleTo(m_v.get()), !falla.isEmpty());
    }

    // "Afegeix": blanks around the symbol go, the name keeps them; after a
    // failure the form keeps its text.
    void afegeix_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::newRow("bé") << false;
        QTest::newRow("falla") << true;
    }
    void afegeix()
    {
        QFETCH(bool, falla);
        obre();
        if (falla)
            m_s->servidor.forcaEstat(QStringLiteral("api/fons-afegeix"), 500,
                "{\"error\":\"No s'ha pogut.\"}", "application/json", 1);
        troba<GrupPlegable>(QStringLiteral("formulari"))->setObert(true);
        auto *ticker = troba<QLineEdit>(QStringLiteral("nouTicker"));
        auto *boto = troba<QPushButton>(QStringLiteral("afegeix"));
        QVERIFY(!boto->isEnabled());
        QTest::keyClicks(ticker, QStringLiteral("   "));
        QVERIFY(!boto->isEnabled());
        ticker->clear();
        QTest::keyClicks(ticker, QStringLiteral(" IWDA.AS "));
        QTest::keyClicks(troba<QLineEdit>(QStringLiteral("nouNom")), QStringLiteral(" World "));
        QVERIFY(boto->isEnabled());
        const qsizetype abans = pantalles();
        boto->click();
        QTRY_COMPARE(m_s->peticions(QStringLiteral("api/fons-afegeix")), 1);
        QTRY_VERIFY(!m_v->estat()->esOcupat());
        if (falla) {
            QCOMPARE(m_v->estat()->error, std::optional<QString>(QStringLiteral("No s'ha pogut.")));
            QCOMPARE(troba<QLineEdit>(QStringLiteral("nouTicker"))->text(), QStringLiteral(" IWDA.AS "));
            QCOMPARE(pantalles(), abans);
            return;
        }
        const QJsonObject cos = m_s->cossos(QStringLiteral("api/fons-afegeix")).first();
        QCOMPARE(cos.value("ticker").toString(), QStringLiteral("IWDA.AS"));
        QCOMPARE(cos.value("label").toString(), QStringLiteral(" World "));
        QCOMPARE(cos.value("category").toString(), QStringLiteral("Sense categoria"));
        QTRY_COMPARE(pantalles(), abans + 1);
        espera();
        QVERIFY(troba<QLineEdit>(QStringLiteral("nouTicker"))->text().isEmpty());
        QCOMPARE(
            troba<QLineEdit>(QStringLiteral("novaCategoria"))->text(), QStringLiteral("Sense categoria"));
    }

    // An action answered 401 hands the session to its expiry; a failure
    // that is not the server's shows the friendly text.
    void errorsAccio()
    {
        obre();
        int caducades = 0;
        m_nav->onSessioCaducada = [&caducades] { ++caducades; };
        m_s->servidor.forcaEstat(
            QStringLiteral("api/vista-defecte"), 401, "{\"error\":\"no\"}", "application/json", 1);
        troba<QToolButton>(QStringLiteral("pin-cerca"))->click();
        QTRY_COMPARE(caducades, 1);
        QVERIFY(!m_v->estat()->error);
        m_s->servidor.perdResposta(QStringLiteral("api/vista-defecte"), 1);
        troba<QToolButton>(QStringLiteral("pin-cerca"))->click();
        QTRY_VERIFY(m_v->estat()->error.has_value());
        QVERIFY2(!m_v->estat()->error->contains(QStringLiteral("closed")), qPrintable(*m_v->estat()->error));
    }

    // A reply that comes after the view is gone touches nothing.
    void respostaSenseVista()
    {
        obre();
        m_s->servidor.retarda(QStringLiteral("api/vista-defecte"), 300, 1);
        troba<QToolButton>(QStringLiteral("pin-tu"))->click();
        m_v.reset();
        QTRY_COMPARE(m_s->peticions(QStringLiteral("api/vista-defecte")), 1);
        QTest::qWait(400);
    }

    // An older action's reply never overwrites a newer one's list.
    void respostaAntiga()
    {
        EstatFons e;
        e.posaMeus(2, {QStringLiteral("NOU")});
        e.posaMeus(1, {QStringLiteral("VELL")});
        QCOMPARE(e.meusAra, std::optional<QStringList>(QStringList{QStringLiteral("NOU")}));
    }

    // The explanations: asked while pending; a failure leaves the rows'
    // own and the hint; a superseded run writes nothing.
    void explicacions_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::newRow("arriben") << false;
        QTest::newRow("fallen") << true;
    }
    void explicacions()
    {
        QFETCH(bool, falla);
        m_s->servidor.setInterruptor(QStringLiteral("fons.iaPendent"), QStringLiteral("1"));
        if (falla)
            m_s->servidor.forcaEstat(QStringLiteral("api/fons-perfil/ia"), 500);
        obre(QStringLiteral("encaixen"));
        QVERIFY(!d().encaix->files.isEmpty());
        QTRY_COMPARE(m_s->peticions(QStringLiteral("api/fons-perfil/ia")), 1);
        auto *preparant = troba<QWidget>(QStringLiteral("preparant"));
        if (falla) {
            QTest::qWait(200);
            QVERIFY(m_v->estat()->iaAra.isEmpty());
            QVERIFY(preparant->isVisibleTo(m_v.get()));
        } else {
            QTRY_VERIFY(!m_v->estat()->iaAra.isEmpty());
            QVERIFY(!preparant->isVisibleTo(m_v.get()));
        }
    }

    void explicacioSuperada()
    {
        m_s->servidor.setInterruptor(QStringLiteral("fons.iaPendent"), QStringLiteral("1"));
        m_s->servidor.retarda(QStringLiteral("api/fons-perfil/ia"), 500, 1);
        obre(QStringLiteral("encaixen"));
        QTRY_COMPARE(m_s->peticions(QStringLiteral("api/fons-perfil/ia")), 1);
        m_v->estat()->iaAra = {{QStringLiteral("X"), QStringLiteral("y")}};
        ++m_v->estat()->generacioIa; // a newer grid took over
        QTest::qWait(700);
        QCOMPARE(m_v->estat()->iaAra.value(QStringLiteral("X")), QStringLiteral("y"));
    }

    // A record whose fit texts lack a key fails the load as a whole.
    void textosIncomplets()
    {
        m_s->servidor.setInterruptor(QStringLiteral("fons.textos"), QStringLiteral("3"));
        m_nav->setFonsVista(QStringLiteral("encaixen"));
        m_v = std::make_unique<FonsView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_v->carregador()->estat().esError(), 30000);
    }

    // The catalogue's filters apply on the client: no request.
    void filtresCataleg()
    {
        obre(QStringLiteral("cataleg"));
        const qsizetype abans = pantalles();
        auto *camp = troba<QLineEdit>(QStringLiteral("filtreText"));
        QTest::keyClicks(camp, QStringLiteral("zzzz"));
        QCOMPARE(m_nav->fonsFiltreText(), QStringLiteral("zzzz"));
        QCOMPARE(troba<TextKit>(QStringLiteral("resumCataleg"))->text(),
            QStringLiteral("Cap fons amb aquests filtres"));
        camp->clear();
        QTest::keyClick(camp, Qt::Key_Backspace);
        m_nav->setFonsFiltreText(QString());
        QVERIFY(troba<TextKit>(QStringLiteral("resumCataleg"))->text().contains(QStringLiteral("fons ·")));
        QCOMPARE(pantalles(), abans);
    }

    // The README's pictures: every view in both themes, the cards at two
    // widths.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        m_nav->setFonsQ(QStringLiteral("Global Equity"));
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            for (const char *vista : {"meus", "cerca", "cataleg", "tu", "encaixen"}) {
                const QString v = QString::fromLatin1(vista);
                obre(v);
                const QList<int> amples
                    = v == QLatin1String("encaixen") ? QList<int>{700, 1300} : QList<int>{1300};
                for (int ample : amples) {
                    m_v->resize(ample, 1100);
                    QTest::qWait(150);
                    const QString nom = QStringLiteral("/fons-") + v
                        + (amples.size() > 1 ? QStringLiteral("-%1").arg(ample) : QString()) + sufix
                        + QStringLiteral(".png");
                    QVERIFY(m_v->grab().save(carpeta + nom));
                }
                m_v.reset();
            }
        }
    }
};

QTEST_MAIN(TestFonsView)
#include "tst_fonsview.moc"
