#include "Pantalles/Divulgacio.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"

#include <cmath>

namespace Divulgacio {

const Moneda &dolars()
{
    static const Moneda m{QStringLiteral("USD"), QStringLiteral("$"), 1.0};
    return m;
}

QMap<QString, QString> consultaGurus(const NavegacioClosa &n)
{
    return {{QStringLiteral("cik"), n.gurusCik()}, {QStringLiteral("vista"), n.gurusVista()}};
}

QMap<QString, QString> consultaInsiders(const NavegacioClosa &n)
{
    // The minimum only ever holds one of the picker's whole values; a
    // non-finite one (never set by the screen) goes as 0.
    const double m = n.insidersMinim();
    const qint64 minim = std::isfinite(m) ? qint64(std::llround(m)) : 0;
    return {{QStringLiteral("f"), n.insidersFamilia()}, {QStringLiteral("min"), QString::number(minim)},
        {QStringLiteral("q"), n.insidersCerca()}};
}

Tinta colorCanvi(const QString &change)
{
    if (change == QLatin1String("nova") || change == QLatin1String("ampliada"))
        return Tinta::puja;
    if (change == QStringLiteral("reduïda") || change == QLatin1String("venuda"))
        return Tinta::baixa;
    return Tinta::secundari;
}

QString periodes(const Agregat &a)
{
    if (a.periodes.size() != 2)
        return {};
    return tr(" (trimestres del %@ al %@)", a.periodes.at(0), a.periodes.at(1));
}

QString titolConviccio(const Agregat &a)
{
    const qint64 n = a.gestors.value_or(0);
    return n == 1 ? tr("Per convicció · 1 cartera") : tr("Per convicció · %d carteres", n);
}

QString pistaJunta(const Agregat &a, const QString &total)
{
    const qint64 n = a.gestors.value_or(0);
    return n == 1 ? tr("Suma d'1 cartera%@, només accions. Total: %@.", periodes(a), total)
                  : tr("Suma de les %d carteres%@, només accions. Total: %@.", n, periodes(a), total);
}

QString pistaActivitat(const Agregat &a)
{
    const qint64 n = a.gestors.value_or(0);
    return n == 1 ? tr("1 cartera%@, pel nombre de gestors que hi coincideixen.", periodes(a))
                  : tr("%d carteres%@, pel nombre de gestors que hi coincideixen.", n, periodes(a));
}

std::optional<double> pes(std::optional<double> value, std::optional<double> total)
{
    if (!value || !total || !(*total > 0))
        return std::nullopt;
    return *value / *total * 100;
}

QString que(const PantallaGurus &r)
{
    if (r.cik.isEmpty() && (r.vista == QLatin1String("participacions") || r.vista == QLatin1String("insiders")))
        return r.vista;
    return QStringLiteral("carteres");
}

QString textRefresc(const Refresc &r)
{
    return tr("Baixant d'EDGAR: %d de %d · %@…", r.fet.value_or(0), r.total.value_or(0), r.actual.value_or(QString()));
}

bool esCik(const QString &q)
{
    // ASCII digits only: other scripts' digits and fractions are numbers to
    // Unicode but no CIK the SEC gives.
    if (q.isEmpty() || q.size() > 10)
        return false;
    for (const QChar c : q)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString retallaBlancs(const QString &text)
{
    auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype i = 0, j = text.size();
    while (i < j && blanc(text.at(i)))
        ++i;
    while (j > i && blanc(text.at(j - 1)))
        --j;
    return text.mid(i, j - i);
}

QString formaCurta(const QString &form)
{
    QString s = form;
    s.remove(QStringLiteral("SCHEDULE "));
    s.remove(QStringLiteral("SC "));
    return s;
}

bool formaAvis(const QString &form)
{
    return form.contains(QLatin1String("13D"));
}

bool mostraClasse(const std::optional<QString> &classe)
{
    return classe && !classe->isEmpty() && !classe->toUpper().contains(QLatin1String("COM"));
}

QString detallCerca(const ResultatCercaGuru &r)
{
    const QString last = r.last && !r.last->isEmpty() ? *r.last : QStringLiteral("—");
    return tr("últim 13F %@ · CIK %@", last, r.cik);
}

Guru gestorObert(const PantallaGurus &r)
{
    for (const Guru &g : r.people)
        if (g.cik == r.cik)
            return g;
    const std::optional<QString> nom = r.data ? r.data->name : std::nullopt;
    return {r.cik, nom.value_or(r.cik)};
}

qint64 quants(const CompteInsiders &c, const QString &familia)
{
    std::optional<qint64> n = c.decidides;
    if (familia == QLatin1String("compra"))
        n = c.compra;
    else if (familia == QLatin1String("venda"))
        n = c.venda;
    else if (familia == QLatin1String("altres"))
        n = c.altres;
    else if (familia == QLatin1String("tot"))
        n = c.tot;
    return n.value_or(0);
}

bool ambFiltre(const PantallaInsiders &r)
{
    return !r.cerca.isEmpty() || (r.minim && *r.minim > 0);
}

EstatInsiders estat(const PantallaInsiders &r)
{
    if (r.baixant)
        return EstatInsiders::llegint;
    if (r.total && *r.total == 0 && ambFiltre(r))
        return EstatInsiders::senseResultats;
    if (!r.pendents.isEmpty() && r.files.isEmpty())
        return EstatInsiders::senseLectura;
    return EstatInsiders::res;
}

QString progresLectura(const PantallaInsiders &r)
{
    QStringList parts;
    if (!r.llegits.isEmpty())
        parts << (r.llegits.size() == 1
                ? tr("1 dia llegit, des del %@", r.llegits.last())
                : tr("%d dies llegits, des del %@", r.llegits.size(), r.llegits.last()));
    if (!r.pendents.isEmpty())
        parts << tr("%d per llegir", r.pendents.size());
    return parts.join(QStringLiteral(" · "));
}

QString titolOperacions(const PantallaInsiders &r)
{
    const qint64 n = r.total.value_or(r.files.size());
    QString t = n == 1 ? tr("1 operació") : tr("%d operacions", n);
    if (!r.cerca.isEmpty())
        t += tr(" amb «%@»", r.cerca);
    if (r.files.size() < n)
        t += r.files.size() == 1 ? tr(", la més grossa") : tr(", les %d més grosses", r.files.size());
    return t;
}

Tinta colorCodi(const QString &codi)
{
    if (codi == QLatin1String("P"))
        return Tinta::puja;
    if (codi == QLatin1String("S"))
        return Tinta::baixa;
    return Tinta::primari;
}

} // namespace Divulgacio
