#include "Rutes.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

// The bonds and rates screen: the euro (AAA) and US Treasury curves today,
// a month and a year ago, with the ten-year minus two-year slope worked out
// from the points sent; the ten-year yields of European countries with
// their spread against Germany; two years of monthly spreads ending on the
// table's; the central banks' official rates. The US curve is inverted at
// its short end, so that the screen shows both shapes.

namespace {

struct Termini {
    const char *nom;
    double anys;
};
const Termini terminis[] = {{"1M", 1.0 / 12}, {"3M", 0.25}, {"6M", 0.5}, {"1Y", 1}, {"2Y", 2}, {"3Y", 3},
    {"5Y", 5}, {"7Y", 7}, {"10Y", 10}, {"20Y", 20}, {"30Y", 30}};

// A smooth curve: short rate, long rate, and a hump (negative: a dip).
double rendiment(double curt, double llarg, double gepa, double anys)
{
    const double x = std::log1p(anys) / std::log1p(30.0);
    return curt + (llarg - curt) * x + gepa * std::sin(x * 3.14159265358979);
}

QJsonObject corba(const QString &nom, const QDate &avui, double curt, double llarg, double gepa)
{
    Sintetic g(QStringLiteral("bons|") + nom);
    QJsonArray punts;
    double dosAnys = 0, deuAnys = 0;
    for (const auto &t : terminis) {
        const double ara = Sintetic::arrodoneix(rendiment(curt, llarg, gepa, t.anys), 3);
        QJsonObject p{{QStringLiteral("termini"), QString::fromLatin1(t.nom)}, {QStringLiteral("ara"), ara},
            {QStringLiteral("fa_un_mes"),
                Sintetic::arrodoneix(
                    rendiment(curt + 0.08, llarg - 0.05, gepa, t.anys) + g.entre(-0.03, 0.03), 3)}};
        // The oldest curve lacks its longest maturities.
        if (t.anys < 20)
            p.insert(QStringLiteral("fa_un_any"),
                Sintetic::arrodoneix(rendiment(curt + 0.9, llarg - 0.3, gepa * 0.5, t.anys), 3));
        punts.append(p);
        if (t.anys == 2)
            dosAnys = ara;
        if (t.anys == 10)
            deuAnys = ara;
    }
    return QJsonObject{{QStringLiteral("punts"), punts}, {QStringLiteral("data"), avui.toString(Qt::ISODate)},
        {QStringLiteral("pendent"), Sintetic::arrodoneix(deuAnys - dosAnys, 3)}};
}

struct Pais {
    const char *codi, *nom;
    double diferencial; // basis points over Germany
};
const Pais paisos[] = {{"DE", "Alemanya", 0}, {"NL", "Països Baixos", 28}, {"AT", "Àustria", 42},
    {"FI", "Finlàndia", 38}, {"IE", "Irlanda", 34}, {"FR", "França", 78}, {"BE", "Bèlgica", 62},
    {"ES", "Espanya", 68}, {"PT", "Portugal", 58}, {"IT", "Itàlia", 96}, {"GR", "Grècia", 84}};

} // namespace

void registraRutesBons(ServidorLocal &s)
{
    ServidorLocal *servidor = &s;
    s.afegeixPantalla(QStringLiteral("bons"), [servidor](const Peticio &) {
        const QDate avui = servidor->ara().toLocalTime().date();
        // The country figures are monthly: last month's.
        const QDate mes = QDate(avui.year(), avui.month(), 1).addMonths(-1);
        const double alemanya = 2.62;
        QJsonArray files;
        QJsonObject historia;
        for (const auto &p : paisos) {
            Sintetic g(QStringLiteral("bons|pais|") + QLatin1String(p.codi));
            const double ara = Sintetic::arrodoneix(alemanya + p.diferencial / 100, 2);
            QJsonObject f{{QStringLiteral("pais"), QString::fromLatin1(p.codi)},
                {QStringLiteral("nom"), QString::fromUtf8(p.nom)},
                {QStringLiteral("mes"), mes.toString(QStringLiteral("yyyy-MM"))},
                {QStringLiteral("ara"), ara},
                {QStringLiteral("canvi_mes"), Sintetic::arrodoneix(g.entre(-0.12, 0.1), 2)},
                {QStringLiteral("canvi_any"), Sintetic::arrodoneix(g.entre(-0.6, 0.3), 2)}};
            if (p.diferencial > 0)
                f.insert(QStringLiteral("prima"), p.diferencial);
            files.append(f);
            const QString codi = QString::fromLatin1(p.codi);
            if (codi == QLatin1String("ES") || codi == QLatin1String("IT") || codi == QLatin1String("FR")
                || codi == QLatin1String("DE") || codi == QLatin1String("PT")) {
                // Two years of months, walking back from the table's spread.
                QJsonObject mesos;
                double valor = p.diferencial;
                for (int k = 0; k < 24; ++k) {
                    mesos.insert(mes.addMonths(-k).toString(QStringLiteral("yyyy-MM")),
                        Sintetic::arrodoneix(valor, 0));
                    if (p.diferencial > 0)
                        valor = std::max(5.0, valor + g.entre(-6, 9));
                }
                historia.insert(codi, mesos);
            }
        }
        const QString dia = avui.addDays(-1).toString(Qt::ISODate);
        const QJsonArray oficials{
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("BCE · facilitat de dipòsit")},
                {QStringLiteral("valor"), 2.0}, {QStringLiteral("data"), QStringLiteral("2026-06-11")}},
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("BCE · operacions principals")},
                {QStringLiteral("valor"), 2.15}, {QStringLiteral("data"), QStringLiteral("2026-06-11")}},
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("€STR")}, {QStringLiteral("valor"), 1.93},
                {QStringLiteral("data"), dia}},
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("Reserva Federal · fons federals")},
                {QStringLiteral("valor"), 3.63}, {QStringLiteral("data"), QStringLiteral("2026-12-10")}},
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("Banc d'Anglaterra")},
                {QStringLiteral("valor"), 3.75}, {QStringLiteral("data"), QStringLiteral("2026-11-06")}}};
        return Resposta::json(
            QJsonObject{{QStringLiteral("eur"), corba(QStringLiteral("eur"), avui, 1.85, 3.25, 0.05)},
                {QStringLiteral("usd"), corba(QStringLiteral("usd"), avui, 4.35, 4.05, -0.45)},
                {QStringLiteral("paisos"), files}, {QStringLiteral("historia_prima"), historia},
                {QStringLiteral("oficials"), oficials}});
    });
}
