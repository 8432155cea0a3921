#include "Closca/RegistreCaigudes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

char g_cami[4096];
char g_capcalera[256];
char g_pila[64 * 1024];
volatile sig_atomic_t g_dins = 0;

constexpr int senyals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

const char *nomSenyal(int s)
{
    switch (s) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

void escriu(int fd, const char *s)
{
    size_t n = std::strlen(s);
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

void escriuNombre(int fd, long long v)
{
    char buf[24];
    char *p = buf + sizeof buf;
    *--p = '\0';
    const bool negatiu = v < 0;
    unsigned long long u
        = negatiu ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negatiu)
        *--p = '-';
    escriu(fd, p);
}

extern "C" void enCaiguda(int senyal)
{
    if (!g_dins) {
        g_dins = 1;
        const int fd = ::open(g_cami, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            escriu(fd, "Senyal ");
            escriuNombre(fd, senyal);
            escriu(fd, " (");
            escriu(fd, nomSenyal(senyal));
            escriu(fd, ") a ");
            escriu(fd, g_capcalera);
            escriu(fd, "\nHora: ");
            timespec ara{};
            ::clock_gettime(CLOCK_REALTIME, &ara);
            escriuNombre(fd, ara.tv_sec);
            escriu(fd, "\nTraça:\n");
            void *marcs[64];
            const int n = ::backtrace(marcs, 64);
            ::backtrace_symbols_fd(marcs, n, fd);
            ::close(fd);
        }
    }
    // Die of the same signal, with the default action.
    ::signal(senyal, SIG_DFL);
    ::raise(senyal);
}

} // namespace

QString RegistreCaigudes::carpeta()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/caigudes");
}

bool RegistreCaigudes::instal·la(const QString &carpeta)
{
    if (!QDir().mkpath(carpeta))
        return false;
    const QString nom = QStringLiteral("QuorvelApp_%1_%2.ips")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")))
                            .arg(QCoreApplication::applicationPid());
    const QByteArray cami = QFile::encodeName(QDir(carpeta).filePath(nom));
    if (cami.size() >= qsizetype(sizeof g_cami))
        return false;
    std::memcpy(g_cami, cami.constData(), size_t(cami.size()) + 1);

    QString versio = QCoreApplication::applicationVersion();
    if (versio.isEmpty())
        versio = QStringLiteral("dev");
    const QByteArray capcalera = QStringLiteral("QuorvelApp %1, pid %2")
                                     .arg(versio)
                                     .arg(QCoreApplication::applicationPid())
                                     .toUtf8()
                                     .left(sizeof g_capcalera - 1);
    std::memcpy(g_capcalera, capcalera.constData(), size_t(capcalera.size()));
    g_capcalera[capcalera.size()] = '\0';

    // The first call of backtrace() loads the unwinder, which allocates:
    // do it now rather than inside the handler.
    void *marc[1];
    ::backtrace(marc, 1);

    // A stack of its own, so that a stack overflow can still be reported.
    stack_t pila{};
    pila.ss_sp = g_pila;
    pila.ss_size = sizeof g_pila;
    ::sigaltstack(&pila, nullptr);

    struct sigaction accio { };
    accio.sa_handler = enCaiguda;
    sigemptyset(&accio.sa_mask);
    accio.sa_flags = SA_ONSTACK;
    for (int s : senyals)
        ::sigaction(s, &accio, nullptr);
    return true;
}
