// The home screen against the stand-in and its quote simulator: the first
// 45 tiles subscribed, live prices kept across a refresh with the same
// symbols, the old-price chip gone at the first tick, the period switch,
// the stream closed on leaving, and the live badge kept in its row through
// the stream's changes.

#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Avui/ReglesAvui.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/ExchangeFeed.h"
#include "Fluxos/SimuladorYahoo.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/GrupPlegable.h"
#include "Kit/Xips.h"
#include "Pantalles/Avui/Frescor.h"
#include "Pantalles/Inici/ContingutInici.h"
#include "Pantalles/Inici/IniciView.h"

#include <QLayout>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

ConfigDirecte config(const SimuladorYahoo &sim)
{
    ConfigDirecte c;
    c.yahoo = c.binance = portTancat();
    for (const QString &codi : ExchangeFeed::table().keys())
        c.exchanges.insert(codi, c.yahoo);
    c.yahoo = sim.base();
    c.publicacio = 50ms;
    c.reintentInicial = 20ms;
    c.graciaTancament = 500ms;
    return c;
}

} // namespace

class TstIniciView : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    std::unique_ptr<SimuladorYahoo> m_sim;
    Entorn m_entorn;
    NavegacioClosa m_nav;

private Q_SLOTS:
    void initTestCase()
    {
        QSettings().clear();
        QVERIFY(m_s.inicia());
        m_sim = std::make_unique<SimuladorYahoo>();
        QVERIFY(m_sim->escolta());
        m_sim->setPeriode(100ms);
    }

    void cleanup() { PantallaBaseNucli::setMsPerSegon(1000); }

    void directe()
    {
        const int abans = m_sim->connexionsTotals();
        // A minute of the loader lasts 1.2 s here.
        PantallaBaseNucli::setMsPerSegon(20);
        auto v = std::make_unique<IniciView>(*m_s.api, m_nav, &m_entorn, nullptr, config(*m_sim));
        v->resize(1400, 1000);
        v->show();
        QTRY_VERIFY(v->contingut());
        ContingutInici *c = v->contingut();
        QVERIFY(c->rajoles().size() >= 60);
        QCOMPARE(v->directe().ultimsParells.size(), ReglesAvui::maxSimbolsInici);
        QVERIFY(v->directe().ultimsParells.contains(c->rajoles().first()->rajola().ticker));
        QVERIFY(!v->directe().ultimsParells.contains(c->rajoles().last()->rajola().ticker));

        RajolaView *vella = nullptr;
        for (RajolaView *r : c->rajoles())
            if (r->rajola().vell.value_or(false) && v->directe().ultimsParells.contains(r->rajola().ticker))
                vella = r;
        QVERIFY(vella);
        QTRY_COMPARE(m_sim->connexionsTotals(), abans + 1);
        QTRY_VERIFY(v->directe().tics().contains(vella->rajola().ticker));
        QTRY_VERIFY(!vella->preuVell());

        // A refresh with the same symbols never empties the prices.
        bool buides = false;
        DirecteVM *dv = &v->directe();
        const auto escolta = connect(
            dv, &DirecteVM::ticsCanviat, this, [&buides, dv] { buides = buides || dv->tics().isEmpty(); });
        const qsizetype peticions = m_s.peticions(QStringLiteral("api/pantalla/inici"));
        QTRY_VERIFY(m_s.peticions(QStringLiteral("api/pantalla/inici")) > peticions);
        QTRY_VERIFY(!v->carregador()->refrescant());
        QVERIFY(!buides);
        QVERIFY(!v->directe().tics().isEmpty());
        QCOMPARE(m_sim->connexionsTotals(), abans + 1);
        disconnect(escolta);

        // The week's change ignores the ticks; the price stays live.
        RajolaView *primera = v->contingut()->rajoles().first();
        v->setPeriode(QStringLiteral("setmana"));
        QCOMPARE(primera->canvi(), primera->rajola().canvi(QStringLiteral("setmana")));
        v->setPeriode(QStringLiteral("dia"));
        QCOMPARE(QSettings().value(QStringLiteral("inici-periode")).toString(), QStringLiteral("dia"));

        v.reset();
        QTRY_VERIFY(m_sim->codisTancament().contains(1001));
    }

    // A reload with new figures in the header, the sections and the
    // sources keeps the page: the open sources panel stays open and the
    // tiles are the same widgets.
    void recarregaConservaElQueSObri()
    {
        auto v = std::make_unique<IniciView>(*m_s.api, m_nav, &m_entorn, nullptr, config(*m_sim));
        v->resize(1400, 1000);
        v->show();
        QTRY_VERIFY(v->contingut() && v->carregador()->estat().valor());
        ContingutInici *c = v->contingut();
        PantallaInici p = *v->carregador()->estat().valor();
        QVERIFY(!c->rajoles().isEmpty());
        QVERIFY(c->frescor());
        c->frescor()->grup()->setObert(true);
        const QList<RajolaView *> rajoles = c->rajoles();
        Frescor *frescor = c->frescor();

        if (!p.cartera)
            p.cartera = CarteraInici{};
        p.cartera->total += 1234;
        p.fonts.append(FontFrescor{QStringLiteral("Nova"), QStringLiteral("fresc"), QStringLiteral("ara")});
        QVERIFY(c->actualitza(p));
        QCOMPARE(c->frescor(), frescor);
        QVERIFY(c->frescor()->grup()->obert());
        QCOMPARE(c->rajoles(), rajoles);
        QVERIFY(c->retol());
    }

    // The live badge shows each state of the stream where it stands in the
    // title row: connected, cut, connected again, cut and back once more.
    void retolDirecte()
    {
        const int abans = m_sim->connexionsTotals();
        const qsizetype peticions = m_s.peticions(QStringLiteral("api/pantalla/inici"));
        auto v = std::make_unique<IniciView>(*m_s.api, m_nav, &m_entorn, nullptr, config(*m_sim));
        v->resize(1400, 1000);
        v->show();
        // The content the network's record left (a cached one may come first).
        QTRY_VERIFY(m_s.peticions(QStringLiteral("api/pantalla/inici")) > peticions
            && !v->carregador()->refrescant() && v->contingut() && v->contingut()->retol());
        const QPointer<ContingutInici> c = v->contingut();
        QStringList textos{c->retol()->accessibleName()};
        bool fora = false;
        connect(&v->directe(), &DirecteVM::estatCanviat, c, [&] {
            RetolDirecte *r = c->retol();
            if (!r || !r->parentWidget() || r->parentWidget()->layout()->indexOf(r) < 0)
                fora = true;
            else if (r->accessibleName() != textos.last())
                textos.append(r->accessibleName());
        });
        const auto connectat = [&] {
            return v->directe().estat().cas != EstatDirecte::Cas::connectant
                && v->directe().estat().cas != EstatDirecte::Cas::reconnectant;
        };
        QTRY_COMPARE(m_sim->connexionsTotals(), abans + 1);
        QTRY_VERIFY(connectat());
        for (int tall = 1; tall <= 2; ++tall) {
            QTRY_COMPARE(m_sim->connexions(), 1);
            m_sim->tallaConnexions();
            QTRY_COMPARE(m_sim->connexionsTotals(), abans + 1 + tall);
            QTRY_VERIFY(connectat());
        }
        QVERIFY(c);
        QVERIFY(!fora);
        QVERIFY2(textos.size() >= 4, qPrintable(textos.join(QStringLiteral(" | "))));
        RetolDirecte *r = c->retol();
        QVERIFY(r->isVisible());
        QVERIFY(!r->geometry().isEmpty());
        QCOMPARE(r->accessibleName(),
            RetolDirecte::text(v->directe().estat(), ::tr("valors"), v->directe().horari(),
                int(v->directe().tics().size())));
    }
};

QTEST_MAIN(TstIniciView)
#include "tst_iniciview.moc"
