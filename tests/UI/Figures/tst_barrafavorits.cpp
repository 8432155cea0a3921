#include "Figures/BarraFavoritsView.h"
#include "Figures/Favorits.h"
#include "Figures/PreferenciesCarril.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

namespace {

// Four tools of the catalogue, named A to D in the cases below.
const QStringList eines{QStringLiteral("tendencia"), QStringLiteral("ray"), QStringLiteral("linia_estesa"),
    QStringLiteral("horitzontal")};

QString codi(QChar lletra)
{
    return eines.at(lletra.unicode() - 'A');
}

QString llista(const QString &lletres)
{
    QStringList r;
    for (QChar c : lletres)
        r << (c.isLetter() && c.unicode() <= 'D' ? codi(c) : QString(c));
    return r.join(QLatin1Char(','));
}

// Sends a drag's entry and then its drop onto `desti`, as the platform does
// while the pointer carries a drag over it; whether the entry was accepted.
bool entraIDeixa(QWidget *desti, const QMimeData *mime, bool deixa = true)
{
    const QPointF centre = QRectF(desti->rect()).center();
    QDragEnterEvent entra(centre.toPoint(), Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(desti, &entra);
    if (!entra.isAccepted())
        return false;
    if (deixa) {
        QDropEvent deixada(centre, Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(desti, &deixada);
    }
    return true;
}

void mou(QWidget *w, QEvent::Type tipus, QPointF global, Qt::MouseButtons botons)
{
    QMouseEvent e(
        tipus, w->mapFromGlobal(global), w->mapFromGlobal(global), global, Qt::LeftButton, botons, {});
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class TestBarraFavorits : public QObject {
    Q_OBJECT

    struct Entorn {
        QWidget overlay;
        PreferenciesCarril prefs;
        BarraFavoritsView *barra;
        bool exposat = false;
        explicit Entorn(const QString &favorits)
        {
            overlay.resize(1000, 700);
            prefs.setFavorits(favorits);
            barra = new BarraFavoritsView(&prefs, TemaAplicada(), &overlay);
            barra->setMarcs(QRectF(0, 0, 1000, 700), QRectF(60, 40, 800, 600));
            overlay.show();
            exposat = QTest::qWaitForWindowExposed(&overlay);
        }
    };

private Q_SLOTS:
    void init() { QSettings().clear(); }

    // Dragging one tool onto another, started on the bar: the stored order
    // changes at once, on entering the target.
    void reordena_data()
    {
        QTest::addColumn<QString>("abans");
        QTest::addColumn<QChar>("arrossegat");
        QTest::addColumn<QChar>("desti");
        QTest::addColumn<QString>("despres");
        QTest::newRow("A sobre C") << "ABCD" << QChar('A') << QChar('C') << "BCAD";
        QTest::newRow("D sobre B") << "ABCD" << QChar('D') << QChar('B') << "ADBC";
        QTest::newRow("sobre si mateixa") << "ABCD" << QChar('B') << QChar('B') << "ABCD";
        // A code the catalogue does not know stays in the stored text.
        QTest::newRow("amb un codi desconegut") << "AxBC" << QChar('C') << QChar('A') << "CAxB";
    }
    void reordena()
    {
        QFETCH(QString, abans);
        QFETCH(QChar, arrossegat);
        QFETCH(QChar, desti);
        QFETCH(QString, despres);
        Entorn e(llista(abans));
        bool entrat = false;
        e.barra->executaArrossegament = [&](QDrag *drag) {
            entrat = entraIDeixa(e.barra->boto(codi(desti)), drag->mimeData());
            return Qt::MoveAction;
        };
        QWidget *font = e.barra->boto(codi(arrossegat));
        QVERIFY(font);
        QTest::mousePress(font, Qt::LeftButton, {}, QPoint(18, 18));
        QTest::mouseMove(font, QPoint(18, 36));
        QTest::mouseRelease(font, Qt::LeftButton, {}, QPoint(18, 36));
        QVERIFY(entrat);
        QCOMPARE(e.prefs.favorits(), llista(despres));
        QCOMPARE(e.barra->arrossegat(), std::nullopt);
        // The buttons follow the stored order.
        QStringList vist = Favorits::llegeixValids(llista(despres));
        QCOMPARE(e.barra->codis(), vist);
    }

    // Only the bar's own drag reorders: text dragged in from elsewhere, or a
    // drag of the bar that has already ended, changes nothing.
    void arrossegamentForani_data()
    {
        QTest::addColumn<bool>("abansUnDeLaBarra");
        QTest::addColumn<bool>("tipusPropi");
        QTest::newRow("text sol") << false << false;
        QTest::newRow("text després d'un arrossegament cancel·lat") << true << false;
        QTest::newRow("tipus propi amb un altre testimoni") << true << true;
    }
    void arrossegamentForani()
    {
        QFETCH(bool, abansUnDeLaBarra);
        QFETCH(bool, tipusPropi);
        Entorn e(llista(QStringLiteral("ABCD")));
        QByteArray testimoni;
        if (abansUnDeLaBarra) {
            // Started on A, let go outside any button.
            e.barra->executaArrossegament = [&](QDrag *drag) {
                testimoni = drag->mimeData()->data(BarraFavoritsView::tipusMime);
                return Qt::IgnoreAction;
            };
            e.barra->iniciaArrossegament(codi('A'), e.barra->boto(codi('A')));
            QVERIFY(!testimoni.isEmpty());
        }
        QMimeData forani;
        forani.setText(codi('A'));
        if (tipusPropi)
            forani.setData(BarraFavoritsView::tipusMime, testimoni);
        QVERIFY(!entraIDeixa(e.barra->boto(codi('C')), &forani));
        QCOMPARE(e.prefs.favorits(), llista(QStringLiteral("ABCD")));
    }

    // Nothing shows without a known favourite, while hidden, or before the
    // chart area is known.
    void visible_data()
    {
        QTest::addColumn<QString>("favorits");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QRectF>("grafic");
        QTest::addColumn<bool>("mostrada");
        const QRectF g(60, 40, 800, 600);
        QTest::newRow("cap favorit") << QString() << true << g << false;
        QTest::newRow("codis desconeguts") << QStringLiteral("x, y") << true << g << false;
        QTest::newRow("amagada") << llista(QStringLiteral("AB")) << false << g << false;
        QTest::newRow("gràfic zero") << llista(QStringLiteral("AB")) << true << QRectF() << false;
        QTest::newRow("mostrada") << llista(QStringLiteral("AB")) << true << g << true;
    }
    void visible()
    {
        QFETCH(QString, favorits);
        QFETCH(bool, visible);
        QFETCH(QRectF, grafic);
        QFETCH(bool, mostrada);
        Entorn e(favorits);
        e.prefs.setFavoritsVisibles(visible);
        e.barra->setMarcs(QRectF(0, 0, 1000, 700), grafic);
        QCOMPARE(e.barra->mostrada(), mostrada);
        QCOMPARE(e.barra->isVisible(), mostrada);
    }

    // Vertical by default, 8 points from the chart's left edge and centred;
    // the orientation button turns it and stores the choice.
    void orientacio()
    {
        Entorn e(llista(QStringLiteral("ABCD")));
        QCOMPARE(e.barra->geometry(), QRect(60 + 8, 40 + 204, 42, 192));
        QTest::mouseClick(e.barra->botoGira(), Qt::LeftButton);
        QCOMPARE(e.prefs.valor(PreferenciesCarril::clauFavoritsVertical).toString(), QStringLiteral("0"));
        QCOMPARE(e.barra->size(), QSize(192, 42));
        QCOMPARE(e.barra->ansa()->size(), QSize(14, 36));
        QTest::mouseClick(e.barra->botoGira(), Qt::LeftButton);
        QCOMPARE(e.prefs.valor(PreferenciesCarril::clauFavoritsVertical).toString(), QStringLiteral("1"));
        QCOMPARE(e.barra->size(), QSize(42, 192));
    }

    // The handle moves the bar; the offset and whether it lies across the
    // chart's edge are stored when the drag ends; Escape cancels.
    void ansa_data()
    {
        QTest::addColumn<QPointF>("translacio");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QPointF>("desat");
        QTest::addColumn<bool>("fora");
        QTest::addColumn<QPoint>("lloc");
        QTest::newRow("dins el gràfic")
            << QPointF(100, -50) << false << QPointF(100, -50) << false << QPoint(168, 194);
        QTest::newRow("a través de la vora")
            << QPointF(-30, 0) << false << QPointF(-30, 0) << true << QPoint(38, 244);
        QTest::newRow("fins a la vora de l'overlay")
            << QPointF(-500, 0) << false << QPointF(-68, 0) << true << QPoint(0, 244);
        QTest::newRow("cancel·lat") << QPointF(100, -50) << true << QPointF() << false << QPoint(68, 244);
    }
    void ansa()
    {
        QFETCH(QPointF, translacio);
        QFETCH(bool, cancela);
        QFETCH(QPointF, desat);
        QFETCH(bool, fora);
        QFETCH(QPoint, lloc);
        Entorn e(llista(QStringLiteral("ABCD")));
        QWidget *ansa = e.barra->ansa();
        const QPointF inici = ansa->mapToGlobal(QPointF(18, 7));
        mou(ansa, QEvent::MouseButtonPress, inici, Qt::LeftButton);
        mou(ansa, QEvent::MouseMove, inici + translacio / 2, Qt::LeftButton);
        mou(ansa, QEvent::MouseMove, inici + translacio, Qt::LeftButton);
        if (cancela) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, {});
            QCoreApplication::sendEvent(ansa, &esc);
        }
        mou(ansa, QEvent::MouseButtonRelease, inici + translacio, Qt::NoButton);
        QCOMPARE(QPointF(e.prefs.valor(PreferenciesCarril::clauFavoritsDx, 0.0).toDouble(),
                     e.prefs.valor(PreferenciesCarril::clauFavoritsDy, 0.0).toDouble()),
            desat);
        QCOMPARE(e.prefs.valor(PreferenciesCarril::clauFavoritsFora, false).toBool(), fora);
        QCOMPARE(e.barra->pos(), lloc);
    }

    // A click on a tool makes it active through the terminal's way.
    void activa()
    {
        Entorn e(llista(QStringLiteral("AB")));
        QString activada;
        e.barra->onActiva = [&](const QString &c) { activada = c; };
        QTest::mouseClick(e.barra->boto(codi('B')), Qt::LeftButton);
        QCOMPARE(activada, codi('B'));
    }
};

QTEST_MAIN(TestBarraFavorits)
#include "tst_barrafavorits.moc"
