// Draws every tool icon, with its key, on one sheet per theme, so that the
// set can be reviewed together:
//   quorvel-icones-png <folder>   writes icones-eines-clar.png and
//                                 icones-eines-fosc.png there

#include "Figures/IconaEina.h"
#include "Figures/IconesEines.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int columnes = 10;
constexpr int ampleCella = 104;
constexpr int altCella = 70;
constexpr int marge = 12;
constexpr qreal dpr = 2;

QImage full(const QStringList &claus, const QColor &fons, const QColor &tinta, const QColor &suau,
    const QString &familia)
{
    // The magnet closes the sheet: it is drawn by the rail beside the icons.
    const int n = int(claus.size()) + 1;
    const int files = (n + columnes - 1) / columnes;
    const QSize mida(2 * marge + columnes * ampleCella, 2 * marge + files * altCella);
    QImage img((QSizeF(mida) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(fons);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont lletra(familia);
    lletra.setPixelSize(10);
    p.setFont(lletra);
    for (int i = 0; i < n; ++i) {
        const QPointF o(marge + (i % columnes) * ampleCella, marge + (i / columnes) * altCella);
        // The icon at the rail's size and at the size of menu rows.
        const QRectF gran(o + QPointF(22, 6), QSizeF(28, 28));
        const QRectF petit(o + QPointF(62, 12), QSizeF(16, 16));
        QString nom;
        if (i < claus.size()) {
            nom = claus.at(i);
            pintaIconaEinaDeCau(p, gran, nom, tinta);
            pintaIconaEinaDeCau(p, petit, nom, tinta);
        } else {
            nom = QStringLiteral("(imant)");
            pintaIconaImant(p, gran, tinta);
            pintaIconaImant(p, petit, tinta);
        }
        p.setPen(suau);
        p.drawText(QRectF(o.x(), o.y() + 40, ampleCella, 18), Qt::AlignHCenter | Qt::AlignTop, nom);
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel-icones-png <folder>\n");
        return 1;
    }
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString familia = families.isEmpty() ? QString() : families.first();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QStringList claus = clausIcones();
    const struct {
        const char *nom;
        QColor fons, tinta, suau;
    } temes[] = {
        {"icones-eines-clar.png", QColor("#ffffff"), QColor("#131722"), QColor("#6a6d78")},
        {"icones-eines-fosc.png", QColor("#131722"), QColor("#d1d4dc"), QColor("#8a8d98")},
    };
    for (const auto &t : temes) {
        const QString cami = dir.filePath(QLatin1String(t.nom));
        if (!full(claus, t.fons, t.tinta, t.suau, familia).save(cami)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cami));
            return 1;
        }
    }
    return 0;
}
