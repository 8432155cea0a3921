#include "Figures/Operacions.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>

namespace {

double direccio(const Figure &f)
{
    return f.mena == QLatin1String("curt") ? -1 : 1;
}

double distanciaRisc(double entrada, double stop)
{
    const double w = std::abs(entrada - stop);
    return w == 0 ? riscMinim : w;
}

std::optional<double> quantitatSensata(std::optional<double> q)
{
    if (q && (!std::isfinite(*q) || *q < 0))
        return std::nullopt;
    return q;
}

// The price as the labels write it: six significant digits read back.
double preuEscrit(double x)
{
    if (!std::isfinite(x))
        return x;
    return nombreDeText(xifresSignificatives(x, 6)).value_or(x);
}

} // namespace

const QSet<QString> &menesAmbPle()
{
    static const QSet<QString> s{QStringLiteral("rectangle"), QStringLiteral("rectangle_girat"),
        QStringLiteral("ellipse"), QStringLiteral("cercle"), QStringLiteral("triangle"),
        QStringLiteral("poligonal"), QStringLiteral("canal"), QStringLiteral("regressio"),
        QStringLiteral("sostre_pla"), QStringLiteral("canal_disjunt"), QStringLiteral("xabcd"),
        QStringLiteral("cypher"), QStringLiteral("hch"), QStringLiteral("triangle_patro"),
        QStringLiteral("sector"), QStringLiteral("arc")};
    return s;
}

QString rawValue(OrdrePlanificada::Tipus t)
{
    return t == OrdrePlanificada::Tipus::stop ? QStringLiteral("stop") : QStringLiteral("limit");
}

bool esPosicio(const Figure &f)
{
    return f.mena == QLatin1String("llarg") || f.mena == QLatin1String("curt");
}

int decimalsDePreu(double preu)
{
    if (!std::isfinite(preu))
        return 0;
    const QString t = retallaZeros(preuEscrit(preu), 8);
    const qsizetype punt = t.indexOf(QLatin1Char('.'));
    return punt < 0 ? 0 : int(std::min<qsizetype>(t.size() - punt - 1, 8));
}

std::optional<Posicio> posicio(const Figure &f)
{
    if (!esPosicio(f) || f.p.size() < 2)
        return std::nullopt;
    Posicio r;
    const double d = direccio(f);
    r.entrada = f.p[0].preu;
    r.stop = f.p[1].preu;
    const double w = distanciaRisc(r.entrada, r.stop);
    r.risc = w;
    if (f.p.size() >= 3)
        r.objectiu = f.p[2].preu;
    else
        r.objectiu = r.entrada + d * f.rr.value_or(rrDefecte) * w;

    const double compte = f.compte.value_or(0);
    const double riscPct = f.risc.value_or(riscDefecte);
    // Entry and stop that the prices' last written digit cannot tell apart
    // give no size: dividing by that distance would plan an absurd quantity.
    const double pas = std::pow(10.0, -std::max(decimalsDePreu(r.entrada), decimalsDePreu(r.stop)));
    const bool distanciaReal = std::abs(r.entrada - r.stop) >= pas / 2;
    if (compte != 0 && riscPct != 0 && distanciaReal)
        r.unitats = quantitatSensata(compte * riscPct / 100 / w);

    double resta = 100;
    for (const TPParcial &tp : f.tps.value_or(QList<TPParcial>{})) {
        const double pct = std::min(std::max(tp.pct, 0.0), resta);
        if (!(pct > 0))
            continue;
        ParcialCalculat p;
        p.preu = tp.preu;
        p.pct = pct;
        p.r = (tp.preu - r.entrada) * d / w;
        if (r.unitats) {
            p.unitats = pct * *r.unitats / 100;
            p.guany = d * (pct * *r.unitats / 100) * (tp.preu - r.entrada);
        }
        r.parcials.append(p);
        resta -= pct;
    }
    r.rb = std::abs(r.objectiu - r.entrada) / w;
    r.rbEfectiu = resta / 100 * r.rb;
    for (const ParcialCalculat &p : r.parcials)
        r.rbEfectiu += p.pct / 100 * p.r;
    if (r.unitats) {
        r.perdua = w * *r.unitats;
        r.guany = r.parcials.isEmpty() ? std::abs(r.objectiu - r.entrada) * *r.unitats
                                       : w * *r.unitats * r.rbEfectiu;
        r.unitatsFinal = resta * *r.unitats / 100;
    }
    return r;
}

Figure posicioNova(const QString &mena, const FigurePoint &punt, const ChartTransform &transform)
{
    const double y = transform.y(punt.preu);
    const double d = std::abs(transform.price(y - alcadaPosicioNova * transform.size().height()) - punt.preu);
    double dreta = punt.t;
    if (const auto x = transform.x(punt.t))
        if (const auto t = transform.time(*x + amplePosicioNova * transform.size().width()))
            dreta = *t;
    const double s = mena == QLatin1String("curt") ? -1 : 1;
    Figure f;
    f.mena = mena;
    f.p = {punt, {dreta, punt.preu - s * d}, {dreta, punt.preu + s * d}};
    f.rr = 1;
    return f;
}

Figure ambObjectiuAutomatic(Figure f)
{
    if (!esPosicio(f) || f.p.size() != 2)
        return f;
    const double d = direccio(f);
    f.p.append({f.p[1].t, f.p[0].preu + d * std::abs(f.p[0].preu - f.p[1].preu) * f.rr.value_or(rrDefecte)});
    return f;
}

namespace {
void recalculaRr(Figure &f)
{
    f.rr = std::abs(f.p[2].preu - f.p[0].preu) / distanciaRisc(f.p[0].preu, f.p[1].preu);
}
} // namespace

Figure operacioAmbNansaMoguda(Figure f, int punt, const FigurePoint &a)
{
    if (!esPosicio(f) || f.p.size() != 3 || punt < 0 || punt > 2)
        return f;
    f.p[punt] = a;
    f.p[2].t = f.p[1].t;
    recalculaRr(f);
    return f;
}

Figure ambNivellsDePosicio(
    Figure f, std::optional<double> entrada, std::optional<double> stop, std::optional<double> objectiu)
{
    if (!esPosicio(f) || f.p.size() < 2)
        return f;
    f = ambObjectiuAutomatic(std::move(f));
    if (entrada)
        f.p[0].preu = *entrada;
    if (stop)
        f.p[1].preu = *stop;
    if (objectiu)
        f.p[2].preu = *objectiu;
    recalculaRr(f);
    return f;
}

std::optional<TPParcial> nouParcial(const Figure &f)
{
    const auto pos = posicio(f);
    if (!pos)
        return std::nullopt;
    const QList<TPParcial> tps = f.tps.value_or(QList<TPParcial>{});
    double suma = 0;
    for (const TPParcial &tp : tps)
        suma += tp.pct;
    const double n = double(tps.size());
    const double pct = std::round(tps.isEmpty() ? 50 : std::min(100 - suma, 50.0));
    if (!(pct > 0))
        return std::nullopt;
    return TPParcial{pos->entrada + (pos->objectiu - pos->entrada) * (n + 1) / (n + 2), pct};
}

QList<OrdrePlanificada> ordresDePosicio(const Figure &f)
{
    const auto pos = posicio(f);
    if (!pos)
        return {};
    using T = OrdrePlanificada::Tipus;
    const bool compra = f.mena == QLatin1String("llarg");
    QList<OrdrePlanificada> r;
    r.append({tr("Entrada"), T::limit, compra, pos->entrada, quantitatSensata(pos->unitats), false});
    double suma = 0;
    for (qsizetype i = 0; i < pos->parcials.size(); ++i) {
        const ParcialCalculat &p = pos->parcials.at(i);
        r.append({QStringLiteral("TP%1").arg(i + 1), T::limit, !compra, p.preu, quantitatSensata(p.unitats),
            true});
        suma += p.pct;
    }
    if (pos->parcials.isEmpty())
        r.append({QStringLiteral("TP"), T::limit, !compra, pos->objectiu, quantitatSensata(pos->unitatsFinal),
            true});
    else if (suma < 100)
        r.append({QStringLiteral("TP%1").arg(pos->parcials.size() + 1), T::limit, !compra, pos->objectiu,
            quantitatSensata(pos->unitatsFinal), true});
    r.append({QStringLiteral("SL"), T::stop, !compra, pos->stop, quantitatSensata(pos->unitats), true});
    return r;
}

EtiquetesPosicio etiquetesPosicio(
    const Posicio &pos, bool llarg, std::optional<double> ultim, bool nomesPct, const QLocale &locale)
{
    const auto num = [&](double x, int minim, int maxim) { return formataNumero(x, minim, maxim, locale); };
    const QString signePct
        = locale.name().startsWith(QLatin1String("en")) ? QStringLiteral("%") : QStringLiteral("\u00a0%");
    const double base = pos.entrada == 0 ? 1 : pos.entrada;
    const double d = llarg ? 1 : -1;
    const int dec
        = std::max({decimalsDePreu(pos.entrada), decimalsDePreu(pos.objectiu), decimalsDePreu(pos.stop)});

    EtiquetesPosicio r;
    QStringList primera;
    if (ultim) {
        const double moviment = d * (*ultim - pos.entrada);
        QString valor;
        if (pos.unitats) {
            r.pnl = moviment * *pos.unitats;
            valor = num(std::abs(*r.pnl), 0, 2);
        } else {
            r.pnl = moviment / base * 100;
            valor = num(std::abs(*r.pnl), 2, 2) + signePct;
        }
        primera << tr("PnL obert") + QStringLiteral(": ")
                + (*r.pnl < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + valor;
    }
    if (pos.unitats)
        primera << tr("Quantitat") + QStringLiteral(": ") + num(*pos.unitats, 0, 4);
    if (!primera.isEmpty())
        r.mig << primera.join(QStringLiteral(", "));
    r.mig << tr("Ràtio risc/benefici") + QStringLiteral(": ") + num(pos.rb, 2, 2);
    if (!pos.parcials.isEmpty())
        r.mig << tr("R:R efectiu") + QStringLiteral(" 1:") + num(pos.rbEfectiu, 2, 2);

    const auto etiqueta = [&](const char *nom, double preu, std::optional<double> import) {
        const double dist = std::abs(preu - pos.entrada);
        const QString pct = num(dist / base * 100, 2, 2) + signePct;
        if (nomesPct)
            return pct;
        QString t = tr(nom) + QStringLiteral(": ") + num(preuEscrit(preu), 0, 8) + QStringLiteral(" (") + pct
            + QStringLiteral(") ") + num(dist, dec, dec);
        if (import)
            t += QStringLiteral(", ") + tr("Import") + QStringLiteral(": ") + num(*import, 0, 2);
        return t;
    };
    r.objectiu = etiqueta("Objectiu", pos.objectiu, pos.guany);
    r.stop = etiqueta("Stop", pos.stop, pos.perdua);
    return r;
}

EtiquetesVisibles etiquetesVisibles(const Figure &f)
{
    if (f.preus == false)
        return {false, false, false};
    return {f.etiquetaObjectiu.value_or(true), f.etiquetaStop.value_or(true), f.numeros.value_or(true)};
}

LlocsEtiquetes llocsEtiquetesPosicio(double x1, double x2, double yE, double yS, double yO, QSizeF objectiu,
    QSizeF stop, QSizeF mig, double ample)
{
    const auto xDins = [&](double x, double w) { return std::max(0.0, std::min(ample - w, x)); };
    LlocsEtiquetes r;
    r.objectiu = QRectF(xDins(x1, objectiu.width()), yO <= yE ? yO - 2 - objectiu.height() : yO + 2,
        objectiu.width(), objectiu.height());
    r.stop = QRectF(
        xDins(x1, stop.width()), yS < yE ? yS - 2 - stop.height() : yS + 2, stop.width(), stop.height());
    r.mig = QRectF(xDins((x1 + x2) / 2 - mig.width() / 2, mig.width()),
        yE <= yS ? yE + margeEtiquetaMig : yE - margeEtiquetaMig - mig.height(), mig.width(), mig.height());
    return r;
}

QString etiquetaParcial(int n, const ParcialCalculat &p)
{
    const QString preu
        = std::isfinite(p.preu) ? retallaZeros(preuEscrit(p.preu), 8) : QStringLiteral("\u00b7");
    return QStringLiteral("TP%1 \u00b7 %2% \u00b7 %3R \u00b7 %4")
        .arg(n + 1)
        .arg(retallaZeros(p.pct, 2), formataPrintf(QStringLiteral("%.2f"), {p.r}), preu);
}

QStringList colorsBarraRapida(const QString &mena)
{
    if (mena == QLatin1String("llarg") || mena == QLatin1String("curt"))
        return {QStringLiteral("fons"), QStringLiteral("fons_stop")};
    if (menesAmbPle().contains(mena))
        return {QStringLiteral("color"), QStringLiteral("fons")};
    return {QStringLiteral("color")};
}
