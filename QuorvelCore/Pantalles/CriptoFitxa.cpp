/*
 * Decodes a crypto-asset's sheet and prepares its links and description for display. The screen
 * record reads the sheet as one optional object and contains its decoding errors, so a bad field
 * costs the whole sheet but not the screen. Links and plain text are derived on request from the
 * decoded fields, which stay as received.
 */
#include "Pantalles/CriptoFitxa.h"

#include "Fonaments/Idioma.h"

#include <QRegularExpression>

FitxaCripto FitxaCripto::descodifica(const Lector &l)
{
    FitxaCripto m;
    m.simbol = l.requerit<QString>("simbol");
    m.nom = l.requerit<QString>("nom");
    m.rang = l.opcional<qint64>("rang");
    m.preu = l.opcional<double>("preu");
    m.cap = l.opcional<double>("cap");
    m.fdv = l.opcional<double>("fdv");
    m.volum = l.opcional<double>("volum");
    m.c24h = l.opcional<double>("c24h");
    m.c7d = l.opcional<double>("c7d");
    m.c30d = l.opcional<double>("c30d");
    m.c1a = l.opcional<double>("c1a");
    m.ath = l.opcional<double>("ath");
    m.maxim = l.opcional<double>("maxim");
    m.maximDia = l.opcional<QString>("maxim_dia");
    m.minim = l.opcional<double>("minim");
    m.minimDia = l.opcional<QString>("minim_dia");
    m.circulant = l.opcional<double>("circulant");
    m.totalOferta = l.opcional<double>("total_oferta");
    m.maxOferta = l.opcional<double>("max_oferta");
    m.descripcio = l.opcional<QString>("descripcio");
    m.web = l.opcional<QString>("web");
    m.inici = l.opcional<QString>("inici");
    m.c1h = l.opcional<double>("c1h");
    m.atl = l.opcional<double>("atl");
    m.categories = l.opcional<QList<QString>>("categories");
    m.codi = l.opcional<QString>("codi");
    m.whitepaper = l.opcional<QString>("whitepaper");
    m.exploradors = l.opcional<QList<QString>>("exploradors");
    m.twitter = l.opcional<QString>("twitter");
    m.reddit = l.opcional<QString>("reddit");
    // Each network must have both its name and contract; one that lacks either fails the sheet,
    // which PantallaCriptoFitxa then leaves out.
    m.xarxes = l.opcional<QList<XarxaCripto>>("xarxes");
    m.sentiment = l.opcional<double>("sentiment");
    m.seguidors = l.opcional<double>("seguidors");
    m.alt24h = l.opcional<double>("alt_24h");
    m.baix24h = l.opcional<double>("baix_24h");
    return m;
}

QList<FitxaCripto::Enllac> FitxaCripto::enllacos() const
{
    // The order here is the order of the result, with the explorers appended last under one shared
    // title.
    QList<std::pair<QString, std::optional<QString>>> candidats{{::tr("Web"), web},
        {::tr("Document tècnic"), whitepaper}, {::tr("Codi"), codi}, {QStringLiteral("X"), twitter},
        {QStringLiteral("Reddit"), reddit}};
    for (const QString &e : exploradors.value_or(QStringList()))
        candidats.append({::tr("Explorador"), e});
    QList<Enllac> r;
    for (const auto &[titol, adreca] : candidats) {
        if (!adreca)
            continue;
        // Strict parsing rejects malformed addresses instead of repairing them.
        // "example.org/paper" parses but has no scheme, so the next test skips it; QUrl lowercases
        // schemes, so "HTTPS" passes.
        const QUrl url(*adreca, QUrl::StrictMode);
        const QString esquema = url.scheme();
        if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
            || url.host().isEmpty())
            continue;
        r.append({titol, url});
    }
    return r;
}

QString FitxaCripto::descripcioNeta() const
{
    // Static, so the pattern is compiled once. It needs at least one character between the
    // brackets, and it also matches tags that span lines.
    static const QRegularExpression etiqueta(QStringLiteral("<[^>]+>"));
    QString t = descripcio.value_or(QString());
    t.remove(etiqueta);
    return t;
}

PantallaCriptoFitxa PantallaCriptoFitxa::descodifica(const Lector &l)
{
    PantallaCriptoFitxa r;
    try {
        // Only decoding errors are caught; any other exception still reaches the caller.
        r.m = l.opcional<FitxaCripto>("m");
    } catch (const ErrorDescodificacio &) {
        r.m.reset();
    }
    return r;
}
