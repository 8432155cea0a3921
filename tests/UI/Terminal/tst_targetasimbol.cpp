// The symbol card: its figures (day change from the quote or the candles,
// the name without header information), the sparkline's points, the
// picture's pixels and size, and the quote asked of the stand-in with its
// failures.

#include "Comu/EsperaTasca.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Terminal/DadesTargeta.h"
#include "Terminal/TargetaSimbol.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Hand-made candles and quotes go through dadesTargeta, which works out the card's figures, and
// targetaDe turns those figures into an optional pair: the image, then its PNG bytes. The figure
// and sparkline tests call these functions directly, with inputs simple enough to check by hand,
// while the pixel tests find the sparkline again through rectMiniGrafic and puntsMiniGrafic. Only
// contraElServidor fetches a quote, with reuneixDadesTargeta and m_api, and so needs the server
// that initTestCase starts.
constexpr qint64 dia = 86400;
// Midnight UTC: 1700000000 is 80000 seconds past a whole number of days, so t0 is 1699920000. Up
// to 24 hourly candles from here stay on one UTC day.
constexpr qint64 t0 = 1700000000 - 1700000000 % dia;

// Hourly candles on one day, opening at `obre` and closing at the given closes.
QList<Candle> veles(const QList<double> &tancaments, double obre = 100, qint64 inici = t0)
{
    QList<Candle> r;
    qint64 t = inici;
    for (double c : tancaments) {
        // Only the first candle opens at `obre`; the others open at the previous close. Closes
        // {120, 150} from 100 give one candle from 100 to 120 and one from 120 to 150.
        r.append(
            {t, r.isEmpty() ? obre : r.last().close, std::max(obre, c) + 1, std::min(obre, c) - 1, c, 1});
        t += 3600;
    }
    return r;
}

// The last two candles lie days apart: the candles give no day change; the
// window opens at 100 and closes at 130.
QList<Candle> separades()
{
    // Each call starts again from its own `obre`, so the third candle opens at 100 and not at 120.
    // It comes 71 hours after the second one.
    return veles({110, 120}, 100, t0 - 3 * dia) + veles({130}, 100, t0);
}

// An absent price or change is std::nullopt, which is not the same as zero: canvi_data has rows
// for both.
Cotitzacio quote(std::optional<double> preu, std::optional<double> canvi)
{
    return {preu, canvi, std::nullopt};
}

// Each channel may differ by up to `tol` on its own; alpha is not compared.
bool aprop(const QColor &a, const QColor &b, int tol = 3)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
        && std::abs(a.blue() - b.blue()) <= tol;
}

} // namespace

class TestTargetaSimbol : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    // Both references point into m_s, so they must be declared after it. m_api refers to the
    // unique_ptr itself, so it follows whatever that pointer holds later.
    ServidorLocal &m_servidor = m_s.servidor;
    std::unique_ptr<QuorvelAPI> &m_api = m_s.api;

private Q_SLOTS:
    void initTestCase()
    {
        // The expected labels, such as "avui", are Catalan text, so the language is fixed before
        // the first row runs.
        Idioma::setCodi(QStringLiteral("ca"));
        QVERIFY(m_s.inicia());
    }
    // Runs before every row, so a status forced in contraElServidor does not reach the next one.
    void init() { m_servidor.treuFalles(); }

    void canvi_data()
    {
        QTest::addColumn<QList<Candle>>("candles");
        QTest::addColumn<std::optional<Cotitzacio>>("cotitzacio");
        QTest::addColumn<std::optional<double>>("pct");
        QTest::addColumn<QString>("diPct");
        const QList<Candle> dosDies = separades();
        // The quote gives the previous close, 100 / 1.25 = 80, and the price comes from the last
        // candle: 130 / 80 - 1 is 62.5 %.
        QTest::newRow("tancament anterior de la cotització")
            << dosDies << std::optional(quote(100, 25)) << std::optional(62.5) << QStringLiteral("avui");
        // A price of zero would put the previous close at zero and leave nothing to divide by, so
        // the quote's own change stands.
        QTest::newRow("preu zero: el canvi de la cotització")
            << dosDies << std::optional(quote(0, 3.5)) << std::optional(3.5) << QStringLiteral("avui");
        // A change of -100 % makes the divisor 1 - 1 = 0, so no previous close can be derived here
        // either.
        QTest::newRow("canvi de -100: el de la cotització")
            << dosDies << std::optional(quote(10, -100)) << std::optional(-100.0) << QStringLiteral("avui");
        // With no day change to be had, the whole window is measured, 100 to 130, and the label
        // says so instead of "avui".
        QTest::newRow("sense cotització ni dia: al gràfic")
            << dosDies << std::optional<Cotitzacio>() << std::optional(30.0) << QStringLiteral("al gràfic");
        QTest::newRow("cotització sense canvi") << dosDies << std::optional(quote(100, std::nullopt))
                                                << std::optional(30.0) << QStringLiteral("al gràfic");
        // Both candles lie on one day, which opens at 100 and closes at 150: 50 %, labelled as the
        // day's.
        QTest::newRow("sense cotització, dia de les espelmes")
            << veles({120, 150}) << std::optional<Cotitzacio>() << std::optional(50.0)
            << QStringLiteral("avui");
        QList<Candle> obreAZero = dosDies;
        // No percentage can be taken from an opening of zero, so the result must be empty, not
        // infinite. Writing through first() detaches this copy and leaves dosDies as it was.
        obreAZero.first().open = 0;
        QTest::newRow("la finestra obre a zero") << obreAZero << std::optional<Cotitzacio>()
                                                 << std::optional<double>() << QStringLiteral("al gràfic");
        QTest::newRow("sense espelmes") << QList<Candle>{} << std::optional<Cotitzacio>()
                                        << std::optional<double>() << QStringLiteral("al gràfic");
    }
    void canvi()
    {
        QFETCH(QList<Candle>, candles);
        QFETCH(std::optional<Cotitzacio>, cotitzacio);
        QFETCH(std::optional<double>, pct);
        QFETCH(QString, diPct);
        const DadesTargetaSimbol d = dadesTargeta(
            QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1h"), 2, candles, cotitzacio, std::nullopt);
        // Presence is compared first: a mismatch ends the test here, before either optional is
        // dereferenced.
        QCOMPARE(d.pct.has_value(), pct.has_value());
        if (pct)
            QVERIFY2(std::abs(*d.pct - *pct) < 1e-9, qPrintable(QString::number(*d.pct)));
        QCOMPARE(d.diPct, diPct);
        QCOMPARE(d.preu.has_value(), !candles.isEmpty());
    }

    void finestraINom()
    {
        QList<double> tancaments;
        for (int i = 0; i < 150; ++i)
            tancaments << 100 + i;
        const QList<Candle> c = veles(tancaments);
        DadesTargetaSimbol d = dadesTargeta(
            QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1D"), 4, c, std::nullopt, std::nullopt);
        // Only the last 120 closes are kept. Of the 150 given, 100 to 249, the first 30 drop out
        // and 130 to 249 remain.
        QCOMPARE(d.tancaments.size(), 120);
        QCOMPARE(d.tancaments.first(), 130.0);
        QCOMPARE(d.tancaments.last(), 249.0);
        QCOMPARE(d.preu, 249.0);
        QCOMPARE(d.curt, QStringLiteral("BTCUSDT"));
        QVERIFY(d.casa.isEmpty());
        QCOMPARE(d.decimals, 4);
        // Empty parts around the colons are passed over, so "X::" gives X. A lone colon has no
        // part left and comes back whole.
        QCOMPARE(curtDeSimbol(QStringLiteral("X::")), QStringLiteral("X"));
        QCOMPARE(curtDeSimbol(QStringLiteral(":")), QStringLiteral(":"));
        const FilaSimbol info{
            QStringLiteral("NASDAQ:AAPL"), QStringLiteral("AAPL"), QStringLiteral("Nasdaq"), {}, {}, {}};
        // The short name would be AAPL from the code alone too; it is `casa` that shows the row
        // was used.
        d = dadesTargeta(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1h"), 2, c, std::nullopt, info);
        QCOMPARE(d.curt, QStringLiteral("AAPL"));
        QCOMPARE(d.casa, QStringLiteral("Nasdaq"));
    }

    void punts_data()
    {
        QTest::addColumn<QList<double>>("valors");
        QTest::addColumn<QList<QPointF>>("punts");
        const double nan = std::nan("");
        // In a frame 100 high the values run from y = 94 for the lowest to y = 6 for the highest.
        // Equal values have no range to scale by and lie on the low line.
        QTest::newRow("pla: a la línia de baix")
            << QList<double>{5, 5, 5} << QList<QPointF>{{0, 94}, {50, 94}, {100, 94}};
        // The middle value sits halfway up the 88 units in use: 94 - 44 = 50.
        QTest::newRow("puja") << QList<double>{1, 2, 3} << QList<QPointF>{{0, 94}, {50, 50}, {100, 6}};
        // Values that are not finite are dropped before the points are spaced, so 1 and 3 take
        // both ends of the width, not 0 and 66.7.
        QTest::newRow("sense no finits")
            << QList<double>{1, nan, 3, INFINITY} << QList<QPointF>{{0, 94}, {100, 6}};
        // One finite value makes no line, so the list is empty instead of holding a single point.
        QTest::newRow("un de sol") << QList<double>{1, nan} << QList<QPointF>{};
        QTest::newRow("cap") << QList<double>{} << QList<QPointF>{};
    }
    void punts()
    {
        QFETCH(QList<double>, valors);
        QFETCH(QList<QPointF>, punts);
        QCOMPARE(puntsMiniGrafic(valors, QSizeF(100, 100)), punts);
    }

    void pixels_data()
    {
        QTest::addColumn<QList<double>>("tancaments");
        QTest::addColumn<QColor>("color"); // the sparkline's, none: an empty frame
        QTest::newRow("puja") << QList<double>{100, 101, 103, 102, 106} << TargetaSimbol::puja;
        QTest::newRow("baixa") << QList<double>{100, 98, 99, 95, 90} << TargetaSimbol::baixa;
        QTest::newRow("una sola") << QList<double>{100} << QColor();
    }
    void pixels()
    {
        QFETCH(QList<double>, tancaments);
        QFETCH(QColor, color);
        const DadesTargetaSimbol d = dadesTargeta(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"), 2,
            veles(tancaments), std::nullopt, std::nullopt);
        const auto feta = targetaDe(d);
        QVERIFY(feta);
        const QImage &img = feta->first;
        // The card is laid out in 1200 by 630 units with two pixels to each, which is why unit
        // positions are doubled below before a pixel is read.
        QCOMPARE(img.size(), QSize(2400, 1260));
        QCOMPARE(img.deviceIndependentSize(), QSizeF(1200, 630));
        QImage png;
        // The pixels are read from the decoded PNG, so the encoding is checked along with the
        // painting.
        QVERIFY(png.loadFromData(feta->second, "PNG"));
        QCOMPARE(png.size(), QSize(2400, 1260));
        QVERIFY(aprop(png.pixelColor(4, 4), TargetaSimbol::fons));
        QVERIFY(aprop(png.pixelColor(2396, 1256), TargetaSimbol::fons));

        // Along the sparkline's frame: the line in the change's colour, or
        // nothing at all.
        const QRectF mini = TargetaSimbol::rectMiniGrafic(d);
        const auto punts = puntsMiniGrafic(d.tancaments, mini.size());
        int delColor = 0, altres = 0;
        for (int x = int(mini.left() * 2); x < int(mini.right() * 2); x += 4)
            for (int y = int(mini.top() * 2); y < int(mini.bottom() * 2); y += 4) {
                const QColor px = png.pixelColor(x, y);
                // The background is held to a tighter tolerance than the line, so faint marks
                // still count in `altres`. With an invalid colour the first branch is skipped and
                // every mark lands there.
                if (color.isValid() && aprop(px, color, 8))
                    ++delColor;
                else if (!aprop(px, TargetaSimbol::fons, 2))
                    ++altres;
            }
        if (color.isValid()) {
            QVERIFY(delColor > 100);
            // The points are relative to the frame, so its corner is added. The last one lies on
            // the right edge, hence the sample four pixels to the left.
            const QPointF p = punts.last() + mini.topLeft();
            QVERIFY(aprop(png.pixelColor(int(p.x() * 2) - 4, int(p.y() * 2)), color, 8));
        } else {
            QCOMPARE(delColor + altres, 0);
        }
    }

    void pintaLaMostra()
    {
        // The committed picture of the card, and the copy to the clipboard.
        DadesTargetaSimbol d;
        QList<double> t;
        for (int i = 0; i < 120; ++i)
            t << 64000 + 900 * std::sin(i / 9.0) + 18 * i;
        d = dadesTargeta(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"), 1, veles(t, 64000),
            std::optional(quote(66100, 2.4)),
            FilaSimbol{QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("BTCUSDT"),
                QStringLiteral("Binance Futures"), {}, {}, {}});
        QImage logo(144, 144, QImage::Format_ARGB32_Premultiplied);
        logo.fill(QColor(0xf7, 0x93, 0x1a));
        // dadesTargeta takes no picture, so the logo has to be set before targetaDe paints the
        // card.
        d.logo = logo;
        const auto feta = targetaDe(d);
        QVERIFY(feta);
        // The logo sits in the header, left of the name.
        int delLogo = 0;
        // The band is 144 pixels wide, like the logo, but taller than it. At every fourth pixel a
        // full logo gives 36 × 36 = 1296 hits, so more than 100 asks for a real patch of its
        // colour.
        for (int x = 112; x < 256; x += 4)
            for (int y = 112; y < 400; y += 4)
                delLogo += aprop(feta->first.pixelColor(x, y), QColor(0xf7, 0x93, 0x1a), 4);
        QVERIFY(delLogo > 100);
        if (const QByteArray desti = qgetenv("QUORVEL_DESA_TARGETA"); !desti.isEmpty())
            QVERIFY(feta->first.save(QString::fromLocal8Bit(desti)));

        bool fet = false;
        // The coroutine reads `feta` by reference, so `feta` must outlive the button and its
        // tasks. Each task is finished by espera before the test moves on.
        BotoComparteixSimbol boto([&]() -> QCoro::Task<std::optional<TargetaFeta>> { co_return feta; },
            [] { return QStringLiteral("x.png"); });
        fet = espera(boto.comparteix(BotoComparteixSimbol::Accio::copia)).valor.value();
        QVERIFY(fet);
        const QMimeData *m = QApplication::clipboard()->mimeData();
        QVERIFY(m && m->hasImage());
        // Beside the image, the clipboard carries the PNG bytes exactly as targetaDe made them.
        QCOMPARE(m->data(QStringLiteral("image/png")), feta->second);
        // A build that gives nothing copies nothing and keeps the last card.
        boto.setGenera([]() -> QCoro::Task<std::optional<TargetaFeta>> { co_return std::nullopt; });
        QVERIFY(!espera(boto.comparteix(BotoComparteixSimbol::Accio::copia)).valor.value());
        QVERIFY(boto.feta());
    }

    void contraElServidor_data()
    {
        QTest::addColumn<int>("estat"); // forced on the quote route; 0: none
        QTest::addColumn<bool>("ambCotitzacio");
        QTest::addColumn<bool>("caducada");
        QTest::newRow("cotització") << 0 << true << false;
        QTest::newRow("error 500: sense cotització") << 500 << false << false;
        QTest::newRow("sessió caducada") << 401 << false << true;
    }
    void contraElServidor()
    {
        QFETCH(int, estat);
        QFETCH(bool, ambCotitzacio);
        QFETCH(bool, caducada);
        if (estat)
            m_servidor.forcaEstat(QStringLiteral("api/cotitzacions"), estat);
        // These candles give no day change, so "avui" can only come from a quote that arrived.
        const QList<Candle> c = separades();
        int errors = 0;
        const auto r = espera(reuneixDadesTargeta(m_api.get(), QStringLiteral("NASDAQ:AAPL"),
            QStringLiteral("1D"), 2, c, std::nullopt, [&](std::exception_ptr) { ++errors; }));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->diPct, ambCotitzacio ? QStringLiteral("avui") : QStringLiteral("al gràfic"));
        // Either failure costs the card its quote and still yields a card. Only the 401 is also
        // handed to the callback, and once.
        QCOMPARE(errors, caducada ? 1 : 0);
        QCOMPARE(r.valor->curt, QStringLiteral("AAPL"));
        QVERIFY(r.valor->logo.isNull());
    }
};

QTEST_MAIN(TestTargetaSimbol)
#include "tst_targetasimbol.moc"
