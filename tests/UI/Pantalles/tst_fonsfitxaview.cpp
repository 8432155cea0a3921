// The fund sheet against the in-process stand-in: the record round trip
// (the sheet agrees with the catalogue and with itself), the tab and range
// that carry over from one fund to the next, the follow button (also when
// the sheet closes before the reply), the neighbours table and the papers.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Fons.h"
#include "Kit/Entorn.h"
#include "Kit/Grafics.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Mercats.h"
#include "Pantalles/Fons/FonsFitxaView.h"

#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// A fund with ten years of history, one of the regulator's, and the first
// fund of another category.
const UniversFons::FonsLocal *fonsLlarg(bool espanyol)
{
    for (const UniversFons::FonsLocal &f : UniversFons::tots())
        if (f.setmanes > 5 * 52 && f.isin.startsWith(QLatin1String("ES")) == espanyol
            && f.tipus == QLatin1String("Fons"))
            return &f;
    return nullptr;
}

} // namespace

class TestFonsFitxaView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<FonsFitxaView> m_v;

    void obre(const QString &t, const QString &isin = {})
    {
        m_v = std::make_unique<FonsFitxaView>(*m_s->api, t, isin, *m_nav, m_entorn.get());
        m_v->resize(1300, 900);
        m_v->show();
        QTRY_VERIFY_WITH_TIMEOUT(
            m_v->carregador()->estat().esDades() && !m_v->carregador()->refrescant(), 30000);
    }
    const PantallaFonsFitxa &p() const { return *m_v->carregador()->estat().valor(); }
    FitxaFons *fitxa() const { return m_v->findChild<FitxaFons *>(); }
    template <typename T> T *troba(const QString &nom) const { return m_v->findChild<T *>(nom); }
    QStringList segments(SelectorSegmentat *s) const
    {
        QStringList r;
        for (const auto &x : s->segments())
            r.append(x.etiqueta);
        return r;
    }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_entorn = std::make_unique<Entorn>();
        QSettings().remove(FonsFitxaView::clauPestanya);
        QSettings().remove(FonsFitxaView::clauRang);
    }
    void cleanup()
    {
        m_v.reset();
        m_nav.reset();
        m_s.reset();
    }

    // The record the stand-in serves decodes whole and agrees with the
    // catalogue and with itself.
    void anadaITornada()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(true);
        QVERIFY(f);
        obre(f->ticker.toLower(), f->isin);
        const PeticioRegistrada r = m_s->servidor.darrera(QStringLiteral("api/pantalla/fons-fitxa"));
        QVERIFY2(r.consulta.contains(QStringLiteral("isin=") + f->isin), qPrintable(r.consulta));
        QVERIFY(!p().error);
        QCOMPARE(p().t, f->ticker);
        QVERIFY(p().graficCru && p().graficCru->punts().size() > 2500);
        QVERIFY(p().graficRefCru || !p().vsRef);
        QVERIFY(p().cnmv);
        QVERIFY(p().cost);
        QVERIFY(p().risc && p().risc->mesos.value_or(0) > 100);

        // The catalogue's row for the fund carries the same metrics.
        const Resultat<PantallaFons> cat
            = QCoro::waitFor(captura(m_s->api->carregaPantalla<PantallaFons>(QStringLiteral("fons"),
                {{QStringLiteral("vista"), QStringLiteral("cataleg")}, {QStringLiteral("q"), {}}},
                CauPantalles::xarxa)));
        QVERIFY(cat.ok());
        const QList<FilaFons> files = cat.valor->cataleg->categories.value(f->categoria);
        const auto fila = std::find_if(
            files.begin(), files.end(), [f](const FilaFons &x) { return x.ticker == f->ticker; });
        QVERIFY(fila != files.end());
        QCOMPARE(p().m, fila->m);

        // The lowest point under water is the largest fall.
        QCOMPARE(*std::min_element(p().sotaAiguaCru.begin(), p().sotaAiguaCru.end()), *p().m.maxDd);

        // The complete years' months compound to the year's return.
        int comprovats = 0;
        for (const RendimentAnyFons &a : p().perAny) {
            const QMap<QString, double> mesos = p().perMes.value(QString::number(a.any));
            if (mesos.size() != 12 || a.complet != true || !a.pct)
                continue;
            QVERIFY2(qAbs(FonsFitxa::compost(mesos) - *a.pct) < 0.011, qPrintable(QString::number(a.any)));
            ++comprovats;
        }
        QVERIFY(comprovats >= 8);
        // "Obre'l al terminal →" charts the sheet's ticker: the stand-in's
        // chart knows it.
        QVERIFY(Mercats::cataleg().resol(p().t));
        // The current fund is among its neighbours, at its place.
        QVERIFY(p().posicio);
        QVERIFY(std::any_of(
            p().veins.begin(), p().veins.end(), [&](const FilaFons &x) { return x.ticker == f->ticker; }));
    }

    // The stand-in's variants: an error text alone, a warning in the data.
    void variants()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(false);
        m_s->servidor.setInterruptor(QStringLiteral("fonsFitxa.error"), f->ticker);
        obre(f->ticker);
        QVERIFY(p().error);
        QVERIFY(troba<QWidget>(QStringLiteral("errorFons")));
        QVERIFY(!fitxa());
        m_s->servidor.setInterruptor(QStringLiteral("fonsFitxa.error"), QString());
        m_s->servidor.setInterruptor(QStringLiteral("fonsFitxa.dError"), f->ticker);
        obre(f->ticker);
        QVERIFY(p().d.teError());
        QVERIFY(troba<QWidget>(QStringLiteral("advertiment")));
    }

    // A stored "cartera" with a fund without holdings: five tabs, the
    // summary shown, the setting kept; the next fund with holdings opens on
    // its holdings.
    void pestanyaQuePassa()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(false);
        FonsFitxaView::setPestanya(QStringLiteral("cartera"));
        m_s->servidor.setInterruptor(QStringLiteral("fonsFitxa.senseCartera"), f->ticker);
        obre(f->ticker);
        QCOMPARE(segments(fitxa()->selector()).size(), 5);
        QVERIFY(!segments(fitxa()->selector()).contains(QStringLiteral("cartera")));
        QCOMPARE(fitxa()->pestanyaMostrada(), FonsFitxa::Pestanya::resum);
        QCOMPARE(FonsFitxaView::pestanya(), QStringLiteral("cartera"));
        m_s->servidor.setInterruptor(QStringLiteral("fonsFitxa.senseCartera"), QString());
        obre(f->ticker);
        QCOMPARE(fitxa()->pestanyaMostrada(), FonsFitxa::Pestanya::cartera);
        QVERIFY(troba<QWidget>(QStringLiteral("posicions")));

        // Picking a tab stores it.
        fitxa()->selector()->setFocus();
        QTest::keyClick(fitxa()->selector(), Qt::Key_Home);
        QCOMPARE(FonsFitxaView::pestanya(), QStringLiteral("resum"));
        QCOMPARE(fitxa()->pestanyaMostrada(), FonsFitxa::Pestanya::resum);
    }

    // 1,500 days of history with "5A" stored: no five years, the whole
    // history shown, the setting kept.
    void rangsCurts()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(false);
        m_s->servidor.setInterruptor(QStringLiteral("fonsFitxa.dies"), QStringLiteral("1500"));
        obre(f->ticker);
        auto *rangs = troba<SelectorSegmentat>(QStringLiteral("rangs"));
        QVERIFY(rangs);
        QCOMPARE(segments(rangs),
            (QStringList{QStringLiteral("1A"), QStringLiteral("3A"), QStringLiteral("Màx")}));
        QCOMPARE(rangs->triat(), QStringLiteral("Màx"));
        QCOMPARE(FonsFitxaView::rang(), QStringLiteral("5A"));
        auto *grafic = troba<GraficLinia>(QStringLiteral("graficValor"));
        QVERIFY(!grafic->buit());

        // Picking one year cuts the chart and stores the range.
        rangs->setFocus();
        QTest::keyClick(rangs, Qt::Key_Home);
        QCOMPARE(FonsFitxaView::rang(), QStringLiteral("1A"));
        const auto series = FonsFitxa::seriesGrafic(p(), 365);
        QCOMPARE(grafic->property("ambReferencia").toBool(), series.size() == 2);

        // The accented code survives the settings store.
        FonsFitxaView::setRang(QStringLiteral("Màx"));
        QSettings().sync();
        QCOMPARE(FonsFitxaView::rang(), QStringLiteral("Màx"));
    }

    // Follow, then the reply changes the button; a failure shows its text;
    // a reply after the sheet closed changes nothing.
    void segueix()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(false);
        obre(f->ticker);
        auto *boto = troba<QPushButton>(QStringLiteral("seguir"));
        QVERIFY(!p().seguit);
        QCOMPARE(boto->text(), QStringLiteral("Segueix-lo"));
        m_s->servidor.retarda(QStringLiteral("api/fons-afegeix"), 300, 1);
        boto->click();
        QVERIFY(!boto->isEnabled());
        QTRY_COMPARE(boto->text(), QStringLiteral("Deixa de seguir-lo"));
        QVERIFY(boto->isEnabled());
        QCOMPARE(
            m_s->cossos(QStringLiteral("api/fons-afegeix")).first().value("ticker").toString(), f->ticker);

        m_s->servidor.setInterruptor(QStringLiteral("fons.fallaTreu"), f->ticker);
        boto->click();
        auto *error = troba<TextKit>(QStringLiteral("errorSeguir"));
        QTRY_VERIFY(!error->text().isEmpty());
        QVERIFY(error->text().contains(f->ticker));
        QCOMPARE(boto->text(), QStringLiteral("Deixa de seguir-lo"));

        // A 401 goes to the session's expiry, with no error line of its own.
        int caducades = 0;
        m_nav->onSessioCaducada = [&caducades] { ++caducades; };
        m_s->servidor.forcaEstat(
            QStringLiteral("api/fons-esborra-ticker"), 401, "{\"error\":\"no\"}", "application/json", 1);
        boto->click();
        QTRY_COMPARE(caducades, 1);
        QTRY_VERIFY(boto->isEnabled());
        QCOMPARE(boto->text(), QStringLiteral("Deixa de seguir-lo"));
        m_nav->onSessioCaducada = {};

        // The sheet closes while the unfollow runs.
        m_s->servidor.setInterruptor(QStringLiteral("fons.fallaTreu"), QString());
        m_s->servidor.retarda(QStringLiteral("api/fons-esborra-ticker"), 300, 1);
        boto->click();
        m_v.reset();
        QTRY_COMPARE(m_s->cossos(QStringLiteral("api/fons-esborra-ticker")).size(), 3);
        QTest::qWait(400);
    }

    // The neighbours: the current fund is marked and opens nothing; another
    // row opens that fund's sheet without an ISIN.
    void veins()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(false);
        FonsFitxaView::setPestanya(QStringLiteral("categoria"));
        obre(f->ticker);
        auto *t = troba<TaulaSimple>(QStringLiteral("veins"));
        QVERIFY(t);
        qsizetype jo = -1, altre = -1;
        for (qsizetype i = 0; i < p().veins.size(); ++i)
            (p().veins.at(i).ticker == f->ticker ? jo : altre) = i;
        QVERIFY(jo >= 0 && altre >= 0);
        QCOMPARE(t->celes()(jo, 1).pes, QFont::Bold);
        QVERIFY(t->celes()(altre, 1).pes != QFont::Bold);
        QCOMPARE(t->celes()(jo, 0).text, QString::number(jo + 1));
        const QModelIndex a = t->vista()->model()->index(int(jo), 1);
        QTest::mouseClick(t->vista()->viewport(), Qt::LeftButton, {}, t->vista()->visualRect(a).center());
        QVERIFY(!m_nav->fonsObert());
        const QModelIndex b = t->vista()->model()->index(int(altre), 1);
        QTest::mouseClick(t->vista()->viewport(), Qt::LeftButton, {}, t->vista()->visualRect(b).center());
        QVERIFY(m_nav->fonsObert());
        QCOMPARE(m_nav->fonsObert()->t, p().veins.at(altre).ticker);
        QVERIFY(m_nav->fonsObert()->isin.isEmpty());
    }

    // Papers: only http(s) addresses with a host are links; the ISIN hint.
    void papers_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("enllac");
        QTest::newRow("https") << QStringLiteral("https://docs.example/a.pdf") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("relativa") << QStringLiteral("/a.pdf") << false;
    }
    void papers()
    {
        QFETCH(QString, url);
        QFETCH(bool, enllac);
        m_v = std::make_unique<FonsFitxaView>(
            *m_s->api, QStringLiteral("X"), QString(), *m_nav, m_entorn.get());
        FonsFitxaView::setPestanya(QStringLiteral("documents"));
        PantallaFonsFitxa r;
        r.t = QStringLiteral("X");
        r.papers = {{QStringLiteral("Informe"), url, QStringLiteral("anual")}};
        FitxaFons w(r, m_v.get());
        const QList<QPushButton *> enllacos = w.findChildren<QPushButton *>(QStringLiteral("enllac"));
        QCOMPARE(enllacos.size(), enllac ? 1 : 0);
        QCOMPARE(w.findChildren<TextKit *>(QStringLiteral("paperText")).size(), enllac ? 0 : 1);
        // Without an ISIN and without a register paper: the hint.
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("pistaIsin")));
        r.papers.append({QStringLiteral("EDGAR de la SEC"), url, QString()});
        FitxaFons amb(r, m_v.get());
        QVERIFY(!amb.findChild<QWidget *>(QStringLiteral("pistaIsin")));
    }

    // A sister class opens as a "CNMV:" key, which the stand-in resolves.
    void classeGermana()
    {
        const UniversFons::FonsLocal *f = fonsLlarg(true);
        FonsFitxaView::setPestanya(QStringLiteral("documents"));
        obre(f->ticker);
        QVERIFY(troba<QWidget>(QStringLiteral("blocCnmv")));
        if (p().cnmv->classesGermanes.isEmpty())
            QSKIP("this fund has no sister class in the stand-in");
        auto *t = troba<TaulaSimple>(QStringLiteral("classesGermanes"));
        QVERIFY(t);
        const QModelIndex a = t->vista()->model()->index(0, 0);
        QTest::mouseClick(t->vista()->viewport(), Qt::LeftButton, {}, t->vista()->visualRect(a).center());
        QVERIFY(m_nav->fonsObert());
        const QString clau = m_nav->fonsObert()->t;
        QCOMPARE(clau, QStringLiteral("CNMV:") + p().cnmv->classesGermanes.first().isin);
        obre(clau);
        QCOMPARE(p().isin, p().t);
        QCOMPARE(p().isin, clau.mid(5));
    }
    // Pictures for the README when QUORVEL_CAPTURES names a folder: a
    // long-lived fund's sheet on its summary, returns and risk tabs.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        const UniversFons::FonsLocal *f = fonsLlarg(true);
        QVERIFY(f);
        for (const char *pestanya : {"resum", "rendiment", "risc"}) {
            QSettings().setValue(FonsFitxaView::clauPestanya, QString::fromLatin1(pestanya));
            obre(f->ticker, f->isin);
            QTest::qWait(300);
            QVERIFY(m_v->grab().save(
                carpeta + QStringLiteral("/fitxa-fons-") + QLatin1String(pestanya) + QStringLiteral(".png")));
        }
    }
};

QTEST_MAIN(TestFonsFitxaView)
#include "tst_fonsfitxaview.moc"
