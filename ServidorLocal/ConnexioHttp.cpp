/*
 * Reads HTTP requests from one encrypted socket and answers them one at a time. llegeix drives a
 * small state machine: llegeixCapcalera parses and admits a head, the body is gathered up to its
 * announced length, and acaba gets the answer and has escriu send it, after which the next head
 * may be read. Bytes read beyond the current head wait in m_entrada and are used before the
 * socket's. A refusal or a closing answer ends in the state Tancant, from which no request is read
 * again.
 */
#include "ConnexioHttp.h"

#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// What the socket may hold unread while an answer is pending: a client that
// sends request after request without reading fills this and then waits.
constexpr qint64 bufferSocket = 256 * 1024;
// After a refusal the client may still be sending its body. Closing with
// unread bytes would reset the connection and could cost the client the
// answer, so for a while whatever arrives is read and dropped.
constexpr int esperaTancament = 1000;

// The characters HTTP allows in a method or a header name. A blank is not among them, so "Host :
// x" is refused along with folded lines.
bool esToken(const QByteArray &t)
{
    if (t.isEmpty())
        return false;
    static const QByteArray signes = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    return std::all_of(t.cbegin(), t.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || signes.contains(c);
    });
}

// A Content-Length value: digits only. A number too large for 64 bits is the
// largest, which every limit refuses.
std::optional<qint64> llargadaDe(const QByteArray &v)
{
    // Checked before from_chars, which would accept a minus sign: "-5", "5, 5" and an empty value
    // all give none.
    if (v.isEmpty() || !std::all_of(v.cbegin(), v.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    qint64 n = 0;
    const auto [fi, error] = std::from_chars(v.constData(), v.constData() + v.size(), n);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<qint64>::max();
    if (error != std::errc() || fi != v.constData() + v.size())
        return std::nullopt;
    return n;
}

// Looks through repeated headers and comma lists alike, ignoring case: "Connection: keep-alive,
// Close" holds the token "close".
bool teToken(
    const QList<QPair<QByteArray, QByteArray>> &capcaleres, const QByteArray &nom, const QByteArray &token)
{
    for (const auto &[n, v] : capcaleres) {
        if (n.compare(nom, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &t : v.split(','))
            if (t.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

} // namespace

ConnexioHttp::ConnexioHttp(QSslSocket *socket, QUrl base, Admet admet, Aten aten, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_base(std::move(base))
    , m_admet(std::move(admet))
    , m_aten(std::move(aten))
{
    socket->setParent(this);
    socket->setReadBufferSize(bufferSocket);
    connect(socket, &QIODevice::readyRead, this, &ConnexioHttp::llegeix);
    // Deferred deletion, since disconnecting can emit this signal while one of this object's own
    // methods is still running.
    connect(socket, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
    // Bytes may have arrived with the end of the handshake.
    QMetaObject::invokeMethod(this, &ConnexioHttp::llegeix, Qt::QueuedConnection);
}

ConnexioHttp::~ConnexioHttp() = default;

// The phrase goes unescaped into both the status line and the JSON text, so it must hold no
// quotes, backslashes or line ends.
QByteArray ConnexioHttp::refus(int estat, const QByteArray &frase)
{
    const QByteArray cos = "{\"error\":\"" + frase + "\"}";
    return "HTTP/1.1 " + QByteArray::number(estat) + ' ' + frase
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(cos.size())
        + "\r\nConnection: close\r\n\r\n" + cos;
}

void ConnexioHttp::llegeix()
{
    if (!m_socket)
        return;
    if (m_estat == Estat::Tancant) {
        m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    // One readyRead may bring several requests, and no further signal is promised for bytes
    // already here, so the loop goes on until bytes run out or the state forbids reading.
    for (;;) {
        if (m_estat == Estat::Capcalera) {
            if (!llegeixCapcalera())
                return;
            continue;
        }
        // While an answer is pending, the following requests stay in the socket's limited buffer.
        if (m_estat != Estat::Cos)
            return;
        qint64 falten = m_peticio.llargada - m_peticio.cos.size();
        // Bytes that came with the head go first. With a length of 10 and 14 bytes held, 10 go to
        // the body and 4 stay as the start of the next head.
        if (falten > 0 && !m_entrada.isEmpty()) {
            const qsizetype n = qsizetype(std::min<qint64>(falten, m_entrada.size()));
            m_peticio.cos += m_entrada.left(n);
            m_entrada.remove(0, n);
            falten -= n;
        }
        if (falten > 0 && m_socket->bytesAvailable() > 0)
            m_peticio.cos += m_socket->read(std::min(falten, m_socket->bytesAvailable()));
        // A request without a body passes at once, as 0 is not less than 0.
        if (m_peticio.cos.size() < m_peticio.llargada)
            return;
        acaba();
    }
}

// True once a head is admitted and the state is Cos; false when more bytes are needed, with those
// so far kept in m_entrada, or when the request was refused.
bool ConnexioHttp::llegeixCapcalera()
{
    // Line ends between requests are tolerated.
    const auto treuLinies = [this] {
        while (m_entrada.startsWith("\r\n"))
            m_entrada.remove(0, 2);
    };
    treuLinies();
    qsizetype fi = m_entrada.indexOf("\r\n\r\n");
    while (fi < 0) {
        if (m_entrada.size() > maxCapcalera) {
            refusa(refus(431, "Request Header Fields Too Large"));
            return false;
        }
        const qint64 disponibles = m_socket->bytesAvailable();
        if (disponibles <= 0)
            return false;
        const qsizetype abans = m_entrada.size();
        // The buffer can reach 65541 bytes: room for the longest head, 65536, and its four closing
        // bytes, plus one. That extra byte can let a head of 65537 be found, which the check after
        // the loop refuses.
        m_entrada += m_socket->read(std::min<qint64>(disponibles, maxCapcalera + 5 - abans));
        treuLinies();
        // The end mark may be split between two reads, so the search steps back three bytes: with
        // "X\r\n\r" held, abans is 4 and the search starts at 1, where the mark begins.
        fi = m_entrada.indexOf("\r\n\r\n", std::max<qsizetype>(0, abans - 3));
    }
    if (fi > maxCapcalera) {
        refusa(refus(431, "Request Header Fields Too Large"));
        return false;
    }
    // Keeps the last line's own line end, so the search below finds one for each line. Leading
    // line ends are gone, so there is at least one line.
    const QByteArray cap = m_entrada.left(fi + 2);
    m_entrada.remove(0, fi + 4);

    QList<QByteArray> linies;
    for (qsizetype i = 0; i < cap.size();) {
        const qsizetype j = cap.indexOf("\r\n", i);
        linies.append(cap.mid(i, j - i));
        i = j + 2;
    }
    // The request line is not a header: 101 lines pass, 102 do not.
    if (linies.size() > maxLinies + 1) {
        refusa(refus(431, "Request Header Fields Too Large"));
        return false;
    }
    const QList<QByteArray> inici = linies.first().split(' ');
    if (inici.size() != 3 || !esToken(inici[0]) || inici[1].isEmpty()
        || (inici[2] != "HTTP/1.1" && inici[2] != "HTTP/1.0")) {
        refusa(refus(400, "Bad Request"));
        return false;
    }
    PeticioHttp p;
    p.metode = inici[0];
    for (qsizetype i = 1; i < linies.size(); ++i) {
        const QByteArray &l = linies[i];
        const qsizetype dos = l.indexOf(':');
        // A folded line (starting with a blank) is obsolete: refused.
        if (dos <= 0 || !esToken(l.left(dos))) {
            refusa(refus(400, "Bad Request"));
            return false;
        }
        p.capcaleres.append({l.left(dos), l.mid(dos + 1).trimmed()});
    }

    std::optional<qint64> llargada;
    for (const auto &[n, v] : p.capcaleres) {
        if (n.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            // Every client of the stand-in sends a length; a chunked body
            // would have no limit known in advance.
            refusa(refus(411, "Length Required"));
            return false;
        }
        if (n.compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        const auto l = llargadaDe(v);
        // Equal repeats are accepted, 5 and 5, but 5 and 6 are refused: with the wrong length, the
        // rest of a body would be read as the next request.
        if (!l || (llargada && *llargada != *l)) {
            refusa(refus(400, "Bad Request"));
            return false;
        }
        llargada = l;
    }
    p.llargada = llargada.value_or(0);

    const QByteArray &desti = inici[1];
    // The path is appended as text, not resolved as a relative reference, so a target starting
    // with two slashes stays a path and cannot name another host.
    if (desti.startsWith('/'))
        p.url = QUrl::fromEncoded(
            m_base.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toLatin1() + desti);
    else
        p.url = QUrl::fromEncoded(desti);
    if (!p.url.isValid()) {
        refusa(refus(400, "Bad Request"));
        return false;
    }

    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless told to keep
    // it.
    m_tancaDespres = teToken(p.capcaleres, "connection", "close")
        || (inici[2] == "HTTP/1.0" && !teToken(p.capcaleres, "connection", "keep-alive"));

    // Must come before the reserve below, which takes the client's announced length as its size.
    if (const auto no = m_admet(p)) {
        refusa(*no);
        return false;
    }
    if (p.llargada > 0 && teToken(p.capcaleres, "expect", "100-continue"))
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    p.cos.reserve(qsizetype(p.llargada));
    m_peticio = std::move(p);
    m_estat = Estat::Cos;
    return true;
}

void ConnexioHttp::acaba()
{
    // Set before the handler runs, so a readyRead during it or during the delay cannot start the
    // next request and upset the order of answers.
    m_estat = Estat::Ocupada;
    const bool tanca = m_tancaDespres;
    const bool capsal = m_peticio.metode == "HEAD";
    SortidaHttp s = m_aten(m_peticio);
    m_peticio = {};
    if (capsal) {
        // HEAD gets the headers of the full answer, its Content-Length included, and no body.
        const qsizetype fi = s.bytes.indexOf("\r\n\r\n");
        if (fi >= 0)
            s.bytes.truncate(fi + 4);
    }
    if (s.perd) {
        m_estat = Estat::Tancant;
        if (m_socket)
            m_socket->disconnectFromHost();
        return;
    }
    // No call to llegeix here: its loop called this method and goes on by itself. The delayed
    // answer below runs outside that loop and has to resume reading.
    if (s.retard <= 0) {
        escriu(s.bytes, tanca);
        return;
    }
    // The connection is the timer's context: a client that gave up and
    // closed it cancels the answer.
    QTimer::singleShot(s.retard, this, [this, bytes = s.bytes, tanca] {
        escriu(bytes, tanca);
        llegeix();
    });
}

void ConnexioHttp::escriu(QByteArray bytes, bool tanca)
{
    // With the client gone the state stays Ocupada, so nothing more is read.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->write(bytes);
    if (tanca) {
        m_estat = Estat::Tancant;
        // Qt sends what is still waiting to be written before it closes.
        m_socket->disconnectFromHost();
        return;
    }
    m_estat = Estat::Capcalera;
}

void ConnexioHttp::refusa(const QByteArray &bytes)
{
    m_estat = Estat::Tancant;
    m_entrada.clear();
    m_peticio = {};
    m_socket->write(bytes);
    // Later bytes are dropped by llegeix in the state Tancant. If the client closes first, the
    // connection is deleted and its child timer with it.
    m_socket->skip(m_socket->bytesAvailable());
    m_espera = new QTimer(this);
    m_espera->setSingleShot(true);
    connect(m_espera, &QTimer::timeout, this, [this] {
        if (m_socket)
            m_socket->disconnectFromHost();
    });
    m_espera->start(esperaTancament);
}

#include "moc_ConnexioHttp.cpp"
