#include "Fonaments/Idioma.h"
#include "Fonaments/ClausAbsents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include <QSet>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

QMutex &pany()
{
    static QMutex m;
    return m;
}

struct Estat {
    std::optional<QString> desat;
    QHash<QString, std::shared_ptr<const TaulaIdioma>> taules;
    QString arrel = QStringLiteral(":/idiomes");
    QString codiLocale;
    QLocale locale;
    // The last table asked for: tr() asks for the same one every time.
    std::optional<QString> codiDarrera;
    std::shared_ptr<const TaulaIdioma> darrera;
    QHash<QString, QString> localePerCodi;
    void oblida()
    {
        taules.clear();
        localePerCodi.clear();
        codiDarrera.reset();
        darrera.reset();
    }
};

// The user-defaults store of the application, whatever names the
// QCoreApplication carries (tests run without them).
QSettings preferencies()
{
    return QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
}

// Answers Qt's own translation lookups (QObject::tr and
// QCoreApplication::translate with a Catalan source text) from the current
// table. Contexts of Qt's own classes keep their ordinary answer.
class TraductorIdioma : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *font, const char *, int) const override
    {
        if (!font)
            return {};
        if (context && context[0] == 'Q' && context[1] >= 'A' && context[1] <= 'Z')
            return {};
        const auto t = Idioma::taula(Idioma::codi());
        if (!t)
            return {};
        const QString *traduccio = t->cerca(QString::fromUtf8(font));
        return traduccio ? *traduccio : QString();
    }
    bool isEmpty() const override { return false; }
};

Estat &estat()
{
    static Estat e;
    return e;
}

const std::optional<QString> &forcat()
{
    static const std::optional<QString> f = []() -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            return std::nullopt;
        return qEnvironmentVariable("QUORVEL_IDIOMA");
    }();
    return f;
}

// Only a plain name is a language's folder: "." would name the root of the
// tables itself, and a separator or ".." a folder outside it.
bool existeixCarpeta(const QString &arrel, const QString &c)
{
    return !c.isEmpty() && c != QLatin1String(".") && !c.contains(QLatin1Char('/'))
        && !c.contains(QLatin1Char('\\')) && !c.contains(QLatin1String(".."))
        && QDir(arrel + QLatin1Char('/') + c).exists();
}

// Merges every JSON file of a language folder into one table. A file that
// is not a JSON object is skipped: a damaged table must not stop the app.
std::shared_ptr<const TaulaIdioma> obreTaula(const QString &carpeta)
{
    auto taula = std::make_shared<TaulaIdioma>();
    const QDir dir(carpeta);
    const auto fitxers = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &nom : fitxers) {
        QFile f(dir.filePath(nom));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject())
            continue;
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isString())
                taula->insert(it.key(), it.value().toString());
    }
    taula->indexa();
    return taula;
}

} // namespace

size_t TaulaIdioma::Hash::operator()(const QString &s) const noexcept
{
    // FNV-1a over the UTF-16 units
    size_t h = 14695981039346656037ULL;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

void TaulaIdioma::indexa()
{
    m_index.clear();
    m_index.reserve(size_t(size()));
    for (auto it = constBegin(); it != constEnd(); ++it)
        m_index.emplace(it.key(), it.value());
}

const QString *TaulaIdioma::cerca(const QString &catala) const
{
    if (m_index.size() != size_t(size())) {
        // filled without indexa(): the plain lookup still answers
        const auto it = constFind(catala);
        return it == constEnd() ? nullptr : &it.value();
    }
    const auto it = m_index.find(catala);
    return it == m_index.end() ? nullptr : &it->second;
}

QString Idioma::codi()
{
    if (forcat())
        return *forcat();
    QMutexLocker lock(&pany());
    auto &e = estat();
    if (!e.desat) {
        QSettings s = preferencies();
        e.desat = s.value(QStringLiteral("idioma"), perDefecte).toString();
    }
    return *e.desat;
}

void Idioma::setCodi(const QString &c)
{
    {
        QMutexLocker lock(&pany());
        estat().desat = c;
    }
    QSettings s = preferencies();
    s.setValue(QStringLiteral("idioma"), c);
    s.setValue(QStringLiteral("AppleLanguages"), QStringList{c});
}

std::shared_ptr<const TaulaIdioma> Idioma::taula(const QString &c)
{
    QMutexLocker lock(&pany());
    auto &e = estat();
    if (e.codiDarrera && *e.codiDarrera == c)
        return e.darrera;
    auto it = e.taules.constFind(c);
    if (it != e.taules.constEnd()) {
        e.codiDarrera = c;
        e.darrera = it.value();
        return it.value();
    }
    std::shared_ptr<const TaulaIdioma> t;
    if (existeixCarpeta(e.arrel, c))
        t = obreTaula(e.arrel + QLatin1Char('/') + c);
    else if (existeixCarpeta(e.arrel, QStringLiteral("en")))
        t = obreTaula(e.arrel + QStringLiteral("/en"));
    e.taules.insert(c, t);
    return t;
}

void Idioma::instal·la()
{
    {
        QSettings s = preferencies();
        s.setValue(QStringLiteral("AppleLanguages"), QStringList{codi()});
    }
    // Every figure a view writes or reads with QLocale() follows the
    // interface language, not the machine's: a Catalan reader of
    // "342,610.90 €" on an English machine reads about 342 euros.
    QLocale::setDefault(locale());
    // Installed once for the life of the application object.
    static QPointer<TraductorIdioma> traductor;
    if (QCoreApplication::instance() && !traductor) {
        traductor = new TraductorIdioma(QCoreApplication::instance());
        QCoreApplication::installTranslator(traductor);
    }
}

QLocale Idioma::locale()
{
    const QString nom = localeDeTaula();
    QMutexLocker lock(&pany());
    auto &e = estat();
    if (e.codiLocale != nom || e.codiLocale.isEmpty()) {
        e.locale = QLocale(nom);
        e.codiLocale = nom;
    }
    return e.locale;
}

QString Idioma::localeDeTaula()
{
    const QString c = codi();
    if (c == QLatin1String("ca"))
        return c;
    // Looked up once per code: formatting code asks for it very often.
    QMutexLocker lock(&pany());
    auto &e = estat();
    auto it = e.localePerCodi.constFind(c);
    if (it == e.localePerCodi.constEnd())
        it = e.localePerCodi.insert(c, existeixCarpeta(e.arrel, c) ? c : QStringLiteral("en"));
    return it.value();
}

void Idioma::setArrelTaules(const QString &arrel)
{
    QMutexLocker lock(&pany());
    estat().arrel = arrel;
    estat().oblida();
}

QString Idioma::arrelTaules()
{
    QMutexLocker lock(&pany());
    return estat().arrel;
}

void Idioma::reinicia()
{
    QMutexLocker lock(&pany());
    estat().desat.reset();
    estat().oblida();
}

namespace {

// Reads a run of decimal digits at i; -1 when there is none or it is
// absurdly long (a width or a position never needs more than three digits).
int llegeixNombre(const QString &f, qsizetype &i)
{
    const qsizetype inici = i;
    int v = 0;
    while (i < f.size() && f.at(i).isDigit() && f.at(i).unicode() < 128) {
        v = v * 10 + (f.at(i).unicode() - '0');
        ++i;
        if (i - inici > 3)
            return -1;
    }
    return i == inici ? -1 : v;
}

// A floating-point directive as the C library writes it (ties of the exact
// binary value to even; Qt's own printf sends them up), in the C locale
// whatever LC_NUMERIC the application was started with.
QString realC(const QString &directiva, double v)
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const QByteArray f = directiva.toLatin1();
    const locale_t abans = uselocale(c);
    const int n = std::snprintf(nullptr, 0, f.constData(), v);
    QByteArray b(n > 0 ? n + 1 : 1, '\0');
    if (n > 0)
        std::snprintf(b.data(), b.size(), f.constData(), v);
    uselocale(abans);
    return QString::fromLatin1(b.constData());
}

} // namespace

QString formataPrintf(const QString &format, const QList<ArgTr> &args)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype seguent = 0;
    const qsizetype n = format.size();
    const QString flags = QStringLiteral("-+ #0");
    const QString longituds = QStringLiteral("hlLqjzt");
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        if (ch != QLatin1Char('%')) {
            out.append(ch);
            continue;
        }
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        // %[n$][flags][width][.precision][length]conversion
        qsizetype j = i + 1;
        int posicio = 0;
        {
            qsizetype k = j;
            const int p = llegeixNombre(format, k);
            if (p > 0 && k < n && format.at(k) == QLatin1Char('$')) {
                posicio = p;
                j = k + 1;
            }
        }
        const qsizetype iniciBase = j;
        bool valida = true;
        while (j < n && flags.contains(format.at(j)))
            ++j;
        if (j < n && format.at(j).isDigit() && llegeixNombre(format, j) < 0)
            valida = false;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            if (j < n && format.at(j).isDigit() && llegeixNombre(format, j) < 0)
                valida = false;
        }
        const qsizetype fiBase = j;
        while (j < n && longituds.contains(format.at(j)))
            ++j;
        if (j >= n) {
            out.append(format.mid(i));
            break;
        }
        const QChar conv = format.at(j);
        const QString directiva = format.mid(i, j - i + 1);
        const QString base = format.mid(iniciBase, fiBase - iniciBase); // flags, width, precision
        const qsizetype index = posicio > 0 ? posicio - 1 : seguent;
        const ArgTr *arg = valida && index < args.size() ? &args.at(index) : nullptr;
        bool fet = false;
        if (arg) {
            const QString *text = std::get_if<QString>(&arg->valor);
            const qint64 *enter = std::get_if<qint64>(&arg->valor);
            const double *real = std::get_if<double>(&arg->valor);
            if (conv == QLatin1Char('@') || conv == QLatin1Char('s')) {
                if (text) {
                    out.append(*text);
                    fet = true;
                }
            } else if (conv == QLatin1Char('c')) {
                if (enter && *enter > 0 && *enter <= 0x10FFFF) {
                    const char32_t c = char32_t(*enter);
                    out.append(QString::fromUcs4(&c, 1));
                    fet = true;
                }
            } else if (QStringLiteral("diuxXo").contains(conv)) {
                if (enter && base.isEmpty() && (conv == QLatin1Char('d') || conv == QLatin1Char('i'))) {
                    out.append(QString::number(*enter));
                    fet = true;
                } else if (enter) {
                    out.append(
                        QString::asprintf(qPrintable(QLatin1Char('%') + base + QStringLiteral("ll") + conv),
                            static_cast<long long>(*enter)));
                    fet = true;
                }
            } else if (QStringLiteral("fFeEgGaA").contains(conv)) {
                if (real || enter) {
                    const double v = real ? *real : double(*enter);
                    out.append(realC(QLatin1Char('%') + base + conv, v));
                    fet = true;
                }
            }
        }
        if (fet && posicio == 0)
            ++seguent;
        if (!fet)
            out.append(directiva); // unknown, mismatched or missing: shown as written
        i = j;
    }
    return out;
}

namespace {

// A Catalan word with two meanings in the interface carries its meaning
// after a '#' in the key ("Nota#premsa", a press release, beside "Nota", a
// note), so that each meaning has its own entry in the string tables. The
// context ends the key, right after a word: a lower-case ASCII letter, then
// letters, digits or '_' ("Fila #3" has none). This gives the text without it.
QString textSenseContext(const QString &clau)
{
    const qsizetype marca = clau.lastIndexOf(QLatin1Char('#'));
    if (marca <= 0 || marca + 1 >= clau.size() || clau.at(marca - 1).isSpace())
        return clau;
    if (const char16_t c = clau.at(marca + 1).unicode(); c < u'a' || c > u'z')
        return clau;
    for (qsizetype i = marca + 2; i < clau.size(); ++i) {
        const char16_t c = clau.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return clau;
    }
    return clau.left(marca);
}

std::atomic<bool> g_registraAbsents{false};

QMutex &panyAbsents()
{
    static QMutex m;
    return m;
}

QSet<QString> &absents()
{
    static QSet<QString> s;
    return s;
}

} // namespace

void ClausAbsents::comenca()
{
    QMutexLocker lock(&panyAbsents());
    absents().clear();
    g_registraAbsents = true;
}

QStringList ClausAbsents::atura()
{
    QMutexLocker lock(&panyAbsents());
    g_registraAbsents = false;
    QStringList r(absents().cbegin(), absents().cend());
    absents().clear();
    r.sort();
    return r;
}

QString trLlista(const QString &catala, const QList<ArgTr> &args)
{
    const auto t = Idioma::taula(Idioma::codi());
    const QString *traduccio = t ? t->cerca(catala) : nullptr;
    if (!traduccio && g_registraAbsents.load(std::memory_order_relaxed)) {
        QMutexLocker lock(&panyAbsents());
        absents().insert(catala);
    }
    // Without an entry the Catalan text shows, never its context.
    const QString s = traduccio ? *traduccio : textSenseContext(catala);
    if (args.isEmpty())
        return s;
    return formataPrintf(s, args);
}

QString trLlista(const char *catala, const QList<ArgTr> &args)
{
    return trLlista(QString::fromUtf8(catala), args);
}
