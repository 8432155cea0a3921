#include "Configuracio/ReglesConfiguracio.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace ReglesConfiguracio {

namespace {

struct Fitxa {
    SeccioConfig s;
    const char *cru, *icona, *titol, *descripcio;
};

// Titles and descriptions are looked up by their Catalan source where shown.
const Fitxa fitxes[] = {
    {SeccioConfig::aparenca, "aparenca", "paintbrush", perTraduir("Aparença"),
        perTraduir("L'idioma, la moneda i per on s'obre l'app.")},
    {SeccioConfig::connexions, "connexions", "link", perTraduir("Connexions"),
        perTraduir("Els exchanges i els moneders d'on Quorvel llegeix el que tens, i com s'importa.")},
    {SeccioConfig::automatismes, "automatismes", "bell", perTraduir("Avisos i automatismes"),
        perTraduir("Què t'avisa sol, per on, i a partir de quan.")},
    {SeccioConfig::operar, "operar", "arrow.left.arrow.right", perTraduir("Operar"),
        perTraduir("Les ordres s'envien des del terminal: aquí només es diu què es permet.")},
    {SeccioConfig::iphone, "iphone", "iphone", perTraduir("App per a iPhone"),
        perTraduir("El terminal d'Quorvel com a app nativa per a iPhone i iPad. Les proves es fan amb "
                   "TestFlight, l'app d'Apple per a versions beta.")},
    {SeccioConfig::compte, "compte", "person.crop.circle", perTraduir("Compte"), ""},
};

const Fitxa &fitxa(SeccioConfig s)
{
    return fitxes[int(s)];
}

bool esSaltLinia(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool esEspai(QChar c)
{
    return c.isSpace() && !esSaltLinia(c);
}

// The C library's own grammar, independent of the process locale.
locale_t localeC()
{
    static const locale_t l = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return l;
}

QString nfc(const QString &s)
{
    return s.normalized(QString::NormalizationForm_C);
}

} // namespace

QList<SeccioConfig> totes()
{
    QList<SeccioConfig> r;
    for (const auto &f : fitxes)
        r.append(f.s);
    return r;
}

QString valorCru(SeccioConfig s)
{
    return QString::fromLatin1(fitxa(s).cru);
}

std::optional<SeccioConfig> deValorCru(const QString &text)
{
    for (const auto &f : fitxes)
        if (text == QLatin1String(f.cru))
            return f.s;
    return std::nullopt;
}

const char *titol(SeccioConfig s)
{
    return fitxa(s).titol;
}

const char *descripcio(SeccioConfig s)
{
    return fitxa(s).descripcio;
}

QString icona(SeccioConfig s)
{
    return QString::fromLatin1(fitxa(s).icona);
}

QList<SeccioConfig> visibles(bool sensOperar)
{
    QList<SeccioConfig> r = totes();
    if (sensOperar)
        r.removeAll(SeccioConfig::operar);
    return r;
}

SeccioConfig seccio(const QString &desada, bool sensOperar)
{
    const auto s = deValorCru(desada);
    if (!s || !visibles(sensOperar).contains(*s))
        return SeccioConfig::aparenca;
    return *s;
}

QString retallaEspais(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && esEspai(text.at(a)))
        ++a;
    while (b > a && esEspai(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

std::optional<double> llegeixNombre(const QString &text)
{
    QString t = retallaEspais(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t.at(0).isSpace())
        return std::nullopt;
    for (QChar c : t)
        if (c.unicode() > 0x7e || c.unicode() < 0x20 || c == QLatin1Char('('))
            return std::nullopt; // outside the grammar ("nan(…)" included)
    const QByteArray bytes = t.toLatin1();
    char *fi = nullptr;
    const double v = strtod_l(bytes.constData(), &fi, localeC());
    if (fi != bytes.constData() + bytes.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> llegeixPols(const QString &text)
{
    const auto v = llegeixNombre(text);
    if (!v || *v < 0)
        return std::nullopt;
    return v;
}

Connector::EstatProva estatProva(const QString &estat)
{
    if (estat.startsWith(QLatin1String("OK")))
        return Connector::EstatProva::be;
    if (estat.startsWith(QLatin1String("ERROR")))
        return Connector::EstatProva::error;
    return Connector::EstatProva::cap;
}

QString detallError(const QString &estat)
{
    if (!estat.startsWith(QLatin1String("ERROR")))
        return {};
    const QString resta = estat.mid(5);
    const auto sobra = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00B7); };
    qsizetype a = 0, b = resta.size();
    while (a < b && sobra(resta.at(a)))
        ++a;
    while (b > a && sobra(resta.at(b - 1)))
        --b;
    return resta.mid(a, b - a);
}

std::optional<QDateTime> dataProvat(const std::optional<QString> &provat)
{
    if (!provat || provat->isEmpty())
        return std::nullopt;
    // Qt's own ISO reader takes seconds and "Z" too, which this form refuses.
    static const QRegularExpression forma(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2})([+-])([0-9]{2}):([0-9]{2})$"));
    const auto m = forma.match(*provat);
    if (!m.hasMatch())
        return std::nullopt;
    const auto n = [&](int i) { return m.capturedView(i).toInt(); };
    const QDate dia(n(1), n(2), n(3));
    const QTime hora(n(4), n(5));
    if (!dia.isValid() || !hora.isValid() || n(8) > 59)
        return std::nullopt;
    const int desfas = (n(7) * 3600 + n(8) * 60) * (m.capturedView(6) == QLatin1String("-") ? -1 : 1);
    const QDateTime t(dia, hora, QTimeZone(desfas));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QList<QPair<QString, QString>> ordreIdiomes(const QMap<QString, QString> &idiomes)
{
    struct Entrada {
        QString codi, nom;
        QList<uint> clau;
    };
    QList<Entrada> e;
    for (auto it = idiomes.begin(); it != idiomes.end(); ++it)
        e.append({it.key(), it.value(), nfc(it.value()).toUcs4()});
    std::stable_sort(e.begin(), e.end(), [](const Entrada &a, const Entrada &b) { return a.clau < b.clau; });
    QList<QPair<QString, QString>> r;
    for (const auto &x : e)
        r.append({x.codi, x.nom});
    return r;
}

QStringList ordreRutes(const QStringList &rutes, const QStringList &rutesRegistre)
{
    const auto rang = [&](const QString &r) {
        const qsizetype i = rutesRegistre.indexOf(r);
        return i < 0 ? rutesRegistre.size() : i;
    };
    QStringList r = rutes;
    std::stable_sort(r.begin(), r.end(), [&](const QString &a, const QString &b) {
        const qsizetype ra = rang(a), rb = rang(b);
        if (ra != rb)
            return ra < rb;
        return nfc(a).toUcs4() < nfc(b).toUcs4();
    });
    return r;
}

QString valorInici(const QMap<QString, QString> &pwaRutes, const QString &pwaInici)
{
    return !pwaRutes.isEmpty() && pwaRutes.contains(pwaInici) ? pwaInici : QString();
}

QString adrecaCurta(const QString &adreca)
{
    const QList<uint> u = adreca.toUcs4();
    if (u.size() <= 16)
        return adreca;
    const auto *c = reinterpret_cast<const char32_t *>(u.constData());
    return QString::fromUcs4(c, 10) + QChar(0x2026) + QString::fromUcs4(c + u.size() - 6, 6);
}

QList<Connector> exchangesOferts(const PantallaConfiguracio &d)
{
    QList<Connector> r;
    for (const auto &c : d.connectors())
        if (d.operables.contains(c.id))
            r.append(c);
    return r;
}

QString textSostre(std::optional<double> sostre)
{
    if (!sostre || !std::isfinite(*sostre))
        return {};
    return textNumero(arrodoneixLluny(*sostre, 0));
}

QString textActius(qint64 n)
{
    return n == 1 ? tr("1 actiu amb saldo") : tr("%d actius amb saldo", n);
}

bool togglePerExchange(const Connector &c, const QMap<QString, bool> &perExchange)
{
    if (const auto it = perExchange.constFind(c.id); it != perExchange.cend())
        return *it;
    return c.trade.value_or(false);
}

QMap<QString, QString> plens(const QMap<QString, QString> &valors)
{
    QMap<QString, QString> r;
    for (auto it = valors.begin(); it != valors.end(); ++it) {
        const QString t = it.value().trimmed();
        if (!t.isEmpty())
            r.insert(it.key(), t);
    }
    return r;
}

} // namespace ReglesConfiguracio
