/*
 * Loads the bundled font files into Qt once, on the first request for the family name, and builds
 * pixel-sized fonts from that family. `fontFigura` goes through `font`, and `font` through
 * `familia`, so registration comes before the first font is made; QFontDatabase needs the
 * application object to exist by then.
 */
#include "Figures/FontsLlenc.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace FontsLlenc {

QString familia()
{
    static const QString f = [] {
        QString nom;
        for (const char *fitxer :
            {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf", ":/fonts/DejaVuSans-Oblique.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fitxer));
            const QStringList fs = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            // The loop goes on once the name is known, because the later files supply the bold and
            // oblique faces.
            if (nom.isEmpty() && !fs.isEmpty())
                nom = fs.first();
        }
        return nom;
    }();
    return f;
}

QFont font(int pixels, bool seminegreta)
{
    QFont f(familia());
    f.setPixelSize(std::max(1, pixels));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (seminegreta)
        f.setWeight(QFont::DemiBold);
    return f;
}

QFont fontFigura(double mida, bool seminegreta, bool cursiva)
{
    // A size out of reason (a hand-edited record) would make every layout
    // of the frame slow; 1 to 400 pixels covers every size the editor offers.
    const int px = std::isfinite(mida) ? int(std::lround(std::clamp(mida, 1.0, 400.0))) : 11;
    // The low two bits hold the style: 11 pixels, semibold and italic gives 44 + 1 + 2 = 47.
    const int clau = px * 4 + (seminegreta ? 1 : 0) + (cursiva ? 2 : 0);
    static QHash<int, QFont> cau;
    const auto it = cau.constFind(clau);
    if (it != cau.constEnd())
        return *it;
    QFont f = font(px, seminegreta);
    f.setItalic(cursiva);
    cau.insert(clau, f);
    return f;
}

} // namespace FontsLlenc
