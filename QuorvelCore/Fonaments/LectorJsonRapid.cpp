#include "Fonaments/LectorJsonRapid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool esDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void afegeixUtf8(QByteArray &s, char32_t cp)
{
    if (cp < 0x80) {
        s.append(char(cp));
    } else if (cp < 0x800) {
        s.append(char(0xC0 | (cp >> 6)));
        s.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.append(char(0xE0 | (cp >> 12)));
        s.append(char(0x80 | ((cp >> 6) & 0x3F)));
        s.append(char(0x80 | (cp & 0x3F)));
    } else {
        s.append(char(0xF0 | (cp >> 18)));
        s.append(char(0x80 | ((cp >> 12) & 0x3F)));
        s.append(char(0x80 | ((cp >> 6) & 0x3F)));
        s.append(char(0x80 | (cp & 0x3F)));
    }
}

// A whole number in JSON form, if it fits 64 bits.
bool enterDe(const char *inici, const char *fi, qint64 &n)
{
    const char *p = inici;
    const bool negatiu = *p == '-';
    if (negatiu)
        ++p;
    if (fi - p <= 18) { // cannot overflow
        qint64 v = 0;
        for (; p < fi; ++p)
            v = v * 10 + (*p - '0');
        n = negatiu ? -v : v;
        return true;
    }
    const auto r = std::from_chars(inici, fi, n);
    return r.ec == std::errc() && r.ptr == fi;
}

// Code points that decoders treat each their own way: left to the strict path.
bool noCaracter(char32_t cp)
{
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

} // namespace

LectorJsonRapid::LectorJsonRapid(QByteArrayView bytes)
    : m_inici(bytes.data())
    , m_p(bytes.data())
    , m_fi(bytes.data() + bytes.size())
{
    if (!m_p) // an empty view may have no data
        m_inici = m_p = m_fi = "";
}

void LectorJsonRapid::espera(char c)
{
    if (mira() != c)
        abandona();
    ++m_p;
}

void LectorJsonRapid::entra()
{
    if (++m_profunditat > profunditatMaxima)
        abandona();
}

LectorJsonRapid::Tipus LectorJsonRapid::tipus()
{
    switch (mira()) {
    case '{':
        return Tipus::Objecte;
    case '[':
        return Tipus::Llista;
    case '"':
        return Tipus::Text;
    case 't':
    case 'f':
        return Tipus::Boolea;
    case 'n':
        return Tipus::Nul;
    default:
        if (*m_p == '-' || esDigit(*m_p))
            return Tipus::Nombre;
        abandona();
    }
}

void LectorJsonRapid::llegeixLiteral(const char *lit, int n)
{
    if (m_fi - m_p < n || std::memcmp(m_p, lit, size_t(n)) != 0)
        abandona();
    m_p += n;
}

bool LectorJsonRapid::nul()
{
    if (mira() != 'n')
        return false;
    llegeixLiteral("null", 4);
    return true;
}

void LectorJsonRapid::obreObjecte()
{
    espera('{');
    entra();
}

bool LectorJsonRapid::tancaObjecte()
{
    if (mira() != '}')
        return false;
    ++m_p;
    --m_profunditat;
    return true;
}

QByteArrayView LectorJsonRapid::clau()
{
    if (mira() != '"')
        abandona();
    const char *inici = nullptr;
    const char *fi = nullptr;
    if (!escaneja(inici, fi, nullptr) && std::memchr(inici, '\\', size_t(fi - inici)))
        abandona();
    espera(':');
    return QByteArrayView(inici, fi - inici);
}

QString LectorJsonRapid::clauText()
{
    QString k = text();
    espera(':');
    return k;
}

bool LectorJsonRapid::seguentDeObjecte()
{
    const char c = mira();
    ++m_p;
    if (c == ',')
        return true;
    if (c == '}') {
        --m_profunditat;
        return false;
    }
    abandona();
}

void LectorJsonRapid::obreLlista()
{
    espera('[');
    entra();
}

bool LectorJsonRapid::tancaLlista()
{
    if (mira() != ']')
        return false;
    ++m_p;
    --m_profunditat;
    return true;
}

bool LectorJsonRapid::seguentDeLlista()
{
    const char c = mira();
    ++m_p;
    if (c == ',')
        return true;
    if (c == ']') {
        --m_profunditat;
        return false;
    }
    abandona();
}

bool LectorJsonRapid::escaneja(const char *&inici, const char *&fi, QByteArray *sortida)
{
    // m_p is on the opening quote.
    const char *p = m_p + 1;
    inici = p;
    while (p < m_fi) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            fi = p;
            m_p = p + 1;
            return true;
        }
        if (c < 0x20 || c >= 0x80 || c == '\\')
            break;
        ++p;
    }
    if (p >= m_fi)
        abandona();
    // Escapes or non-ASCII: checked byte by byte, decoded when asked.
    if (sortida) {
        sortida->clear();
        sortida->append(inici, p - inici);
    }
    while (true) {
        if (p >= m_fi)
            abandona();
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c < 0x20) {
            abandona(); // raw control characters are not JSON
        } else if (c == '\\') {
            if (m_fi - p < 2)
                abandona();
            const char e = p[1];
            char simple = 0;
            switch (e) {
            case '"':
                simple = '"';
                break;
            case '\\':
                simple = '\\';
                break;
            case '/':
                simple = '/';
                break;
            case 'b':
                simple = '\b';
                break;
            case 'f':
                simple = '\f';
                break;
            case 'n':
                simple = '\n';
                break;
            case 'r':
                simple = '\r';
                break;
            case 't':
                simple = '\t';
                break;
            case 'u':
                break;
            default:
                abandona();
            }
            if (simple) {
                if (sortida)
                    sortida->append(simple);
                p += 2;
                continue;
            }
            auto u4 = [&](const char *q) -> char32_t {
                if (m_fi - q < 6 || q[0] != '\\' || q[1] != 'u')
                    abandona();
                char32_t v = 0;
                for (int i = 2; i < 6; ++i) {
                    const int h = hex(q[i]);
                    if (h < 0)
                        abandona();
                    v = v * 16 + char32_t(h);
                }
                return v;
            };
            char32_t cp = u4(p);
            p += 6;
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                abandona(); // a lone low surrogate
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                const char32_t baix = u4(p); // a high one needs its pair
                if (baix < 0xDC00 || baix > 0xDFFF)
                    abandona();
                p += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (baix - 0xDC00);
            }
            if (noCaracter(cp))
                abandona();
            if (sortida)
                afegeixUtf8(*sortida, cp);
        } else if (c < 0x80) {
            if (sortida)
                sortida->append(char(c));
            ++p;
        } else {
            // One UTF-8 sequence, well formed and shortest.
            int n = 0;
            unsigned char min = 0x80, max = 0xBF;
            char32_t cp = 0;
            if (c >= 0xC2 && c <= 0xDF) {
                n = 1;
                cp = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                n = 2;
                cp = c & 0x0F;
                if (c == 0xE0)
                    min = 0xA0;
                else if (c == 0xED)
                    max = 0x9F; // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                n = 3;
                cp = c & 0x07;
                if (c == 0xF0)
                    min = 0x90;
                else if (c == 0xF4)
                    max = 0x8F;
            } else {
                abandona();
            }
            if (m_fi - p <= n)
                abandona();
            for (int i = 1; i <= n; ++i) {
                const unsigned char k = static_cast<unsigned char>(p[i]);
                if (k < (i == 1 ? min : 0x80) || k > (i == 1 ? max : 0xBF))
                    abandona();
                cp = (cp << 6) | (k & 0x3F);
            }
            if (noCaracter(cp))
                abandona();
            if (sortida)
                sortida->append(p, n + 1);
            p += n + 1;
        }
    }
    fi = p;
    m_p = p + 1;
    return false;
}

QString LectorJsonRapid::text()
{
    if (mira() != '"')
        abandona();
    const char *inici = nullptr;
    const char *fi = nullptr;
    if (escaneja(inici, fi, &m_tmp))
        return QString::fromLatin1(inici, fi - inici);
    return QString::fromUtf8(m_tmp);
}

QString LectorJsonRapid::textRepetit()
{
    if (mira() != '"')
        abandona();
    const char *inici = nullptr;
    const char *fi = nullptr;
    if (!escaneja(inici, fi, &m_tmp))
        return QString::fromUtf8(m_tmp);
    const qsizetype n = fi - inici;
    if (n > 32)
        return QString::fromLatin1(inici, n);
    quint32 h = 2166136261u;
    for (const char *p = inici; p < fi; ++p)
        h = (h ^ quint8(*p)) * 16777619u;
    QString &desat = m_repetits[(h ^ (h >> 16)) % m_repetits.size()];
    const QLatin1StringView llegit(inici, n);
    if (desat.size() != n || desat != llegit)
        desat = llegit;
    return desat;
}

bool LectorJsonRapid::boolea()
{
    const char c = mira();
    if (c == 't') {
        llegeixLiteral("true", 4);
        return true;
    }
    if (c == 'f') {
        llegeixLiteral("false", 5);
        return false;
    }
    abandona();
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; returns where it ends.
const char *LectorJsonRapid::numero(bool &enter, bool &nonzero)
{
    const char *p = m_p;
    enter = true;
    nonzero = false;
    if (p < m_fi && *p == '-')
        ++p;
    if (p >= m_fi || !esDigit(*p))
        abandona();
    if (*p == '0') {
        ++p;
    } else {
        nonzero = true;
        while (p < m_fi && esDigit(*p))
            ++p;
    }
    if (p < m_fi && *p == '.') {
        enter = false;
        ++p;
        if (p >= m_fi || !esDigit(*p))
            abandona();
        while (p < m_fi && esDigit(*p)) {
            nonzero = nonzero || *p != '0';
            ++p;
        }
    }
    if (p < m_fi && (*p == 'e' || *p == 'E')) {
        enter = false;
        ++p;
        if (p < m_fi && (*p == '+' || *p == '-'))
            ++p;
        if (p >= m_fi || !esDigit(*p))
            abandona();
        while (p < m_fi && esDigit(*p))
            ++p;
    }
    return p;
}

double LectorJsonRapid::nombre()
{
    const char c = mira();
    if (c != '-' && !esDigit(c))
        abandona();
    bool enter = false;
    bool nonzero = false;
    const char *fi = numero(enter, nonzero);
    if (enter) {
        // QJsonDocument keeps a whole number that fits 64 bits as an
        // integer: its double is the integer's (so "-0" is 0).
        qint64 n = 0;
        if (!enterDe(m_p, fi, n))
            abandona();
        m_p = fi;
        return double(n);
    }
    double d = 0;
    const auto r = std::from_chars(m_p, fi, d);
    if (r.ec != std::errc() || r.ptr != fi || !std::isfinite(d))
        abandona();
    if (d == 0) {
        if (nonzero)
            abandona(); // underflow: the strict parser refuses it
        d = 0; // a whole value is kept as an integer there: no negative zero
    } else if (std::fabs(d) < DBL_MIN) {
        abandona(); // subnormal
    }
    m_p = fi;
    return d;
}

qint64 LectorJsonRapid::enter()
{
    const char c = mira();
    if (c != '-' && !esDigit(c))
        abandona();
    bool enter = false;
    bool nonzero = false;
    const char *fi = numero(enter, nonzero);
    if (!enter || fi - m_p > 16) // at most 15 digits and a sign: exact as a double
        abandona();
    qint64 n = 0;
    if (!enterDe(m_p, fi, n) || n > 999'999'999'999'999LL || n < -999'999'999'999'999LL)
        abandona();
    m_p = fi;
    return n;
}

void LectorJsonRapid::saltaValor()
{
    switch (mira()) {
    case '{':
        obreObjecte();
        if (!tancaObjecte())
            do {
                if (mira() != '"')
                    abandona();
                const char *a = nullptr;
                const char *b = nullptr;
                escaneja(a, b, nullptr);
                espera(':');
                saltaValor();
            } while (seguentDeObjecte());
        return;
    case '[':
        obreLlista();
        if (!tancaLlista())
            do
                saltaValor();
            while (seguentDeLlista());
        return;
    case '"': {
        const char *a = nullptr;
        const char *b = nullptr;
        escaneja(a, b, nullptr);
        return;
    }
    case 't':
        llegeixLiteral("true", 4);
        return;
    case 'f':
        llegeixLiteral("false", 5);
        return;
    case 'n':
        llegeixLiteral("null", 4);
        return;
    default: {
        // Without an exponent and this short, a number can neither overflow
        // nor underflow: its form is all there is to check.
        bool enter = false;
        bool nonzero = false;
        const char *fi = numero(enter, nonzero);
        if (fi - m_p <= 300 && std::find(m_p, fi, 'e') == fi && std::find(m_p, fi, 'E') == fi)
            m_p = fi;
        else
            nombre();
        return;
    }
    }
}

QByteArrayView LectorJsonRapid::salta()
{
    blancs();
    const char *inici = m_p;
    saltaValor();
    return QByteArrayView(inici, m_p - inici);
}

void LectorJsonRapid::final()
{
    blancs();
    if (m_p != m_fi || m_profunditat != 0)
        abandona();
}

QJsonValue LectorJsonRapid::valorQt(QByteArrayView span)
{
    if (span.isEmpty())
        abandona();
    QJsonParseError e{};
    if (span.front() == '{' || span.front() == '[') {
        const QJsonDocument d
            = QJsonDocument::fromJson(QByteArray::fromRawData(span.data(), span.size()), &e);
        if (e.error != QJsonParseError::NoError)
            abandona();
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    }
    QByteArray llista;
    llista.reserve(span.size() + 2);
    llista.append('[').append(span).append(']');
    const QJsonDocument d = QJsonDocument::fromJson(llista, &e);
    if (e.error != QJsonParseError::NoError || !d.isArray() || d.array().size() != 1)
        abandona();
    return d.array().at(0);
}
