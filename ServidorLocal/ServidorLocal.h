#pragma once

// The local stand-in backend: answers the backend's interface over HTTPS on
// 127.0.0.1 with deterministic synthetic data, for the tests (started
// in-process on a free port) and for the demo (`quorvel-servidor-local`).
//
// Starting it:
//
//   ServidorLocal servidor;
//   if (!servidor.inicia())          // port 0: a free port
//       ...;
//   QUrl base = servidor.adreca();   // "https://127.0.0.1:<port>/"
//   // the client trusts ServidorLocal::certificats() (or the file at
//   // ServidorLocal::camiCertificat()), nothing else
//
// Accounts and sessions: the demo account (correuDemo() / contrasenyaDemo(),
// from the environment variables QUORVEL_DEMO_CORREU / QUORVEL_DEMO_CONTRASENYA,
// else the settings "demo/correu" / "demo/contrasenya" of the organisation
// "Quorvel" and application "quorvel-servidor-local", else
// "demo@quorvel.local" / "demo1234") exists from the start; afegeixCompte()
// adds others. Passwords are kept only as PBKDF2-HMAC-SHA256 digests with a
// random 16-byte salt per account. A log-in always needs the e-mail: the
// password alone is refused. A successful log-in sets the cookie
// `kol_session` (Secure; HttpOnly; Path=/; with an expiry); the session also
// expires on the server after duradaSessio() seconds of the server's clock.
// Five wrong attempts on an e-mail within 15 minutes answer 429 until the
// window has passed; so does a fourth password-reset request for one e-mail
// within an hour. The reset answer is the same for known and unknown e-mails
// (no mail is sent: the requests are only listed, restablimentsDemanats()).
//
// Request log: every request is recorded (method, path, query, cookie names,
// headers other than Cookie and Authorization, whether it carried a valid
// session, the status answered), and its body too once registraCossos(true)
// was called (tests of the form and multipart encodings). The server never
// writes a password, a cookie value or a request body to stdout or stderr.
//
// Fault switches for tests (each applies to the requests whose path matches a
// pattern: an exact path without the leading "/", a prefix ending in "*", or
// "*" for every path; `vegades` is how many requests it applies to, -1 for
// all until treuFalles()): forcaEstat(), forcaHtml(), forcaErrorAccio(),
// retarda(), perdResposta(); and on the log-in: exigeixCodi(), refusaCompte(), frenaLogin(),
// setLoginAmb303(), caducaSessions().
//
// Adding an endpoint family: write ServidorLocal/RutesXxx.cpp with a function
// `void registraRutesXxx(ServidorLocal &s)` that calls s.afegeixRuta(...) for
// each path (and s.afegeixPantalla(...) for each screen record served under
// api/pantalla/<name>), keeping any state it needs in a std::shared_ptr
// captured by its handlers; declare the function in Rutes.h and add one line
// calling it to registraRutes() in ServidorLocal.cpp. Handlers get a Peticio
// (with the session's e-mail already checked for Acces::Sessio routes) and
// return a Resposta; Resposta::json(), ::error(), ::html() build the usual
// answers.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

struct PeticioHttp;
struct SortidaHttp;

using Capcaleres = QList<QPair<QByteArray, QByteArray>>;

// One request as a handler sees it.
struct Peticio {
    QByteArray metode; // "GET", "POST", …
    QString cami; // decoded path without the leading "/"
    QString resta; // for a prefix route, the part of the path after the prefix
    QUrlQuery consulta;
    Capcaleres capcaleres;
    QByteArray cos;
    QString correu; // the account of a valid session cookie, empty without one

    // The value of a header (names compared without regard to case), or empty.
    QByteArray capcalera(const QByteArray &nom) const;
    // The cookies of the Cookie header, name to value.
    QHash<QByteArray, QByteArray> galetes() const;
    // The fields of a form-encoded body ("+" is a space), in their order.
    QList<QPair<QString, QString>> formulari() const;
    // The first value of a form field, or none.
    std::optional<QString> campFormulari(const QString &nom) const;
};

// One answer.
struct Resposta {
    int estat = 200;
    QByteArray tipus = "application/json";
    QByteArray cos;
    Capcaleres capcaleres; // extra headers (Set-Cookie, Location, X-…)

    static Resposta json(const QJsonObject &objecte, int estat = 200);
    static Resposta json(const QJsonArray &llista, int estat = 200);
    // {"error": text} with the status.
    static Resposta error(int estat, const QString &text);
    static Resposta html(const QString &pagina, int estat = 200);
    // A redirection to a path on this server (without the leading "/").
    static Resposta redireccio(const QString &cami, int estat = 303);
};

// Who may call a route.
enum class Acces {
    Public, // anyone
    Sessio, // a valid session cookie; otherwise 401 {"error": …}
    Web, // a page of the web application: without a session, 303 to the log-in page
};

// One recorded request.
struct PeticioRegistrada {
    QByteArray metode;
    QString cami;
    QString consulta; // the query as received (percent-encoded), without "?"
    QStringList galetes; // names of the cookies received, never their values
    Capcaleres capcaleres; // every header except Cookie and Authorization
    QByteArray tipus; // Content-Type received
    QByteArray cos; // the body, only when registraCossos(true)
    bool ambSessio = false;
    int estat = 0; // status answered
};

class ServidorLocal : public QObject {
    Q_OBJECT
public:
    using Gestor = std::function<Resposta(const Peticio &)>;

    explicit ServidorLocal(QObject *parent = nullptr);
    ~ServidorLocal() override;

    // Starts HTTPS on 127.0.0.1; port 0 picks a free port. False when the
    // port is taken or the certificate or key cannot be read.
    bool inicia(quint16 port = 0);
    // "https://127.0.0.1:<port>/", empty before inicia().
    QUrl adreca() const;
    quint16 port() const;

    // The certificate the client must trust (made at build time), its key,
    // and the certificate loaded. QUORVEL_SERVIDOR_CERT / QUORVEL_SERVIDOR_CLAU
    // in the environment name other files.
    static QString camiCertificat();
    static QString camiClau();
    static QList<QSslCertificate> certificats();

    // The demo account (see above).
    static QString correuDemo();
    static QString contrasenyaDemo();

    // The program's own version, as its build names it.
    static QString versioPrograma();
    // The version the feed calls the newest: the program's own, unless
    // QUORVEL_SERVIDOR_VERSIO in the environment names another (to see the
    // "new version" answer in the demo).
    static QString versioDarrera();
    // The versions the release notes list, newest first: the feed's newest,
    // the program's own when it is older, then the two before.
    static QStringList versionsNovetats();

    // --- Accounts and sessions ---
    void afegeixCompte(const QString &correu, const QString &contrasenya);
    // Whether the password is the account's (compared as at the log-in).
    bool contrasenyaCorrecta(const QString &correu, const QString &contrasenya) const;
    // Removes the account and ends its sessions.
    void esborraCompte(const QString &correu);
    // The account asks for this six-digit code at every log-in (401 with
    // "cal_codi": true while it is missing or wrong). An empty code ends it.
    void exigeixCodi(const QString &correu, const QString &codi);
    // The account may not enter: 403 with {"error": text} after a right
    // password (an empty text answers 403 without an explanation).
    void refusaCompte(const QString &correu, const QString &text);
    // The next `vegades` log-ins answer 429, with {"error": text} when the text
    // is not empty and no body otherwise.
    void frenaLogin(const QString &text, int vegades = -1);
    // Successful log-ins answer 303 to the home page instead of 200.
    void setLoginAmb303(bool si);
    // Seconds a new session lasts (cookie and server); 7 days by default.
    void setDuradaSessio(qint64 segons);
    qint64 duradaSessio() const;
    // Every open session expires now: the next request with its cookie is
    // answered as without a session.
    void caducaSessions();
    int sessionsObertes() const;
    // The e-mails that asked for a password-reset mail, in order.
    QStringList restablimentsDemanats() const;
    // The server's clock (sessions, attempt windows); the system clock by default.
    void setRellotge(std::function<QDateTime()> rellotge);
    QDateTime ara() const;

    // --- Fault switches ---
    // Answer `estat` with the body and content type instead of the route.
    void forcaEstat(const QString &patro, int estat, const QByteArray &cos = {},
        const QByteArray &tipus = "application/json", int vegades = -1);
    // Answer an HTML page with the status (a proxy's error page, a web page).
    void forcaHtml(const QString &patro, int estat = 502, int vegades = -1);
    // Answer 200 with {"error": text}: an action refused with status 200.
    void forcaErrorAccio(const QString &patro, const QString &text, int vegades = -1);
    // Hold the answer (the route's or a forced one) for `ms` milliseconds.
    void retarda(const QString &patro, int ms, int vegades = -1);
    // Run the route, then close the connection without answering: the
    // request took effect and its answer is lost.
    void perdResposta(const QString &patro, int vegades = -1);
    // Removes every fault switch, the frenaLogin() included.
    void treuFalles();
    // Named data switches of a route family (say "calaix.connectors" = "1"),
    // read by its routes; empty when unset. Not cleared by treuFalles().
    void setInterruptor(const QString &nom, const QString &valor);
    QString interruptor(const QString &nom) const;

    // --- Request log ---
    QList<PeticioRegistrada> registre() const;
    // The last recorded request to a path, or an empty record.
    PeticioRegistrada darrera(const QString &cami) const;
    void buidaRegistre();
    void registraCossos(bool si);

    // --- Routes (for the RutesXxx.cpp families) ---
    // The largest request body a route takes, in bytes: JSON and forms,
    // uploaded images (an 8 MiB file and its multipart framing), and files
    // exported by brokers. A longer Content-Length is answered 413 before
    // the body is read; a body for an Acces::Sessio route without a valid
    // session is answered 401 unread.
    static constexpr qint64 maxCosJson = 1024 * 1024;
    static constexpr qint64 maxImatge = 8 * 1024 * 1024;
    static constexpr qint64 maxCosImatge = maxImatge + 64 * 1024;
    static constexpr qint64 maxCosFitxer = 20 * 1024 * 1024;

    // `cami` is a path without the leading "/", or a prefix ending in "*".
    // An exact path wins over a prefix, a longer prefix over a shorter one.
    void afegeixRuta(const QByteArray &metode, const QString &cami, Acces acces, Gestor gestor,
        qint64 maxCos = maxCosJson);
    // A screen record served by GET api/pantalla/<nom> (session needed).
    void afegeixPantalla(const QString &nom, Gestor gestor);
    // The answer a route gives the account to a GET of `cami` (its query, if
    // any, after "?"), without going
    // through the network, the request log or the fault switches: how one
    // route family reads what another keeps.
    Resposta respostaInterna(const QString &cami, const QString &correu);

signals:
    void peticioRebuda(const PeticioRegistrada &peticio);

private:
    class Http;
    friend class Http;
    struct Compte;
    struct Sessio;
    struct Falla;
    struct Ruta;

    Peticio peticioDe(const PeticioHttp &h) const;
    void registra(const Peticio &p, const PeticioHttp &h, int estat);
    std::optional<QByteArray> admet(const PeticioHttp &h);
    bool ambRespostaForcada(const QString &cami) const;
    SortidaHttp atén(const PeticioHttp &h);
    std::shared_ptr<Ruta> triaRuta(const Peticio &p, bool &metodeTrobat) const;
    Resposta login(const Peticio &p);
    Resposta oblidat(const Peticio &p);
    Resposta logout(const Peticio &p);
    QString correuDeSessio(const QByteArray &valorGaleta) const;
    Resposta encamina(Peticio &p);
    void registraRutes();
    QByteArray obreSessio(const QString &correu);
    void compteFallida(const QString &clau);
    int recents(QHash<QString, QList<QDateTime>> &taula, const QString &clau, qint64 finestra) const;
    void apunta(QHash<QString, QList<QDateTime>> &taula, const QString &clau, qint64 finestra);

    std::unique_ptr<Http> m_http;
    quint16 m_port = 0;
    QHash<QString, std::shared_ptr<Compte>> m_comptes; // key: e-mail in lower case
    QHash<QByteArray, std::shared_ptr<Sessio>> m_sessions; // key: SHA-256 of the cookie value
    QList<std::shared_ptr<Falla>> m_falles;
    QList<std::shared_ptr<Ruta>> m_rutes;
    QHash<QString, Gestor> m_pantalles;
    QHash<QString, QList<QDateTime>> m_fallides; // wrong log-ins per e-mail
    QHash<QString, QList<QDateTime>> m_restabliments;
    QStringList m_restablimentsDemanats;
    std::optional<QString> m_frenaText;
    int m_frenaVegades = 0;
    bool m_loginAmb303 = false;
    qint64 m_duradaSessio = 7 * 24 * 3600;
    std::function<QDateTime()> m_rellotge;
    QList<PeticioRegistrada> m_registre;
    bool m_registraCossos = false;
    QHash<QString, QString> m_interruptors;
};
