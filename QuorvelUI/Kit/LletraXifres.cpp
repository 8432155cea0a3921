#include "Kit/LletraXifres.h"

#include "Kit/EstilKit.h"

#include <QFontDatabase>
#include <QGuiApplication>

QString familiaXifres()
{
    static bool provat = false;
    static QString familia;
    if (!provat && qGuiApp) {
        provat = true;
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
        const QStringList fs = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!fs.isEmpty())
            familia = fs.first();
    }
    return familia;
}

QFont lletraXifres(const Entorn *entorn, double punts, QFont::Weight pes)
{
    QFont f = EstilKit::lletra(entorn, punts, pes);
    if (const QString familia = familiaXifres(); !familia.isEmpty())
        f.setFamilies({familia});
    return f;
}
