// The import review sheet against the stand-in: an edit lands on the row it
// was typed in after a sort, an unreadable quantity or price on a chosen row
// holds the save back, a suggestion replaces one row's ticker as received,
// Escape discards everything, and a save goes once with an Idempotency-Key
// that a retry reuses; a refused or expired save keeps the sheet open.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Carteres/ImportaView.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

FilaProposada fila(
    qint64 id, const QString &nom, const QString &ticker, std::optional<double> q, const QString &plataforma)
{
    FilaProposada f;
    f.id = id;
    f.name = nom;
    f.ticker = ticker;
    f.quantity = q;
    f.avgPrice = 10.5;
    f.platform = plataforma;
    return f;
}

PropostaImport proposta()
{
    PropostaImport p;
    p.font = QStringLiteral("DEGIRO");
    p.files = {fila(0, QStringLiteral("Bravo"), QStringLiteral("BRV"), 3, QStringLiteral("degiro")),
        fila(1, QStringLiteral("Alfa"), QStringLiteral("IBE"), 5, QStringLiteral("Kraken")),
        fila(2, QStringLiteral("Charlie"), QStringLiteral("IBE"), 7, QStringLiteral("DeGiro"))};
    p.files[1].suggeriments
        = {Suggeriment{QStringLiteral("ibe.mc"), QStringLiteral("Iberdrola"), QStringLiteral("accio")},
            Suggeriment{QStringLiteral("IBDRY"), QStringLiteral("Iberdrola ADR"), std::nullopt}};
    p.files[1].proposat = true;
    return p;
}

QByteArray clauDe(const PeticioRegistrada &p)
{
    for (const auto &c : p.capcaleres)
        if (c.first.compare("Idempotency-Key", Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

} // namespace

class TestImportaView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    Entorn m_entorn;
    ServidorAmbAPI m_s;
    QList<qint64> m_fets;

    std::unique_ptr<ImportaView> obre(const PropostaImport &p = proposta())
    {
        auto v = std::make_unique<ImportaView>(
            *m_s.api, p, QStringList{QStringLiteral("DEGIRO"), QStringLiteral("IBKR")},
            QStringList{QStringLiteral("accio"), QStringLiteral("etf")},
            [this](qint64 n) { m_fets.append(n); }, &m_entorn);
        v->resize(1200, 600);
        v->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(v.get())); }();
        return v;
    }

    // The line editor of a column on the row with this id.
    static QLineEdit *linia(ImportaView *v, qint64 id, int col)
    {
        QWidget *e = v->taula()->editorA(id, col); // rows are in the proposal's order: position = id
        return e ? e->findChild<QLineEdit *>() : nullptr;
    }

    static void escriu(QLineEdit *l, const QString &text)
    {
        QVERIFY(l);
        l->setFocus();
        l->selectAll();
        if (text.isEmpty())
            QTest::keyClick(l, Qt::Key_Backspace);
        else
            QTest::keyClicks(l, text);
    }

    qsizetype desades() const { return m_s.cossos(QStringLiteral("api/cartera-importa")).size(); }

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(m_s.inicia());
    }
    void init()
    {
        m_fets.clear();
        m_s.servidor.treuFalles();
    }

    // The rows as read: platforms in the list's form or replaced (and then
    // marked, the value read in the hover text), every row chosen.
    void filesInicials()
    {
        auto v = obre();
        const auto &f = v->revisio().files();
        QCOMPARE(f.at(0).f.platform, QStringLiteral("DEGIRO"));
        QCOMPARE(f.at(1).f.platform, QStringLiteral("DEGIRO"));
        QCOMPARE(v->botoDesa()->text(), QStringLiteral("Desa les 3 triades"));
        const Cela revisada = v->taula()->celes()(1, ImportaView::colTitol);
        QCOMPARE(revisada.xips.size(), 1);
        QCOMPARE(revisada.xips.first().text, QStringLiteral("revisa"));
        QVERIFY2(revisada.xips.first().ajuda.contains(QStringLiteral("Kraken")),
            qPrintable(revisada.xips.first().ajuda));
        QVERIFY(v->taula()->celes()(0, ImportaView::colTitol).xips.isEmpty());
        QVERIFY(v->taula()->editorA(1, ImportaView::colTitol)->findChild<QWidget *>(QStringLiteral("xip")));
        // A row left out is dimmed and no longer counted.
        v->taula()->editorA(2, ImportaView::colTriada)->findChild<QCheckBox *>()->click();
        QCOMPARE(v->botoDesa()->text(), QStringLiteral("Desa les 2 triades"));
        QCOMPARE(v->taula()->celes()(2, ImportaView::colTitol).opacitat, 0.55);
    }

    // After a sort the same edit lands on the row shown there, and the
    // request keeps the proposal's order.
    void editaDespresDOrdenar()
    {
        auto v = obre();
        v->taula()->clicaCapcalera(ImportaView::colTitol); // descending: Charlie, Bravo, Alfa
        QCOMPARE(v->taula()->filesVistes(), (QList<qsizetype>{2, 0, 1}));
        escriu(linia(v.get(), 0, ImportaView::colQuantitat), QStringLiteral(" 1,5 "));
        escriu(linia(v.get(), 2, ImportaView::colTicker), QStringLiteral("ibe.mc"));
        const auto &f = v->revisio().files();
        QCOMPARE(f.at(0).quantitat, QStringLiteral(" 1,5 "));
        QCOMPARE(f.at(2).f.ticker, QStringLiteral("IBE.MC"));
        QCOMPARE(linia(v.get(), 2, ImportaView::colTicker)->text(), QStringLiteral("IBE.MC"));
        QCOMPARE(f.at(1).f.ticker, QStringLiteral("IBE"));
        const PeticioImporta p = v->revisio().peticio();
        QCOMPARE(p.files.size(), 3);
        QCOMPARE(p.files.at(0).label, QStringLiteral("Bravo"));
        QCOMPARE(p.files.at(0).quantity, 1.5);
        QCOMPARE(p.files.at(2).ticker, QStringLiteral("IBE.MC"));
    }

    // A chosen row whose quantity or price does not read holds the save back
    // and marks the cell; an empty price is 0; a row left out does not count.
    void numerosIlegibles_data()
    {
        QTest::addColumn<QString>("quantitat");
        QTest::addColumn<QString>("preu");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<bool>("pot");
        QTest::newRow("decimal amb coma") << "1,5"
                                          << "" << true << true;
        QTest::newRow("quantitat buida") << ""
                                         << "2" << true << false;
        QTest::newRow("lletres") << "abc"
                                 << "2" << true << false;
        QTest::newRow("amb milers") << "1.000,5"
                                    << "2" << true << false;
        QTest::newRow("preu il·legible") << "3"
                                         << "x" << true << false;
        QTest::newRow("fila descartada") << "abc"
                                         << "x" << false << true;
    }
    void numerosIlegibles()
    {
        QFETCH(QString, quantitat);
        QFETCH(QString, preu);
        QFETCH(bool, triada);
        QFETCH(bool, pot);
        auto v = obre();
        escriu(linia(v.get(), 1, ImportaView::colQuantitat), quantitat);
        escriu(linia(v.get(), 1, ImportaView::colPreu), preu);
        if (!triada)
            v->taula()->editorA(1, ImportaView::colTriada)->findChild<QCheckBox *>()->click();
        QCOMPARE(v->botoDesa()->isEnabled(), pot);
        const Cela q = v->taula()->celes()(1, ImportaView::colQuantitat);
        const Cela p = v->taula()->celes()(1, ImportaView::colPreu);
        QCOMPARE(q.editor->dolenta || p.editor->dolenta, !pot);
        if (!pot) {
            // Return does not save what cannot be saved.
            const qsizetype n = desades();
            QTest::keyClick(linia(v.get(), 1, ImportaView::colQuantitat), Qt::Key_Return);
            QVERIFY(!v->ocupat());
            QVERIFY(v->isVisible());
            QCOMPARE(desades(), n);
        }
    }

    // "Substitueix per…" sets that row's ticker as received; nothing else of
    // the row, nor another row with the same ticker, changes.
    void substitueixPer()
    {
        auto v = obre();
        QToolButton *b = v->taula()->editorA(1, ImportaView::colTicker)->findChild<QToolButton *>();
        QVERIFY(b && b->isVisible());
        QCOMPARE(b->toolTip(), QStringLiteral("Substitueix per…"));
        const auto accions = b->menu()->actions();
        QCOMPARE(accions.size(), 2);
        QCOMPARE(accions.at(0)->text(), QStringLiteral("ibe.mc · Iberdrola · accio"));
        QCOMPARE(accions.at(1)->text(), QStringLiteral("IBDRY · Iberdrola ADR"));
        const auto abans = v->revisio().files();
        accions.at(0)->trigger();
        const auto &f = v->revisio().files();
        QCOMPARE(f.at(1).f.ticker, QStringLiteral("ibe.mc"));
        QCOMPARE(linia(v.get(), 1, ImportaView::colTicker)->text(), QStringLiteral("ibe.mc"));
        QCOMPARE(f.at(1).f.name, abans.at(1).f.name);
        QCOMPARE(f.at(1).f.assetType, abans.at(1).f.assetType);
        QCOMPARE(f.at(2), abans.at(2));
        QToolButton *sense = v->taula()->editorA(0, ImportaView::colTicker)->findChild<QToolButton *>();
        QVERIFY(!sense || !sense->isVisible());
    }

    // Escape closes the sheet with every edit discarded; nothing is sent.
    void escCancella()
    {
        const qsizetype abans = desades();
        auto v = obre();
        escriu(linia(v.get(), 0, ImportaView::colQuantitat), QStringLiteral("9"));
        QTest::keyClick(linia(v.get(), 0, ImportaView::colQuantitat), Qt::Key_Escape);
        QTRY_VERIFY(!v->isVisible());
        QCOMPARE(v->result(), int(QDialog::Rejected));
        QTest::qWait(50);
        QCOMPARE(desades(), abans);
        QVERIFY(m_fets.isEmpty());
    }

    // One save per user action: an answer lost after the write fails the
    // save, the retry sends the same key and the stand-in answers the first
    // reply (one position, not two). Two quick Returns send once.
    void desaUnaVegada()
    {
        PropostaImport p;
        p.font = QStringLiteral("Broker");
        p.files = {fila(0, QStringLiteral("Única"),
            QStringLiteral("UNQ%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000), 2,
            QStringLiteral("ibkr"))};
        auto v = obre(p);
        const qsizetype abans = desades();
        m_s.servidor.perdResposta(QStringLiteral("api/cartera-importa"), 1);
        QTest::keyClick(linia(v.get(), 0, ImportaView::colQuantitat), Qt::Key_Return);
        QTest::keyClick(linia(v.get(), 0, ImportaView::colQuantitat), Qt::Key_Return);
        QVERIFY(v->ocupat());
        QVERIFY(!v->botoDesa()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!v->ocupat(), 20000);
        QVERIFY(!v->error().isEmpty());
        QVERIFY(v->isVisible());
        QVERIFY(v->botoDesa()->isEnabled());
        QCOMPARE(desades(), abans + 1);
        v->botoDesa()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!v->isVisible(), 20000);
        QCOMPARE(m_fets, QList<qint64>{1});
        QCOMPARE(desades(), abans + 2);
        QList<QByteArray> claus;
        for (const auto &r : m_s.servidor.registre())
            if (r.cami.endsWith(QLatin1String("api/cartera-importa")))
                claus.append(clauDe(r));
        QVERIFY(claus.size() >= 2);
        QVERIFY(!claus.last().isEmpty());
        QCOMPARE(claus.at(claus.size() - 2), claus.last());
        const auto cos = m_s.cossos(QStringLiteral("api/cartera-importa")).last();
        QCOMPARE(cos.value(QStringLiteral("font")).toString(), QStringLiteral("broker"));
    }

    // A refusal shows the server's text and a new edit gets a new key; an
    // expired session says so and calls the session-expiry handler.
    void refusades_data()
    {
        QTest::addColumn<bool>("caducada");
        QTest::newRow("refusada") << false;
        QTest::newRow("sessió caducada") << true;
    }
    void refusades()
    {
        QFETCH(bool, caducada);
        auto v = obre();
        int avisos = 0;
        v->setSessioCaducada([&] { ++avisos; });
        if (caducada)
            m_s.servidor.forcaEstat(
                QStringLiteral("api/cartera-importa"), 401, R"({"error":"x"})", "application/json", 1);
        else
            m_s.servidor.forcaErrorAccio(
                QStringLiteral("api/cartera-importa"), QStringLiteral("No es pot desar."), 1);
        v->botoDesa()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!v->ocupat(), 20000);
        QCOMPARE(
            v->error(), caducada ? QStringLiteral("Sessió caducada") : QStringLiteral("No es pot desar."));
        QCOMPARE(avisos, caducada ? 1 : 0);
        QVERIFY(v->isVisible());
        QVERIFY(m_fets.isEmpty());
        QCOMPARE(v->revisio().files().size(), 3);
    }

    // The heading: the source as shown, the small-balance hint, the empty
    // proposal with no save button.
    void capcalera_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<qint64>("petits");
        QTest::addColumn<bool>("buida");
        QTest::addColumn<QString>("titol");
        QTest::addColumn<QString>("pista"); // how the small-balance hint starts
        QTest::newRow("captura") << "captura" << qint64(0) << false << "1 posició llegida de la captura"
                                 << "";
        QTest::newRow("sense font") << "" << qint64(3) << false << "1 posició llegida de la captura"
                                    << "3 saldos petits (menys de 1.50 €) no es proposen;";
        QTest::newRow("un saldo petit") << "" << qint64(1) << false << "1 posició llegida de la captura"
                                        << "1 saldo petit (menys de 1.50 €) no es proposa;";
        QTest::newRow("broker") << "Trade Republic" << qint64(0) << false
                                << "1 posició llegida de Trade Republic"
                                << "";
        QTest::newRow("buida") << "Kraken" << qint64(0) << true << ""
                               << "";
    }
    void capcalera()
    {
        QFETCH(QString, font);
        QFETCH(qint64, petits);
        QFETCH(bool, buida);
        QFETCH(QString, titol);
        QFETCH(QString, pista);
        PropostaImport p;
        p.font = font;
        p.petits = petits;
        p.llindarPols = 1.5;
        if (!buida)
            p.files = {fila(0, QStringLiteral("A"), QStringLiteral("A"), 1, {})};
        auto v = obre(p);
        auto *t = v->findChild<TextKit *>(QStringLiteral("titol"));
        QCOMPARE(t ? t->text() : QString(), titol);
        QCOMPARE(bool(v->findChild<QPushButton *>(QStringLiteral("desa"))), !buida);
        QCOMPARE(bool(v->findChild<TextKit *>(QStringLiteral("buit"))), buida);
        auto *h = v->findChild<TextKit *>(QStringLiteral("petits"));
        QCOMPARE(bool(h), petits > 0);
        if (h)
            QVERIFY2(h->text().startsWith(pista), qPrintable(h->text()));
    }
};

QTEST_MAIN(TestImportaView)
#include "tst_importaview.moc"
