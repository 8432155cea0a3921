#include "Closca/RegistrePantalles.h"
#include "Rutes.h"
#include "ServidorLocal.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString pagina(const QString &titol, const QString &cos, const QString &cap = {})
{
    return QStringLiteral(
        "<!doctype html><html lang=\"ca\"><head><meta charset=\"utf-8\"><title>%1</title>%3</head>"
        "<body>%2</body></html>")
        .arg(titol.toHtmlEscaped(), cos, cap);
}

// A colour of the stored theme goes into the page's style sheet only when
// it is a plain colour code; anything else gives the default.
QString colorSegur(const QJsonValue &v, const QString &perDefecte)
{
    static const QRegularExpression codi(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString c = v.toString();
    return codi.match(c).hasMatch() ? c : perDefecte;
}

bool esFosc(const QString &codi)
{
    const QColor c(codi);
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF() < 0.5;
}

// The screen whose web route this is, by its title; else the route itself.
QString nomPantalla(const QString &ruta)
{
    for (const auto &g : grupsPantalles())
        for (const auto &p : g.pantalles)
            if (!p.ruta.isEmpty() && (p.ruta == ruta || (p.ruta == QLatin1String(".") && ruta.isEmpty())))
                return p.titol;
    return ruta.isEmpty() ? QStringLiteral("Quorvel") : ruta;
}

} // namespace

void registraRutesWeb(ServidorLocal &s)
{
    s.afegeixRuta("GET", QStringLiteral("login"), Acces::Public, [](const Peticio &) {
        return Resposta::html(pagina(QStringLiteral("Quorvel"),
            QStringLiteral(
                "<h1>Quorvel</h1><form method=\"post\" action=\"/login\">"
                "<label>Correu <input name=\"correu\" type=\"email\" autocomplete=\"username\"></label>"
                "<label>Contrasenya <input name=\"password\" type=\"password\" "
                "autocomplete=\"current-password\"></label>"
                "<button type=\"submit\">Entra</button></form>")));
    });

    // Every other page of the web application, for a logged-in user: until
    // the application shows those screens natively, a plain page in the
    // colours of the account's theme that names the screen, with no link.
    ServidorLocal *servidor = &s;
    s.afegeixRuta("GET", QStringLiteral("*"), Acces::Web, [servidor](const Peticio &p) {
        const QJsonObject colors
            = QJsonDocument::fromJson(servidor->respostaInterna(QStringLiteral("api/temes"), p.correu).cos)
                  .object()
                  .value(QStringLiteral("colors"))
                  .toObject();
        const QString fons = colorSegur(colors.value(QStringLiteral("fons")), QStringLiteral("#131722"));
        const QString text = colorSegur(colors.value(QStringLiteral("text")), QStringLiteral("#9aa3b2"));
        const QString nom = nomPantalla(p.cami);
        return Resposta::html(pagina(nom,
            QStringLiteral("<main id=\"contingut\"><h1>%1</h1>"
                           "<p>Aquesta pantalla encara no es mostra en aquesta versi\u00f3.</p></main>")
                .arg(nom.toHtmlEscaped()),
            QStringLiteral("<meta name=\"color-scheme\" content=\"%3\"><style>"
                           "html,body{margin:0;background:%1;color:%2;font-family:sans-serif}"
                           "main{display:block;padding:48px 32px}"
                           "h1{font-size:22px;font-weight:600;margin:0 0 8px}"
                           "p{font-size:13px;margin:0;opacity:.75}</style>")
                .arg(fons, text, esFosc(fons) ? QStringLiteral("dark") : QStringLiteral("light"))));
    });

    // An unknown api/ path is a JSON 404 (not the web redirect above).
    for (const char *metode : {"GET", "POST"})
        s.afegeixRuta(metode, QStringLiteral("api/*"), Acces::Public,
            [](const Peticio &) { return Resposta::error(404, QStringLiteral("No trobat")); });
    // So is a picture the site does not have: an image tag must never get
    // the page above instead.
    s.afegeixRuta("GET", QStringLiteral("img/*"), Acces::Public,
        [](const Peticio &) { return Resposta::error(404, QStringLiteral("No trobada")); });
}
