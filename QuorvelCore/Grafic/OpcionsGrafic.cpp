#include "Grafic/OpcionsGrafic.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <charconv>
#include <cmath>

QString rawValue(LiniaPreu l)
{
    switch (l) {
    case LiniaPreu::nomes:
        return QStringLiteral("nomes");
    case LiniaPreu::cap:
        return QStringLiteral("cap");
    case LiniaPreu::valor:
        break;
    }
    return QStringLiteral("valor");
}

std::optional<LiniaPreu> liniaPreuDeRaw(const QString &text)
{
    for (LiniaPreu l : {LiniaPreu::valor, LiniaPreu::nomes, LiniaPreu::cap})
        if (rawValue(l) == text)
            return l;
    return std::nullopt;
}

QString rawValue(FormatData f)
{
    switch (f) {
    case FormatData::numeric:
        return QStringLiteral("numeric");
    case FormatData::llarg:
        return QStringLiteral("llarg");
    case FormatData::curt:
        break;
    }
    return QStringLiteral("curt");
}

std::optional<FormatData> formatDataDeRaw(const QString &text)
{
    for (FormatData f : {FormatData::curt, FormatData::numeric, FormatData::llarg})
        if (rawValue(f) == text)
            return f;
    return std::nullopt;
}

QTimeZone OpcionsGrafic::zonaHoraria() const
{
    if (!zona.isEmpty()) {
        const QTimeZone z(zona.toUtf8());
        if (z.isValid())
            return z;
    }
    return QTimeZone::systemTimeZone();
}

namespace {
bool boolea(const QJsonObject &o, const char *clau, bool perDefecte)
{
    const QJsonValue v = o.value(QLatin1String(clau));
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString s = v.toString();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return perDefecte;
}

// A whole text read as a number the way C does it in its own locale, not
// the user's: no blanks, nothing after the number.
std::optional<double> llegeixNombre(const QString &s)
{
    QByteArray a = s.toLatin1();
    if (a.size() != s.size() || a.isEmpty())
        return std::nullopt;
    if (a.startsWith('+') && a.size() > 1 && a.at(1) != '-' && a.at(1) != '+')
        a.remove(0, 1);
    double d = 0;
    const auto r = std::from_chars(a.constData(), a.constData() + a.size(), d);
    if (r.ec != std::errc() || r.ptr != a.constData() + a.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

double nombre(const QJsonObject &o, const char *clau, double perDefecte)
{
    const QJsonValue v = o.value(QLatin1String(clau));
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    if (v.isString())
        if (const auto d = llegeixNombre(v.toString()))
            return *d;
    return perDefecte;
}

std::optional<QString> text(const QJsonObject &o, const char *clau)
{
    const QJsonValue v = o.value(QLatin1String(clau));
    if (v.isString())
        return v.toString();
    return std::nullopt;
}
} // namespace

OpcionsGrafic OpcionsGrafic::descodifica(const QJsonValue &v)
{
    return descodifica(v, OpcionsGrafic());
}

OpcionsGrafic OpcionsGrafic::descodifica(const QJsonValue &v, const OpcionsGrafic &base)
{
    OpcionsGrafic r = base;
    if (!v.isObject())
        return r;
    const QJsonObject o = v.toObject();
    r.compteEnrere = boolea(o, "compte_enrere", r.compteEnrere);
    if (const auto t = text(o, "linia_preu"))
        r.liniaPreu = liniaPreuDeRaw(*t).value_or(r.liniaPreu);
    r.liniaMaxMin = boolea(o, "linia_max_min", r.liniaMaxMin);
    r.liniaTancament = boolea(o, "linia_tancament", r.liniaTancament);
    const double dreta = nombre(o, "dreta_barres", double(r.dretaBarres));
    r.dretaBarres = dreta <= 0 ? 0 : dreta > 60 ? 60 : qint64(std::trunc(dreta));
    if (const auto t = text(o, "creuat"); t && !t->isEmpty())
        r.creuat = *t;
    const double coixi = nombre(o, "coixi", r.coixi);
    r.coixi = coixi <= 0 ? 0 : coixi > 40 ? 40 : coixi;
    if (const auto t = text(o, "format_data"))
        r.formatData = formatDataDeRaw(*t).value_or(r.formatData);
    r.eOhlc = boolea(o, "e_ohlc", r.eOhlc);
    r.eCanvi = boolea(o, "e_canvi", r.eCanvi);
    r.eVolum = boolea(o, "e_volum", r.eVolum);
    r.eDia = boolea(o, "e_dia", r.eDia);
    if (const auto t = text(o, "escala"))
        r.escala = escalaPreuDeOpcio(*t);
    r.reixaV = boolea(o, "reixa_v", r.reixaV);
    r.reixaH = boolea(o, "reixa_h", r.reixaH);
    r.zona = text(o, "zona").value_or(r.zona);
    r.voraPuja = text(o, "vora_puja").value_or(r.voraPuja);
    r.voraBaixa = text(o, "vora_baixa").value_or(r.voraBaixa);
    r.metxaPuja = text(o, "metxa_puja").value_or(r.metxaPuja);
    r.metxaBaixa = text(o, "metxa_baixa").value_or(r.metxaBaixa);
    if (const auto t = text(o, "tipus_grafic"))
        r.tipusGrafic = tipusGraficDeRaw(*t).value_or(r.tipusGrafic);

    const QJsonValue llista = o.value(QLatin1String("indicadors"));
    if (llista.isArray()) {
        r.indicadors.clear();
        for (const QJsonValue &e : llista.toArray())
            if (auto ind = Indicador::tolerant(e))
                r.indicadors.append(std::move(*ind));
        // Ids must be unique: an empty or repeated id becomes "s" and the
        // 1-based position. An earlier indicator may already hold that id
        // (a list saved after an earlier renaming): the number then moves on
        // to the first one still free.
        QSet<QString> vistos;
        for (qsizetype i = 0; i < r.indicadors.size(); ++i) {
            QString &id = r.indicadors[i].id;
            if (id.isEmpty() || vistos.contains(id)) {
                qsizetype k = i + 1;
                do
                    id = QStringLiteral("s") + QString::number(k++);
                while (vistos.contains(id));
            }
            vistos.insert(id);
        }
    }
    return r;
}
