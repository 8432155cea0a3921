#include "Pantalles/FilaCartera.h"

FilaCartera FilaCartera::descodifica(const Lector &l)
{
    FilaCartera f;
    f.id = l.requerit<qint64>("id");
    f.platform = l.opcional<QString>("platform");
    f.ticker = l.requerit<QString>("ticker");
    f.label = l.opcional<QString>("label");
    f.quantity = l.opcional<double>("quantity");
    f.avgPrice = l.opcional<double>("avg_price");
    f.currency = l.opcional<QString>("currency");
    f.assetType = l.opcional<QString>("asset_type");
    f.tokenized = l.opcional<bool>("tokenized");
    f.price = l.opcional<double>("price");
    f.value = l.opcional<double>("value");
    f.cost = l.opcional<double>("cost");
    f.pnl = l.opcional<double>("pnl");
    f.pnlPct = l.opcional<double>("pnl_pct");
    f.dayPct = l.opcional<double>("day_pct");
    f.fx = l.opcional<double>("fx");
    f.stale = l.opcional<bool>("stale");
    f.missingPrice = l.opcional<bool>("missing_price");
    f.weight = l.opcional<double>("weight");
    f.logo = l.opcional<QString>("logo");
    f.inicial = l.opcional<QString>("inicial");
    f.esMoneda = l.opcional<bool>("moneda");
    f.diaEur = l.opcional<double>("dia_eur");
    f.isin = l.opcional<QString>("isin");
    f.costCurrency = l.opcional<QString>("cost_currency");
    f.currencyDesada = l.opcional<QString>("currency_desada");
    f.origen = l.opcional<QString>("origen");
    f.puntsCrus = l.opcional<QList<std::optional<double>>>("punts");
    f.avgCurrency = l.opcional<QString>("avg_currency");
    f.objectiu = l.opcional<double>("objectiu");
    f.stop = l.opcional<double>("stop");
    f.ordresCrues = l.opcional<QList<Tolerant<OrdrePendent>>>("ordres");
    return f;
}

std::optional<QList<double>> FilaCartera::punts() const
{
    if (!puntsCrus)
        return std::nullopt;
    QList<double> r;
    r.reserve(puntsCrus->size());
    for (const auto &p : *puntsCrus)
        if (p)
            r.append(*p);
    return r;
}

QList<OrdrePendent> FilaCartera::ordres() const
{
    return ordresCrues ? llegides(*ordresCrues) : QList<OrdrePendent>{};
}

QString FilaCartera::plataforma() const
{
    static const QString guio(QChar(0x2014));
    return platform && !platform->isEmpty() ? *platform : guio;
}

bool FilaCartera::esDe(const QString &nom) const
{
    if (platform && !platform->isEmpty())
        return *platform == nom;
    return nom.size() == 1 && nom.at(0) == QChar(0x2014);
}

QString FilaCartera::monedaPreuMitja() const
{
    if (avgCurrency && !avgCurrency->isEmpty())
        return *avgCurrency;
    return currency.value_or(QString());
}

Realitzat Realitzat::descodifica(const Lector &l)
{
    return {l.opcional<double>("realitzat_eur"), l.opcional<double>("dividends_eur"),
        l.opcional<double>("comissions_eur"), l.opcional<qint64>("amb_moviments"), l.opcional<qint64>("sense")};
}

PeçaMapaCartera PeçaMapaCartera::descodifica(const Lector &l)
{
    return {l.requerit<QString>("clau"), l.requerit<QString>("nom"), l.opcional<QString>("ticker"),
        l.requerit<double>("valor"), l.requerit<double>("pes"), l.opcional<double>("dia_pct"),
        l.opcional<double>("dia_eur"), l.opcional<double>("quantitat"), l.opcional<double>("fx"),
        l.requerit<double>("x"), l.requerit<double>("y"), l.requerit<double>("w"), l.requerit<double>("h")};
}
