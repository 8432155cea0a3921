// The status line's figures when they wrap: a figure and its label stay on
// one line however narrow the room.

#include "Terminal/LiniaEstat.h"

#include "Fonaments/Idioma.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace {

// The lines a rich-text label lays its text out in, as plain text with the
// joiners and the spaces made plain.
QStringList linies(const QLabel &l)
{
    QTextDocument doc;
    doc.setDefaultFont(l.font());
    doc.setDocumentMargin(0);
    doc.setHtml(l.text());
    doc.setTextWidth(l.contentsRect().width());
    doc.size(); // lays it out
    QStringList r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            r << b.text().mid(line.textStart(), line.textLength());
        }
    }
    for (QString &s : r) {
        s.remove(QChar(0x2060));
        for (const QChar c : {QChar(0x00a0), QChar(0x202f), QChar(0x2004), QChar(0x2006)})
            s.replace(c, QLatin1Char(' '));
    }
    return r;
}

} // namespace

class TestLiniaEstat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    void figuresSenceres_data()
    {
        QTest::addColumn<int>("ample");
        for (const int a : {90, 140, 200, 260, 330})
            QTest::newRow(qPrintable(QString::number(a))) << a;
    }
    void figuresSenceres()
    {
        QFETCH(int, ample);
        StatusLineView v;
        v.setSimbolIMarc(QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("1h"));
        v.setOpcions(true, true, true, 1.88);
        v.setUltima(Candle{3600, 38016.62, 38184.32, 37997.17, 37950.15, 12345});
        v.setAmpleMaxim(ample);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.show();
        const QLabel *dades = v.findChild<QLabel *>(QStringLiteral("dades"));
        QVERIFY(dades);
        const QStringList escrites = linies(*dades);
        QVERIFY(!escrites.isEmpty());
        // Each figure with its label: the letters glued to their prices, the
        // change with its percentage, the volume and the day's change.
        QStringList figures;
        ContingutLinia::Opcions o;
        o.volum = true;
        o.dia = 1.88;
        for (const ContingutLinia::Tros &t : ContingutLinia::dades(v.ultima(), o)) {
            QString text = t.text;
            for (const QChar c : {QChar(0x00a0), QChar(0x202f), QChar(0x2004)})
                text.replace(c, QLatin1Char(' '));
            if (t.espai || figures.isEmpty())
                figures << text;
            else
                figures.last() += text;
        }
        QCOMPARE(figures.size(), 7);
        for (const QString &f : figures) {
            const bool sencera = std::any_of(
                escrites.cbegin(), escrites.cend(), [&](const QString &l) { return l.contains(f); });
            QVERIFY2(
                sencera, qPrintable(QStringLiteral("%1 in: %2").arg(f, escrites.join(QLatin1String(" | ")))));
        }
    }

    // The line keeps to its width when the symbol's row arrives and the
    // title grows (the logo, the exchange): the figures take what is left,
    // measured at the title's new width, also once the layout has settled.
    void titolNouDinsDeLAmple()
    {
        StatusLineView v;
        v.setOnTitol([] {});
        v.setSimbolIMarc(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"));
        v.setOpcions(true, true, true, 1.88);
        v.setUltima(Candle{3600, 38016.62, 38184.32, 37997.17, 37950.15, 12345});
        QToolButton boto;
        v.setBotoComparteix(&boto);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.show();
        QTest::qWait(0);
        const int ample = v.width() - 40;
        v.setAmpleMaxim(ample);
        QVERIFY(v.width() <= ample);
        v.setInfo(FilaSimbol{QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("BTC"),
            QStringLiteral("Binance Futures"), QStringLiteral("B"), QString(), QString()});
        QVERIFY2(v.width() <= ample, qPrintable(QString::number(v.width())));
        QTest::qWait(20);
        QVERIFY2(v.width() <= ample, qPrintable(QString::number(v.width())));
    }
};

QTEST_MAIN(TestLiniaEstat)
#include "tst_liniaestat.moc"
