// The suitability screens against the stand-in: the test (answers, one save
// at a time, a reload that keeps what was typed), the report's states and
// its justification editor, the printed report (A4 pages cut between rows,
// the saved justification on paper) and the risk detail (cards, hint,
// chart, weights, the row click, values that must reach the backend as
// they are).

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/Grafics.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Idoneitat/InformeImprimible.h"
#include "Pantalles/Idoneitat/InformeView.h"
#include "Pantalles/Idoneitat/PerfilView.h"
#include "Pantalles/Idoneitat/RiscView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace {

// The dash the risk cards are expected to show where an amount is absent; riscTargetes looks for
// it in the value line and in the detail line of the "sortir" card.
const QString guio = QStringLiteral("—");

// The lines of a key-figure card: title, value, detail.
QStringList textsKPI(QWidget *arrel, const char *nom)
{
    // Looks the card up by object name and gathers its TextKit children in the order findChildren
    // returns them. Callers index the result, 1 for the value and 2 for the detail, so adding or
    // reordering texts inside a card shifts what they read.
    auto *k = arrel->findChild<QWidget *>(QLatin1String(nom));
    QStringList r;
    // A card that is not there yields an empty list. Callers then fail their comparison instead of
    // crashing, since contains() is false and value(1) gives an empty string.
    if (k)
        for (const TextKit *t : k->findChildren<TextKit *>())
            r.append(t->text());
    return r;
}

// A report with `n` positions and a complete evaluation.
PantallaInforme informe(int n, const QString &justificacio = QStringLiteral("Desada al servidor."))
{
    // Only question "a" carries an option, and "c" has no entry in respostesText. The long
    // statement and answer of "b" are there to wrap: pdf() relies on that row being taller than
    // the one of "a", so shortening them breaks its height check.
    PantallaInforme d;
    d.idoneitat.preguntes = {Pregunta{"a", "A", "Quan necessitaràs els diners?", {Opcio{"1", "Aviat", 1}}},
        Pregunta{"b", "A",
            "Què faries si la cartera caigués un 20 % en un mes, tenint en compte que no la pots "
            "tocar en cinc anys?",
            {}},
        Pregunta{"c", "B", "Quina formació tens?", {}}};
    d.idoneitat.blocs = {{"A", "Horitzó"}, {"B", "Coneixements"}};
    d.idoneitat.carteraNom = QStringLiteral("Principal");
    Avaluacio v;
    v.complet = true;
    v.perfil = 4;
    v.nom = QStringLiteral("moderat");
    // The profile agrees with the blocks: the lowest mean is 4.2 in block A, which cut down to a
    // whole number gives profile 4 and makes A the limiting block.
    v.blocs = {{"A", 4.2}, {"B", 6}};
    v.limitant = QStringLiteral("A");
    v.quan = QStringLiteral("2026-12-01 10:00");
    v.autor = QStringLiteral("Marta");
    d.idoneitat.vigent = v;
    d.respostesText = {{"a", "Aviat"},
        {"b", "Esperaria que es recuperés, i potser en compraria una mica més si el preu baixés encara més"}};
    // Odd and even positions alternate between the two asset types, and values grow by one so that
    // rows can be told apart. With n = 0 the loop does not run, so the division by n in the weight
    // is not reached.
    for (int i = 0; i < n; ++i) {
        FilaCartera f;
        f.id = i + 1;
        f.ticker = QStringLiteral("T%1").arg(i);
        f.label = QStringLiteral("Posició número %1").arg(i);
        f.assetType = i % 2 ? QStringLiteral("etf") : QStringLiteral("accio");
        f.value = 1000 + i;
        f.weight = 100.0 / n;
        d.rows.append(f);
    }
    // A round figure, not the sum of the rows: for n = 3 the values add up to 3003 and the total
    // is 3000. A test that needs matching figures, such as pdfXifresSenceres, sets its own values
    // and total.
    d.total = 1000.0 * n;
    d.desviacionsText = {QStringLiteral("Una posició pesa massa.")};
    d.avui = QStringLiteral("17/12/2026");
    d.justificacio = justificacio;
    return d;
}

} // namespace

class TstIdoneitatView : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    Entorn m_entorn;
    // Shared by all the tests, so the selection and the open value left by one are still there in
    // the next. A test that expects nothing to be opened must reset it first, as riscTargetes
    // does.
    NavegacioClosa m_nav;
    // Holds the PDFs that the paper tests write; the directory and its contents are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase()
    {
        // Settings persist between runs of the program, so they are emptied before anything is
        // built that might read them; otherwise the outcome could depend on an earlier run.
        QSettings().clear();
        QVERIFY(m_s.inicia());
        // Set on the class and not on one view, so it holds for the views that all later tests
        // create.
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    // Qt Test calls this before each test and before each data row, so an error forced on an
    // endpoint but not used up, for instance because a check failed first, does not reach the next
    // one.
    void init() { m_s.servidor.treuFalles(); }

    // ---- the test ----

    void testAmbServidor()
    {
        PerfilView v(*m_s.api, m_nav, &m_entorn);
        v.resize(1100, 900);
        v.show();
        // The content arrives through the event loop. Until then the cast gives null, and the
        // macro keeps spinning the loop until a content of the right type is in place; the pointer
        // taken on the next line is valid only after this wait.
        QTRY_VERIFY(qobject_cast<ContingutPerfil *>(v.carregador()->contingut()));
        auto *c = qobject_cast<ContingutPerfil *>(v.carregador()->contingut());
        const PantallaPerfil &d = c->registre();
        QCOMPARE(d.preguntes.size(), 13);
        QCOMPARE(d.ordreBlocs().size(), 4);
        QCOMPARE(d.perfils.size(), 7);
        QVERIFY(d.vigent && d.vigent->complet);
        QCOMPARE(d.historial.size(), 3);
        // The current answers are chosen; the author comes pre-filled.
        QCOMPARE(c->respostes(), d.vigent->respostes);
        QVERIFY(c->opcio(QStringLiteral("estudis"), d.vigent->respostes.value("estudis"))->isChecked());
        QCOMPARE(c->autor(), *d.autor);
        QVERIFY(c->findChild<QWidget *>(QStringLiteral("enllacInforme"))->isVisible());
        QVERIFY(c->findChild<QWidget *>(QStringLiteral("resum"))->isVisible());
        QVERIFY(c->findChild<QWidget *>(QStringLiteral("historial"))->isVisible());
        // The statement is a heading; an option says its label.
        auto *q = c->findChild<QWidget *>(QStringLiteral("pregunta_estudis"));
        // Takes the first label found under the question's card, so the statement has to stay
        // ahead of any other label there.
        QLabel *enunciat = q->findChild<QLabel *>();
        QCOMPARE(QAccessible::queryAccessibleInterface(enunciat)->role(), QAccessible::Heading);
        QAbstractButton *cap = c->opcio(QStringLiteral("estudis"), QStringLiteral("cap"));
        QCOMPARE(cap->accessibleName(), QStringLiteral("Cap de concreta"));
        // Three questions of a block: two rows, the second with one card.
        auto *graella = qobject_cast<QGridLayout *>(q->parentWidget()->layout()->itemAt(3)->layout());
        // The grid is reached by position, as the fourth item of the block's layout. An item
        // inserted before it makes the cast give null, and this check stops the test before the
        // pointer is used.
        QVERIFY(graella);
        // With two columns, cards 0 and 1 fill the first row and card 2 lands at (1, 0), which
        // leaves (1, 1) empty.
        QCOMPARE(graella->rowCount(), 2);
        QVERIFY(!graella->itemAtPosition(1, 1));

        // Pick another answer, type an author, press save twice quickly.
        cap->click();
        QVERIFY(cap->isChecked());
        // The options of a question exclude each other: picking one must release the one that came
        // with the record.
        QVERIFY(!c->opcio(QStringLiteral("estudis"), d.vigent->respostes.value("estudis"))->isChecked());
        c->findChild<QLineEdit *>(QStringLiteral("autor"))->setText(QStringLiteral("Jordi"));
        m_s.servidor.retarda(QStringLiteral("api/perfil"), 200, 1);
        // The server's list of received bodies is not emptied between tests, so the check below
        // compares with this baseline plus one and not with a fixed number.
        const qsizetype abans = m_s.cossos(QStringLiteral("api/perfil")).size();
        auto *desa = c->findChild<QPushButton *>(QStringLiteral("desaAvaluacio"));
        // The first save goes through the button and the second calls desa() directly, which a
        // disabled button cannot stop. That way the guard inside desa() is tested too, not just
        // the button's state.
        desa->click();
        c->desa();
        QVERIFY(!desa->isEnabled());
        // Two waits in this order: first the save is acknowledged, then the reload it sets off has
        // to end. Only then are the number of requests and the content's record settled enough to
        // compare.
        QTRY_VERIFY(c->desat());
        QTRY_VERIFY(!v.carregador()->recarregant());
        QCOMPARE(m_s.cossos(QStringLiteral("api/perfil")).size(), abans + 1);
        const QJsonObject cos = m_s.cossos(QStringLiteral("api/perfil")).last();
        QCOMPARE(cos.value("autor").toString(), QStringLiteral("Jordi"));
        QCOMPARE(cos.value("respostes").toObject().value("estudis").toString(), QStringLiteral("cap"));
        // The save sends the whole set of answers, one for each of the 13 questions, and not just
        // the one that was changed.
        QCOMPARE(cos.value("respostes").toObject().size(), 13);
        // The reload lands in the same content: answers and author stay.
        QTRY_COMPARE(c->registre().historial.size(), 4);
        // The reload must update the existing widget. If the loader built a new one, what was
        // typed would be lost, and `c`, `desa` and the other pointers used from here on would no
        // longer belong to the screen.
        QCOMPARE(v.carregador()->contingut(), c);
        QVERIFY(c->opcio(QStringLiteral("estudis"), QStringLiteral("cap"))->isChecked());
        QCOMPARE(c->autor(), QStringLiteral("Jordi"));
        QVERIFY(c->findChild<QWidget *>(QStringLiteral("veureInforme"))->isVisible());

        // A refusal shows its text; the button comes back.
        m_s.servidor.forcaErrorAccio(QStringLiteral("api/perfil"), QStringLiteral("Massa tard"), 1);
        // Pressed again with no new pick: the button must be usable after a save, also when the
        // answers equal the saved ones.
        desa->click();
        QTRY_VERIFY(!c->ocupat());
        QCOMPARE(c->error(), std::optional<QString>(QStringLiteral("Massa tard")));
        QVERIFY(c->findChild<QLabel *>(QStringLiteral("errorDesa"))->isVisible());
        QVERIFY(desa->isEnabled());
        // Still true after the refusal, because the earlier save did go through. The link to the
        // report therefore remains available for the click that follows.
        QVERIFY(c->desat());
        // "Veure l'informe" opens the report.
        c->findChild<QPushButton *>(QStringLiteral("veureInforme"))->click();
        QCOMPARE(m_nav.seleccio(), QStringLiteral("informe"));
    }

    void testSenseAvaluacio_data()
    {
        QTest::addColumn<bool>("ambVigent");
        QTest::addColumn<bool>("complet");
        QTest::addColumn<QStringList>("falten");
        QTest::addColumn<QString>("textPista");
        // With no evaluation the other columns are not used: the record is left without one, and
        // since no hint is expected its text is not compared.
        QTest::newRow("sense avaluació") << false << false << QStringList{"x", "y", "z"} << QString();
        QTest::newRow("a mitges") << true << false << QStringList{"x", "y", "z"}
                                  << ::tr("L'última avaluació és a mitges: en falten %d respostes.", 3);
        // One missing answer has its own singular sentence. The expected texts are built through
        // the same translation function as the interface, so they follow the language in force
        // when the rows are created.
        QTest::newRow("a mitges, en falta una")
            << true << false << QStringList{"x"}
            << ::tr("L'última avaluació és a mitges: en falta 1 resposta.");
    }
    void testSenseAvaluacio()
    {
        QFETCH(bool, ambVigent);
        QFETCH(bool, complet);
        QFETCH(QStringList, falten);
        QFETCH(QString, textPista);
        PantallaPerfil d;
        d.preguntes = {Pregunta{"a", "A", "?", {Opcio{"1", "U", {}}, Opcio{"2", "Dos", {}}}}};
        d.autor = QStringLiteral("Anna");
        if (ambVigent) {
            Avaluacio v;
            v.complet = complet;
            v.falten = falten;
            // A stored but empty answer. Together with the row that has no evaluation at all, it
            // must end in the same state: respostes() empty and no option checked.
            v.respostes = {{"a", ""}};
            d.vigent = v;
        }
        ContingutPerfil c(*m_s.api, m_nav, &m_entorn, d, {});
        // isVisible() is true only for a widget whose ancestors are shown too, so without this
        // call every check for a visible child would fail and every check for a hidden one would
        // pass for the wrong reason.
        c.show();
        // The link to the report exists but is hidden, while the summary in the next check is not
        // created at all. Hence one is dereferenced and the other compared with null.
        QVERIFY(!c.findChild<QWidget *>(QStringLiteral("enllacInforme"))->isVisible());
        QVERIFY(!c.findChild<QWidget *>(QStringLiteral("resum")));
        auto *pista = c.findChild<QWidget *>(QStringLiteral("pistaMitges"));
        QCOMPARE(pista != nullptr, ambVigent);
        if (pista)
            QCOMPARE(qobject_cast<TextKit *>(pista)->text(), textPista);
        // An empty answer is no answer.
        QVERIFY(c.respostes().isEmpty());
        QVERIFY(!c.opcio("a", "1")->isChecked());
        QCOMPARE(c.autor(), QStringLiteral("Anna"));
        // Asks whether the history would show if `c` were shown, so the answer depends on the
        // widgets between the two and not on the state of the window.
        QVERIFY(!c.findChild<QWidget *>(QStringLiteral("historial"))->isVisibleTo(&c));
    }

    // The test's answers follow a newer record while untouched; picks made
    // meanwhile stay, and the save first tells that the saved answers
    // changed, writing nothing.
    void respostesMesNoves_data()
    {
        QTest::addColumn<bool>("tocades");
        QTest::newRow("untouched") << false;
        QTest::newRow("picked meanwhile") << true;
    }
    void respostesMesNoves()
    {
        QFETCH(bool, tocades);
        PantallaPerfil d;
        d.preguntes
            = {Pregunta{"a", "A", "?", {Opcio{"1", "U", {}}, Opcio{"2", "Dos", {}}, Opcio{"3", "Tres", {}}}}};
        Avaluacio v;
        v.complet = true;
        v.respostes = {{"a", "1"}};
        d.vigent = v;
        ContingutPerfil c(*m_s.api, m_nav, &m_entorn, d, {});
        c.show();
        QVERIFY(c.opcio("a", "1")->isChecked());
        if (tocades)
            c.tria(QStringLiteral("a"), QStringLiteral("3"));
        // A copy of the first record in which only the answer to "a" differs, 1 becoming 2, as if
        // it had been saved from elsewhere. Starting from 1, the untouched row must end on 2 and
        // the picked one must stay on 3.
        PantallaPerfil nou = d;
        nou.vigent->respostes = {{"a", "2"}};
        c.actualitza(nou);
        const QString esperada = tocades ? QStringLiteral("3") : QStringLiteral("2");
        QCOMPARE(c.respostes().value(QStringLiteral("a")), esperada);
        QVERIFY(c.opcio("a", esperada)->isChecked());
        auto *avis = c.findChild<QLabel *>(QStringLiteral("canviatFora"));
        QVERIFY(avis);
        QCOMPARE(avis->isVisible(), tocades);
        if (!tocades)
            return;
        const qsizetype abans = m_s.cossos(QStringLiteral("api/perfil")).size();
        c.desa();
        // Checked straight after desa(), before the event loop runs: the save has to be held back
        // at once, not sent and then cancelled.
        QVERIFY(!c.ocupat());
        // That no request comes cannot be waited for as a condition, so the loop runs for a while
        // to let a stray one arrive before the bodies are counted.
        QTest::qWait(100);
        QCOMPARE(m_s.cossos(QStringLiteral("api/perfil")).size(), abans);
        QVERIFY(avis->isVisible());
    }

    // A block's score shows as the profile counts it, rounded down, so that
    // the profile reads as the lowest block shown.
    void notaBloc_data()
    {
        QTest::addColumn<double>("mitjana");
        QTest::addColumn<QString>("text");
        // 3.7 and 3.5 are both chosen because rounding to the nearest would print 4/7; 6.99 does
        // the same at the top of the scale, where 7/7 would be wrong.
        QTest::newRow("3.7") << 3.7 << "3/7";
        QTest::newRow("3.5") << 3.5 << "3/7";
        QTest::newRow("whole") << 4.0 << "4/7";
        QTest::newRow("6.99") << 6.99 << "6/7";
    }
    void notaBloc()
    {
        QFETCH(double, mitjana);
        QFETCH(QString, text);
        PantallaPerfil d;
        d.preguntes = {
            Pregunta{"a", "A", "?", {Opcio{"1", "U", {}}}}, Pregunta{"b", "B", "?", {Opcio{"1", "U", {}}}}};
        d.blocs = {{"A", "Horitzó"}, {"B", "Coneixements"}};
        Avaluacio v;
        v.complet = true;
        v.perfil = int(std::floor(mitjana));
        // Block B stays at 6.5 in each row and must read 6/7, so the cut is also checked on a
        // second card, beside a changing block A.
        v.blocs = {{"A", mitjana}, {"B", 6.5}};
        v.limitant = QStringLiteral("A");
        d.vigent = v;
        ContingutPerfil c(*m_s.api, m_nav, &m_entorn, d, {});
        c.show();
        QVERIFY(textsKPI(&c, "kpi_A").contains(text));
        QVERIFY(textsKPI(&c, "kpi_B").contains(QStringLiteral("6/7")));
    }

    // ---- the report ----

    // The report's body is 880 wide on a wide window, however little it
    // holds (no positions, no answers), and narrower only when the window
    // is.
    void amplePanellInforme_data()
    {
        QTest::addColumn<bool>("buit");
        QTest::addColumn<int>("finestra");
        QTest::addColumn<int>("ample");
        QTest::newRow("poc contingut") << true << 1280 << 880;
        QTest::newRow("amb posicions") << false << 1280 << 880;
        QTest::newRow("estreta") << true << 700 << 700;
    }
    void amplePanellInforme()
    {
        QFETCH(bool, buit);
        QFETCH(int, finestra);
        QFETCH(int, ample);
        PantallaInforme d = informe(buit ? 0 : 3);
        // Empties whatever could push the panel wider, so that its width can only come from the
        // layout's own rule and not from a long text or a table.
        if (buit) {
            d.idoneitat.preguntes.clear();
            d.respostesText.clear();
            d.desviacionsText.clear();
            d.justificacio.clear();
        }
        ContingutInforme c(*m_s.api, m_nav, &m_entorn, d, {});
        c.resize(finestra, 900);
        c.show();
        auto *panell = c.findChild<QWidget *>(QStringLiteral("panellInforme"));
        QVERIFY(panell);
        QTRY_VERIFY(panell->width() > 0);
        // The parent's inner width also counts as a limit: with margins or a scroll bar around the
        // panel, a 700 wide window leaves less than 700 for it. On the 1280 wide window the 880 is
        // the smaller of the two.
        QCOMPARE(panell->width(), std::min(ample, panell->parentWidget()->contentsRect().width()));
        // At the leading edge, under the header's title.
        QCOMPARE(panell->mapTo(&c, QPoint()).x(), 0);
    }

    void informeEstats_data()
    {
        // The hint needs both an unfinished evaluation and its date, so state 2, unfinished but
        // undated, shows the call to the test without a hint.
        QTest::addColumn<int>("estat"); // 0 none, 1 unfinished with a date, 2 unfinished without, 3 complete
        QTest::addColumn<bool>("cos");
        QTest::addColumn<bool>("pista");
        QTest::newRow("sense avaluació") << 0 << false << false;
        QTest::newRow("a mitges amb data") << 1 << false << true;
        QTest::newRow("a mitges sense data") << 2 << false << false;
        QTest::newRow("completa") << 3 << true << false;
    }
    void informeEstats()
    {
        QFETCH(int, estat);
        QFETCH(bool, cos);
        QFETCH(bool, pista);
        PantallaInforme d = informe(3);
        // Starts from a complete report and takes things away: state 0 drops the evaluation, 1
        // marks it unfinished, 2 also removes its date, and 3 leaves it as it is.
        if (estat == 0)
            d.idoneitat.vigent.reset();
        else if (estat < 3) {
            d.idoneitat.vigent->complet = false;
            if (estat == 2)
                d.idoneitat.vigent->quan.reset();
        }
        ContingutInforme c(*m_s.api, m_nav, &m_entorn, d, {});
        c.show();
        QCOMPARE(c.findChild<QWidget *>(QStringLiteral("imprimeix"))->isVisible(), cos);
        // The body and the call to the test replace each other: exactly one of them exists in each
        // state. The print button and the editor always exist and are only hidden, which is why
        // they are asked for visibility instead.
        QCOMPARE(c.cos() != nullptr, cos);
        QCOMPARE(c.findChild<QWidget *>(QStringLiteral("crida")) != nullptr, !cos);
        QCOMPARE(c.findChild<QWidget *>(QStringLiteral("pistaMitges")) != nullptr, pista);
        QCOMPARE(c.editor()->isVisible(), cos);
        // The call to the test leads to it.
        if (!cos) {
            c.findChild<QPushButton *>(QStringLiteral("fesElTest"))->click();
            QCOMPARE(m_nav.seleccio(), QStringLiteral("perfil"));
        }
    }

    void justificacio()
    {
        InformeView v(*m_s.api, m_nav, &m_entorn);
        v.resize(1100, 900);
        v.show();
        QTRY_VERIFY(qobject_cast<ContingutInforme *>(v.carregador()->contingut()));
        auto *c = qobject_cast<ContingutInforme *>(v.carregador()->contingut());
        QVERIFY(c->cos());
        QCOMPARE(c->registre().rows.size(), c->registre().rows.size());
        QVERIFY(!c->registre().rows.isEmpty());
        auto *desa = c->findChild<QPushButton *>(QStringLiteral("desa"));
        auto *desada = c->findChild<QWidget *>(QStringLiteral("desada"));
        QVERIFY(!desa->isEnabled());
        QVERIFY(!desada->isVisible());
        // One character more enables the save; taking it back disables it.
        const QString original = c->text();
        // Whether there is something to save is decided by comparing the editor with the saved
        // text, not by a flag set on the first keystroke; that is what lets the button go back to
        // disabled when the original returns.
        c->editor()->setPlainText(original + QLatin1Char('x'));
        QVERIFY(desa->isEnabled());
        c->editor()->setPlainText(original);
        QVERIFY(!desa->isEnabled());

        // Two quick presses, one request; the backend trims.
        c->editor()->setPlainText(QStringLiteral("  Revisat amb la client.  "));
        m_s.servidor.retarda(QStringLiteral("api/informe-justificacio"), 200, 1);
        const qsizetype abans = m_s.cossos(QStringLiteral("api/informe-justificacio")).size();
        // As in the test's screen, the second press calls desa() directly, so it is the method
        // that has to refuse a save while one is under way.
        desa->click();
        c->desa();
        QTRY_VERIFY(c->desada());
        QTRY_VERIFY(!v.carregador()->recarregant());
        QCOMPARE(m_s.cossos(QStringLiteral("api/informe-justificacio")).size(), abans + 1);
        // The editor takes over the text as the backend stored it, without the outer spaces. If it
        // kept the typed version, it would differ from the saved one and count as edited right
        // after saving.
        QCOMPARE(c->text(), QStringLiteral("Revisat amb la client."));
        QTRY_COMPARE(c->registre().justificacio, QStringLiteral("Revisat amb la client."));
        QCOMPARE(v.carregador()->contingut(), c);
        QVERIFY(desada->isVisible());
        // Editing hides "Desada."; undoing shows it again.
        c->editor()->setPlainText(QStringLiteral("Un altre text"));
        QVERIFY(!desada->isVisible());
        QVERIFY(desa->isEnabled());

        // Printing takes the record in hand, not the editor's text.
        std::optional<PantallaInforme> imprès;
        // This hook receives the record on its way to the printer, so the test can look at it
        // without a print dialog. It writes to a local variable by reference and is therefore good
        // only within this test.
        c->alImprimir = [&](const PantallaInforme &r) { imprès = r; };
        c->findChild<QPushButton *>(QStringLiteral("imprimeix"))->click();
        QVERIFY(imprès);
        // At this point the editor holds "Un altre text", not yet saved, and the paper must still
        // carry the last saved justification.
        QCOMPARE(imprès->justificacio, QStringLiteral("Revisat amb la client."));

        // A refusal shows its text and keeps the typed one.
        m_s.servidor.forcaErrorAccio(
            QStringLiteral("api/informe-justificacio"), QStringLiteral("No desat"), 1);
        desa->click();
        QTRY_VERIFY(!c->ocupat());
        QCOMPARE(c->error(), std::optional<QString>(QStringLiteral("No desat")));
        QCOMPARE(c->text(), QStringLiteral("Un altre text"));
        QVERIFY(desa->isEnabled());
        // Typing the saved text again after a refused save brings the saved mark back, since the
        // comparison is with the last text that was stored and not with the last attempt.
        c->editor()->setPlainText(QStringLiteral("Revisat amb la client."));
        QVERIFY(desada->isVisible());
    }

    // The editor follows a newer saved text while untouched; with edits it
    // keeps them, and a save first tells that the saved text changed,
    // writing nothing; printing takes the newer record.
    void justificacioMesNova_data()
    {
        QTest::addColumn<bool>("editada");
        QTest::newRow("untouched") << false;
        QTest::newRow("edited meanwhile") << true;
    }
    void justificacioMesNova()
    {
        QFETCH(bool, editada);
        // The content gets J1 first and J2 afterwards. Untouched, the editor moves to J2 and the
        // save stays disabled; edited, it keeps "J1 i més", which differs from J2, so the save is
        // enabled and the warning shows.
        ContingutInforme c(*m_s.api, m_nav, &m_entorn, informe(2, QStringLiteral("J1")), {});
        c.show();
        auto *desa = c.findChild<QPushButton *>(QStringLiteral("desa"));
        if (editada)
            c.editor()->setPlainText(QStringLiteral("J1 i més"));
        c.actualitza(informe(2, QStringLiteral("J2")));
        QCOMPARE(c.text(), editada ? QStringLiteral("J1 i més") : QStringLiteral("J2"));
        QCOMPARE(desa->isEnabled(), editada);
        auto *avis = c.findChild<QLabel *>(QStringLiteral("canviadaFora"));
        QVERIFY(avis);
        QCOMPARE(avis->isVisible(), editada);
        std::optional<PantallaInforme> imprès;
        c.alImprimir = [&](const PantallaInforme &r) { imprès = r; };
        c.findChild<QPushButton *>(QStringLiteral("imprimeix"))->click();
        QVERIFY(imprès);
        QCOMPARE(imprès->justificacio, QStringLiteral("J2"));
        if (!editada)
            return;
        const qsizetype abans = m_s.cossos(QStringLiteral("api/informe-justificacio")).size();
        // The first press after the change only warns. The content must not be busy right after
        // it, and the body count taken before must still hold after the wait.
        desa->click();
        QVERIFY(!c.ocupat());
        QTest::qWait(100);
        QCOMPARE(m_s.cossos(QStringLiteral("api/informe-justificacio")).size(), abans);
        QCOMPARE(c.text(), QStringLiteral("J1 i més"));
        QVERIFY(avis->isVisible());
    }

    // ---- paper ----

    // The paper speaks the interface language, figures included, whatever
    // the system's locale.
    void paperEnLIdioma_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("total");
        // The amount has thousands and cents, so both separators show and the two languages give
        // different texts for the same number.
        QTest::newRow("ca") << "ca"
                            << "5.308,84";
        QTest::newRow("en") << "en"
                            << "5,308.84";
    }
    void paperEnLIdioma()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, total);
        const QString abans = Idioma::codi();
        m_idioma.posa(idioma);
        // Puts the previous language back however the test ends: a failed QVERIFY returns from the
        // function at once, and without the guard all later tests would run in this row's
        // language.
        const auto restaura = qScopeGuard([this, abans] { m_idioma.posa(abans); });
        PantallaInforme d = informe(2);
        d.total = 5308.84;
        // Built after the language is set, because the labels are read as soon as the document
        // exists, with no later step to translate them.
        DocumentInforme doc(d);
        auto *t = doc.cos()->findChild<QLabel *>(QStringLiteral("total"));
        QVERIFY(t);
        QVERIFY2(t->text().contains(total), qPrintable(t->text()));
    }

    void pdf()
    {
        // Sixty rows, so that the positions table cannot fit on one page and there are cuts to
        // check.
        const PantallaInforme d = informe(60);
        DocumentInforme doc(d);
        const QString cami = m_dir.filePath(QStringLiteral("informe.pdf"));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(cami);
        // The layout has to be set before printing: both the page size written to the PDF and the
        // printable area used further down come from it.
        printer.setPageLayout(DocumentInforme::disposicioA4());
        QVERIFY(doc.imprimeix(printer));
        QFile f(cami);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        // Reads the page size from the file itself, in points of 1/72 inch. A4 is 210 × 297 mm,
        // which gives 595.28 × 841.89 and rounds to 595 × 842.
        const QRegularExpressionMatch caixa
            = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                  .match(QString::fromLatin1(pdf));
        QVERIFY(caixa.hasMatch());
        QCOMPARE(qRound(caixa.captured(1).toDouble()), 595);
        QCOMPARE(qRound(caixa.captured(2).toDouble()), 842);
        // Counts page objects by the character after the name: newline, space or closing bracket.
        // A plain search for "/Type /Page" would also match "/Type /Pages", the node that groups
        // them.
        const qsizetype pagines
            = pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page>");
        const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        // The position where each page starts, measured down the body; the row edges below are
        // mapped to the same widget so the two can be compared. Only the size of the printable
        // area matters, so its origin is left at zero.
        const QList<double> inicis = doc.inicis(area.size());
        QVERIFY(inicis.size() >= 2);
        QCOMPARE(doc.inicis(area.size()), inicis); // stable
        QVERIFY(pagines >= inicis.size());
        // No cut falls inside a row of the positions table.
        TaulaSimple *t = doc.cos()->taulaPosicions();
        QCOMPARE(t->vista()->model()->rowCount(), 60);
        for (int k = 0; k < 60; ++k) {
            // The top of the row within the body: the viewport's own top plus the row's offset
            // inside it. The offset is relative to the scrolled view, so the sum is right for a
            // table laid out whole.
            const int dalt = t->vista()->viewport()->mapTo(doc.cos(), QPoint(0, 0)).y()
                + t->vista()->rowViewportPosition(k);
            const int baix = dalt + t->vista()->rowHeight(k);
            // Strict on both sides, so a cut exactly on an edge is fine: for a row from 100 to
            // 124, cuts at 100 and 124 pass and one at 110 fails.
            for (double y : inicis)
                QVERIFY2(!(dalt < y && y < baix),
                    qPrintable(QStringLiteral("fila %1 tallada a %2").arg(k).arg(y)));
        }
        // A wrapped answer makes its row taller than a one-line row.
        TaulaSimple *a = doc.cos()->taulesRespostes().first();
        // The first answers table is that of block A: row 0 is the short "Aviat" and row 1 the
        // long sentence that informe() gives to question "b".
        QVERIFY(a->vista()->rowHeight(1) > a->vista()->rowHeight(0));
        // The saved justification is on paper.
        auto *j = doc.cos()->findChild<QLabel *>(QStringLiteral("justificacio"));
        QVERIFY(j);
        QCOMPARE(j->text(), d.justificacio);
        // The first page as an image: ink on white.
        const QImage img = doc.imatge(0, 1.5);
        // The second argument is pixels per point: at 1.5 the page is 893 × 1263, since 892.5
        // rounds up.
        QCOMPARE(img.size(), QSize(qRound(595 * 1.5), qRound(842 * 1.5)));
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::white));
        int fosc = 0;
        // One pixel in seven each way is sampled, about 23,000 in all, of which more than 50 must
        // be dark; a blank page gives none.
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); x += 7)
                fosc += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        QVERIFY(fosc > 50);
        // A device of the printer's resolution and size gets the page the
        // image shows: texts keep their size on paper.
        const auto tinta = [](const QImage &im) {
            int n = 0;
            for (int y = 0; y < im.height(); y += 2)
                for (int x = 0; x < im.width(); x += 2)
                    n += qGray(im.pixel(x, y)) < 128 ? 1 : 0;
            return n;
        };
        QImage alta(QSize(595 * 2, 842 * 2), QImage::Format_ARGB32_Premultiplied);
        // Fonts sized in points are scaled by the device's resolution, so the image has to declare
        // the printer's. Images store it in dots per metre, hence the division by 0.0254; 96 dpi
        // would give 3780.
        alta.setDotsPerMeterX(qRound(printer.resolution() / 0.0254));
        alta.setDotsPerMeterY(qRound(printer.resolution() / 0.0254));
        alta.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // ink is counted.
            QPainter p(&alta);
            const QPageLayout l = DocumentInforme::disposicioA4();
            const QRectF r = l.paintRect(QPageLayout::Point);
            // The printable area in points, doubled like the image, which is 2 pixels per point.
            // It has to match the scale of imatge(0, 2), or the ink comparison below would be
            // between different pages.
            doc.pinta(p, QRectF(r.topLeft() * 2, r.size() * 2), 0);
        }
        const int tintaAlta = tinta(alta), tintaBaixa = tinta(doc.imatge(0, 2));
        // Compares the amount of ink, not the pixels: the two ways of painting may differ in
        // smoothing but not by a fifth. With 10,000 dark samples, a difference of 2,000 or more
        // fails, which is what texts of another size would cause.
        QVERIFY2(qAbs(tintaAlta - tintaBaixa) < tintaBaixa / 5,
            qPrintable(QStringLiteral("%1 / %2").arg(tintaAlta).arg(tintaBaixa)));
        // The second page starts with ink at its top margin, not with a gap:
        // it shows the slice after the first cut.
        const QImage segona = doc.imatge(1, 1.0);
        int dalt = 0;
        // At scale 1 a pixel is a point, so this is a band 54 points high at the top of the second
        // page. The threshold is more lenient than above because thin strokes come out grey at
        // this size.
        for (int y = 36; y < 90; ++y)
            for (int x = 17; x < 578; x += 2)
                dalt += qGray(segona.pixel(x, y)) < 160 ? 1 : 0;
        QVERIFY(dalt > 0);
        // Saves a picture for people to look at only when the variable names a folder; the outcome
        // of the test does not depend on it.
        if (const QByteArray desti = qgetenv("QUORVEL_CAPTURES"); !desti.isEmpty())
            doc.imatge(0, 1.5).save(QString::fromLocal8Bit(desti) + QStringLiteral("/informe-imprès.png"));
    }

    // Printed in English: every amount is read back whole from the PDF
    // (an amount of six figures once lost its cents and currency), the
    // titles too, and the record's profile and block names are in the
    // paper's language.
    void pdfXifresSenceres()
    {
        const QString abans = Idioma::codi();
        m_idioma.posa(QStringLiteral("en"));
        const auto restaura = qScopeGuard([this, abans] { m_idioma.posa(abans); });
        PantallaInforme d = informe(3);
        // The record brings its names in Catalan, and the paper must show them translated: the
        // English forms are among the expected texts, and the Catalan ones must be absent at the
        // end.
        d.idoneitat.blocs = {{"A", "Coneixements i experiència"}, {"B", "Horitzó"}};
        d.idoneitat.vigent->nom = QStringLiteral("Moderat conservador");
        // The three values add up to exactly the total, 1,339,980.19, and cover three, six and
        // seven whole digits. Their weights come out as 7.8, 92.1 and 0.1 %, so no two rows print
        // the same figure.
        const double valors[] = {104412.8, 1234567.89, 999.5};
        for (int i = 0; i < 3; ++i) {
            d.rows[i].value = valors[i];
            d.rows[i].weight = 100.0 * valors[i] / 1339980.19;
        }
        d.total = 1339980.19;
        d.desviacionsText.clear();
        DocumentInforme doc(d);
        const QString cami = m_dir.filePath(QStringLiteral("informe-en.pdf"));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(cami);
        printer.setPageLayout(DocumentInforme::disposicioA4());
        QVERIFY(doc.imprimeix(printer));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {cami, QStringLiteral("-")});
        // The text is read back with an external program. Without it the test is skipped, though
        // by then the printing itself has already been checked.
        if (!p.waitForStarted())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(p.waitForFinished());
        const auto pla = [](QString t) {
            // One space for every run of blanks and line ends: a name may
            // wrap, and amounts hold non-breaking spaces.
            return t.replace(QChar(0x00A0), QLatin1Char(' '))
                .replace(QChar(0x202F), QLatin1Char(' '))
                .simplified();
        };
        // The same flattening is applied to the expected texts when they are searched for; done on
        // one side only, the non-breaking spaces in the amounts would make the search fail.
        const QString text = pla(QString::fromUtf8(p.readAllStandardOutput()));
        QStringList esperats{::tr("Valor").toUpper(), ::tr("Pes").toUpper(),
            QStringLiteral("Moderately conservative"), QStringLiteral("Knowledge and experience")};
        const QLocale loc = Idioma::locale();
        for (const FilaCartera &r : d.rows) {
            // Expected figures go through the same formatters, with the language's locale passed
            // explicitly: two decimals for amounts and one for weights. What is tested is that
            // they reach the paper uncut, not how they are formatted.
            esperats << formataDiners(r.value, d.moneda, 2, loc);
            esperats << formataPct(r.weight, 1, false, loc);
        }
        esperats << formataDiners(d.total, d.moneda, 2, loc);
        for (const QString &x : esperats)
            QVERIFY2(
                text.contains(pla(x), Qt::CaseInsensitive), qPrintable(x + QStringLiteral(" ∉ ") + text));
        QVERIFY(!text.contains(QStringLiteral("Coneixements")));
        QVERIFY(!text.contains(QStringLiteral("Moderat conservador")));
        if (const QByteArray desti = qgetenv("QUORVEL_CAPTURES"); !desti.isEmpty()) {
            // The page the positions table starts on.
            const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
            const QList<double> inicis = doc.inicis(area.size());
            const double y = doc.cos()->taulaPosicions()->mapTo(doc.cos(), QPoint()).y();
            int k = 0;
            // Moves on while the next page still starts at or above the table. With starts 0, 700
            // and 1400 and the table at 900, it stops at k = 1, the page from 700 to 1400.
            while (k + 1 < inicis.size() && inicis.at(k + 1) <= y)
                ++k;
            doc.imatge(k, 1.5).save(QString::fromLocal8Bit(desti) + QStringLiteral("/informe-posicions-en.png"));
        }
    }

    void paperSenseJustificacio()
    {
        // Without a justification the label is not created at all, so no empty paragraph is left
        // on the paper.
        DocumentInforme doc(informe(2, QString()));
        QVERIFY(!doc.cos()->findChild<QLabel *>(QStringLiteral("justificacio")));
    }

    // ---- the risk detail ----

    void riscAmbServidor_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QString>("clau");
        QTest::addColumn<bool>("detall");
        // An empty key means that the test takes a real one from the demo portfolio; the rows with
        // a key of their own are those that must come back without a detail.
        QTest::newRow("plataforma") << "plataforma"
                                    << "" << true;
        QTest::newRow("posició") << "posicio"
                                 << "" << true;
        // Each of these signs has a meaning in a URL: "&" and "=" separate parameters, "#" ends
        // the query and "+" may be read as a space. Sent without escaping, the key would arrive
        // cut or changed.
        QTest::newRow("clau estranya") << "posicio"
                                       << "A&B+C=D#E" << false;
        QTest::newRow("mena desconeguda") << "divisa"
                                          << "USD" << false;
    }
    void riscAmbServidor()
    {
        QFETCH(QString, mena);
        QFETCH(QString, clau);
        QFETCH(bool, detall);
        if (clau.isEmpty()) {
            // A real alert of the demo portfolio.
            const auto r = espera(m_s.api->carregaPantalla<PantallaInforme>(QStringLiteral("informe")));
            QVERIFY(r.ok());
            const FilaCartera &f = r.valor->rows.first();
            // A position is identified by its ticker, the other kind by its platform. A first row
            // without a platform would leave the key empty.
            clau = mena == QLatin1String("posicio") ? f.ticker : f.platform.value_or(QString());
        }
        RiscView v(*m_s.api, mena, clau, m_nav, &m_entorn);
        v.resize(1000, 900);
        v.show();
        QTRY_VERIFY(qobject_cast<ContingutRisc *>(v.carregador()->contingut()));
        auto *c = qobject_cast<ContingutRisc *>(v.carregador()->contingut());
        // The values reached the backend as they were.
        const PeticioRegistrada p = m_s.servidor.darrera(QStringLiteral("api/pantalla/risc"));
        const QUrlQuery q(p.consulta);
        // The query is compared after undoing its percent escapes, so the check is on the value
        // that was meant and not on how it was written. QUrlQuery leaves "+" as it is, so a plus
        // turned into a space would show up here.
        QCOMPARE(q.queryItemValue(QStringLiteral("clau"), QUrl::FullyDecoded), clau);
        QCOMPARE(q.queryItemValue(QStringLiteral("mena"), QUrl::FullyDecoded), mena);
        QCOMPARE(c->registre().d.has_value(), detall);
        if (!detall) {
            auto *b = c->findChild<TextKit *>(QStringLiteral("buit"));
            QVERIFY(b);
            QCOMPARE(b->text(), *c->registre().error); // as it came
            return;
        }
        const DetallRisc &d = *c->registre().d;
        QVERIFY(!d.implicats.isEmpty());
        double suma = 0;
        // An unpriced position has no value and adds nothing.
        for (const FilaCartera &f : d.implicats)
            suma += f.value.value_or(0);
        // Compared in whole cents, because adding many decimals in floating point can leave the
        // sums apart in their last digits.
        QCOMPARE(qRound(*d.valor * 100), qRound(suma * 100));
        QVERIFY(qAbs(*d.pes - *d.valor / *d.total * 100) < 0.01); // amounts come rounded to cents
        QVERIFY(c->findChild<GraficLinia *>(QStringLiteral("grafic")));
        QCOMPARE(c->registre().serieCrua->punts().size(), 365);
        if (d.objectiu && d.objectiu->cal) {
            const double L = *d.limit / 100;
            // Two ways down to the limit. Moving money within the portfolio keeps the total, so
            // the excess is V − L·T; taking it out lowers the total too, hence the division by 1 −
            // L. With V = 500, T = 2000 and L = 0.10 they are 300 and 333.33: 200 of 2000 and
            // 166.67 of 1666.67 are both 10 %.
            QVERIFY(qAbs(*d.objectiu->repartint - (*d.valor - L * *d.total)) < 0.01);
            QVERIFY(qAbs(*d.objectiu->treient - (*d.valor - L * *d.total) / (1 - L)) < 0.01);
        }
    }

    // The limit card shows the limit as set, not rounded to a whole
    // percentage away from its guide line.
    void limitComEsFixa_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("text");
        // The card shows as many decimals as the limit has: none for 10, one for 12.5 and two for
        // 7.25.
        QTest::newRow("sencer") << 10.0 << "10 %";
        QTest::newRow("mig") << 12.5 << "12,5 %";
        QTest::newRow("quart") << 7.25 << "7,25 %";
    }
    void limitComEsFixa()
    {
        QFETCH(double, limit);
        QFETCH(QString, text);
        PantallaRisc p;
        DetallRisc d;
        d.nomMena = QStringLiteral("Posició");
        d.valor = 500;
        d.total = 2000;
        d.pes = 25;
        d.limit = limit;
        p.d = d;
        p.serieCrua = SerieTemporal{{"x", "2026-01-01"}, {1.0, std::nullopt}};
        ContingutRisc c(p, m_nav, &m_entorn);
        // The expected texts are written with a comma and adapted to the system's decimal sign, so
        // the test does not depend on the machine's locale.
        QCOMPARE(
            textsKPI(&c, "limit").value(1), text.replace(QLatin1Char(','), QLocale::system().decimalPoint()));
    }

    void riscTargetes_data()
    {
        QTest::addColumn<QByteArray>("objectiu"); // JSON, empty: none
        QTest::addColumn<int>("targetes");
        QTest::addColumn<bool>("pista");
        QTest::newRow("sense objectiu") << QByteArray() << 3 << true;
        // The flag decides, not the amounts: with "cal" false the fourth card stays away even
        // though an amount came along. With "cal" true and no amounts the card does appear, with
        // dashes.
        QTest::newRow("cal false") << QByteArray(R"({"cal":false,"treient":1000})") << 3 << true;
        QTest::newRow("cal sense imports") << QByteArray(R"({"cal":true})") << 4 << false;
        QTest::newRow("cal amb imports")
            << QByteArray(R"({"cal":true,"treient":400,"repartint":300})") << 4 << false;
    }
    void riscTargetes()
    {
        QFETCH(QByteArray, objectiu);
        QFETCH(int, targetes);
        QFETCH(bool, pista);
        PantallaRisc p;
        DetallRisc d;
        d.nomMena = QStringLiteral("Posició");
        d.valor = 500;
        d.total = 2000;
        d.pes = 25;
        d.limit = 10;
        // The target is decoded from JSON instead of being filled in by hand, so that a missing
        // amount takes the path it would take in a reply.
        if (!objectiu.isEmpty())
            d.objectiu = ObjectiuRisc::descodifica(Lector(QJsonDocument::fromJson(objectiu).object()));
        FilaCartera a;
        a.ticker = QStringLiteral("acme");
        a.label = QStringLiteral("acme");
        a.value = 500;
        a.tokenized = true;
        FilaCartera b;
        // The second row has neither ticker nor value, to cover the click that must open nothing
        // and the weight of a position without a price.
        b.ticker = QString();
        b.label = QStringLiteral("Sense símbol");
        d.implicats = {a, b};
        p.d = d;
        p.serieCrua = SerieTemporal{{"x", "2026-01-01"}, {1.0, std::nullopt}}; // nothing to draw
        ContingutRisc c(p, m_nav, &m_entorn);
        c.resize(900, 700);
        c.show();
        // Only direct children are counted, since each card has widgets of its own inside that
        // would inflate the number.
        QCOMPARE(c.findChild<QWidget *>(QStringLiteral("targetes"))
                     ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
            targetes);
        QCOMPARE(c.findChild<QWidget *>(QStringLiteral("pista")) != nullptr, pista);
        QVERIFY(!c.findChild<QWidget *>(QStringLiteral("figura")));
        QVERIFY(!c.findChild<QWidget *>(QStringLiteral("titol")));
        const QStringList pes = textsKPI(&c, "pes");
        // 500 of 2000 is 25 %, shown with one fixed decimal, unlike the limit card, which prints
        // its figure as set.
        QCOMPARE(pes.value(1),
            QStringLiteral("25,0 %").replace(QLatin1Char(','), QLocale().decimalPoint()));
        // Only the row with "cal" true and no amounts meets both conditions; it is the one case
        // where the fourth card has nothing to show but dashes.
        if (targetes == 4 && !objectiu.contains("treient")) {
            const QStringList sortir = textsKPI(&c, "sortir");
            QCOMPARE(sortir.value(1), guio);
            QVERIFY(sortir.value(2).contains(guio));
        }
        // Weights of the rows: 25 % and, without a value, 0 %.
        TaulaSimple *t = c.taula();
        QCOMPARE(t->vista()->model()->rowCount(), 2);
        // The row click opens the sheet of the ticker in upper case; no ticker, nothing.
        m_nav.setValorObert(std::nullopt);
        // The row without a ticker is clicked first, while nothing is open. In the other order
        // "ACME" would already be open and the check for nothing could not pass.
        c.clicaFila(1);
        QVERIFY(!m_nav.valorObert());
        c.clicaFila(0);
        QCOMPARE(m_nav.valorObert(), std::optional<QString>(QStringLiteral("ACME")));
    }
};

// Provides the main function with a QApplication, which widgets need. The class is declared in a
// .cpp file, so the code generated for its Q_OBJECT has to be included after it.
QTEST_MAIN(TstIdoneitatView)
#include "tst_idoneitatview.moc"
