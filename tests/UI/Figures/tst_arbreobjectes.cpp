#include "Figures/ArbreObjectesView.h"
#include "Figures/FigureStore.h"
#include "Figures/GrupsEines.h"
#include "Fonaments/Idioma.h"

#include "Comu/IdiomaProva.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolTip>

namespace {

Figure figura(const QString &mena)
{
    Figure f;
    f.mena = mena;
    f.p = {FigurePoint{0, 1}, FigurePoint{3600, 2}};
    return f;
}

// Three drawings, bottom-most first: a trend line, a rectangle that starts
// hidden and a horizontal line that starts locked. The tree lists them top-most
// first: row 0 is the horizontal line, row 2 the trend line.
QList<Figure> tres()
{
    Figure a = figura(QStringLiteral("tendencia"));
    Figure b = figura(QStringLiteral("rectangle"));
    b.amagada = true;
    Figure c = figura(QStringLiteral("horitzontal"));
    c.bloquejada = true;
    c.nom = QStringLiteral("Suport");
    return {a, b, c};
}

// Each drawing as "kind hidden locked name", bottom-most first; a field
// left out reads "-", so that a field written false would show.
QString resum(const QList<Figure> &figs)
{
    QStringList r;
    const auto b = [](const std::optional<bool> &v) {
        return v ? (*v ? QStringLiteral("1") : QStringLiteral("0")) : QStringLiteral("-");
    };
    for (const Figure &f : figs)
        r << QStringLiteral("%1 %2 %3 %4")
                 .arg(f.mena, b(f.amagada), b(f.bloquejada), f.nom.value_or(QStringLiteral("-")));
    return r.join(QStringLiteral(" | "));
}

QString seleccio(const FigureStore &s)
{
    return s.selected() ? QString::number(*s.selected()) : QStringLiteral("cap");
}

} // namespace

class TestArbreObjectes : public QObject {
    Q_OBJECT

    struct Entorn {
        FigureStore store;
        ArbreObjectesView arbre{&store, TemaAplicada()};
        bool exposat = false;
        explicit Entorn(std::optional<int> seleccionada = std::nullopt)
        {
            store.carrega(tres());
            store.setSelected(seleccionada);
            arbre.show();
            exposat = QTest::qWaitForWindowExposed(&arbre);
        }
        QWidget *viewport() const { return arbre.llista()->viewport(); }
        QPoint centre(int fila, DelegatArbreObjectes::Part part) const
        {
            const QRect r = arbre.llista()->visualRect(arbre.model()->index(fila));
            return DelegatArbreObjectes::rectPart(r, part).center();
        }
        QPoint cos(int fila) const
        {
            // The row's background left of its name field, past the icon.
            const QRect r = arbre.llista()->visualRect(arbre.model()->index(fila));
            return QPoint(DelegatArbreObjectes::rectPart(r, DelegatArbreObjectes::Part::fila).left() + 3,
                r.center().y());
        }
    };

private Q_SLOTS:
    // Buttons pressed on rows, as the user clicks them: the drawings after,
    // the selection after, and one undo step that brings the list back.
    void botons_data()
    {
        QTest::addColumn<int>("seleccionada");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("despres");
        QTest::addColumn<QString>("seleccio");
        using P = DelegatArbreObjectes::Part;
        const QString a = QStringLiteral("tendencia - - -");
        const QString b = QStringLiteral("rectangle 1 - -");
        const QString c = QStringLiteral("horitzontal - 1 Suport");
        const auto uneix = [](QStringList l) { return l.join(QStringLiteral(" | ")); };
        QTest::newRow("amaga la seleccionada")
            << 0 << 2 << int(P::amaga) << uneix({QStringLiteral("tendencia 1 - -"), b, c}) << "cap";
        QTest::newRow("amaga una altra")
            << 0 << 0 << int(P::amaga) << uneix({a, b, QStringLiteral("horitzontal 1 1 Suport")}) << "0";
        QTest::newRow("mostra no la selecciona")
            << -1 << 1 << int(P::amaga) << uneix({a, QStringLiteral("rectangle - - -"), c}) << "cap";
        QTest::newRow("bloqueja no toca la selecció")
            << 0 << 2 << int(P::bloqueja) << uneix({QStringLiteral("tendencia - 1 -"), b, c}) << "0";
        QTest::newRow("desbloqueja treu el camp")
            << 0 << 0 << int(P::bloqueja) << uneix({a, b, QStringLiteral("horitzontal - - Suport")}) << "0";
        QTest::newRow("esborra") << 0 << 0 << int(P::esborra) << uneix({a, b}) << "cap";
        QTest::newRow("esborra una amagada") << -1 << 1 << int(P::esborra) << uneix({a, c}) << "cap";
    }
    void botons()
    {
        QFETCH(int, seleccionada);
        QFETCH(int, fila);
        QFETCH(int, part);
        QFETCH(QString, despres);
        QFETCH(QString, seleccio);
        Entorn e(seleccionada >= 0 ? std::optional<int>(seleccionada) : std::nullopt);
        const QString abans = resum(e.store.figures());
        QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, e.centre(fila, DelegatArbreObjectes::Part(part)));
        QCOMPARE(resum(e.store.figures()), despres);
        QCOMPARE(::seleccio(e.store), seleccio);
        // The tree shows the store as it now is.
        QCOMPARE(e.arbre.model()->rowCount(), e.store.figures().size());
        for (int r = 0; r < e.arbre.model()->rowCount(); ++r)
            QCOMPARE(e.arbre.model()->fila(r).id, e.store.figures().at(e.store.figures().size() - 1 - r).id);
        QVERIFY(e.store.potDesfer());
        e.store.desfes();
        QCOMPARE(resum(e.store.figures()), abans);
    }

    // A click on a row selects its drawing, unless the drawing is hidden.
    void seleccionaFila_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("seleccio");
        QTest::newRow("visible, a dalt") << 0 << "2";
        QTest::newRow("visible, a baix") << 2 << "0";
        QTest::newRow("amagada") << 1 << "cap";
    }
    void seleccionaFila()
    {
        QFETCH(int, fila);
        QFETCH(QString, seleccio);
        Entorn e;
        QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, e.cos(fila));
        QCOMPARE(::seleccio(e.store), seleccio);
        QCOMPARE(e.store.midaHistorial(), 1);
    }

    // Typing in the name field writes the drawing's own name as it goes;
    // emptying it removes the name, and the tool's name comes back as the
    // placeholder.
    void reanomena()
    {
        Entorn e;
        QLineEdit *camp = e.arbre.editaNom(e.store.figures().at(0).id);
        QVERIFY(camp);
        QCOMPARE(camp->placeholderText(), ::tr(*nomEina(QStringLiteral("tendencia"))));
        QTest::keyClicks(camp, QStringLiteral("Nova"));
        QCOMPARE(e.store.figures().at(0).nom, std::optional<QString>(QStringLiteral("Nova")));
        QCOMPARE(camp->text(), QStringLiteral("Nova"));
        QCOMPARE(e.arbre.model()->fila(2).fila, (FilaArbre{0, QStringLiteral("Nova"), true}));
        camp->selectAll();
        QTest::keyClick(camp, Qt::Key_Backspace);
        QCOMPARE(e.store.figures().at(0).nom, std::nullopt);
        QCOMPARE(camp->placeholderText(), ::tr(*nomEina(QStringLiteral("tendencia"))));
    }

    // A name of spaces only is no name: the tool's name is the placeholder,
    // and the field shows the spaces.
    void nomNomesEspais()
    {
        Entorn e;
        QList<Figure> figs = e.store.figures();
        figs[0].nom = QStringLiteral("   ");
        e.store.setFigures(figs);
        QLineEdit *camp = e.arbre.editaNom(figs.at(0).id);
        QVERIFY(camp);
        QCOMPARE(camp->text(), QStringLiteral("   "));
        QCOMPARE(camp->placeholderText(), ::tr(*nomEina(QStringLiteral("tendencia"))));
    }

    // A rename still being typed writes the drawing it was opened on, found
    // by its id when it writes, and nothing at all once that drawing is gone.
    void nomPerId_data()
    {
        QTest::addColumn<int>("editada"); // index in the store of the drawing renamed
        QTest::addColumn<int>("canvi");
        QTest::addColumn<QString>("despres");
        enum { esborraLaDeSota, esborraLaMateixa, desfesLaNova };
        QTest::newRow("una de sota esborrada")
            << 2 << int(esborraLaDeSota) << "rectangle 1 - - | horitzontal - 1 SuportX";
        QTest::newRow("la mateixa esborrada")
            << 1 << int(esborraLaMateixa) << "tendencia - - - | horitzontal - 1 Suport";
        QTest::newRow("la nova desfeta")
            << 3 << int(desfesLaNova) << "tendencia - - - | rectangle 1 - - | horitzontal - 1 Suport";
    }
    void nomPerId()
    {
        QFETCH(int, editada);
        QFETCH(int, canvi);
        QFETCH(QString, despres);
        Entorn e;
        if (canvi == 2)
            e.store.add(figura(QStringLiteral("fib")));
        const QUuid id = e.store.figures().at(editada).id;
        QPointer<QLineEdit> camp = e.arbre.editaNom(id);
        QVERIFY(camp);
        camp->end(false);
        switch (canvi) {
        case 0:
            e.store.remove(0);
            break;
        case 1:
            e.store.remove(editada);
            break;
        default:
            e.store.desfes();
            break;
        }
        const qsizetype passos = e.store.midaHistorial();
        // What the field would write next, whether or not the list closed it.
        if (camp)
            QTest::keyClicks(camp, QStringLiteral("X"));
        else
            e.arbre.reanomena(id, QStringLiteral("X"));
        QCOMPARE(resum(e.store.figures()), despres);
        if (canvi != 0)
            QCOMPARE(e.store.midaHistorial(), passos);
        // The buttons of a vanished drawing write nothing either.
        const QString ara = resum(e.store.figures());
        e.arbre.alternaAmagada(id);
        e.arbre.alternaBloquejada(id);
        e.arbre.esborra(id);
        e.arbre.selecciona(id);
        if (canvi != 0)
            QCOMPARE(resum(e.store.figures()), ara);
    }

    // A chart without drawings: the title and "Cap dibuix", no list.
    void senseDibuixos()
    {
        FigureStore store;
        ArbreObjectesView arbre(&store, TemaAplicada());
        arbre.show();
        QVERIFY(!arbre.llista()->isVisible());
        const auto textos = arbre.findChildren<QLabel *>();
        QVERIFY(std::any_of(textos.cbegin(), textos.cend(),
            [](QLabel *l) { return l->isVisible() && l->text() == ::tr("Cap dibuix"); }));
        store.add(figura(QStringLiteral("tendencia")));
        QVERIFY(arbre.llista()->isVisible());
        QCOMPARE(arbre.model()->rowCount(), 1);
    }

    // A long list scrolls inside the panel's 440 points.
    void alcadaMaxima()
    {
        FigureStore store;
        QList<Figure> figs;
        for (int i = 0; i < 40; ++i)
            figs << figura(QStringLiteral("tendencia"));
        store.carrega(figs);
        ArbreObjectesView arbre(&store, TemaAplicada());
        arbre.show();
        QVERIFY(arbre.sizeHint().height() <= ArbreObjectesView::altMaxim);
        QVERIFY(arbre.sizeHint().width() >= ArbreObjectesView::ampleMinim);
    }

    // The buttons' help, translated where it shows; the delete button's
    // text carries a context word that every table, Catalan's too, resolves.
    void ajuda_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("text");
        using P = DelegatArbreObjectes::Part;
        QTest::newRow("ca, esborra") << "ca" << 0 << int(P::esborra) << "Esborra";
        QTest::newRow("en, esborra") << "en" << 0 << int(P::esborra) << "Delete";
        QTest::newRow("ca, amaga") << "ca" << 0 << int(P::amaga) << "Amaga";
        QTest::newRow("en, mostra l'amagada") << "en" << 1 << int(P::amaga) << "Show";
        QTest::newRow("en, desbloqueja") << "en" << 0 << int(P::bloqueja) << "Unlock";
        QTest::newRow("en, bloqueja") << "en" << 2 << int(P::bloqueja) << "Lock";
    }
    void ajuda()
    {
        QFETCH(QString, idioma);
        QFETCH(int, fila);
        QFETCH(int, part);
        QFETCH(QString, text);
        IdiomaDeProva llengua;
        llengua.posa(idioma);
        Entorn e;
        const QPoint punt = e.centre(fila, DelegatArbreObjectes::Part(part));
        QHelpEvent ajuda(QEvent::ToolTip, punt, e.viewport()->mapToGlobal(punt));
        QCoreApplication::sendEvent(e.viewport(), &ajuda);
        QTRY_COMPARE(QToolTip::text(), text);
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestArbreObjectes)
#include "tst_arbreobjectes.moc"
