#include "Figures/PreferenciesCarril.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

PreferenciesCarril::PreferenciesCarril(QObject *parent)
    : QObject(parent)
{
}

PreferenciesCarril *PreferenciesCarril::compartides()
{
    static QPointer<PreferenciesCarril> p;
    if (!p)
        p = new PreferenciesCarril(QCoreApplication::instance());
    return p;
}

QVariant PreferenciesCarril::valor(const QString &clau, const QVariant &defecte) const
{
    return QSettings().value(clau, defecte);
}

void PreferenciesCarril::posa(const QString &clau, const QVariant &valor)
{
    QSettings().setValue(clau, valor);
    Q_EMIT canviat(clau);
}

void PreferenciesCarril::treu(const QString &clau)
{
    QSettings().remove(clau);
    Q_EMIT canviat(clau);
}

ModeCursor PreferenciesCarril::modeCursor() const
{
    return ModeCursor::desat(valor(clauCursor, QStringLiteral("creu")).toString());
}

void PreferenciesCarril::setModeCursor(ModeCursor m)
{
    posa(clauCursor, m.rawValue());
}

ModeAmagat PreferenciesCarril::modeAmagat() const
{
    return ModeAmagat::desat(valor(clauAmagat, QString()).toString());
}

void PreferenciesCarril::setModeAmagat(ModeAmagat m)
{
    posa(clauAmagat, m.rawValue());
}

bool PreferenciesCarril::bloquejat() const
{
    return valor(clauBloquejat, false).toBool();
}

void PreferenciesCarril::setBloquejat(bool b)
{
    posa(clauBloquejat, b);
}

QString PreferenciesCarril::favorits() const
{
    return valor(clauFavorits, QString()).toString();
}

void PreferenciesCarril::setFavorits(const QString &cru)
{
    posa(clauFavorits, cru);
}

bool PreferenciesCarril::favoritsVisibles() const
{
    return valor(clauFavoritsVisible, true).toBool();
}

void PreferenciesCarril::setFavoritsVisibles(bool v)
{
    posa(clauFavoritsVisible, v);
}

QString PreferenciesCarril::einaDeGrup(const QString &grup) const
{
    return valor(clauGrup(grup), QString()).toString();
}

void PreferenciesCarril::setEinaDeGrup(const QString &grup, const QString &codi)
{
    posa(clauGrup(grup), codi);
}

#include "moc_PreferenciesCarril.cpp"
