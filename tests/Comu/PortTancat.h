#pragma once

// A loopback address where a connection is refused at once, for as long as
// the test runs. The port stays bound by this process without listening:
// a port merely closed again could be taken meanwhile by another test's
// server (the suite runs tests side by side), and a connection meant to fail
// would then reach it.

#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline quint16 obrePortSenseEscoltar()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t mida = sizeof a;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &mida) != 0) {
        ::close(fd);
        return 0;
    }
    // Deliberately left open until the process ends.
    return ntohs(a.sin_port);
}

// One port for the whole run: every refused address of a test shares it.
inline quint16 portSenseEscoltar()
{
    static const quint16 port = obrePortSenseEscoltar();
    return port;
}

// `cami` is appended as it stands ("/ws", or nothing).
inline QUrl portTancat(const QString &cami = {})
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(portSenseEscoltar()).arg(cami));
}
