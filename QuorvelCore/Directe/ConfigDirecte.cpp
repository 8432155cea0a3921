#include "Directe/ConfigDirecte.h"

#include "CaminsBuild.h"
#include "Directe/ExchangeFeed.h"

ConfigDirecte ConfigDirecte::perDefecte()
{
#ifdef QUORVEL_CERT_LOCAL
    // Development builds only: the demo points every live stream at the
    // local stand-in's simulators.
    bool ok = false;
    const uint primer = qEnvironmentVariable("QUORVEL_FLUXOS_LOCALS").toUInt(&ok);
    if (ok && primer > 0 && primer <= 65535 - 12)
        return locals(quint16(primer));
#endif
    return {};
}

ConfigDirecte ConfigDirecte::locals(quint16 primerPort)
{
    const auto local = [](QUrl u, int port) {
        u.setScheme(QStringLiteral("ws"));
        u.setHost(QStringLiteral("127.0.0.1"));
        u.setPort(port);
        return u;
    };
    ConfigDirecte c;
    c.yahoo = local(c.yahoo, primerPort);
    c.binance = local(c.binance, primerPort + 1);
    QStringList codis = ExchangeFeed::table().keys();
    codis.sort();
    for (qsizetype i = 0; i < codis.size(); ++i)
        c.exchanges.insert(codis[i], local(ExchangeFeed::table().value(codis[i]).url, primerPort + 2 + int(i)));
    return c;
}
