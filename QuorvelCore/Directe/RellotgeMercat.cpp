#include "Directe/RellotgeMercat.h"

#include "Fonaments/Idioma.h"

const QTimeZone &zonaNY()
{
    static const QTimeZone z(QByteArrayLiteral("America/New_York"));
    return z;
}

const QStringList &diesSetmana()
{
    static const QStringList d{QStringLiteral("diumenge"), QStringLiteral("dilluns"),
        QStringLiteral("dimarts"), QStringLiteral("dimecres"), QStringLiteral("dijous"),
        QStringLiteral("divendres"), QStringLiteral("dissabte")};
    return d;
}

namespace {

// Qt numbers weekdays 1 (Monday) to 7 (Sunday); 0 here is Sunday.
int diaDesDeDiumenge(const QDate &d)
{
    return d.dayOfWeek() % 7;
}

} // namespace

bool sessioOberta(HorariDirecte horari, const QDateTime &ara)
{
    const QDateTime ny = ara.toTimeZone(zonaNY());
    const int dia = diaDesDeDiumenge(ny.date());
    const int hora = ny.time().hour();
    switch (horari) {
    case HorariDirecte::sempre:
        return true;
    case HorariDirecte::divises:
        if (dia == 0)
            return hora >= 17;
        if (dia == 5)
            return hora < 17;
        return dia != 6;
    case HorariDirecte::eua:
    case HorariDirecte::mixt: {
        const int m = hora * 60 + ny.time().minute();
        return dia >= 1 && dia <= 5 && m >= 570 && m < 960;
    }
    }
    return false;
}

QString properaObertura(HorariDirecte horari, const QDateTime &ara, const QTimeZone &zona)
{
    const bool divises = horari == HorariDirecte::divises;
    const QTime hora = divises ? QTime(17, 0) : QTime(9, 30);
    const QDate avuiEnZona = ara.toTimeZone(zona).date();
    for (int k = 0; k <= 7; ++k) {
        const QDateTime d = ara.addSecs(qint64(k) * 86400).toTimeZone(zonaNY());
        const int dia = diaDesDeDiumenge(d.date());
        const bool obre = divises ? dia == 0 : (dia >= 1 && dia <= 5);
        if (!obre)
            continue;
        const QDateTime obertura(d.date(), hora, zonaNY());
        if (!obertura.isValid() || obertura <= ara)
            continue;
        const QDateTime local = obertura.toTimeZone(zona);
        const QString s = tr("a les %@", local.toString(QStringLiteral("HH:mm")));
        if (local.date() == avuiEnZona)
            return s;
        return tr(diesSetmana().at(diaDesDeDiumenge(local.date()))) + QLatin1Char(' ') + s;
    }
    return tr("dilluns");
}
