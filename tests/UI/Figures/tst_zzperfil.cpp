/*
 * Prints how long each kind of drawing takes to paint, first bare and then with a shadow and a
 * fill. It builds 10,000 hourly candles and a chart transform over their end, scatters 20 figures
 * of one kind over a 1600 × 900 image and paints them three times. Nothing is compared with a
 * limit, so a slow kind shows only in the printed times.
 */
#include "Figures/Menes.h"
#include "Figures/Notes.h"
#include "Figures/PintorFigura.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"
#include "Temes/TemaAplicada.h"
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
class G : public QObject {
    Q_OBJECT
private slots:
    void perfil()
    {
        const qint64 H = 3600;
        QList<Candle> veles;
        double preu = 100;
        for (int i = 0; i < 10000; ++i) {
            // Each candle opens at the last one's close; the floor of 10 keeps the price positive.
            const double o = preu;
            preu = std::max(10.0, preu + std::sin(double(i) * 0.37) * 0.8);
            veles.append({1400000000 + i * H, o, std::max(o, preu) + 0.3, std::min(o, preu) - 0.3, preu, 1000});
        }
        const EixTemps eix(veles, H);
        // The window holds the last 400 candles and 20 hours of empty room after them.
        const ViewportZoom v{double(veles.at(10000 - 400).time), double(veles.constLast().time + 20 * H)};
        ChartTransform tr(veles, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix);
        const QStringList kinds{"fib", "fib_ext", "fib_canal", "fib_temps", "fib_temps_tendencia", "fib_ventall",
            "ventall_forca", "fib_cercles", "fib_arcs", "fib_falca", "fib_espiral", "forca", "forca_schiff",
            "forca_schiff_mod", "forca_interior", "gann_caixa", "gann_quadrat", "gann_quadrat_fix", "gann_ventall",
            "fluorescent", "marcador_fletxa", "marca_amunt", "marca_avall", "cami", "arc", "corba", "corba_doble",
            "text_ancorat", "nota", "nota_preu", "xinxeta", "taula", "globus", "comentari", "etiqueta_preu",
            "senyal", "bandera", "emoji"};
        QImage img(1600, 900, QImage::Format_ARGB32_Premultiplied);
        for (const QString &k : kinds) for (bool ombra : {false, true}) {
            // The same seed in every pass puts the bare and the shadowed figures at the same
            // points.
            QRandomGenerator g(7);
            QList<Figure> fs;
            for (int i = 0; i < 20; ++i) {
                Figure f;
                f.mena = k;
                // An unknown kind, or one of fewer than two points, gets two.
                const int punts = mena(k) ? std::max(2, mena(k)->punts) : 2;
                for (int j = 0; j < punts; ++j) {
                    const double x = g.bounded(1500.0) + 50, y = g.bounded(800.0) + 50;
                    f.p.append({*tr.time(x), tr.price(y)});
                }
                // These two get longer strokes: 78 or 4 more points, each one candle after the
                // last.
                if (k == "fluorescent" || k == "cami")
                    for (int j = k == "cami" ? 4 : 78; j > 0; --j)
                        f.p.append({f.p.constLast().t + H, f.p.constLast().preu + std::sin(j) * 0.2});
                if (menesNotes().contains(k))
                    f.text = QStringLiteral("Suport setmanal\nrevisar dilluns");
                if (ombra) { f.ombra = 10; f.ompliment = 20; }
                fs.append(f);
            }
            QPainter p(&img);
            QElapsedTimer t;
            t.start();
            for (int r = 0; r < 3; ++r)
                for (const Figure &f : fs)
                    dibuixaFigura(f, false, p, tr, TemaAplicada::defecte(), nullptr);
            // 3 rounds of 20 figures make the 60 drawings; nanoseconds over 1e6 are milliseconds.
            qInfo("%-22s ombra %d  %.3f ms per drawing", qPrintable(k), ombra, t.nsecsElapsed() / 1e6 / 60);
        }
    }
};
QTEST_MAIN(G)
#include "tst_zzperfil.moc"
