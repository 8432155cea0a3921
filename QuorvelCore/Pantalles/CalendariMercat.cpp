/*
 * Decodes the market calendar's rows and its screen record. The record's view is read first,
 * because it selects which of the four containers "mercat" is decoded into; the other three stay
 * empty. A view that matches none of the four names leaves them all empty without an error.
 */
#include "Pantalles/CalendariMercat.h"

ResultatEmpresa ResultatEmpresa::descodifica(const Lector &l)
{
    // The values fill the struct by position, so their order must follow the field declarations;
    // two swapped numbers would still compile.
    return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.requerit<QString>("moment"),
        l.requerit<QString>("trimestre"), l.opcional<double>("bpa"), l.opcional<double>("previst"),
        l.opcional<double>("sorpresa"), l.opcional<double>("capitalitzacio")};
}

SortidaBorsa SortidaBorsa::descodifica(const Lector &l)
{
    return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.requerit<QString>("borsa"),
        l.requerit<QString>("preu"), l.opcional<double>("accions"), l.opcional<double>("import"),
        l.requerit<QString>("dia")};
}

PantallaCalendariMercat PantallaCalendariMercat::descodifica(const Lector &l)
{
    PantallaCalendariMercat r;
    r.vista = l.o<QString>("vista", {});
    r.setmana = l.o<qint64>("setmana", 0);
    r.minim = l.o<qint64>("minim", 0);
    r.avui = l.o<QString>("avui", {});
    // The reply's own view decides the shape, compared exactly.
    if (r.vista == QLatin1String("resultats")) {
        r.resultats = l.llistaTolerant<DiaResultats>("mercat");
    } else if (r.vista == QLatin1String("dividends")) {
        r.dividends = l.llistaTolerant<DiaDividends>("mercat");
    } else if (r.vista == QLatin1String("splits")) {
        r.desdoblaments = l.llistaTolerant<Desdoblament>("mercat");
    } else if (r.vista == QLatin1String("opv") && l.teValor("mercat")) {
        // The listings come as an object of named lists, which is why this view walks the groups
        // by hand while the others read one list.
        const QJsonValue v = l.valor("mercat");
        if (!v.isObject())
            errorTipus(l.camiDe("mercat"), "objecte", v);
        const QJsonObject grups = v.toObject();
        for (auto it = grups.begin(); it != grups.end(); ++it) {
            const QString cami = l.camiDe("mercat") + QLatin1Char('.') + it.key();
            // A group that is not a list fails the reply; its bad rows drop,
            // and a group whose every row failed stays, empty.
            if (!it.value().isArray())
                errorTipus(cami, "llista", it.value());
            const QJsonArray a = it.value().toArray();
            QList<SortidaBorsa> files;
            // A row that fails to decode comes back with an empty `valor` and is skipped, so the
            // kept rows stay in the reply's order.
            for (qsizetype i = 0; i < a.size(); ++i)
                if (auto f = ::descodifica<Tolerant<SortidaBorsa>>(a.at(i), cami); f.valor)
                    files.append(std::move(*f.valor));
            r.sortides.insert(it.key(), files);
        }
    }
    return r;
}
