#include "Rutes.h"
#include "ServidorLocal.h"

namespace {

QString pagina(const QString &titol, const QString &cos)
{
    return QStringLiteral(
        "<!doctype html><html lang=\"ca\"><head><meta charset=\"utf-8\"><title>%1</title></head>"
        "<body>%2</body></html>")
        .arg(titol.toHtmlEscaped(), cos);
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

    // Every other page of the web application, for a logged-in user: a
    // placeholder that names the route, with the web application's menus
    // (which the client hides) and one link of each kind the client tells
    // apart: its own pages, pages it shows natively, other sites, other
    // schemes, new windows and the log-in page.
    s.afegeixRuta("GET", QStringLiteral("*"), Acces::Web, [](const Peticio &p) {
        const QString ruta = p.cami.isEmpty() ? QStringLiteral("/") : p.cami;
        const QString host = QString::fromLatin1(p.capcalera("Host")).toHtmlEscaped();
        return Resposta::html(pagina(QStringLiteral("Quorvel"),
            QStringLiteral(
                "<nav class=\"lateral\" id=\"lateral\">Menú</nav>"
                "<div class=\"barra-mobil\" id=\"barra-mobil\">Quorvel</div>"
                "<div class=\"fons-menu\" id=\"fons-menu\"></div><button class=\"plega\" id=\"plega\">«</button>"
                "<button class=\"obre-menu\" id=\"obre-menu\">☰</button>"
                "<main id=\"contingut\"><h1>Quorvel</h1><p id=\"ruta\">%1</p><ul>"
                "<li><a id=\"pagina\" href=\"/noticies?n=1\">Notícies</a></li>"
                "<li><a id=\"finestra\" href=\"/noticies?n=2\" target=\"_blank\">Notícies (nova)</a></li>"
                "<li><a id=\"valor\" href=\"/valor?t=aapl&amp;x=1\">AAPL</a></li>"
                "<li><a id=\"grafic\" href=\"/grafic\">Gràfic</a></li>"
                "<li><a id=\"fons\" href=\"/fons-fitxa?t=F1\">Fons</a></li>"
                "<li><a id=\"extern\" href=\"https://example.org/info\">Extern</a></li>"
                "<li><a id=\"externHttp\" href=\"http://example.org/\">Extern (http)</a></li>"
                "<li><a id=\"finestraExterna\" href=\"https://example.org/nova\" target=\"_blank\">Extern (nova)</a></li>"
                "<li><a id=\"senseXifrat\" href=\"http://%2/noticies\">Sense xifrat</a></li>"
                "<li><a id=\"dades\" href=\"data:text/html,hola\">Dades</a></li>"
                "<li><a id=\"fitxer\" href=\"file:///etc/hostname\">Fitxer</a></li>"
                "<li><a id=\"propi\" href=\"quorvel-prova:obre\">Esquema propi</a></li>"
                "<li><a id=\"login\" href=\"/login\">Entra</a></li>"
                "</ul></main>")
                .arg(ruta.toHtmlEscaped(), host)));
    });

    // An unknown api/ path is a JSON 404 (not the web redirect above).
    for (const char *metode : {"GET", "POST"})
        s.afegeixRuta(metode, QStringLiteral("api/*"), Acces::Public,
            [](const Peticio &) { return Resposta::error(404, QStringLiteral("No trobat")); });
}
