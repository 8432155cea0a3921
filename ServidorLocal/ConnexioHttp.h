#pragma once

// One HTTP/1.1 connection of the stand-in. Qt's HTTP server reads a whole
// request body into memory before its handler sees the request, so a client
// could make the stand-in hold any amount of data; this reader instead reads
// the head within a size limit, asks the server whether the request may go on
// (size, session) before reading a byte of its body, and reads a body only up
// to the length the server allows. Answers go out in the order of the
// requests; a refused request closes the connection once its answer is out.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QSslSocket;
class QTimer;

// A request as read from the connection.
struct PeticioHttp {
    QByteArray metode;
    QUrl url; // the target, resolved against the server's own address
    QList<QPair<QByteArray, QByteArray>> capcaleres; // in the order received
    qint64 llargada = 0; // Content-Length
    QByteArray cos;
};

// What the server writes for one request: the bytes, after a delay in
// milliseconds (fault switches of the tests).
struct SortidaHttp {
    QByteArray bytes;
    int retard = 0;
    bool perd = false; // close without writing the answer
};

class ConnexioHttp : public QObject {
    Q_OBJECT
public:
    // Called once the head is read, before the body: none lets the request
    // go on, an answer refuses it (the connection then closes).
    using Admet = std::function<std::optional<QByteArray>(const PeticioHttp &)>;
    // Called with the whole request: the answer.
    using Aten = std::function<SortidaHttp(const PeticioHttp &)>;

    // The longest head (request line and headers) and the most header lines.
    static constexpr qsizetype maxCapcalera = 64 * 1024;
    static constexpr int maxLinies = 100;

    // Takes the socket (already encrypted) and reads from it.
    ConnexioHttp(QSslSocket *socket, QUrl base, Admet admet, Aten aten, QObject *parent = nullptr);
    ~ConnexioHttp() override;

    // An answer the reader gives itself (a malformed or oversized head),
    // with "Connection: close".
    static QByteArray refus(int estat, const QByteArray &frase);

private:
    enum class Estat { Capcalera, Cos, Ocupada, Tancant };

    void llegeix();
    bool llegeixCapcalera();
    void acaba();
    void escriu(QByteArray bytes, bool tanca);
    void refusa(const QByteArray &bytes);

    QPointer<QSslSocket> m_socket;
    QUrl m_base;
    Admet m_admet;
    Aten m_aten;
    Estat m_estat = Estat::Capcalera;
    QByteArray m_entrada; // bytes read and not yet used
    PeticioHttp m_peticio;
    bool m_tancaDespres = false;
    QTimer *m_espera = nullptr;
};
