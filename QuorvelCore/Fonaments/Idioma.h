#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

// One argument of a translated text: a text, an integer or a floating-point
// number, as C printf would take them ("%@" takes a text).
struct ArgTr {
    std::variant<QString, qint64, double> valor;
    ArgTr(const QString &s)
        : valor(s)
    {
    }
    ArgTr(const char *s)
        : valor(QString::fromUtf8(s))
    {
    }
    ArgTr(int v)
        : valor(qint64(v))
    {
    }
    ArgTr(unsigned v)
        : valor(qint64(v))
    {
    }
    ArgTr(long v)
        : valor(qint64(v))
    {
    }
    ArgTr(long long v)
        : valor(qint64(v))
    {
    }
    ArgTr(unsigned long v)
        : valor(qint64(v))
    {
    }
    ArgTr(unsigned long long v)
        : valor(qint64(v))
    {
    }
    ArgTr(double v)
        : valor(v)
    {
    }
};

// A loaded string table: Catalan source text -> translation. Besides the
// QHash interface it keeps an index with a plain hash for cerca(): QHash
// hashes with a random seed, which costs ~130 ns a key with Qt 6.4 here,
// and tr() runs for every text of every redraw. The keys are our own, so a
// seedless hash is no risk.
class TaulaIdioma : public QHash<QString, QString> {
public:
    // Call after the last insertion.
    void indexa();
    const QString *cerca(const QString &catala) const;

private:
    struct Hash {
        size_t operator()(const QString &s) const noexcept;
    };
    std::unordered_map<QString, QString, Hash> m_index;
};

// The interface language: which code is current, where its table lies and
// which locale formats numbers and dates. Static state only.
class Idioma {
public:
    static inline const QString perDefecte = QStringLiteral("en");

    static QString codi();
    static void setCodi(const QString &c);
    // The table of a code (its own, or the English one), or null.
    static std::shared_ptr<const TaulaIdioma> taula(const QString &c);
    // Prepares the process for the current language: its translator, and
    // its default locale (the one made from localeDeTaula()). Called at
    // start and again after the language changes.
    static void instal·la();
    static QString localeDeTaula();
    // The locale made from localeDeTaula(), kept per code: the one that the
    // formatting functions are given for interface texts.
    static QLocale locale();

    // Folder (resource or disk) that holds one sub-folder per language code.
    // Tests point it elsewhere; it empties the table cache.
    static void setArrelTaules(const QString &arrel);
    static QString arrelTaules();
    // Forgets the cached code and tables (tests only).
    static void reinicia();
};

// Marks a Catalan text kept in a table (of months, of column titles...) and
// translated later with tr(variable): the check of the string tables reads
// these literals as it reads those given to tr().
constexpr const char *perTraduir(const char *catala)
{
    return catala;
}

// Applies a printf-style format (with "%@" for texts) to typed arguments,
// without locale. Positional directives ("%2$@") let a translation reorder
// the arguments. Directives whose argument is missing or of another kind,
// and "%n", are written out literally: a text never drives memory access.
QString formataPrintf(const QString &format, const QList<ArgTr> &args);

// Translates a Catalan source text into the interface language and fills
// its placeholders, if any arguments are given. Only the code's own
// literals are formats: a text from the backend goes in as an argument
// ("%@"), never as the first parameter with arguments.
QString trLlista(const char *catala, const QList<ArgTr> &args);
QString trLlista(const QString &catala, const QList<ArgTr> &args);

template <typename... Args> QString tr(const char *catala, Args &&...args)
{
    return trLlista(catala, QList<ArgTr>{ArgTr(std::forward<Args>(args))...});
}
template <typename... Args> QString tr(const QString &catala, Args &&...args)
{
    return trLlista(catala, QList<ArgTr>{ArgTr(std::forward<Args>(args))...});
}
