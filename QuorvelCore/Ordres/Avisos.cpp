#include "Ordres/Avisos.h"

AvisPreu AvisPreu::descodifica(const Lector &l)
{
    AvisPreu a;
    a.id = l.requerit<qint64>("id");
    a.simbol = l.requerit<QString>("simbol");
    a.preu = l.requerit<double>("preu");
    a.direccio = l.o<QString>("direccio", QString());
    a.nota = l.o<QString>("nota", QString());
    a.creat = l.opcional<QString>("creat");
    a.disparat = l.opcional<QString>("disparat");
    const QString mena = l.tolerant<QString>("mena", QString());
    if (!mena.isEmpty())
        a.mena = mena;
    if (l.valor("def").isString())
        a.def = l.valor("def").toString();
    return a;
}

QList<AvisPreu> LlistaAvisosPreu::avisos() const
{
    return avisosCrus ? llegides(*avisosCrus) : QList<AvisPreu>();
}

LlistaAvisosPreu LlistaAvisosPreu::descodifica(const Lector &l)
{
    return {l.opcional<QList<Tolerant<AvisPreu>>>("avisos"), l.opcional<QString>("ara")};
}

CondicionsAvis CondicionsAvis::descodifica(const Lector &l)
{
    CondicionsAvis c;
    if (l.valor("avisos").isArray())
        c.avisos = l.llistaTolerant<AvisPreu>("avisos");
    const QJsonValue w = l.valor("webhook");
    c.webhook = w.isBool() && w.toBool();
    return c;
}
