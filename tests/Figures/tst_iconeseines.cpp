// The tool icons' geometry: every tool and command has its own drawing on
// the 16-unit grid, ringed lines stop short of their rings, trimmed curves
// stay on the curve they cut, and an icon keeps its proportions in any
// frame.

#include "Figures/GrupsEines.h"
#include "Figures/IconesEines.h"
#include "Figures/Menes.h"

#include <QSet>
#include <QTest>

#include <cmath>

using Segments = QList<QLineF>;
using Punts = QList<QPointF>;

namespace {

// The straight strokes (a move followed by a line) at the start of a path.
Segments traçosRectes(const QPainterPath &p, int *elements)
{
    Segments s;
    int i = 0;
    while (i + 1 < p.elementCount() && p.elementAt(i).isMoveTo() && p.elementAt(i + 1).isLineTo()
        && (i + 2 >= p.elementCount() || !p.elementAt(i + 2).isLineTo())) {
        s.append(QLineF(p.elementAt(i), p.elementAt(i + 1)));
        i += 2;
    }
    *elements = i;
    return s;
}

bool aprop(QPointF a, QPointF b, double tol)
{
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

QPointF bezier(QPointF a, QPointF b, QPointF c, QPointF d, double t)
{
    const double u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

QPainterPath quadrat(const QString &codi, bool plena)
{
    return FormaEina{codi, plena}.path(QRectF(0, 0, 16, 16));
}

} // namespace

class TestIconesEines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every drawing kind, every tool of the rail and every command has a
    // drawing of its own; the families share no key.
    void taules()
    {
        QStringList senseIcona;
        for (const QString &codi : menes().keys())
            if (!dibuixos().contains(codi))
                senseIcona << codi;
        for (const GrupCarril &g : grupsCarril())
            for (const EinaCarril &e : g.eines())
                if (!dibuixos().contains(e.codi))
                    senseIcona << e.codi;
        for (const char *ordre : {"cursor", "cursor_punt", "cursor_fletxa", "cursor_demo", "goma", "lupa",
                 "mantenir", "bloqueja_tot", "paperera", "arbre", "amaga_tot", "favorits"})
            if (!dibuixos().contains(QLatin1String(ordre)))
                senseIcona << QLatin1String(ordre);
        QVERIFY2(senseIcona.isEmpty(), qPrintable(senseIcona.join(u' ')));

        QCOMPARE(dibuixos().size(), 99);
        QCOMPARE(clausIcones().size(), 99);
        const QStringList claus = clausIcones();
        QCOMPARE(QSet<QString>(claus.begin(), claus.end()),
            QSet<QString>(dibuixos().keyBegin(), dibuixos().keyEnd()));

        // The named families are disjoint; the lines family (not exposed)
        // holds the rest.
        QSet<QString> vistes;
        qsizetype total = 0;
        for (const auto *f : {&dibuixosFormes(), &dibuixosFib(), &dibuixosVolum(), &dibuixosForques(),
                 &dibuixosPatrons(), &dibuixosNotes(), &dibuixosPeu()}) {
            total += f->size();
            for (auto it = f->keyBegin(); it != f->keyEnd(); ++it) {
                QVERIFY2(!vistes.contains(*it), qPrintable(*it));
                vistes.insert(*it);
            }
        }
        QCOMPARE(total, 99 - 19);
        QVERIFY(!vistes.contains(QStringLiteral("tendencia")));
        QVERIFY(vistes.contains(QStringLiteral("perfil_fix")));
    }

    // Each drawing shows something and stays on the grid: rings near the
    // edge may pass it by a little, nothing more.
    void dinsLaGraella_data()
    {
        QTest::addColumn<QString>("codi");
        for (const QString &c : clausIcones())
            QTest::newRow(qPrintable(c)) << c;
    }
    void dinsLaGraella()
    {
        QFETCH(QString, codi);
        const QPainterPath traç = quadrat(codi, false);
        const QPainterPath ple = quadrat(codi, true);
        QVERIFY(!traç.isEmpty() || !ple.isEmpty());
        const QRectF caixa = (traç.isEmpty() ? ple : traç).boundingRect() | ple.boundingRect();
        QVERIFY2(QRectF(-0.5, -0.5, 17, 17).contains(caixa),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(caixa.x())
                           .arg(caixa.y())
                           .arg(caixa.width())
                           .arg(caixa.height())));
    }

    // Solid parts belong to pointers, marker tips and profile bars only;
    // everything else is line work.
    void plens()
    {
        QStringList amb;
        for (const QString &c : clausIcones())
            if (!quadrat(c, true).isEmpty())
                amb << c;
        amb.sort();
        QCOMPARE(amb,
            QStringList({"cursor_demo", "cursor_fletxa", "cursor_punt", "fluorescent", "marcador_fletxa",
                "perfil_ancorat", "perfil_fix"}));
        QVERIFY(quadrat(QStringLiteral("cursor_fletxa"), false).isEmpty());
        QVERIFY(quadrat(QStringLiteral("cursor_punt"), false).isEmpty());
    }

    // Points fixed for the impulse wave and the arch: where the first leg
    // leaves its ring, and the trimmed arch with its controls.
    void puntsFixats_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<int>("element");
        QTest::addColumn<QPointF>("punt");
        QTest::newRow("impulse start") << "elliott_impuls" << 0 << QPointF(1.7878, 11.1617);
        QTest::newRow("arch start") << "arc" << 0 << QPointF(2.9547, 10.2426);
        QTest::newRow("arch control 1") << "arc" << 1 << QPointF(6.3182, 4.5858);
        QTest::newRow("arch control 2") << "arc" << 2 << QPointF(9.6818, 4.5858);
        QTest::newRow("arch end") << "arc" << 3 << QPointF(13.0453, 10.2426);
    }
    void puntsFixats()
    {
        QFETCH(QString, codi);
        QFETCH(int, element);
        QFETCH(QPointF, punt);
        const QPainterPath p = quadrat(codi, false);
        QVERIFY(p.elementCount() > element);
        QVERIFY2(aprop(p.elementAt(element), punt, 6e-5),
            qPrintable(QStringLiteral("%1, %2")
                           .arg(p.elementAt(element).x, 0, 'f', 5)
                           .arg(p.elementAt(element).y, 0, 'f', 5)));
        if (codi == QLatin1String("arc")) {
            QVERIFY(p.elementAt(0).isMoveTo());
            QVERIFY(p.elementAt(1).isCurveTo());
        }
    }

    // Segments lose what lies within 2 units of a ring; the rings follow,
    // one ellipse each. Grid (0, 0) sits at (1, 1) and a unit is 2 points.
    void ambAnells_data()
    {
        QTest::addColumn<Punts>("anells");
        QTest::addColumn<QLineF>("segment");
        QTest::addColumn<Segments>("visibles");
        QTest::newRow("no ring") << Punts{} << QLineF(0, 0, 10, 0) << Segments{{0, 0, 10, 0}};
        QTest::newRow("ring far off the line")
            << Punts{{5, 3}} << QLineF(0, 0, 10, 0) << Segments{{0, 0, 10, 0}};
        QTest::newRow("ring just touching")
            << Punts{{5, 2}} << QLineF(0, 0, 10, 0) << Segments{{0, 0, 10, 0}};
        QTest::newRow("both ends in rings")
            << Punts{{0, 0}, {10, 0}} << QLineF(0, 0, 10, 0) << Segments{{2, 0, 8, 0}};
        QTest::newRow("wholly inside a ring") << Punts{{0, 0}} << QLineF(-1, 0.5, 1, 0.5) << Segments{};
        QTest::newRow("two rings, three pieces") << Punts{{4, 0}, {10, 0}} << QLineF(0, 0, 14, 0)
                                                 << Segments{{0, 0, 2, 0}, {6, 0, 8, 0}, {12, 0, 14, 0}};
        QTest::newRow("overlapping rings")
            << Punts{{4, 0}, {5, 0}} << QLineF(0, 0, 10, 0) << Segments{{0, 0, 2, 0}, {7, 0, 10, 0}};
        QTest::newRow("diagonal") << Punts{{3, 13}} << QLineF(3, 13, 13, 3)
                                  << Segments{{3 + M_SQRT2, 13 - M_SQRT2, 13, 3}};
        QTest::newRow("ring beyond the end")
            << Punts{{11, 0}} << QLineF(0, 0, 10, 0) << Segments{{0, 0, 9, 0}};
    }
    void ambAnells()
    {
        QFETCH(Punts, anells);
        QFETCH(QLineF, segment);
        QFETCH(Segments, visibles);
        Trac t;
        t.k = 2;
        t.origen = QPointF(1, 1);
        t.ambAnells(anells, {segment});
        int n = 0;
        const Segments traços = traçosRectes(t.path, &n);
        QCOMPARE(traços.size(), visibles.size());
        for (qsizetype i = 0; i < visibles.size(); ++i) {
            const QLineF esperat(t.p(visibles.at(i).p1()), t.p(visibles.at(i).p2()));
            QVERIFY2(
                aprop(traços.at(i).p1(), esperat.p1(), 1e-9) && aprop(traços.at(i).p2(), esperat.p2(), 1e-9),
                qPrintable(QStringLiteral("piece %1").arg(i)));
        }
        // After the strokes, only the rings: radius 1.4 units around each.
        QPainterPath anellsSols;
        for (const QPointF &c : anells)
            anellsSols.addEllipse(t.p(c), 2.8, 2.8);
        QCOMPARE(t.path.elementCount() - n, anellsSols.elementCount());
        for (int i = 0; i < anellsSols.elementCount(); ++i)
            QVERIFY(aprop(t.path.elementAt(n + i), anellsSols.elementAt(i), 1e-9));
    }

    // A trimmed curve starts and ends on the radius-2 circles it was cut
    // at (or exactly at its end points when not cut) and stays on the
    // original curve in between.
    void cubicaRetallada_data()
    {
        QTest::addColumn<Punts>("controls");
        QTest::addColumn<bool>("inici");
        QTest::addColumn<bool>("fi");
        const Punts arc{{2, 12}, {6, 4}, {10, 4}, {14, 12}};
        const Punts essa{{2.5, 13.5}, {2.5, 8}, {6, 6.8}, {8, 8}};
        QTest::newRow("arch, both ends") << arc << true << true;
        QTest::newRow("arch, start only") << arc << true << false;
        QTest::newRow("arch, end only") << arc << false << true;
        QTest::newRow("arch, untrimmed") << arc << false << false;
        QTest::newRow("s-curve half") << essa << true << false;
    }
    void cubicaRetallada()
    {
        QFETCH(Punts, controls);
        QFETCH(bool, inici);
        QFETCH(bool, fi);
        const QPointF a = controls[0], b = controls[1], c = controls[2], d = controls[3];
        Trac t;
        t.cubicaRetallada(a, b, c, d, inici, fi);
        QCOMPARE(t.path.elementCount(), 4);
        QVERIFY(t.ple.isEmpty());
        const QPointF p0 = t.path.elementAt(0), c1 = t.path.elementAt(1), c2 = t.path.elementAt(2),
                      p1 = t.path.elementAt(3);
        if (inici)
            QVERIFY(std::abs(QLineF(p0, a).length() - 2) < 1e-6);
        else
            QCOMPARE(p0, a);
        if (fi)
            QVERIFY(std::abs(QLineF(p1, d).length() - 2) < 1e-6);
        else
            QCOMPARE(p1, d);
        // Every point of the new curve lies on the old one.
        for (double s : {0.2, 0.5, 0.8}) {
            const QPointF q = bezier(p0, c1, c2, p1, s);
            double millor = 1e9;
            for (int i = 0; i <= 4000; ++i)
                millor = std::min(millor, QLineF(q, bezier(a, b, c, d, i / 4000.0)).length());
            QVERIFY2(millor < 5e-3, qPrintable(QString::number(millor)));
        }
    }

    void poli()
    {
        Trac t;
        t.poli({});
        QVERIFY(t.path.isEmpty());
        t.poli({{1, 1}, {3, 1}, {3, 3}}, true);
        QCOMPARE(t.path.elementCount(), 4); // the closing line comes back to the start
        QCOMPARE(QPointF(t.path.elementAt(3)), QPointF(1, 1));
    }

    // The icon is drawn in the largest square centred in its frame, its
    // grid scaled to that square.
    void marc_data()
    {
        QTest::addColumn<QRectF>("marc");
        QTest::addColumn<QRectF>("creu"); // the crosshair's extent
        QTest::newRow("32x20") << QRectF(0, 0, 32, 20) << QRectF(6 + 3 * 1.25, 3 * 1.25, 12.5, 12.5);
        QTest::newRow("20x32") << QRectF(0, 0, 20, 32) << QRectF(3 * 1.25, 6 + 3 * 1.25, 12.5, 12.5);
        QTest::newRow("offset square") << QRectF(10, 20, 16, 16) << QRectF(13, 23, 10, 10);
        QTest::newRow("empty") << QRectF(5, 5, 0, 10) << QRectF(5, 10, 0, 0);
    }
    void marc()
    {
        QFETCH(QRectF, marc);
        QFETCH(QRectF, creu);
        const QRectF caixa = FormaEina{QStringLiteral("cursor"), false}.path(marc).boundingRect();
        QVERIFY2(aprop(caixa.topLeft(), creu.topLeft(), 1e-9)
                && aprop(caixa.bottomRight(), creu.bottomRight(), 1e-9),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(caixa.x())
                           .arg(caixa.y())
                           .arg(caixa.width())
                           .arg(caixa.height())));
    }

    void sensedibuix_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown") << "no_such_tool";
        QTest::newRow("case differs") << "Tendencia";
    }
    void sensedibuix()
    {
        QFETCH(QString, codi);
        QVERIFY(quadrat(codi, false).isEmpty());
        QVERIFY(quadrat(codi, true).isEmpty());
    }

    // The magnet: two legs joined over the top, open between the legs.
    void imant_data()
    {
        QTest::addColumn<QPointF>("punt");
        QTest::addColumn<bool>("dins");
        QTest::newRow("left leg") << QPointF(4.5, 11) << true;
        QTest::newRow("right leg") << QPointF(11.5, 11) << true;
        QTest::newRow("crown") << QPointF(8, 3.5) << true;
        QTest::newRow("between the legs") << QPointF(8, 11) << false;
        QTest::newRow("under the crown") << QPointF(8, 7) << false;
        QTest::newRow("below the legs") << QPointF(4.5, 14.2) << false;
    }
    void imant()
    {
        QFETCH(QPointF, punt);
        QFETCH(bool, dins);
        // Drawn in a wide frame: the same shape, centred, twice the size.
        const QPainterPath p = IconaImant{}.path(QRectF(0, 0, 64, 32));
        QCOMPARE(p.contains(QPointF(16, 0) + punt * 2), dins);
        const QRectF caixa = p.boundingRect();
        QVERIFY(aprop(caixa.topLeft(), QPointF(21.6, 4.8), 1e-6));
        QVERIFY(aprop(caixa.bottomRight(), QPointF(42.4, 27.2), 1e-6));
    }
};

QTEST_GUILESS_MAIN(TestIconesEines)
#include "tst_iconeseines.moc"
