#include "Fonaments/Formatadors.h"

#include "Fonaments/Idioma.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

const std::array<const char *, 12> mesosCurts = {
    perTraduir("gen"),
    perTraduir("feb"),
    perTraduir("mar"),
    perTraduir("abr"),
    perTraduir("mai"),
    perTraduir("jun"),
    perTraduir("jul"),
    perTraduir("ago"),
    perTraduir("set"),
    perTraduir("oct"),
    perTraduir("nov"),
    perTraduir("des"),
};
const std::array<const char *, 12> mesosLlargs = {
    perTraduir("gener"),
    perTraduir("febrer"),
    perTraduir("març"),
    perTraduir("abril"),
    perTraduir("maig"),
    perTraduir("juny"),
    perTraduir("juliol"),
    perTraduir("agost"),
    perTraduir("setembre"),
    perTraduir("octubre"),
    perTraduir("novembre"),
    perTraduir("desembre"),
};

namespace {

const QString puntMitja = QStringLiteral("\u00B7");
const QString signeMenys = QStringLiteral("\u2212");

// No locale and no LC_NUMERIC: QCoreApplication sets the C library's locale
// from the environment on Unix, so printf could write "1,5".
QByteArray fix(double x, int decimals)
{
    const int n = std::clamp(decimals, 0, 1100);
    QByteArray b(n + 330, Qt::Uninitialized);
    const auto r = std::to_chars(b.data(), b.data() + b.size(), x, std::chars_format::fixed, n);
    b.truncate(r.ec == std::errc() ? r.ptr - b.data() : 0);
    return b;
}

QByteArray exponent(double x, int precisio)
{
    const int p = std::clamp(precisio, 0, 1100);
    QByteArray b(p + 32, Qt::Uninitialized);
    const auto r = std::to_chars(b.data(), b.data() + b.size(), x, std::chars_format::scientific, p);
    b.truncate(r.ec == std::errc() ? r.ptr - b.data() : 0);
    return b;
}

// The shortest digits that read back as |x| (finite, not zero), and the
// decimal exponent of the first one: |x| = d.ddd × 10^exp.
void digitsCurts(double x, QByteArray &digits, int &exp)
{
    char b[40];
    const auto r = std::to_chars(b, b + sizeof b, std::fabs(x), std::chars_format::scientific);
    const std::string_view s(b, r.ptr - b);
    const auto e = s.find('e');
    digits.clear();
    for (char c : s.substr(0, e))
        if (c != '.')
            digits.append(c);
    exp = std::atoi(std::string(s.substr(e + 1)).c_str());
}

} // namespace

QString retallaZeros(double x, int decimals)
{
    if (!std::isfinite(x))
        return puntMitja;
    QByteArray t = fix(x, std::max(decimals, 0));
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    return QString::fromLatin1(t);
}

QString xifresSignificatives(double x, int n)
{
    if (!std::isfinite(x))
        return {};
    const int xifres = std::clamp(n, 1, 1100);
    const QByteArray t = exponent(std::fabs(x), xifres - 1);
    const qsizetype e = t.indexOf('e');
    if (e < 0)
        return QString::fromLatin1(t);
    QByteArray digits = t.left(e);
    digits.replace(".", "");
    bool ok = false;
    int exp = t.mid(e + 1).toInt(&ok);
    if (!ok)
        exp = 0;
    QByteArray r = x < 0 ? "-" : "";
    if (exp < -6 || exp >= xifres) {
        r += digits.left(1);
        if (digits.size() > 1)
            r += '.' + digits.mid(1);
        r += 'e';
        r += exp < 0 ? '-' : '+';
        r += QByteArray::number(std::abs(exp));
    } else if (exp >= 0) {
        r += digits.left(exp + 1);
        if (digits.size() > exp + 1)
            r += '.' + digits.mid(exp + 1);
    } else {
        r += "0." + QByteArray(-exp - 1, '0') + digits;
    }
    return QString::fromLatin1(r);
}

QString xifraPreu(double x)
{
    if (!std::isfinite(x))
        return puntMitja;
    bool ok = false;
    double v = xifresSignificatives(x, 6).toDouble(&ok);
    if (!ok)
        v = x;
    return retallaZeros(v, 8);
}

QString textCurt(double x)
{
    if (std::isnan(x))
        return QStringLiteral("nan");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    QByteArray r = std::signbit(x) ? "-" : "";
    if (x == 0)
        return QString::fromLatin1(r + "0.0");
    QByteArray d;
    int exp = 0;
    digitsCurts(x, d, exp);
    if (exp < -4 || exp >= 16) {
        r += d.left(1);
        if (d.size() > 1)
            r += '.' + d.mid(1);
        r += exp < 0 ? "e-" : "e+";
        const QByteArray e = QByteArray::number(std::abs(exp));
        r += (e.size() < 2 ? "0" : "") + e;
    } else if (exp >= 0) {
        if (d.size() <= exp + 1)
            r += d + QByteArray(exp + 1 - d.size(), '0') + ".0";
        else
            r += d.left(exp + 1) + '.' + d.mid(exp + 1);
    } else {
        r += "0." + QByteArray(-exp - 1, '0') + d;
    }
    return QString::fromLatin1(r);
}

int decimalsDeValors(const double *valors, qsizetype n)
{
    int g = 2;
    for (qsizetype i = 0; i < n; ++i) {
        const double v = valors[i];
        if (v == 0 || !std::isfinite(v))
            continue;
        const QString t = textCurt(v);
        if (t.contains(QLatin1Char('e')))
            return 8;
        const qsizetype punt = t.indexOf(QLatin1Char('.'));
        const int f = punt < 0 ? 0 : int(t.size() - punt - 1);
        g = std::max(g, f);
        const int m = int(std::floor(std::log10(std::fabs(v))));
        if (m < 0)
            g = std::max(g, 3 - m);
    }
    return std::min(g, 8);
}

int decimalsDeLlista(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 100)
        return 2;
    const double a = x == 0 ? 1 : std::fabs(x);
    const int m = int(std::floor(std::log10(a)));
    return std::clamp(4 - m, 2, 8);
}

// ---- locale numbers ----

namespace {

// The digits of |x| rounded to `f` fraction digits, written into `buf`
// (without a point); the first `p` of them are the integer part. Ties are
// judged on the shortest decimal text of x. Returns the number of digits.
int digitsArrodonits(double x, int f, FormatadorNombre::Arrodoniment mode, char *buf, int mida, int &p)
{
    char curt[32];
    int nCurt = 0;
    int exp = 0;
    if (x == 0) {
        curt[nCurt++] = '0';
    } else {
        char b[40];
        const auto r = std::to_chars(b, b + sizeof b, std::fabs(x), std::chars_format::scientific);
        const char *c = b;
        for (; c < r.ptr && *c != 'e'; ++c)
            if (*c != '.')
                curt[nCurt++] = *c;
        std::from_chars(c + 1 + (c[1] == '+'), r.ptr, exp);
    }
    int n = 0;
    if (exp >= 0) {
        for (int i = 0; i < nCurt; ++i)
            buf[n++] = curt[i];
        while (n < exp + 1)
            buf[n++] = '0';
        p = exp + 1;
    } else {
        for (int i = 0; i < -exp; ++i)
            buf[n++] = '0';
        for (int i = 0; i < nCurt; ++i)
            buf[n++] = curt[i];
        p = 1;
    }
    const int guarda = std::min(p + f, mida - 2);
    while (n < guarda)
        buf[n++] = '0';
    if (n > guarda) {
        const char xifra = buf[guarda];
        bool puja = xifra > '5';
        if (xifra == '5') {
            bool resta = false;
            for (int i = guarda + 1; i < n && !resta; ++i)
                resta = buf[i] != '0';
            if (resta || mode == FormatadorNombre::Arrodoniment::llunyDeZero)
                puja = true;
            else
                puja = guarda > 0 && ((buf[guarda - 1] - '0') % 2 == 1);
        }
        n = guarda;
        if (puja) {
            int i = n - 1;
            for (; i >= 0 && buf[i] == '9'; --i)
                buf[i] = '0';
            if (i >= 0) {
                ++buf[i];
            } else {
                std::memmove(buf + 1, buf, size_t(n));
                buf[0] = '1';
                ++n;
                ++p;
            }
        }
    }
    return n;
}

} // namespace

FormatadorNombre::FormatadorNombre(const QLocale &locale, int minim, int maxim, Arrodoniment arrodoniment)
    : m_minim(std::clamp(minim, 0, 340))
    , m_maxim(std::clamp(maxim, 0, 340))
    , m_arrodoniment(arrodoniment)
    , m_decimal(locale.decimalPoint())
    , m_grup(locale.groupSeparator())
    // Figures on screen share one minus sign (U+2212) whatever the locale's
    // own: a hyphen beside "−" of the amounts reads as another thing.
    , m_menys(locale.negativeSign() == QLatin1String("-") ? signeMenys : locale.negativeSign())
{
    m_minim = std::min(m_minim, m_maxim);
    const QString z = locale.zeroDigit();
    m_zero = z.size() == 1 ? z.at(0).unicode() : u'0';
    // Learn the locale's grouping from its own integers: the size of the
    // first group, of the next ones, and how many digits a number needs
    // before it is grouped at all (Spanish leaves 1234 alone).
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator) && !m_grup.isEmpty()) {
        const QString mostra = locale.toString(qlonglong(1234567890123456LL));
        QList<int> grups; // digits between separators, from the right
        int digits = 0;
        for (qsizetype i = mostra.size() - 1; i >= 0; --i) {
            if (mostra.mid(i, m_grup.size()) == m_grup && m_grup.size() == 1) {
                grups.append(digits);
                digits = 0;
            } else if (mostra.at(i).isDigit()) {
                ++digits;
            }
        }
        if (!grups.isEmpty()) {
            m_grup1 = grups.at(0);
            m_grup2 = grups.size() > 1 ? grups.at(1) : m_grup1;
            m_minimAgrupar = locale.toString(qlonglong(std::pow(10, m_grup1))).contains(m_grup) ? 1 : 2;
        }
    }
}

QString FormatadorNombre::formata(double x) const
{
    if (!std::isfinite(x))
        return textCurt(x);
    char digits[1100];
    int p = 0;
    const int n = digitsArrodonits(x, m_maxim, m_arrodoniment, digits, int(sizeof digits), p);
    int fi = n;
    while (fi > p + m_minim && digits[fi - 1] == '0')
        --fi;
    int inici = 0;
    while (inici < p - 1 && digits[inici] == '0')
        ++inici;
    bool zero = true;
    for (int i = inici; i < fi && zero; ++i)
        zero = digits[i] == '0';
    // a value that rounds to zero shows no minus sign
    const bool negatiu = std::signbit(x) && !zero;

    const int enters = p - inici;
    const bool agrupa = m_grup1 > 0 && enters >= m_grup1 + m_minimAgrupar;
    QString r;
    r.reserve(m_menys.size() + enters * (1 + m_grup.size()) + m_decimal.size() + (fi - p));
    if (negatiu)
        r += m_menys;
    for (int i = inici; i < p; ++i) {
        const int restants = p - i; // digits left, this one included
        if (agrupa && i > inici && restants >= m_grup1
            && (restants == m_grup1 || (restants - m_grup1) % m_grup2 == 0))
            r += m_grup;
        r += QChar(char16_t(m_zero + (digits[i] - '0')));
    }
    if (fi > p) {
        r += m_decimal;
        for (int i = p; i < fi; ++i)
            r += QChar(char16_t(m_zero + (digits[i] - '0')));
    }
    return r;
}

namespace {

QMutex &panyFormatadors()
{
    static QMutex m;
    return m;
}

// Keyed by the locale's language, script, territory and options with the
// two digit bounds: the same formatter for "ca" and "ca_ES".
std::unordered_map<quint64, std::shared_ptr<const FormatadorNombre>> &formatadors()
{
    static std::unordered_map<quint64, std::shared_ptr<const FormatadorNombre>> h;
    return h;
}

} // namespace

std::shared_ptr<const FormatadorNombre> formatadorPreu(int minim, int decimals, const QLocale &locale)
{
    const quint64 clau = (quint64(locale.language()) << 48) ^ (quint64(locale.script()) << 40)
        ^ (quint64(locale.territory()) << 28) ^ (quint64(locale.numberOptions() & 0xff) << 20)
        ^ (quint64(std::clamp(minim, -1, 1023) & 0x3ff) << 10)
        ^ quint64(std::clamp(decimals, -1, 1023) & 0x3ff);
    QMutexLocker lock(&panyFormatadors());
    auto &h = formatadors();
    auto it = h.find(clau);
    if (it != h.end())
        return it->second;
    auto f = std::make_shared<const FormatadorNombre>(locale, minim, decimals);
    h.emplace(clau, f);
    return f;
}

QString formataPreu(double x, int decimals, const QLocale &locale)
{
    if (!std::isfinite(x))
        return puntMitja;
    return formatadorPreu(std::min(decimals, 2), decimals, locale)->formata(x);
}

QString formataNumero(double x, int minim, int maxim, const QLocale &locale)
{
    if (!std::isfinite(x))
        return puntMitja;
    return formatadorPreu(minim, maxim, locale)->formata(x);
}

QString formataCanvi(std::optional<double> x)
{
    // A NaN or an infinity would print as "+nan%"; -0 as "+-0.00%".
    if (!x || !std::isfinite(*x))
        return puntMitja;
    const double v = *x + 0.0;
    return (v >= 0 ? QStringLiteral("+") : signeMenys) + QString::fromLatin1(fix(std::fabs(v), 2))
        + QLatin1Char('%');
}

QString formataVolum(double x)
{
    if (!std::isfinite(x))
        return puntMitja;
    struct Fila {
        double tall;
        const char *lletra;
    };
    static constexpr Fila escala[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "k"}, {1, ""}};
    const QString signe = x < 0 ? signeMenys : QString();
    const double a = std::fabs(x);
    double v = 0;
    const char *lletra = "";
    if (a >= 1e12) {
        v = a / 1e12;
        lletra = "T";
    } else {
        int fila = -1;
        for (int i = 1; i < 5; ++i) {
            if (escala[i].tall <= a) {
                fila = i;
                break;
            }
        }
        if (fila < 0)
            return signe + retallaZeros(a, 0);
        v = a / escala[fila].tall;
        if (v >= 999.5) {
            --fila;
            v = a / escala[fila].tall;
        }
        lletra = escala[fila].lletra;
    }
    return signe + retallaZeros(v, v < 10 ? 1 : 0) + QLatin1String(lletra);
}

QString textTempsCreuat(double t, FormatData format, bool ambHora, const QTimeZone &zona)
{
    int any = 0, mes = 1, dia = 1, hora = 0, minut = 0;
    // QDateTime's range ends far beyond any chart; outside it, the defaults.
    if (std::isfinite(t) && std::fabs(t) < 1e14) {
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(t * 1000)), zona);
        if (dt.isValid()) {
            any = dt.date().year();
            mes = dt.date().month();
            dia = dt.date().day();
            hora = dt.time().hour();
            minut = dt.time().minute();
        }
    }
    const int yy = ((any % 100) + 100) % 100;
    const int iMes = std::clamp(mes - 1, 0, 11);
    QString r;
    switch (format) {
    case FormatData::curt:
        r = QString::number(dia) + QLatin1Char(' ') + tr(mesosCurts[iMes]) + QLatin1Char(' ')
            + QString::asprintf("%02d", yy);
        break;
    case FormatData::numeric:
        r = QString::asprintf("%02d/%02d/%02d", dia, mes, yy);
        break;
    case FormatData::llarg: {
        const QString clau = QString::fromUtf8(mesosLlargs[iMes]);
        const bool vocal = QStringLiteral("aeiou").contains(clau.at(0));
        const QString frase = tr((vocal ? QStringLiteral("d'") : QStringLiteral("de ")) + clau);
        r = tr("%d %@ de %d", dia, frase, any);
        break;
    }
    }
    if (ambHora)
        r += QString::asprintf(" %02d:%02d", hora, minut);
    return r;
}

QString nomFotoGrafic(
    const QString &simbol, const QString &marc, const QDateTime &data, const QTimeZone &zona)
{
    const QDate d = data.toTimeZone(zona).date();
    const QString dataText = d.isValid() ? QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day())
                                         : QStringLiteral("0000-00-00");
    const QStringList peces = simbol.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString part = peces.isEmpty() ? simbol : peces.last();
    // Letters and digits stay, so do "." and "-"; every other character
    // (one user-perceived character at a time) becomes "_".
    const auto net = [](const QString &s) {
        QString r;
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
        qsizetype inici = 0;
        while (f.toNextBoundary() >= 0) {
            const qsizetype fi = f.position();
            const QString g = s.mid(inici, fi - inici);
            inici = fi;
            if (g.isEmpty())
                continue;
            const char32_t c = g.toUcs4().value(0);
            if (QChar::isLetterOrNumber(c) || g == QLatin1String(".") || g == QLatin1String("-"))
                r += g;
            else
                r += QLatin1Char('_');
        }
        return r;
    };
    return net(part) + QLatin1Char('-') + net(marc) + QLatin1Char('-') + dataText + QStringLiteral(".png");
}
