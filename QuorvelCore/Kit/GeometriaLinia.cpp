#include "Kit/GeometriaLinia.h"

#include "Fonaments/CanviDia.h"
#include "Fonaments/Idioma.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GeometriaLinia {

Dades dades(const QList<SerieNomenada> &series, const QList<double> &guies)
{
    Dades d;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const auto &s : series) {
        d.noms.append(s.nom);
        QList<PuntSerie> p = s.serie.punts();
        for (const auto &pt : std::as_const(p)) {
            if (!d.primer.isValid() || pt.dia < d.primer)
                d.primer = pt.dia;
            if (!d.darrer.isValid() || pt.dia > d.darrer)
                d.darrer = pt.dia;
            lo = std::min(lo, pt.valor);
            hi = std::max(hi, pt.valor);
        }
        d.punts.append(std::move(p));
    }
    if (d.buida())
        return d;
    for (double g : guies) {
        if (!std::isfinite(g))
            continue;
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    d.lo = lo;
    d.hi = hi;
    d.pad = std::max((hi - lo) * 0.08, std::abs(hi) * 0.001);
    if (!(d.pad > 0))
        d.pad = 1;
    return d;
}

QList<double> ticksValors(double lo, double hi, int desitjats)
{
    QList<double> r;
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || desitjats < 1)
        return r;
    const double brut = (hi - lo) / desitjats;
    const double mag = std::pow(10.0, std::floor(std::log10(brut)));
    double pas = mag * 10;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * mag >= brut) {
            pas = m * mag;
            break;
        }
    const double inici = std::ceil(lo / pas - 1e-9) * pas;
    for (double v = inici; v <= hi + pas * 1e-9; v += pas)
        r.append(std::abs(v) < pas * 1e-9 ? 0.0 : v);
    return r;
}

int pasMesos(double segons)
{
    return std::max(1, int(std::ceil(segons / 2630016.0 / 6)));
}

int pasAnys(double segons)
{
    return std::max(1, int(std::ceil(segons / 31557600.0 / 6)));
}

TicksDates ticksDates(const QDateTime &de, const QDateTime &a)
{
    TicksDates t;
    if (!de.isValid() || !a.isValid() || a < de)
        return t;
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime u0 = de.toTimeZone(utc), u1 = a.toTimeZone(utc);
    const double segons = double(de.msecsTo(a)) / 1000.0;
    QDate dia = u0.date();
    if (u0.time() != QTime(0, 0))
        dia = dia.addDays(1);
    switch (escalaEixDates(de, a)) {
    case EscalaEixDates::diaMes: {
        t.format = FormatData::diaMes;
        const double dies = segons / 86400.0;
        const int brut = std::max(1, int(std::ceil(dies / 6)));
        t.pas = 30;
        for (int p : {1, 2, 3, 4, 5, 7, 10, 14, 15, 20, 30})
            if (p >= brut) {
                t.pas = p;
                break;
            }
        for (QDate d = dia; QDateTime(d, QTime(0, 0), utc) <= u1; d = d.addDays(t.pas))
            t.dates.append(QDateTime(d, QTime(0, 0), utc));
        break;
    }
    case EscalaEixDates::mesAny: {
        t.format = FormatData::mesAny;
        t.pas = pasMesos(segons);
        QDate d(dia.year(), dia.month(), 1);
        if (d < dia)
            d = d.addMonths(1);
        while ((d.year() * 12 + d.month() - 1) % t.pas != 0)
            d = d.addMonths(1);
        for (; QDateTime(d, QTime(0, 0), utc) <= u1; d = d.addMonths(t.pas))
            t.dates.append(QDateTime(d, QTime(0, 0), utc));
        break;
    }
    case EscalaEixDates::any: {
        t.format = FormatData::any;
        t.pas = pasAnys(segons);
        QDate d(dia.year(), 1, 1);
        if (d < dia)
            d = d.addYears(1);
        while (d.year() % t.pas != 0)
            d = d.addYears(1);
        for (; QDateTime(d, QTime(0, 0), utc) <= u1; d = d.addYears(t.pas))
            t.dates.append(QDateTime(d, QTime(0, 0), utc));
        break;
    }
    }
    return t;
}

double Escala::x(const QDateTime &d) const
{
    const double span = double(de.msecsTo(a));
    if (!(span > 0))
        return plot.left() + plot.width() / 2;
    return plot.left() + double(de.msecsTo(d)) / span * plot.width();
}

double Escala::y(double v) const
{
    if (!(maxim > minim))
        return plot.center().y();
    return plot.bottom() - (v - minim) / (maxim - minim) * plot.height();
}

std::optional<QDateTime> Escala::dataA(double xRel) const
{
    if (!de.isValid() || !a.isValid() || !std::isfinite(xRel))
        return std::nullopt;
    const double span = double(de.msecsTo(a));
    if (!(plot.width() > 0))
        return de;
    return de.addMSecs(qint64(std::llround(xRel / plot.width() * span)));
}

QList<FilaCreu> filesCreu(const Dades &d, const QDateTime &data)
{
    QList<FilaCreu> r;
    for (qsizetype k = 0; k < d.punts.size(); ++k) {
        const auto &p = d.punts.at(k);
        if (p.isEmpty())
            continue;
        QList<QDateTime> dates;
        dates.reserve(p.size());
        for (const auto &pt : p)
            dates.append(pt.dia);
        const qsizetype i = puntMesProper(dates, data).value_or(0);
        r.append({int(k), d.noms.at(k), p.at(i).dia, p.at(i).valor, p.first().valor});
    }
    return r;
}

bool etiquetaAEsquerra(double liniaX, double ample)
{
    return liniaX > 0.6 * ample;
}

std::optional<double> canviDesDelPrimer(double valor, double primer)
{
    if (primer == 0)
        return std::nullopt;
    return (valor / primer - 1) * 100;
}

const QList<Periode> &periodes()
{
    static const QList<Periode> p = {{perTraduir("1M"), 31}, {perTraduir("3M"), 92}, {perTraduir("6M"), 183},
        {perTraduir("1A"), 365}, {perTraduir("3A"), 1096}, {perTraduir("Tot"), 0}};
    return p;
}

std::optional<Finestra> limits(const QList<SerieNomenada> &series)
{
    QDateTime de, a;
    for (const auto &s : series)
        for (const auto &pt : s.serie.punts()) {
            if (!de.isValid() || pt.dia < de)
                de = pt.dia;
            if (!a.isValid() || pt.dia > a)
                a = pt.dia;
        }
    if (!de.isValid() || !(de < a))
        return std::nullopt;
    return Finestra{de, a};
}

Finestra perMarc(int dies, const Finestra &limits)
{
    if (dies == 0)
        return limits;
    return {std::max(limits.a.addSecs(-qint64(dies) * 86400), limits.de), limits.a};
}

SerieTemporal retalla(const SerieTemporal &serie, const Finestra &finestra)
{
    const QTimeZone utc = QTimeZone::utc();
    const QString de = finestra.de.toTimeZone(utc).date().toString(Qt::ISODate);
    const QString a = finestra.a.toTimeZone(utc).date().toString(Qt::ISODate);
    SerieTemporal r;
    const qsizetype n = std::min(serie.dates.size(), serie.valors.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString dia = serie.dates.at(i).left(10);
        if (dia >= de && dia <= a) {
            r.dates.append(serie.dates.at(i));
            r.valors.append(serie.valors.at(i));
        }
    }
    return r;
}

Finestra arrossega(const Finestra &base, const Finestra &limits, double dx, double ample)
{
    const double span = base.segons();
    double despl = -dx / std::max(1.0, ample) * span;
    despl = std::max(despl, double(base.de.msecsTo(limits.de)) / 1000.0);
    despl = std::min(despl, double(base.a.msecsTo(limits.a)) / 1000.0);
    const qint64 ms = qint64(std::llround(despl * 1000));
    return {base.de.addMSecs(ms), base.a.addMSecs(ms)};
}

} // namespace GeometriaLinia
