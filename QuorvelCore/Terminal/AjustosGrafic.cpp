#include "Terminal/AjustosGrafic.h"

#include "Temes/TemaAplicada.h"

namespace AjustosGrafic {

namespace {

// A colour text that does not convert shows as the platform's grey.
QColor colorDe(const QString &codi)
{
    return colorHex(codi).value_or(QColor(Qt::gray));
}

} // namespace

const QStringList &zones()
{
    static const QStringList z{QStringLiteral("UTC"), QStringLiteral("Europe/Madrid"),
        QStringLiteral("Europe/London"), QStringLiteral("Europe/Oslo"), QStringLiteral("America/New_York"),
        QStringLiteral("America/Chicago"), QStringLiteral("America/Sao_Paulo"), QStringLiteral("Asia/Tokyo"),
        QStringLiteral("Asia/Shanghai"), QStringLiteral("Asia/Singapore"), QStringLiteral("Asia/Dubai"),
        QStringLiteral("Australia/Sydney")};
    return z;
}

Vincle<bool> Vincles::bindingBool(bool OpcionsGrafic::*camp, const QString &clau) const
{
    const Vincles v = *this;
    return {[v, camp] { return v.opcions.llegeix().*camp; },
        [v, camp, clau](const bool &b) {
            OpcionsGrafic o = v.opcions.llegeix();
            o.*camp = b;
            v.opcions.escriu(o);
            if (v.onCanviOpcio)
                v.onCanviOpcio({{clau, AnyCodableValue(qint64(b ? 1 : 0))}});
        }};
}

Vincle<QString> Vincles::bindingEscala() const
{
    const Vincles v = *this;
    return {[v] { return rawValue(v.opcions.llegeix().escala); },
        [v](const QString &text) {
            const auto e = escalaPreuDeRaw(text);
            if (!e)
                return;
            OpcionsGrafic o = v.opcions.llegeix();
            o.escala = *e;
            v.opcions.escriu(o);
            if (v.onCanviOpcio)
                v.onCanviOpcio({{QStringLiteral("escala"), AnyCodableValue(text)}});
        }};
}

Vincle<QString> Vincles::bindingLiniaPreu() const
{
    const Vincles v = *this;
    return {[v] { return rawValue(v.opcions.llegeix().liniaPreu); },
        [v](const QString &text) {
            const auto l = liniaPreuDeRaw(text);
            if (!l)
                return;
            OpcionsGrafic o = v.opcions.llegeix();
            o.liniaPreu = *l;
            v.opcions.escriu(o);
            if (v.onCanviOpcio)
                v.onCanviOpcio({{QStringLiteral("linia_preu"), AnyCodableValue(text)}});
        }};
}

Vincle<QString> Vincles::bindingZona() const
{
    const Vincles v = *this;
    return {[v] { return v.opcions.llegeix().zona; },
        [v](const QString &zona) {
            OpcionsGrafic o = v.opcions.llegeix();
            o.zona = zona;
            v.opcions.escriu(o);
            if (v.onCanviOpcio)
                v.onCanviOpcio({{QStringLiteral("zona"), AnyCodableValue(zona)}});
        }};
}

Vincle<QColor> Vincles::bindingCreuat() const
{
    const Vincles v = *this;
    return {[v] { return colorDe(v.opcions.llegeix().creuat); },
        [v](const QColor &c) {
            OpcionsGrafic o = v.opcions.llegeix();
            o.creuat = toHex(c);
            v.opcions.escriu(o);
            if (v.onCanviOpcio)
                v.onCanviOpcio({{QStringLiteral("creuat"), AnyCodableValue(o.creuat)}});
        }};
}

Vincle<QColor> Vincles::bindingColorCamp(QString TemaColors::*camp) const
{
    const Vincles v = *this;
    return {[v, camp] { return colorDe(v.colors.llegeix().*camp); },
        [v, camp](const QColor &c) {
            TemaColors t = v.colors.llegeix();
            t.*camp = toHex(c);
            v.colors.escriu(t);
            if (v.onCanviColors)
                v.onCanviColors(v.colors.llegeix());
        }};
}

Vincle<QColor> Vincles::bindingVoraMetxa(
    QString OpcionsGrafic::*camp, const QString &clau, const QString &grup, QString TemaColors::*cos) const
{
    const Vincles v = *this;
    return {[v, camp, cos] {
                if (const auto c = colorHex(v.opcions.llegeix().*camp))
                    return *c;
                return colorDe(v.colors.llegeix().*cos);
            },
        [v, camp, clau, grup](const QColor &c) {
            OpcionsGrafic o = v.opcions.llegeix();
            o.*camp = toHex(c);
            v.opcions.escriu(o);
            if (v.onCanviOpcio)
                v.onCanviOpcio({{clau, AnyCodableValue(o.*camp)}, {grup, AnyCodableValue(qint64(1))}});
        }};
}

} // namespace AjustosGrafic
