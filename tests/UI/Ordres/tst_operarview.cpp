// The order-entry panel against the stand-in: what it builds from the form,
// that nothing is sent twice or by a stray key, that what goes out is what
// the backend confirmed, and how refusals and lost answers show.

#include "Calaix/PaletaCalaix.h"
#include "Client/TempsEspera.h"
#include "Comu/ColorDominant.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Grafic/ColorHex.h"
#include "Grafic/TemaLlenc.h"
#include "Ordres/OperarView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Tests the order panel and the model behind it, whose steps go from form to confirmation to
// result. Tests of the form, its fixed lines and its colours use a panel without an API and set
// the trading state by hand with this helper. The others share a fresh local server per test: they
// open a filled-in panel, bring it to the confirmation, press send, and then compare the panel's
// step and texts with the requests the server recorded. Answers arrive through the event loop, so
// those tests wait for a step before checking it.
OperarInfo infoAmb(QList<ExchangeOperable> ops, bool actiu = true)
{
    OperarInfo i;
    i.actiu = actiu;
    i.sostre = 500;
    i.operables = std::move(ops);
    return i;
}

// The flag is the permission to trade: A lacks it and B has it, which the tests of the default
// choice rely on.
const ExchangeOperable A{QStringLiteral("a"), QStringLiteral("A"), false};
const ExchangeOperable B{QStringLiteral("b"), QStringLiteral("B"), true};

} // namespace

class TestOperarView : public QObject {
    Q_OBJECT

private:
    IdiomaDeProva m_idioma;
    // Panels hold a plain pointer to its API, so each test's panel has to be gone before cleanup
    // drops the server.
    std::unique_ptr<ServidorAmbAPI> m_s;

    // A panel on the stand-in's trading state, shown, with a BTC order typed.
    std::unique_ptr<OperarView> panell(QWidget *pare = nullptr, int *fets = nullptr)
    {
        // Returns null when the load fails, because QVERIFY can't leave a function that returns a
        // value. Callers check the pointer first.
        const auto info = espera(m_s->api->carregaOperar());
        if (!info.ok())
            return nullptr;
        // The last callback adds one to the caller's counter. Only the counter's address is kept,
        // so the counter has to outlive the panel; callers declare it first.
        auto v = std::make_unique<OperarView>(OperarView::Entrades{m_s->api.get(), TemaAplicada(),
                                                  QStringLiteral("BINANCEF:BTCUSDT"), info.valor,
                                                  [fets] {
                                                      if (fets)
                                                          ++*fets;
                                                  },
                                                  std::nullopt},
            pare);
        // A panel with a parent is shown along with its window, so only a free-standing one is
        // shown here.
        if (!pare)
            v->show();
        // Typed key by key with a decimal comma; it is read as 0.0012.
        QTest::keyClicks(v->campQuantitat(), QStringLiteral("0,0012"));
        return v;
    }

    // Counts what reached the server, not the clicks, so a double send can't go unnoticed. The
    // server is new in each test, so the count starts at zero.
    qsizetype envies() const { return m_s->peticions(QStringLiteral("api/ordre-envia")); }
    qsizetype prepares() const { return m_s->peticions(QStringLiteral("api/ordre-prepara")); }
    int filesHistorial() const
    {
        // Asks the server for the history again on each call. A failed load gives -1, which no
        // real history can have.
        const auto c = espera(m_s->api->carregaCalaix());
        return c.ok() ? int(c.valor->historial.size()) : -1;
    }
    // The line of a send whose outcome is unknown ends each sentence once
    // and tells once to check before trying again.
    static void consellUnic(const QString &error)
    {
        QVERIFY2(!error.contains(QStringLiteral("..")), qPrintable(error));
        QCOMPARE(error.count(QStringLiteral("abans de tornar-ho a provar")), 1);
    }
    // Needs a form that makes a valid request: a disabled button ignores the click, and the wait
    // then ends with false after 10 seconds. It returns a result rather than checking, so callers
    // wrap it in QVERIFY.
    bool aConfirmacio(OperarView &v)
    {
        v.botoRevisa()->click();
        return QTest::qWaitFor([&] { return v.model()->pas() == ModelOperar::Pas::confirmacio; }, 10000);
    }

private Q_SLOTS:
    // The expected texts in this file are Catalan, so all the comparisons of texts depend on this.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void init()
    {
        // A new server per test and data row: request counts, switches and history don't carry
        // over.
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
    }
    void cleanup() { m_s.reset(); }

    void peticio_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("quantitat");
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("preu");
        QTest::addColumn<bool>("hiHa");
        // Spaces around the symbol are cut, but its letters stay as typed: the request carries
        // btcEUR.
        QTest::newRow("mercat") << " btcEUR\t"
                                << "0,5"
                                << "market"
                                << "" << true;
        // A price typed for a market order doesn't block it; the request just leaves it out.
        QTest::newRow("mercat amb preu escrit") << "BTCEUR"
                                                << "0.5"
                                                << "market"
                                                << "12" << true;
        // A limit order can't be built without a price, so the review button stays disabled.
        QTest::newRow("limit sense preu") << "BTCEUR"
                                          << "0.5"
                                          << "limit"
                                          << "" << false;
        QTest::newRow("limit amb preu") << "BTCEUR"
                                        << "0.5"
                                        << "limit"
                                        << "1,5" << true;
        QTest::newRow("quantitat zero") << "BTCEUR"
                                        << "0"
                                        << "market"
                                        << "" << false;
        QTest::newRow("quantitat negativa") << "BTCEUR"
                                            << "-1"
                                            << "market"
                                            << "" << false;
        // 1e400 is beyond what a double can hold and isn't accepted as a quantity.
        QTest::newRow("quantitat infinita") << "BTCEUR"
                                            << "1e400"
                                            << "market"
                                            << "" << false;
        QTest::newRow("simbol d'espais") << "   "
                                         << "1"
                                         << "market"
                                         << "" << false;
        // An unknown type is refused even though quantity and price are both valid.
        QTest::newRow("tipus estrany") << "BTCEUR"
                                       << "1"
                                       << "stop"
                                       << "5" << false;
    }
    void peticio()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, quantitat);
        QFETCH(QString, tipus);
        QFETCH(QString, preu);
        QFETCH(bool, hiHa);
        OperarInfo info = infoAmb({B});
        info.cartera = CarteraBreu{7, QStringLiteral("C")};
        // No API is given: the request is only built and read here, never sent.
        OperarView v({nullptr, TemaAplicada(), QString(), info, {}, std::nullopt});
        v.model()->setSimbol(simbol);
        v.model()->setQuantitatText(quantitat);
        v.model()->setTipus(tipus);
        v.model()->setPreuText(preu);
        const auto p = v.model()->peticio();
        QCOMPARE(p.has_value(), hiHa);
        // The button is enabled exactly when the model can build a request, so the two must agree
        // in every row.
        QCOMPARE(v.botoRevisa()->isEnabled(), hiHa);
        if (!p)
            return;
        QCOMPARE(p->simbol, simbol.trimmed());
        // Comma and dot are both decimal marks: "0,5" and "0.5" give the same quantity.
        QCOMPARE(p->quantitat, numeroOrdre(quantitat).value());
        QCOMPARE(p->preu.has_value(), tipus == QLatin1String("limit"));
        // A new panel starts as a dry run; nothing here has switched it on.
        QCOMPARE(p->prova, true);
        // The portfolio comes from the trading state, not from the form.
        QCOMPARE(p->cartera, std::optional<qint64>(7));
        QCOMPARE(p->ident, QStringLiteral("b"));
    }

    // The chosen side and type stand out from the other segment, in the
    // drawer's light and dark colours: at least 3:1 between the two.
    void segmentTriatEsVeu_data()
    {
        QTest::addColumn<bool>("clar");
        QTest::addColumn<bool>("tipus"); // the order type, else the side
        QTest::addColumn<bool>("primer"); // the first segment chosen
        // Two themes, two groups of buttons and two choices make eight rows.
        for (bool clar : {true, false})
            for (bool tipus : {false, true})
                for (bool primer : {true, false})
                    QTest::addRow("%s %s %s", clar ? "clar" : "fosc", tipus ? "tipus" : "costat",
                        primer ? (tipus ? "a mercat" : "compra") : (tipus ? "limitada" : "venda"))
                        << clar << tipus << primer;
    }
    void segmentTriatEsVeu()
    {
        QFETCH(bool, clar);
        QFETCH(bool, tipus);
        QFETCH(bool, primer);
        const TemaAplicada tema = clar ? TemaLlenc::clar() : TemaLlenc::fosc();
        const PaletaCalaix p = PaletaCalaix::de(tema.fonsClar, tema.panell(), tema.fons);
        QWidget fons;
        QPalette pal = fons.palette();
        // The window gets the drawer's own background, so the colours are judged on the ground
        // they have in the drawer.
        pal.setColor(QPalette::Window, p.fonsTaula);
        fons.setPalette(pal);
        fons.setAutoFillBackground(true);
        auto *capsa = new QVBoxLayout(&fons);
        auto *v = new OperarView(
            {nullptr, tema, QStringLiteral("BINANCEF:BTCUSDT"), infoAmb({B}), {}, std::nullopt}, &fons);
        capsa->addWidget(v);
        fons.resize(600, 520);
        fons.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fons));
        // The two getters take opposite flags for the first segment: true is buy for the side but
        // limit for the type. With the type and the first segment chosen, this asks for
        // botoTipus(false), the market button.
        QPushButton *triat = tipus ? v->botoTipus(!primer) : v->botoCostat(primer);
        QPushButton *altre = tipus ? v->botoTipus(primer) : v->botoCostat(!primer);
        triat->click();
        // Choosing one must release the other; with both checked the colours would prove nothing.
        QVERIFY(triat->isChecked() && !altre->isChecked());
        const QColor a = colorDominant(triat), b = colorDominant(altre);
        const double c = contrast(a.name(), b.name());
        QVERIFY2(c >= 3, qPrintable(QStringLiteral("%1 vs %2: %3").arg(a.name(), b.name()).arg(c)));
    }

    void triaExchange_data()
    {
        QTest::addColumn<QList<ExchangeOperable>>("ops");
        QTest::addColumn<QString>("triat");
        // A comes first in the list but has no permission, so B is chosen.
        QTest::newRow("el primer permes") << QList<ExchangeOperable>{A, B} << "b";
        // With no permitted account the first one is still chosen, rather than leaving the choice
        // empty.
        QTest::newRow("cap permes: el primer") << QList<ExchangeOperable>{A} << "a";
        // With an empty list the chosen account is an empty text.
        QTest::newRow("cap") << QList<ExchangeOperable>{} << "";
    }
    void triaExchange()
    {
        QFETCH(QList<ExchangeOperable>, ops);
        QFETCH(QString, triat);
        OperarView v({nullptr, TemaAplicada(), QString(), infoAmb(ops), {}, std::nullopt});
        QCOMPARE(v.model()->ident(), triat);
        // The chosen account leaves the list: the first permitted one takes its place.
        v.setInfo(infoAmb({B, ExchangeOperable{QStringLiteral("c"), QStringLiteral("C"), true}}));
        QCOMPARE(v.model()->ident(), QStringLiteral("b"));
        // Now an account chosen by hand goes away as well: without "c" in the new list the choice
        // falls back to "b".
        v.model()->setIdent(QStringLiteral("c"));
        v.setInfo(infoAmb({B}));
        QCOMPARE(v.model()->ident(), QStringLiteral("b"));
    }

    void liniesEnLlocDelFormulari_data()
    {
        // An empty value stands for a trading state that couldn't be loaded, which is different
        // from one that says trading is off.
        QTest::addColumn<std::optional<OperarInfo>>("info");
        QTest::addColumn<QString>("linia");
        QTest::newRow("sense estat") << std::optional<OperarInfo>()
                                     << "No s'ha pogut carregar l'estat d'operar.";
        QTest::newRow("desactivat") << std::optional<OperarInfo>(infoAmb({B}, false))
                                    << "Enviar ordres està desactivat. Activa-ho a Configuració (al web).";
        QTest::newRow("cap exchange") << std::optional<OperarInfo>(infoAmb({}))
                                      << "Cap exchange amb claus que admeti ordres (Binance, Kraken, OKX).";
    }
    void liniesEnLlocDelFormulari()
    {
        QFETCH(std::optional<OperarInfo>, info);
        QFETCH(QString, linia);
        OperarView v({nullptr, TemaAplicada(), QString(), info, {}, std::nullopt});
        v.show();
        // Compares the whole list of texts, so the line must stand alone, with no text of the form
        // beside it.
        QCOMPARE(v.textos(), QStringList{linia});
    }

    void maxim_data()
    {
        QTest::addColumn<double>("sostre");
        QTest::addColumn<QString>("text");
        // Whole euros, with a half rounded up: 250.5 shows 251. Rounding halves to the even number
        // would show 250.
        QTest::newRow("mig amunt")
            << 250.5 << "Màxim per ordre: 251 €. Els permisos es canvien a Configuració (al web).";
        QTest::newRow("avall") << 250.4
                               << "Màxim per ordre: 250 €. Els permisos es canvien a Configuració (al web).";
    }
    void maxim()
    {
        QFETCH(double, sostre);
        QFETCH(QString, text);
        OperarInfo info = infoAmb({B});
        info.sostre = sostre;
        OperarView v({nullptr, TemaAplicada(), QString(), info, {}, std::nullopt});
        v.show();
        QVERIFY2(v.textos().contains(text), qPrintable(v.textos().join(QLatin1Char('|'))));
    }

    void simbolSegueixElGrafic()
    {
        // The field drops the exchange prefix and the underscore: BINANCEF:BTC_USDT becomes
        // BTCUSDT.
        OperarView v(
            {nullptr, TemaAplicada(), QStringLiteral("BINANCEF:BTC_USDT"), infoAmb({B}), {}, std::nullopt});
        v.show();
        QCOMPARE(v.campSimbol()->text(), QStringLiteral("BTCUSDT"));
        v.setSimbolActiu(QStringLiteral("BINANCE:ETHUSDT"));
        QCOMPARE(v.campSimbol()->text(), QStringLiteral("ETHUSDT"));
        v.campSimbol()->clear();
        // Once another symbol is typed, the field stops following the chart and the next change
        // leaves it alone.
        QTest::keyClicks(v.campSimbol(), QStringLiteral("SOLEUR"));
        v.setSimbolActiu(QStringLiteral("BINANCE:XRPUSDT"));
        QCOMPARE(v.campSimbol()->text(), QStringLiteral("SOLEUR"));
        // Typing the chart's own symbol back makes the field follow again.
        v.campSimbol()->clear();
        // The chart moved to XRPUSDT while the field held SOLEUR, so this is the symbol that has
        // to be typed to follow again.
        QTest::keyClicks(v.campSimbol(), QStringLiteral("XRPUSDT"));
        v.setSimbolActiu(QStringLiteral("BINANCE:ADAUSDT"));
        QCOMPARE(v.campSimbol()->text(), QStringLiteral("ADAUSDT"));
    }

    void prefill()
    {
        // A request that differs from the defaults throughout: an account not in the list, a sell
        // limit order, the dry run off and portfolio 9.
        const PeticioOrdre inicial{QStringLiteral("fora"), QStringLiteral("ETHUSDT"), QStringLiteral("sell"),
            QStringLiteral("limit"), 0.25, 1234.5, false, 9};
        OperarView v(
            {nullptr, TemaAplicada(), QStringLiteral("BINANCEF:BTCUSDT"), infoAmb({A, B}), {}, inicial});
        v.show();
        // The given request wins over the chart's symbol, which is BTCUSDT here.
        QCOMPARE(v.campSimbol()->text(), QStringLiteral("ETHUSDT"));
        QCOMPARE(v.campQuantitat()->text(), QStringLiteral("0.25"));
        QCOMPARE(v.campPreu()->text(), QStringLiteral("1234.5"));
        QVERIFY(v.botoCostat(false)->isChecked());
        QVERIFY(v.botoTipus(true)->isChecked());
        // Unknown account: the default choice stays; the dry run stays on.
        QCOMPARE(v.model()->ident(), QStringLiteral("b"));
        // The request asked for a real order, but a prefilled form never turns the dry run off by
        // itself.
        QVERIFY(v.casellaProva()->isChecked());
        // The portfolio of the prefill isn't taken over either: the trading state has none, so the
        // request has none.
        QVERIFY(!v.model()->peticio()->cartera);
    }

    // Double clicks on "Revisa-la" and on the send button: one request each.
    void dobleClic()
    {
        int fets = 0;
        auto v = panell(nullptr, &fets);
        QVERIFY(v);
        QVERIFY(v->botoRevisa()->isEnabled());
        QTest::mouseClick(v->botoRevisa(), Qt::LeftButton);
        // These clicks come while the first request is still under way, as the next check shows,
        // and must be ignored.
        QTest::mouseDClick(v->botoRevisa(), Qt::LeftButton);
        QVERIFY(v->model()->enviant());
        QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::confirmacio);
        // Checked only once the answer is in, so a second request would have been counted by now.
        QCOMPARE(prepares(), 1);
        QVERIFY(v->textos().contains(
            QStringLiteral("Això és una prova en sec: l'exchange la validarà i no l'executarà.")));
        // The button's text says that it is a dry run; a real order has another text, checked in
        // ordreReal.
        QCOMPARE(v->botoEnvia()->text(), QStringLiteral("Fes la prova en sec"));
        QTest::mouseClick(v->botoEnvia(), Qt::LeftButton);
        QTest::mouseDClick(v->botoEnvia(), Qt::LeftButton);
        QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::resultat);
        QCOMPARE(envies(), 1);
        // The panel's callback runs once per finished send, not once per click.
        QCOMPARE(fets, 1);
        QVERIFY(v->textos().contains(
            QStringLiteral("Prova en sec correcta. L'exchange ha validat l'ordre i no l'ha executat.")));
        const auto cos = m_s->cossos(QStringLiteral("api/ordre-envia")).value(0);
        QCOMPARE(cos.value(QStringLiteral("prova")).toBool(), true);
        // The body carries a number, not the text typed with a comma.
        QCOMPARE(cos.value(QStringLiteral("quantitat")).toDouble(), 0.0012);
        QVERIFY(!m_s->servidor.darrera(QStringLiteral("api/ordre-envia")).capcaleres.isEmpty());
        v->botoUnaAltra()->click();
        QCOMPARE(v->model()->pas(), ModelOperar::Pas::formulari);
        // Going back keeps the quantity exactly as typed, comma included.
        QCOMPARE(v->campQuantitat()->text(), QStringLiteral("0,0012"));
    }

    // Return and Enter in every field, and any key as the confirmation
    // opens, send nothing: on its own and inside a dialog.
    void teclesNoEnvien_data()
    {
        QTest::addColumn<bool>("dialeg");
        QTest::addColumn<int>("tecla");
        // Five keys, each tried in a free-standing panel and in a dialog.
        for (bool d : {false, true})
            for (auto [nom, t] : {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                     std::pair{"Space", Qt::Key_Space}, std::pair{"Escape", Qt::Key_Escape},
                     std::pair{"A", Qt::Key_A}})
                QTest::addRow("%s %s", d ? "dialeg" : "pestanya", nom) << d << int(t);
    }
    void teclesNoEnvien()
    {
        QFETCH(bool, dialeg);
        QFETCH(int, tecla);
        // A dialog is the harder case: there Qt makes push buttons auto-default, and Return
        // presses the default one. The dialog is declared before the panel, so the panel is
        // destroyed first and takes itself off its parent; the other way round it would be deleted
        // twice.
        QDialog d;
        auto *capsa = new QVBoxLayout(&d);
        auto v = panell(dialeg ? &d : nullptr);
        QVERIFY(v);
        QWidget *finestra = v.get();
        if (dialeg) {
            capsa->addWidget(v.get());
            d.show();
            finestra = &d;
        }
        // Without an active window there is no focus widget, and the focus check further down
        // would fail.
        finestra->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(finestra));
        // Completes a limit order, so the form is valid. Otherwise a key that did reach the review
        // button would have no effect and go unnoticed.
        v->model()->setTipus(QStringLiteral("limit"));
        v->model()->setPreuText(QStringLiteral("100"));
        const Qt::Key k = Qt::Key(tecla);
        // Only these two are tried in the fields; Space would toggle the check box and a letter
        // would change the text.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            for (QWidget *camp : QList<QWidget *>{v->campExchange(), v->campSimbol(), v->campQuantitat(),
                     v->campPreu(), v->casellaProva()}) {
                camp->setFocus();
                QTest::keyClick(camp, k);
                QVERIFY2(!v->model()->enviant(), qPrintable(camp->metaObject()->className()));
            }
            QCOMPARE(v->model()->pas(), ModelOperar::Pas::formulari);
        }
        QVERIFY(aConfirmacio(*v));
        // The focus must land on Cancel. A key still held or repeated as the confirmation opens
        // then hits the harmless button.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->botoCancella()));
        QTest::keyClick(QApplication::focusWidget(), k);
        QVERIFY(!v->model()->enviant());
        // Only the result is ruled out: Space presses the focused Cancel button, and leaving the
        // confirmation that way is fine.
        QVERIFY(v->model()->pas() != ModelOperar::Pas::resultat);
        // A request would have left before this round trip comes back.
        QVERIFY(espera(m_s->api->carregaOperar()).ok());
        QCOMPARE(envies(), 0);
        // The single prepare is the one made on purpose, so no key in a field asked for another.
        QCOMPARE(prepares(), 1);
        // Looks through the whole window, so a new button with Qt's dialog default would fail here
        // even if no key test reached it.
        for (QPushButton *b : finestra->findChildren<QPushButton *>())
            QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->text()));
    }

    // The answer to a send is lost after the backend ran it: one request,
    // one history row, a network line; sending the same order again gets
    // the first answer back and adds nothing.
    void respostaPerduda()
    {
        int fets = 0;
        auto v = panell(nullptr, &fets);
        QVERIFY(v);
        // Read before the send, because the backend adds its row even though the panel never gets
        // the answer.
        const int abans = filesHistorial();
        QVERIFY(aConfirmacio(*v));
        // Only the next answer is dropped, so the second send below gets its reply.
        m_s->servidor.perdResposta(QStringLiteral("api/ordre-envia"), 1);
        v->botoEnvia()->click();
        QTRY_VERIFY(!v->model()->enviant());
        // The callback also runs when the outcome is unknown, since the order may well have gone
        // through.
        QCOMPARE(fets, 1);
        // A dry run stays on the confirmation with the line under its buttons.
        QCOMPARE(v->model()->pas(), ModelOperar::Pas::confirmacio);
        const QString error = v->model()->error().value_or(QString());
        QVERIFY2(error.startsWith(QStringLiteral("xarxa: ")), qPrintable(error));
        QVERIFY(error.endsWith(QStringLiteral(". Mira l'historial abans de tornar-ho a provar.")));
        consellUnic(error);
        QCOMPARE(envies(), 1);
        // The proof that the backend did run the order although the panel shows a network error.
        QCOMPARE(filesHistorial(), abans + 1);
        const QByteArray clau
            = m_s->servidor.darrera(QStringLiteral("api/ordre-envia")).capcaleres.value(0).second;
        v->botoEnvia()->click();
        QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::resultat);
        // Two requests reached the server but the history still has one new row: the repeat was
        // recognised as the same order.
        QCOMPARE(envies(), 2);
        QCOMPARE(filesHistorial(), abans + 1);
        Q_UNUSED(clau);
    }

    // A send whose answer stalls past the time-out ends once, with the line
    // that the outcome is unknown, and frees the panel; nothing is resent.
    void enviamentEncallat()
    {
        auto v = panell();
        QVERIFY(v);
        QVERIFY(aConfirmacio(*v));
        // Set after the confirmation is reached, so the prepare request had the normal time. The
        // value is shared by the whole process, not just this panel.
        Xarxa::setTempsEsperaPost(std::chrono::milliseconds(300));
        // Puts back one minute even when a check fails and returns early; otherwise later tests
        // would run with 300 ms.
        const auto restaura = qScopeGuard([] { Xarxa::setTempsEsperaPost(std::chrono::minutes(1)); });
        // The server holds the answer for 8 seconds and the wait below gives up after 6, so the
        // panel can only be freed by the 300 ms time-out.
        m_s->servidor.retarda(QStringLiteral("api/ordre-envia"), 8000, 1);
        v->botoEnvia()->click();
        QVERIFY(v->model()->enviant());
        // Well before the stand-in would answer.
        QTRY_VERIFY_WITH_TIMEOUT(!v->model()->enviant(), 6000);
        QCOMPARE(v->model()->pas(), ModelOperar::Pas::confirmacio);
        const QString error = v->model()->error().value_or(QString());
        QVERIFY2(error.startsWith(QStringLiteral("xarxa: ")), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral(". Mira l'historial abans de tornar-ho a provar.")), qPrintable(error));
        consellUnic(error);
        // The line isn't just kept in the model: it is on the screen, word for word.
        QVERIFY(v->textos().contains(error));
        // A time-out must not send again by itself, because the first order may already have been
        // carried out.
        QCOMPARE(envies(), 1);
    }

    void refusos_data()
    {
        // A switch on the server and its value. With an empty name no switch is set, and the
        // quantity alone causes the refusal.
        QTest::addColumn<QString>("interruptor");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("quantitat");
        QTest::addColumn<QString>("error");
        QTest::newRow("desactivat") << "operar.actiu"
                                    << "0"
                                    << "0,0012"
                                    << "Enviar ordres està desactivat";
        QTest::newRow("demo") << "operar.demo"
                              << "1"
                              << "0,0012"
                              << "El compte de demostració no envia ordres";
        QTest::newRow("sense permis") << "operar.nopermes"
                                      << "binancef-1"
                                      << "0,0012"
                                      << "Aquest compte no té permís per operar";
        // With nothing switched, a quantity of 1 is worth more than the limit per order.
        QTest::newRow("sobre el sostre") << ""
                                         << ""
                                         << "1"
                                         << "supera el màxim";
        QTest::newRow("menys d'un lot") << ""
                                        << ""
                                        << "0,00001"
                                        << "més petita que un lot";
        // A dry run was asked for and the server confirms a real order. The panel must not accept
        // that and stays on the form.
        QTest::newRow("confirma una ordre real") << "operar.confirma"
                                                 << "real"
                                                 << "0,0012"
                                                 << "el servidor no ha tornat l'ordre";
    }
    void refusos()
    {
        QFETCH(QString, interruptor);
        QFETCH(QString, valor);
        QFETCH(QString, quantitat);
        QFETCH(QString, error);
        auto v = panell();
        QVERIFY(v);
        // Switched only after the panel has loaded its state. With trading off from the start
        // there would be a fixed line instead of a form, and the refusal of the request would not
        // be tested.
        if (!interruptor.isEmpty())
            m_s->servidor.setInterruptor(interruptor, valor);
        v->model()->setQuantitatText(quantitat);
        v->botoRevisa()->click();
        // The panel must come free again after a refusal, so that the order can be corrected.
        QTRY_VERIFY(!v->model()->enviant());
        QCOMPARE(v->model()->pas(), ModelOperar::Pas::formulari);
        // Only a part of the message is compared; "(cap)" is printed when there was no error at
        // all.
        QVERIFY2(v->model()->error().value_or(QString()).contains(error),
            qPrintable(v->model()->error().value_or(QStringLiteral("(cap)"))));
        QVERIFY(v->textos().contains(*v->model()->error()));
    }

    // The stand-in rounds the quantity down to the exchange's lot; the
    // confirmation shows it and the send carries it.
    void arrodonitAlLot()
    {
        auto v = panell();
        QVERIFY(v);
        v->model()->setQuantitatText(QStringLiteral("0.00123456"));
        QVERIFY(aConfirmacio(*v));
        // 0.00123456 was typed and 0.0012 confirmed: the number shown is the server's, not the
        // form's.
        QCOMPARE(v->model()->preparacio()->confirma->quantitat, 0.0012);
        v->botoEnvia()->click();
        QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::resultat);
        // Read from the body the server received. Sending the typed number would place an order
        // other than the one confirmed.
        QCOMPARE(m_s->cossos(QStringLiteral("api/ordre-envia"))
                     .value(0)
                     .value(QStringLiteral("quantitat"))
                     .toDouble(),
            0.0012);
    }

    // A real order refused by the backend shows on the result; one whose
    // answer is lost goes back to the form with the line.
    void ordreReal()
    {
        auto v = panell();
        QVERIFY(v);
        // Unticking the box is what makes the order real; the model has to follow the click.
        v->casellaProva()->click();
        QVERIFY(!v->model()->prova());
        QVERIFY(aConfirmacio(*v));
        QCOMPARE(v->botoEnvia()->text(), QStringLiteral("Sí, envia-la de debò"));
        // The warning names the exchange and the portfolio, so it is clear whose money is used
        // before sending.
        QVERIFY(
            v->textos().contains(QStringLiteral("Això enviarà una ordre real al compte de Binance Futures de "
                                                "la cartera «Cartera principal», amb els teus diners.")));
        v->botoEnvia()->click();
        // A refusal is an answer with a known outcome, so the panel goes on to the result and says
        // that nothing was sent.
        QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::resultat);
        QVERIFY2(
            v->textos().value(0).startsWith(QStringLiteral("No s'ha enviat res. El servidor local no envia")),
            qPrintable(v->textos().value(0)));

        // Going back keeps the order real. A dry run with a lost answer would stay on the
        // confirmation, while the check below expects the form.
        v->botoUnaAltra()->click();
        QVERIFY(aConfirmacio(*v));
        m_s->servidor.perdResposta(QStringLiteral("api/ordre-envia"), 1);
        v->botoEnvia()->click();
        // From the form, trying again means going through the review once more; the confirmation's
        // send button is no longer at hand.
        QTRY_COMPARE(v->model()->pas(), ModelOperar::Pas::formulari);
        QVERIFY(v->model()->error().value_or(QString()).startsWith(QStringLiteral("xarxa: ")));
        QVERIFY(v->textos().contains(*v->model()->error()));
    }

    void preTrade_data()
    {
        // The texts that must be shown and those that must not, so that one state can't appear
        // along with another.
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("hiSon");
        QTest::addColumn<QStringList>("noHiSon");
        const QString sensePerfil
            = QStringLiteral("Encara no hi ha cap perfil d'idoneïtat per a aquesta cartera, o "
                             "sigui que no hi ha límits amb què comparar-ho. El test es fa al web.");
        const QString capLimit
            = QStringLiteral("Aquesta ordre no fa saltar cap límit nou del perfil Moderat.");
        QTest::newRow("cap limit") << "" << QStringList{capLimit, QStringLiteral("l'ordre la toca")}
                                   << QStringList{sensePerfil};
        // One limit newly passed and one made worse; each has its own wording, and the second also
        // gives the earlier value.
        QTest::newRow("avisos") << "avisos"
                                << QStringList{QStringLiteral(
                                                   "Nou: Una sola posició passa del 10 % de la cartera"),
                                       QStringLiteral("Empitjora: Pes en cripto (abans era 12,5%)")}
                                << QStringList{capLimit, sensePerfil};
        QTest::newRow("sense perfil") << "senseperfil" << QStringList{sensePerfil} << QStringList{capLimit};
        // Nothing is excluded in this row; only the explanation about missing cash is required.
        QTest::newRow("de fora") << "defora"
                                 << QStringList{QStringLiteral(
                                        "No hi ha efectiu en USDT a la cartera: aquesta ordre es "
                                        "compta com si els diners vinguessin de fora, i per "
                                        "això el total creix.")}
                                 << QStringList{};
        // The answer has no block about the portfolio, so even its heading must be missing.
        QTest::newRow("sense bloc") << "cap" << QStringList{}
                                    << QStringList{capLimit, QStringLiteral("COM QUEDA LA CARTERA")};
    }
    void preTrade()
    {
        QFETCH(QString, variant);
        QFETCH(QStringList, hiSon);
        QFETCH(QStringList, noHiSon);
        // The switch affects the answer to the prepare request, so it has to be set before the
        // review.
        m_s->servidor.setInterruptor(QStringLiteral("operar.pretrade"), variant);
        auto v = panell();
        QVERIFY(v);
        QVERIFY(aConfirmacio(*v));
        const QStringList t = v->textos();
        // A text has to match a whole line of the panel; a part of a line isn't enough. On failure
        // all the lines are printed.
        for (const QString &s : hiSon)
            QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral("\n in: ") + t.join(QLatin1Char('|'))));
        for (const QString &s : noHiSon)
            QVERIFY2(!t.contains(s), qPrintable(s));
        // Here a part of the line is enough, since the amount follows it. Exactly one line is
        // expected, so a repeated fee fails too.
        if (variant != QLatin1String("cap"))
            QVERIFY(t.filter(QStringLiteral("Comissió estimada:")).size() == 1);
    }

    void descriu_data()
    {
        // A number picks the error, which is then built in the test itself.
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("text");
        QTest::newRow("no autenticat") << 0 << "no autenticat";
        QTest::newRow("resposta") << 1 << "resposta inesperada del servidor";
        QTest::newRow("servidor") << 2 << "Saldo insuficient";
    }
    void descriu()
    {
        QFETCH(int, cas);
        QFETCH(QString, text);
        const APIError e = cas == 0 ? APIError::notAuthenticated()
            : cas == 1              ? APIError::badResponse()
                                    : APIError::server(QStringLiteral("Saldo insuficient"));
        // The model takes the error as an exception pointer. A message from the server is shown
        // unchanged, while the other two get a fixed text.
        QCOMPARE(ModelOperar::descriu(std::make_exception_ptr(e)), text);
    }
};

QTEST_MAIN(TestOperarView)
#include "tst_operarview.moc"
