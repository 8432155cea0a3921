/*
 * Answers HTTPS requests on the loopback address, with accounts, sessions and switchable faults
 * held in memory. Http accepts encrypted sockets and gives each to a ConnexioHttp, which calls
 * back admet to judge a request by its headers and atén to answer it. Both build a Peticio through
 * peticioDe, which resolves the session cookie; encamina then picks the route, applies its access
 * rule and runs its handler, and serialitza makes the bytes. Routes are registered in the
 * constructor, so respostaInterna works even before inicia has opened the port.
 */
#include "ServidorLocal.h"

#include "CaminsBuild.h"
#include "Rutes.h"
#include "RutesFitxaValor.h"

#include "ConnexioHttp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QPasswordDigestor>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Shared by obreSessio, which sets the cookie, peticioDe, which reads it, and logout, which clears
// it.
const QByteArray nomGaleta = QByteArrayLiteral("kol_session");
// PBKDF2-HMAC-SHA256: enough work to make a stolen digest costly to attack,
// little enough for the tests' many log-ins.
constexpr int iteracionsPbkdf2 = 20000;
constexpr int midaSal = 16;
// Five failures on one e-mail within 900 seconds make login answer 429; the next pair limits reset
// requests to three an hour.
constexpr int maxFallides = 5;
constexpr qint64 finestraFallides = 15 * 60;
constexpr int maxRestabliments = 3;
constexpr qint64 finestraRestabliments = 3600;
// Bounds both the request log and the list of requested resets; past it the oldest entry goes.
constexpr int maxRegistre = 2000;

// Used for salts and session cookies, hence the system generator and not a seeded one. The array
// starts uninitialized, so the whole range must be filled.
QByteArray bytesAleatoris(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(b.begin(), b.end());
    return b;
}

// Gives 32 bytes. The same salt must be passed again to check a password, which is why the account
// keeps it beside the digest.
QByteArray digest(const QString &contrasenya, const QByteArray &sal)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, contrasenya.toUtf8(), sal, iteracionsPbkdf2, 32);
}

// Compares without stopping at the first difference.
bool igualsConstant(const QByteArray &a, const QByteArray &b)
{
    // The loop below indexes b by the length of a, so the sizes must be equal first.
    if (a.size() != b.size())
        return false;
    // Collects differing bits with OR: 0x41 against 0x43 leaves 0x02, and later equal bytes cannot
    // clear it.
    unsigned char diferencia = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diferencia |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diferencia == 0;
}

// The session table is keyed by this hash, so it holds no usable cookie value. No salt is needed
// because the value hashed is 32 random bytes.
QByteArray hashGaleta(const QByteArray &valor)
{
    return QCryptographicHash::hash(valor, QCryptographicHash::Sha256);
}

// The text "GMT" is a literal in the pattern, so the moment must be converted to UTC first. The C
// locale keeps day and month names in English, as HTTP requires.
QByteArray dataHttp(const QDateTime &moment)
{
    return QLocale::c()
        .toString(moment.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// A forced fault may carry a status outside this list; it then goes out with the neutral word
// "Status".
QByteArray frase(int estat)
{
    switch (estat) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

bool coincideix(const QString &patro, const QString &cami)
{
    if (patro.endsWith(QLatin1Char('*')))
        return cami.startsWith(QStringView(patro).chopped(1));
    return patro == cami;
}

// The length counts the bytes of the encoded body, not its characters. An empty type leaves out
// the Content-Type line, as the bodyless 403 and 429 replies of login need.
QByteArray serialitza(const Resposta &r)
{
    QByteArray sortida;
    sortida += "HTTP/1.1 " + QByteArray::number(r.estat) + ' ' + frase(r.estat) + "\r\n";
    if (!r.tipus.isEmpty())
        sortida += "Content-Type: " + r.tipus + "\r\n";
    sortida += "Content-Length: " + QByteArray::number(r.cos.size()) + "\r\n";
    sortida += "Cache-Control: no-store\r\n";
    for (const auto &[nom, valor] : r.capcaleres)
        sortida += nom + ": " + valor + "\r\n";
    sortida += "\r\n";
    sortida += r.cos;
    return sortida;
}

QString correuNormalitzat(const QString &correu)
{
    return correu.trimmed().toLower();
}

// QSettings cannot be copied; returning it like this works because the object is built directly in
// the caller.
QSettings ajustos()
{
    return QSettings(QStringLiteral("Quorvel"), QStringLiteral("quorvel-servidor-local"));
}

// The environment wins over the stored setting, and that over the default. An empty value counts
// as unset at both levels, so neither can be used to force an empty string.
QString ajust(const char *variable, const QString &clau, const QString &perDefecte)
{
    const QString entorn = qEnvironmentVariable(variable);
    if (!entorn.isEmpty())
        return entorn;
    const QString desat = ajustos().value(clau).toString();
    return desat.isEmpty() ? perDefecte : desat;
}

} // namespace

// ---------------------------------------------------------------------------
// Peticio / Resposta

QByteArray Peticio::capcalera(const QByteArray &nom) const
{
    // Header names ignore case in HTTP. When a name is repeated the first value is returned.
    for (const auto &[n, v] : capcaleres)
        if (n.compare(nom, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Joins the cookies of all Cookie headers. A piece without "=" is skipped, and the first cookie of
// a name wins over later ones.
QHash<QByteArray, QByteArray> Peticio::galetes() const
{
    QHash<QByteArray, QByteArray> resultat;
    for (const auto &[n, v] : capcaleres) {
        if (n.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &tros : v.split(';')) {
            // Only the first "=" separates, so a value may contain more of them.
            const qsizetype igual = tros.indexOf('=');
            if (igual < 0)
                continue;
            const QByteArray nom = tros.left(igual).trimmed();
            if (!resultat.contains(nom))
                resultat.insert(nom, tros.mid(igual + 1).trimmed());
        }
    }
    return resultat;
}

// Keeps the order of the fields and any repeated names, which a hash would lose. A field without
// "=" gets an empty value.
QList<QPair<QString, QString>> Peticio::formulari() const
{
    QList<QPair<QString, QString>> camps;
    if (cos.isEmpty())
        return camps;
    for (const QByteArray &tros : cos.split('&')) {
        if (tros.isEmpty())
            continue;
        const qsizetype igual = tros.indexOf('=');
        QByteArray nom = igual < 0 ? tros : tros.left(igual);
        QByteArray valor = igual < 0 ? QByteArray() : tros.mid(igual + 1);
        // Plus signs become spaces before the percent codes are decoded; the other order would
        // also turn an encoded plus into a space. "a%2Bb+c" gives "a+b c".
        nom.replace('+', ' ');
        valor.replace('+', ' ');
        camps.append({QString::fromUtf8(QByteArray::fromPercentEncoding(nom)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(valor))});
    }
    return camps;
}

// No value means the field was not sent; a field sent empty gives an empty string. With repeated
// names the first is taken.
std::optional<QString> Peticio::campFormulari(const QString &nom) const
{
    for (const auto &[n, v] : formulari())
        if (n == nom)
            return v;
    return std::nullopt;
}

Resposta Resposta::json(const QJsonObject &objecte, int estat)
{
    return {estat, "application/json", QJsonDocument(objecte).toJson(QJsonDocument::Compact), {}};
}

Resposta Resposta::json(const QJsonArray &llista, int estat)
{
    return {estat, "application/json", QJsonDocument(llista).toJson(QJsonDocument::Compact), {}};
}

Resposta Resposta::error(int estat, const QString &text)
{
    return json(QJsonObject{{QStringLiteral("error"), text}}, estat);
}

Resposta Resposta::html(const QString &pagina, int estat)
{
    return {estat, "text/html; charset=utf-8", pagina.toUtf8(), {}};
}

// Takes the path without its leading slash: "login" gives the location "/login" and an empty path
// gives "/". Slashes inside the path are left unencoded so that it keeps its segments.
Resposta Resposta::redireccio(const QString &cami, int estat)
{
    Resposta r = html(QStringLiteral("<!doctype html><title>Quorvel</title><a href=\"/%1\">/%1</a>")
                          .arg(cami.toHtmlEscaped()),
        estat);
    r.capcaleres.append({"Location", "/" + QUrl::toPercentEncoding(cami, "/")});
    return r;
}

// ---------------------------------------------------------------------------
// Private parts

struct ServidorLocal::Compte {
    // The address as it was given, only trimmed; the table's key is the lower-case form.
    QString correu;
    QByteArray sal;
    QByteArray digest;
    // Empty means that the password alone is enough to log in.
    QString codi;
    // Without a value the account may log in; an empty text refuses it with a bodyless 403.
    std::optional<QString> refusat;
};

struct ServidorLocal::Sessio {
    QString correu;
    // The first moment at which the session is no longer valid: checks treat an equal time as
    // expired.
    QDateTime caduca;
};

struct ServidorLocal::Falla {
    // Each switch is of one kind: a forced reply when resposta is set, a lost reply when perd is
    // set, otherwise a delay. atén relies on this to apply the kinds independently.
    QString patro;
    std::optional<Resposta> resposta;
    int retard = 0;
    bool perd = false; // run the route, answer nothing
    // Uses left. A positive count falls with each use and the switch is removed at zero; a
    // negative one lasts until treuFalles.
    int vegades = -1;
};

struct ServidorLocal::Ruta {
    QByteArray metode;
    QString cami;
    Acces acces;
    Gestor gestor;
    // Largest body, in bytes, that admet lets through for this route.
    qint64 maxCos;
};

// The listening socket: each encrypted connection gets its own reader.
class ServidorLocal::Http : public QObject {
public:
    explicit Http(ServidorLocal *amo)
        : m_amo(amo)
        , m_servidor(new QSslServer(this))
    {
        // QSslServer makes a socket pending once its handshake is done, so this signal, unlike
        // newConnection, comes when there is a socket to take.
        connect(m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] { accepta(); });
    }

    QSslServer *servidor() const { return m_servidor; }

private:
    void accepta()
    {
        // Drains the queue, since several connections may be waiting by the time this runs.
        while (auto *socket = qobject_cast<QSslSocket *>(m_servidor->nextPendingConnection())) {
            ServidorLocal *amo = m_amo;
            // The reader gets this object as its parent. Its callbacks hold a plain pointer to the
            // server, which owns this object and so outlives it.
            new ConnexioHttp(
                socket, amo->adreca(), [amo](const PeticioHttp &p) { return amo->admet(p); },
                [amo](const PeticioHttp &p) { return amo->atén(p); }, this);
        }
    }

    ServidorLocal *m_amo;
    QSslServer *m_servidor;
};

// ---------------------------------------------------------------------------
// ServidorLocal

ServidorLocal::ServidorLocal(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<Http>(this))
    , m_rellotge([] { return QDateTime::currentDateTimeUtc(); })
{
    // The demo account exists from the start, with the address and password read at this moment;
    // later changes to the settings do not reach it.
    afegeixCompte(correuDemo(), contrasenyaDemo());
    registraRutes();
}

// Defined here because Http is a complete type only in this file, and destroying the pointer to it
// needs that.
ServidorLocal::~ServidorLocal() = default;

// Returns false when the certificate or key cannot be read or the port cannot be taken; m_port
// then keeps its earlier value. Port 0 lets the system choose a free one.
bool ServidorLocal::inicia(quint16 port)
{
    const QList<QSslCertificate> certs = certificats();
    QFile fitxerClau(camiClau());
    if (certs.isEmpty() || !fitxerClau.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = fitxerClau.readAll();
    // A PEM key has to be read with its algorithm named, so elliptic curve is tried first and RSA
    // when that gives a null key.
    QSslKey triada(pem, QSsl::Ec, QSsl::Pem);
    if (triada.isNull())
        triada = QSslKey(pem, QSsl::Rsa, QSsl::Pem);
    if (triada.isNull())
        return false;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(certs.first());
    ssl.setPrivateKey(triada);
    // Clients are not asked for a certificate of their own.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_http->servidor()->setSslConfiguration(ssl);
    if (!m_http->servidor()->listen(QHostAddress::LocalHost, port))
        return false;
    // Read back from the socket, because the port asked for may have been 0.
    m_port = m_http->servidor()->serverPort();
    return true;
}

// Empty until inicia has succeeded, as a port of 0 means that nothing is listening.
QUrl ServidorLocal::adreca() const
{
    if (m_port == 0)
        return {};
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_port));
}

quint16 ServidorLocal::port() const
{
    return m_port;
}

// The environment variable replaces the path fixed at build time, here and for the key below; the
// two must name a matching pair.
QString ServidorLocal::camiCertificat()
{
    const QString entorn = qEnvironmentVariable("QUORVEL_SERVIDOR_CERT");
    return entorn.isEmpty() ? QStringLiteral(QUORVEL_SERVIDOR_CERT) : entorn;
}

QString ServidorLocal::camiClau()
{
    const QString entorn = qEnvironmentVariable("QUORVEL_SERVIDOR_CLAU");
    return entorn.isEmpty() ? QStringLiteral(QUORVEL_SERVIDOR_CLAU) : entorn;
}

QList<QSslCertificate> ServidorLocal::certificats()
{
    return QSslCertificate::fromPath(camiCertificat(), QSsl::Pem);
}

QString ServidorLocal::correuDemo()
{
    return ajust("QUORVEL_DEMO_CORREU", QStringLiteral("demo/correu"), QStringLiteral("demo@quorvel.local"));
}

QString ServidorLocal::contrasenyaDemo()
{
    return ajust("QUORVEL_DEMO_CONTRASENYA", QStringLiteral("demo/contrasenya"), QStringLiteral("demo1234"));
}

// Adding an address that already exists replaces the account, with a fresh salt and without its
// code or refusal. Sessions already open are left as they are.
void ServidorLocal::afegeixCompte(const QString &correu, const QString &contrasenya)
{
    auto compte = std::make_shared<Compte>();
    compte->correu = correu.trimmed();
    compte->sal = bytesAleatoris(midaSal);
    compte->digest = digest(contrasenya, compte->sal);
    m_comptes.insert(correuNormalitzat(correu), compte);
}

// Makes login ask for this code after a right password. An empty code turns the step off, and an
// unknown address is ignored.
void ServidorLocal::exigeixCodi(const QString &correu, const QString &codi)
{
    if (auto compte = m_comptes.value(correuNormalitzat(correu)))
        compte->codi = codi;
}

// Affects later log-ins only: sessions already open go on working, since correuDeSessio does not
// look at the account.
void ServidorLocal::refusaCompte(const QString &correu, const QString &text)
{
    if (auto compte = m_comptes.value(correuNormalitzat(correu)))
        compte->refusat = text;
}

// Makes login answer 429 before it reads the form. A positive count stops after that many
// attempts, 0 is off and a negative one has no end.
void ServidorLocal::frenaLogin(const QString &text, int vegades)
{
    m_frenaText = text;
    m_frenaVegades = vegades;
}

void ServidorLocal::setLoginAmb303(bool si)
{
    m_loginAmb303 = si;
}

// Applies to sessions opened from now on; those already open keep the expiry they were given.
void ServidorLocal::setDuradaSessio(qint64 segons)
{
    m_duradaSessio = segons;
}

qint64 ServidorLocal::duradaSessio() const
{
    return m_duradaSessio;
}

// Expires the sessions without removing them; an expiry equal to the present already fails the
// check in correuDeSessio. obreSessio clears them out later.
void ServidorLocal::caducaSessions()
{
    const QDateTime ara_ = ara();
    for (auto &sessio : m_sessions)
        sessio->caduca = ara_;
}

// Expired sessions stay in the table until the next log-in, so its size alone would count too
// many.
int ServidorLocal::sessionsObertes() const
{
    const QDateTime ara_ = ara();
    return int(std::count_if(
        m_sessions.cbegin(), m_sessions.cend(), [&](const auto &s) { return s->caduca > ara_; }));
}

QStringList ServidorLocal::restablimentsDemanats() const
{
    return m_restablimentsDemanats;
}

// Session expiry and the attempt windows all read this clock, so moving it forward ages both
// without waiting. It must be callable, since ara calls it unchecked.
void ServidorLocal::setRellotge(std::function<QDateTime()> rellotge)
{
    m_rellotge = std::move(rellotge);
}

QDateTime ServidorLocal::ara() const
{
    return m_rellotge();
}

void ServidorLocal::setInterruptor(const QString &nom, const QString &valor)
{
    m_interruptors.insert(nom, valor);
}

QString ServidorLocal::interruptor(const QString &nom) const
{
    return m_interruptors.value(nom);
}

// A forced reply takes the place of the route, whose handler does not run. With an empty body the
// given type is dropped too.
void ServidorLocal::forcaEstat(
    const QString &patro, int estat, const QByteArray &cos, const QByteArray &tipus, int vegades)
{
    auto falla = std::make_shared<Falla>();
    falla->patro = patro;
    falla->resposta = Resposta{estat, cos.isEmpty() ? QByteArray() : tipus, cos, {}};
    falla->vegades = vegades;
    m_falles.append(falla);
}

void ServidorLocal::forcaHtml(const QString &patro, int estat, int vegades)
{
    forcaEstat(patro, estat,
        QByteArrayLiteral("<!doctype html><html><head><title>Error</title></head>"
                          "<body><h1>The server is not available</h1></body></html>"),
        "text/html; charset=utf-8", vegades);
}

// The failure is in the body while the status is 200, for callers that must look at the "error"
// field and not only at the status.
void ServidorLocal::forcaErrorAccio(const QString &patro, const QString &text, int vegades)
{
    forcaEstat(patro, 200,
        QJsonDocument(QJsonObject{{QStringLiteral("error"), text}}).toJson(QJsonDocument::Compact),
        "application/json", vegades);
}

// Leaves the reply itself alone, so it combines with a forced or a lost reply on the same path.
void ServidorLocal::retarda(const QString &patro, int ms, int vegades)
{
    auto falla = std::make_shared<Falla>();
    falla->patro = patro;
    falla->retard = ms;
    falla->vegades = vegades;
    m_falles.append(falla);
}

// The route still runs and changes what it changes; only the reply is withheld, as when a
// connection drops after the work is done.
void ServidorLocal::perdResposta(const QString &patro, int vegades)
{
    auto falla = std::make_shared<Falla>();
    falla->patro = patro;
    falla->perd = true;
    falla->vegades = vegades;
    m_falles.append(falla);
}

// Also lifts the brake set by frenaLogin, which is kept apart from the list.
void ServidorLocal::treuFalles()
{
    m_falles.clear();
    m_frenaText.reset();
    m_frenaVegades = 0;
}

QList<PeticioRegistrada> ServidorLocal::registre() const
{
    return m_registre;
}

// Searches from the newest entry back. The path is compared whole, without leading slash or query;
// when there is none, a default entry is returned.
PeticioRegistrada ServidorLocal::darrera(const QString &cami) const
{
    for (auto it = m_registre.crbegin(); it != m_registre.crend(); ++it)
        if (it->cami == cami)
            return *it;
    return {};
}

void ServidorLocal::buidaRegistre()
{
    m_registre.clear();
}

void ServidorLocal::registraCossos(bool si)
{
    m_registraCossos = si;
}

// Adds without replacing: if two routes have the same path and method, triaRuta keeps the one
// registered first.
void ServidorLocal::afegeixRuta(
    const QByteArray &metode, const QString &cami, Acces acces, Gestor gestor, qint64 maxCos)
{
    m_rutes.append(std::make_shared<Ruta>(Ruta{metode, cami, acces, std::move(gestor), maxCos}));
}

// The name is what follows "api/pantalla/" in the path. Unlike a route, a second handler for a
// name replaces the first.
void ServidorLocal::afegeixPantalla(const QString &nom, Gestor gestor)
{
    m_pantalles.insert(nom, std::move(gestor));
}

// Runs a GET route for the given user without the network. It goes straight to encamina, so fault
// switches do not apply and nothing is logged, but the route's access rule does: an empty address
// counts as not logged in.
Resposta ServidorLocal::respostaInterna(const QString &cami, const QString &correu)
{
    Peticio p;
    p.metode = "GET";
    // A query after "?" reaches the route as a browser's would.
    const qsizetype interrogant = cami.indexOf(QLatin1Char('?'));
    p.cami = interrogant < 0 ? cami : cami.left(interrogant);
    if (interrogant >= 0)
        p.consulta = QUrlQuery(cami.mid(interrogant + 1));
    p.correu = correu;
    return encamina(p);
}

// ---------------------------------------------------------------------------
// Requests

Peticio ServidorLocal::peticioDe(const PeticioHttp &h) const
{
    // Routes are written without a leading slash, so "/api/temes" becomes "api/temes" and the root
    // becomes an empty path.
    Peticio p;
    p.metode = h.metode;
    p.cami = h.url.path();
    if (p.cami.startsWith(QLatin1Char('/')))
        p.cami.remove(0, 1);
    p.consulta = QUrlQuery(h.url);
    p.capcaleres = h.capcaleres;
    p.cos = h.cos;
    // From here on a non-empty address is the sign of a valid session; a missing, unknown or
    // expired cookie leaves it empty.
    p.correu = correuDeSessio(p.galetes().value(nomGaleta));
    return p;
}

void ServidorLocal::registra(const Peticio &p, const PeticioHttp &h, int estat)
{
    PeticioRegistrada entrada;
    entrada.metode = p.metode;
    entrada.cami = p.cami;
    entrada.consulta = h.url.query(QUrl::FullyEncoded);
    // Cookie and Authorization headers are kept out of the log because they carry credentials; the
    // names of the cookies are noted below without their values.
    for (auto it = p.capcaleres.cbegin(); it != p.capcaleres.cend(); ++it) {
        if (it->first.compare("cookie", Qt::CaseInsensitive) == 0
            || it->first.compare("authorization", Qt::CaseInsensitive) == 0)
            continue;
        entrada.capcaleres.append(*it);
    }
    const auto galetes = p.galetes();
    for (auto it = galetes.cbegin(); it != galetes.cend(); ++it)
        entrada.galetes.append(QString::fromUtf8(it.key()));
    // A hash has no fixed order, so the names are sorted to make entries comparable.
    entrada.galetes.sort();
    entrada.tipus = p.capcalera("content-type");
    if (m_registraCossos)
        entrada.cos = p.cos;
    entrada.ambSessio = !p.correu.isEmpty();
    entrada.estat = estat;
    m_registre.append(entrada);
    if (m_registre.size() > maxRegistre)
        m_registre.removeFirst();
    emit peticioRebuda(entrada);
}

// Returns the bytes of a refusal, or nothing to let the request go on to atén. Only refusals are
// logged here; a request let through is logged by atén, so it is not entered twice.
std::optional<QByteArray> ServidorLocal::admet(const PeticioHttp &h)
{
    const Peticio p = peticioDe(h);
    bool metode = false;
    const auto ruta = triaRuta(p, metode);
    std::optional<Resposta> refus;
    // The body's limit is the route's (a path without a route, or a method
    // the route does not take, gets the smallest); it is checked before a
    // byte of the body is read.
    if (h.llargada > (ruta && metode ? ruta->maxCos : maxCosJson))
        refus = Resposta::error(413, QStringLiteral("La petició és massa gran"));
    // A body for a route that needs a session is refused unread when there
    // is none, unless a fault switch answers that path anyway.
    else if (h.llargada > 0 && ruta && metode && ruta->acces == Acces::Sessio && p.correu.isEmpty()
        && !ambRespostaForcada(p.cami))
        refus = Resposta::error(401, QStringLiteral("Sessió caducada"));
    if (!refus)
        return std::nullopt;
    // The body stays unread on this connection, where it could be taken for the next request, so
    // the client is told that it closes.
    refus->capcaleres.append({QByteArray("Connection"), QByteArray("close")});
    registra(p, h, refus->estat);
    return serialitza(*refus);
}

// Lets admet accept a body without a session when atén will give a forced reply; otherwise the 401
// would hide the fault being tried.
bool ServidorLocal::ambRespostaForcada(const QString &cami) const
{
    return std::any_of(m_falles.cbegin(), m_falles.cend(),
        [&](const auto &f) { return f->resposta && coincideix(f->patro, cami); });
}

SortidaHttp ServidorLocal::atén(const PeticioHttp &h)
{
    Peticio p = peticioDe(h);

    // Fault switches: the newest matching one of each kind applies.
    std::optional<Resposta> forcada;
    int retard = 0;
    bool ambResposta = false, ambRetard = false, perd = false;
    // Goes from newest to oldest, so the first match of each kind is the one that applies. Going
    // downwards also means that removing an entry does not shift those still to be visited.
    for (qsizetype i = m_falles.size() - 1; i >= 0; --i) {
        auto falla = m_falles[i];
        if (!coincideix(falla->patro, p.cami))
            continue;
        if (falla->perd) {
            if (perd)
                continue;
            perd = true;
        } else if (falla->resposta ? ambResposta : ambRetard) {
            continue;
        } else if (falla->resposta) {
            forcada = falla->resposta;
            ambResposta = true;
        } else {
            retard = falla->retard;
            ambRetard = true;
        }
        // Only a switch that was applied uses up a turn; an older one of the same kind keeps its
        // count for later requests. With a count of 1 it is gone after this request.
        if (falla->vegades > 0 && --falla->vegades == 0)
            m_falles.removeAt(i);
    }

    // A forced reply skips the route and its session check. The entry is logged before the reply
    // is handed back, so a delayed or lost one is logged as well.
    const Resposta r = forcada ? *forcada : encamina(p);
    registra(p, h, r.estat);
    return {serialitza(r), retard, perd};
}

// May return a route with metodeTrobat false: the path is known but not for this method. Callers
// must check both.
std::shared_ptr<ServidorLocal::Ruta> ServidorLocal::triaRuta(const Peticio &p, bool &metodeTrobat) const
{
    // The most specific path wins (exact, then the longest prefix); among
    // the routes of that path, the one that takes this method.
    std::shared_ptr<Ruta> triada;
    qsizetype millorLlargada = -1;
    metodeTrobat = false;
    for (const auto &ruta : m_rutes) {
        if (!coincideix(ruta->cami, p.cami))
            continue;
        const qsizetype llargada = ruta->cami.endsWith(QLatin1Char('*'))
            ? ruta->cami.size() - 1
            : std::numeric_limits<qsizetype>::max();
        const bool metode = ruta->metode == p.metode;
        // A longer match wins even when its method is wrong. A path registered exactly for POST
        // alone therefore gives 405 on GET, although "*" would take it.
        if (llargada > millorLlargada || (llargada == millorLlargada && metode && !metodeTrobat)) {
            millorLlargada = llargada;
            triada = ruta;
            metodeTrobat = metode;
        }
    }
    return triada;
}

Resposta ServidorLocal::encamina(Peticio &p)
{
    // When no route of the path takes this method, the answer is 405.
    bool metodeTrobat = false;
    const auto triada = triaRuta(p, metodeTrobat);
    if (!triada)
        return Resposta::error(404, QStringLiteral("No trobat"));
    if (!metodeTrobat)
        return Resposta::error(405, QStringLiteral("Mètode no permès"));
    if (triada->cami.endsWith(QLatin1Char('*')))
        p.resta = p.cami.mid(triada->cami.size() - 1);
    // Without a session an API route answers 401, which a program can read, while a web page sends
    // the browser to the log-in form. Public routes go on to their handler.
    if (p.correu.isEmpty()) {
        if (triada->acces == Acces::Sessio)
            return Resposta::error(401, QStringLiteral("Sessió caducada"));
        if (triada->acces == Acces::Web)
            return Resposta::redireccio(QStringLiteral("login"));
    }
    return triada->gestor(p);
}

// ---------------------------------------------------------------------------
// Log-in form

QString ServidorLocal::correuDeSessio(const QByteArray &valorGaleta) const
{
    if (valorGaleta.isEmpty())
        return {};
    const auto sessio = m_sessions.value(hashGaleta(valorGaleta));
    if (!sessio || sessio->caduca <= ara())
        return {};
    return sessio->correu;
}

// Returns the whole Set-Cookie value. The clear token exists only there, as the table keeps its
// hash.
QByteArray ServidorLocal::obreSessio(const QString &correu)
{
    // Forget sessions that have expired, so that a long demo run stays small.
    const QDateTime ara_ = ara();
    m_sessions.removeIf([&](const auto &it) { return it.value()->caduca <= ara_; });

    // 32 random bytes become 43 characters from an alphabet that needs no quoting in a cookie; the
    // padding "=" is left out.
    const QByteArray valor
        = bytesAleatoris(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    auto sessio = std::make_shared<Sessio>();
    sessio->correu = correu;
    sessio->caduca = ara_.addSecs(m_duradaSessio);
    m_sessions.insert(hashGaleta(valor), sessio);

    // The browser gets the same lifetime as the table, both as a date and in seconds.
    return nomGaleta + '=' + valor + "; Expires=" + dataHttp(sessio->caduca)
        + "; Max-Age=" + QByteArray::number(m_duradaSessio) + "; Path=/; Secure; HttpOnly; SameSite=Lax";
}

// Counts the entries of a key still inside the window and drops the rest on the way. An entry
// exactly as old as the window no longer counts, and a key left empty is removed.
int ServidorLocal::recents(
    QHash<QString, QList<QDateTime>> &taula, const QString &clau, qint64 finestra) const
{
    const auto it = taula.find(clau);
    if (it == taula.end())
        return 0;
    const QDateTime limit = ara().addSecs(-finestra);
    it->removeIf([&](const QDateTime &quan) { return quan <= limit; });
    if (it->isEmpty()) {
        taula.erase(it);
        return 0;
    }
    return int(it->size());
}

void ServidorLocal::apunta(QHash<QString, QList<QDateTime>> &taula, const QString &clau, qint64 finestra)
{
    // Keys of e-mails nobody tries again are dropped once their window has
    // passed, so that the table stays small however many e-mails are tried.
    if (taula.size() > 1000) {
        const QDateTime limit = ara().addSecs(-finestra);
        // Entries are added in time order, so the last is the newest: if it has left the window,
        // so have the others.
        taula.removeIf([&](const auto &it) { return it.value().isEmpty() || it.value().last() <= limit; });
    }
    taula[clau].append(ara());
}

// Called for a wrong password and for a wrong code, so both draw on the same five attempts.
void ServidorLocal::compteFallida(const QString &clau)
{
    apunta(m_fallides, clau, finestraFallides);
}

Resposta ServidorLocal::login(const Peticio &p)
{
    // Comes before the form is read, so even a right password is held back. The count falls only
    // when positive, which lets a negative one go on.
    if (m_frenaText && m_frenaVegades != 0) {
        if (m_frenaVegades > 0)
            --m_frenaVegades;
        if (m_frenaText->isEmpty())
            return Resposta{429, {}, {}, {}};
        return Resposta::error(429, *m_frenaText);
    }

    // The address is trimmed, but the password is taken exactly as sent, since spaces may belong
    // to it.
    const QString correu = p.campFormulari(QStringLiteral("correu")).value_or(QString()).trimmed();
    const QString contrasenya = p.campFormulari(QStringLiteral("password")).value_or(QString());
    const QString codi = p.campFormulari(QStringLiteral("codi")).value_or(QString());
    const QString clau = correuNormalitzat(correu);

    // Too many wrong attempts on this e-mail within the window.
    if (recents(m_fallides, clau, finestraFallides) >= maxFallides)
        return Resposta::error(429, QStringLiteral("Massa intents. Torna-ho a provar d'aquí a uns minuts."));

    // The e-mail is required: a password alone opens no account.
    if (correu.isEmpty())
        return Resposta::error(401, QStringLiteral("Cal el correu electrònic"));

    const auto compte = m_comptes.value(clau);
    // An unknown e-mail costs the same work as a known one.
    const QByteArray calculat = digest(contrasenya, compte ? compte->sal : QByteArray(midaSal, '\0'));
    if (!compte || !igualsConstant(calculat, compte->digest)) {
        compteFallida(clau);
        return Resposta::error(401, QStringLiteral("Correu o contrasenya incorrectes"));
    }
    // Checked after the password, so a refusal is told only to someone who knows it.
    if (compte->refusat) {
        if (compte->refusat->isEmpty())
            return Resposta{403, {}, {}, {}};
        return Resposta::error(403, *compte->refusat);
    }
    if (!compte->codi.isEmpty()) {
        // Asks for the code without counting a failure: the password was right and the client only
        // has to send the form again with the code added.
        if (codi.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("cal_codi"), true}}, 401);
        if (!igualsConstant(codi.toUtf8(), compte->codi.toUtf8())) {
            compteFallida(clau);
            return Resposta::json(QJsonObject{{QStringLiteral("cal_codi"), true},
                                      {QStringLiteral("error"), QStringLiteral("Codi incorrecte")}},
                401);
        }
    }

    // A full log-in clears the earlier failures, so four mistakes followed by a success leave all
    // five attempts available again.
    m_fallides.remove(clau);
    const QByteArray galeta = obreSessio(compte->correu);
    // The session cookie is added to either kind of reply, the redirect to the root or the JSON
    // one.
    Resposta r = m_loginAmb303 ? Resposta::redireccio(QString())
                               : Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
    r.capcaleres.append({"Set-Cookie", galeta});
    return r;
}

Resposta ServidorLocal::oblidat(const Peticio &p)
{
    const QString correu = p.campFormulari(QStringLiteral("correu")).value_or(QString()).trimmed();
    if (correu.isEmpty())
        return Resposta::error(400, QStringLiteral("Cal el correu electrònic"));
    const QString clau = correuNormalitzat(correu);
    if (recents(m_restabliments, clau, finestraRestabliments) >= maxRestabliments)
        return Resposta::error(429, QStringLiteral("Massa peticions. Torna-ho a provar més tard."));
    // Noted only when accepted: a request refused with 429 does not lengthen the wait, which ends
    // as the three earlier ones pass the hour.
    apunta(m_restabliments, clau, finestraRestabliments);
    // The answer is the same whether the account exists or not.
    m_restablimentsDemanats.append(correu);
    if (m_restablimentsDemanats.size() > maxRegistre)
        m_restablimentsDemanats.removeFirst();
    return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
}

// Works without a session too: removing an unknown hash does nothing, and the browser is told to
// drop the cookie in either case.
Resposta ServidorLocal::logout(const Peticio &p)
{
    const QByteArray valor = p.galetes().value(nomGaleta);
    if (!valor.isEmpty())
        m_sessions.remove(hashGaleta(valor));
    Resposta r = Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
    r.capcaleres.append({"Set-Cookie",
        nomGaleta + "=; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=0; Path=/; Secure; HttpOnly"});
    return r;
}

// Checks a password without opening a session or touching the failure count. The digest is
// computed for an unknown address as well, with a zero salt, so the work is the same.
bool ServidorLocal::contrasenyaCorrecta(const QString &correu, const QString &contrasenya) const
{
    const auto compte = m_comptes.value(correuNormalitzat(correu));
    const QByteArray calculat = digest(contrasenya, compte ? compte->sal : QByteArray(midaSal, '\0'));
    return compte && igualsConstant(calculat, compte->digest);
}

// Closes the account's sessions too, since a session holds its own copy of the address and would
// go on working without the account.
void ServidorLocal::esborraCompte(const QString &correu)
{
    m_comptes.remove(correuNormalitzat(correu));
    // erase returns the next position, so the iterator moves on by itself only when nothing was
    // removed.
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it.value()->correu.compare(correu, Qt::CaseInsensitive) == 0 ? m_sessions.erase(it) : std::next(it);
}

// The order matters little, because triaRuta chooses by how specific a path is; it decides only
// between routes with the same path and method, where the first stays.
void ServidorLocal::registraRutes()
{
    afegeixRuta(
        "POST", QStringLiteral("login"), Acces::Public, [this](const Peticio &p) { return login(p); });
    afegeixRuta(
        "POST", QStringLiteral("oblidat"), Acces::Public, [this](const Peticio &p) { return oblidat(p); });
    afegeixRuta(
        "POST", QStringLiteral("logout"), Acces::Public, [this](const Peticio &p) { return logout(p); });
    // A single route serves all the screens and looks the name up at each request, so a screen can
    // be added after this runs. The session has been checked by then, and handlers can rely on
    // p.correu.
    afegeixRuta("GET", QStringLiteral("api/pantalla/*"), Acces::Sessio, [this](const Peticio &p) {
        const auto gestor = m_pantalles.constFind(p.resta);
        if (gestor == m_pantalles.cend())
            return Resposta::error(404, QStringLiteral("Pantalla desconeguda"));
        return (*gestor)(p);
    });

    // One line per endpoint family.
    registraRutesWeb(*this);
    registraRutesPantalles(*this);
    registraRutesFitxaValor(*this);
    registraRutesAvui(*this);
    registraRutesImatges(*this);
    registraRutesGrafic(*this);
    registraRutesCloses(*this);
    registraRutesMercats(*this);
    registraRutesDivulgacio(*this);
    registraRutesFons(*this);
    registraRutesMapes(*this);
    registraRutesAltresMercats(*this);
    registraRutesLlistes(*this);
    registraRutesCarteres(*this);
    registraRutesCompte(*this);
    registraRutesTemes(*this);
    registraRutesAjustosGrafic(*this);
    registraRutesScripts(*this);
    registraRutesAlertes(*this);
    registraRutesOrdres(*this);
    registraRutesAplicacio(*this);
    registraRutesCercador(*this);
    registraRutesCalendari(*this);
    registraRutesBons(*this);
    registraRutesIdoneitat(*this);
    registraRutesCongres(*this);
    registraRutesValor(*this);
}

#include "moc_ServidorLocal.cpp"
