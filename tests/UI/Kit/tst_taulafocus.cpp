// The simple table's keyboard cursor over a row's painted actions and
// buttons (Tab, Shift+Tab, Space, Return, arrows), and its partial repaints:
// a refresh repaints only the cells whose content changed, and what the
// window shows afterwards (its backing store, after a refresh or a scroll)
// equals a fresh paint.

#include "Comu/DiferenciaImatges.h"
#include "Kit/Entorn.h"
#include "Kit/TaulaSimple.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using FocusCela = TaulaSimple::FocusCela;
Q_DECLARE_METATYPE(std::optional<FocusCela>)

namespace {

Columna col(const char *titol, std::optional<double> ample = {}, bool numerica = false)
{
    return Columna{QString::fromUtf8(titol), ample, Alineacio::inici, numerica, {}};
}

// A line field, the table, another line field: Tab's way through a screen.
struct Finestra {
    Entorn entorn;
    QWidget w;
    QLineEdit *abans = new QLineEdit(&w);
    TaulaSimple *t = new TaulaSimple(&entorn, &w);
    QLineEdit *despres = new QLineEdit(&w);
    QList<qsizetype> oberts;

    Finestra()
    {
        abans->setObjectName(QStringLiteral("abans"));
        despres->setObjectName(QStringLiteral("despres"));
        auto *l = new QVBoxLayout(&w);
        l->addWidget(abans);
        l->addWidget(t);
        l->addWidget(despres);
        t->setColumnes({col("Nom"), col("Accions", 220), col("", 40)});
        // Each row: three actions, the second disabled, and a bell button.
        t->setFiles(3, [](qsizetype f, int c) {
            Cela x;
            if (c == 0)
                x.text = QStringLiteral("Fila %1").arg(f);
            else if (c == 1)
                x.accions = {AccioCela{QStringLiteral("obre"), {}, {}, true},
                    AccioCela{QStringLiteral("edita"), {}, {}, false},
                    AccioCela{QStringLiteral("esborra"), {}, {}, true}};
            else
                x.botons = {BotoCela{QStringLiteral("bell"), {}, QStringLiteral("Alerta"), true, false}};
            return x;
        });
        t->setAlClicar([this](qsizetype f) { oberts.append(f); });
        w.resize(500, 300);
        w.show();
    }
};

// Every pixel of the window as its backing store holds it, against a fresh
// paint of the whole window.
int diferenciaAmbPintatNou(QWidget &w)
{
    QCoreApplication::processEvents();
    const QImage mostrat = w.screen()->grabWindow(w.winId()).toImage();
    const QImage nou = w.grab().toImage();
    return pixelsDiferents(mostrat.convertToFormat(QImage::Format_RGB32), nou.convertToFormat(QImage::Format_RGB32), 8);
}

// The regions the rows' viewport paints.
struct Pintades : QObject {
    QRegion regio;
    int pintats = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            regio += static_cast<QPaintEvent *>(e)->region();
            ++pintats;
        }
        return false;
    }
};

} // namespace

class TstTaulaFocus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::qWait(0); }

    // Keys pressed on the table (after it took the focus from the field
    // before it): where the cursor ends, who has the focus, what ran.
    void tabulador_data()
    {
        QTest::addColumn<QList<int>>("tecles"); // negative: with Shift
        QTest::addColumn<std::optional<FocusCela>>("cursor");
        QTest::addColumn<QString>("focus"); // the widget that has the focus
        QTest::addColumn<QList<int>>("accions"); // (column, action) pairs reported
        QTest::addColumn<int>("botons"); // buttons reported
        QTest::addColumn<QList<qsizetype>>("oberts"); // rows opened

        const auto f = [](int c, int k, bool b) { return std::optional<FocusCela>(FocusCela{c, k, b}); };
        const std::optional<FocusCela> cap;
        QTest::newRow("la primera acció") << QList<int>{Qt::Key_Tab} << f(1, 0, false) << "taula" << QList<int>{} << 0
                                          << QList<qsizetype>{};
        QTest::newRow("la desactivada se salta") << QList<int>{Qt::Key_Tab, Qt::Key_Tab} << f(1, 2, false) << "taula"
                                                 << QList<int>{} << 0 << QList<qsizetype>{};
        QTest::newRow("després de les accions, el botó")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab} << f(2, 0, true) << "taula" << QList<int>{} << 0
            << QList<qsizetype>{};
        QTest::newRow("després del darrer, surt de la taula")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab} << cap << "despres" << QList<int>{}
            << 0 << QList<qsizetype>{};
        QTest::newRow("enrere torna a la fila")
            << QList<int>{Qt::Key_Tab, -Qt::Key_Tab} << cap << "taula" << QList<int>{} << 0 << QList<qsizetype>{};
        QTest::newRow("enrere des de la fila surt")
            << QList<int>{-Qt::Key_Tab} << cap << "abans" << QList<int>{} << 0 << QList<qsizetype>{};
        QTest::newRow("enrere salta la desactivada")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, -Qt::Key_Tab, -Qt::Key_Tab} << f(1, 0, false)
            << "taula" << QList<int>{} << 0 << QList<qsizetype>{};
        QTest::newRow("espai executa l'acció") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << f(1, 0, false) << "taula"
                                               << QList<int>{1, 0} << 0 << QList<qsizetype>{};
        QTest::newRow("retorn executa l'acció, no obre la fila")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << f(1, 2, false) << "taula"
            << QList<int>{1, 2} << 0 << QList<qsizetype>{};
        QTest::newRow("retorn al botó") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}
                                        << f(2, 0, true) << "taula" << QList<int>{} << 1 << QList<qsizetype>{};
        QTest::newRow("retorn a la fila l'obre")
            << QList<int>{Qt::Key_Return} << cap << "taula" << QList<int>{} << 0 << QList<qsizetype>{0};
        QTest::newRow("la fletxa deixa les accions")
            << QList<int>{Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return} << cap << "taula" << QList<int>{} << 0
            << QList<qsizetype>{1};
        QTest::newRow("a la fila següent, des del principi")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Space} << f(1, 0, false)
            << "taula" << QList<int>{1, 0} << 0 << QList<qsizetype>{};
    }
    void tabulador()
    {
        QFETCH(QList<int>, tecles);
        QFETCH(std::optional<FocusCela>, cursor);
        QFETCH(QString, focus);
        QFETCH(QList<int>, accions);
        QFETCH(int, botons);
        QFETCH(QList<qsizetype>, oberts);
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        QSignalSpy accio(f.t, &TaulaSimple::accioCela);
        QSignalSpy boto(f.t, &TaulaSimple::botoCela);
        f.w.activateWindow();
        f.abans->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(f.abans->hasFocus());
        QTest::keyClick(f.abans, Qt::Key_Tab);
        QTRY_VERIFY(f.t->vista()->hasFocus());
        QCOMPARE(f.t->filaActual(), 0);
        for (int k : tecles) {
            QWidget *on = QApplication::focusWidget();
            QVERIFY(on);
            QTest::keyClick(on, Qt::Key(std::abs(k)), k < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QWidget *esperat = focus == QLatin1String("taula") ? static_cast<QWidget *>(f.t->vista())
            : focus == QLatin1String("abans")             ? f.abans
                                                          : f.despres;
        QTRY_COMPARE(QApplication::focusWidget(), esperat);
        QCOMPARE(f.t->focusCela(), cursor);
        QList<int> reportades;
        for (const auto &a : accio) {
            QCOMPARE(a.at(0).value<qsizetype>(), f.t->filaActual()); // the current row
            reportades << a.at(1).toInt() << a.at(2).toInt();
        }
        QCOMPARE(reportades, accions);
        QCOMPARE(boto.size(), botons);
        if (botons)
            QCOMPARE(boto.first().at(3).toBool(), false); // the button's action, not its menu
        QCOMPARE(f.oberts, oberts);
    }

    // Shift+Tab from the field after the table lands on the current row's
    // last stop, drawn with a ring in the accent colour around it.
    void entradaEnrere()
    {
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        f.w.activateWindow();
        f.despres->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(f.despres->hasFocus());
        QTest::keyClick(f.despres, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(f.t->vista()->hasFocus());
        QCOMPARE(f.t->focusCela(), std::optional<FocusCela>(FocusCela{2, 0, true}));
        QTest::keyClick(f.t->vista(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(f.t->focusCela(), std::optional<FocusCela>(FocusCela{1, 2, false}));
        // The ring: accent pixels just outside the action's text box.
        QImage img = f.t->vista()->viewport()->grab().toImage();
        const QRectF q = f.t->disposicio(f.t->vista()->currentIndex().row(), 1).accions.at(2);
        const QColor accent = EstilKit::accent();
        int vora = 0;
        for (int x = int(q.left()) - 4; x <= int(q.right()) + 4; ++x)
            for (int y : {int(q.top()) - 2, int(q.bottom()) + 1}) {
                const QColor c = img.pixelColor(x, y);
                vora += std::abs(c.red() - accent.red()) < 40 && std::abs(c.green() - accent.green()) < 40
                    && std::abs(c.blue() - accent.blue()) < 40;
            }
        QVERIFY2(vora > int(q.width()) / 2, qPrintable(QString::number(vora)));
        // No ring once the focus is elsewhere.
        f.abans->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(f.abans->hasFocus());
    }

    // A refresh with new values: the rows' viewport repaints only the cells
    // that changed, and the window shows the same as a fresh paint.
    void refresc_data()
    {
        QTest::addColumn<QList<int>>("canviades"); // rows whose price changes
        QTest::addColumn<bool>("ordenada"); // sorted by price: a change reorders
        QTest::addColumn<int>("cellesPintades"); // -1: the whole viewport
        QTest::newRow("res no canvia") << QList<int>{} << false << 0;
        QTest::newRow("una fila") << QList<int>{3} << false << 1;
        QTest::newRow("tres files") << QList<int>{0, 5, 9} << false << 3;
        QTest::newRow("fora de la pantalla") << QList<int>{60} << false << 0;
        // Row 2 passes row 1 in a sorted table: both rows' name and price.
        QTest::newRow("reordena") << QList<int>{2} << true << 4;
    }
    void refresc()
    {
        QFETCH(QList<int>, canviades);
        QFETCH(bool, ordenada);
        QFETCH(int, cellesPintades);
        Entorn entorn;
        QWidget w;
        auto *t = new TaulaSimple(&entorn, &w);
        auto *l = new QVBoxLayout(&w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(t);
        QList<double> preus;
        for (int i = 0; i < 80; ++i)
            preus.append(100 + i);
        auto celes = [&preus](qsizetype f, int c) {
            Cela x;
            if (c == 0) {
                x.text = QStringLiteral("Posició %1").arg(f);
                x.inicial = QStringLiteral("P");
            } else if (c == 1) {
                x.text = QString::number(preus.at(f), 'f', 2);
            } else {
                x.accions = {AccioCela{QStringLiteral("edita"), {}, {}, true}};
            }
            return x;
        };
        t->setColumnes({col("Nom"), col("Preu", 100, true), col("", 80)});
        t->setValor([&preus](qsizetype f, int c) { return c == 1 ? ValorOrdre::n(preus.at(f)) : ValorOrdre::cap(); });
        t->setFiles(preus.size(), celes);
        if (ordenada) {
            t->clicaCapcalera(1);
            if (t->direccio(1) != std::optional<int>(1))
                t->clicaCapcalera(1); // ascending: row i at view row i
            QCOMPARE(t->direccio(1), std::optional<int>(1));
        }
        w.resize(500, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(diferenciaAmbPintatNou(w), 0);
        // The first refresh compares with nothing yet: it repaints the
        // cells on screen once.
        t->refrescaFiles(preus.size(), celes);
        QCoreApplication::processEvents();

        Pintades p;
        t->vista()->viewport()->installEventFilter(&p);
        for (int f : canviades)
            preus[f] += ordenada ? 1.5 : 0.25;
        t->refrescaFiles(preus.size(), celes);
        QCoreApplication::processEvents();
        // A fresh paint (below) goes through the viewport too: not counted.
        t->vista()->viewport()->removeEventFilter(&p);
        QCOMPARE(diferenciaAmbPintatNou(w), 0);
        if (ordenada)
            QCOMPARE(t->filesVistes().mid(0, 4), (QList<qsizetype>{0, 1, 3, 2}));
        // Cells are whole rows' height and a column's width.
        int celles = 0;
        for (const QRect &r : p.regio)
            for (int c = 0; c < 3; ++c)
                for (int fila = 0; fila < 80; ++fila)
                    celles += r.contains(t->vista()->visualRect(t->vista()->model()->index(fila, c)));
        QCOMPARE(celles, cellesPintades);
        for (int f : canviades) {
            // The changed row shows its new price (the row under it now).
            const int vista = int(t->filesVistes().indexOf(f));
            if (t->vista()->rowViewportPosition(vista) < t->vista()->viewport()->height())
                QCOMPARE(t->disposicio(vista, 1).textMostrat, QString::number(preus.at(f), 'f', 2));
        }
    }

    // A table grown to its rows inside a scrolling screen: after scrolling,
    // and after a refresh at the new place, the window equals a fresh paint.
    void desplacament()
    {
        Entorn entorn;
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *cos = new QWidget;
        auto *l = new QVBoxLayout(cos);
        auto *t = new TaulaSimple(&entorn, cos);
        l->addWidget(t);
        area.setWidget(cos);
        QList<double> preus;
        for (int i = 0; i < 300; ++i)
            preus.append(10 + i);
        auto celes = [&preus](qsizetype f, int c) {
            Cela x;
            if (c == 0) {
                x.text = QStringLiteral("Posició %1").arg(f);
                x.inicial = QStringLiteral("P");
                x.xips = {XipCela{QStringLiteral("etiqueta"), {}, {}, false, QFont::Normal}};
            } else {
                x.text = QString::number(preus.at(f), 'f', 2);
            }
            return x;
        };
        t->setAlCompletAlContingut(true);
        t->setColumnes({col("Nom"), col("Preu", 100, true)});
        t->setFiles(preus.size(), celes);
        area.resize(500, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QVERIFY(area.verticalScrollBar()->maximum() > 2000);
        t->refrescaFiles(preus.size(), celes);
        for (int pas : {120, 240, 1000, 1010, 400}) {
            area.verticalScrollBar()->setValue(pas);
            QCOMPARE(diferenciaAmbPintatNou(area), 0);
            preus[pas / 31] += 1;
            t->refrescaFiles(preus.size(), celes);
            QCOMPARE(diferenciaAmbPintatNou(area), 0);
        }
    }
};

QTEST_MAIN(TstTaulaFocus)
#include "tst_taulafocus.moc"
