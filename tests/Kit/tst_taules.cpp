// Every Catalan text that the code passes to tr() (or marks with
// perTraduir()) must have its English translation, with the same
// placeholders, and every string table must be a JSON object of texts.

#include "CaminsBuild.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Us {
    QString text;
    QString lloc; // file:line
    bool ambArguments = false;
};

bool esIdentificador(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() > 127;
}

// Reads C++ source text, skipping comments, and gives the texts of the
// string literals that open a call to tr() or perTraduir().
class Lector {
public:
    Lector(QString font, QString fitxer)
        : s(std::move(font))
        , nom(std::move(fitxer))
    {
    }

    QList<Us> usos()
    {
        QList<Us> r;
        while (i < s.size()) {
            if (saltaComentari())
                continue;
            const QChar c = s.at(i);
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || esIniciLiteral()) {
                llegeixLiteral(); // a literal outside a call: skipped
                continue;
            }
            if (esIdentificador(c)) {
                const qsizetype inici = i;
                while (i < s.size() && esIdentificador(s.at(i)))
                    ++i;
                const QString id = s.mid(inici, i - inici);
                if (id == QLatin1String("tr") || id == QLatin1String("perTraduir")) {
                    const int linia = int(s.left(inici).count(QLatin1Char('\n'))) + 1;
                    saltaBlancs();
                    if (i < s.size() && s.at(i) == QLatin1Char('(')) {
                        ++i;
                        if (auto us = primerArgument())
                            r.append({*us, nom + QLatin1Char(':') + QString::number(linia), ambArguments});
                    }
                }
                continue;
            }
            ++i;
        }
        return r;
    }

private:
    QString s;
    QString nom;
    qsizetype i = 0;
    bool ambArguments = false;

    QChar en(qsizetype k) const { return k < s.size() ? s.at(k) : QChar(); }

    bool saltaComentari()
    {
        if (s.mid(i, 2) == QLatin1String("//")) {
            while (i < s.size() && s.at(i) != QLatin1Char('\n'))
                ++i;
            return true;
        }
        if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fi = s.indexOf(QLatin1String("*/"), i + 2);
            i = fi < 0 ? s.size() : fi + 2;
            return true;
        }
        return false;
    }
    void saltaBlancs()
    {
        while (i < s.size()) {
            if (s.at(i).isSpace())
                ++i;
            else if (!saltaComentari())
                break;
        }
    }
    // u8"", u"", U"", L"", R"(...)" and their mixes
    bool esIniciLiteral() const
    {
        static const QRegularExpression prefix(QStringLiteral("^(u8|u|U|L)?R?\""));
        if (i > 0 && esIdentificador(s.at(i - 1)))
            return false;
        return prefix.match(s.mid(i, 4)).hasMatch();
    }
    QString llegeixLiteral()
    {
        while (i < s.size() && s.at(i) != QLatin1Char('"') && s.at(i) != QLatin1Char('\'')) {
            if (s.at(i) == QLatin1Char('R')) {
                ++i; // raw string
                const qsizetype obre = s.indexOf(QLatin1Char('('), i);
                const QString delim = s.mid(i + 1, obre - i - 1);
                const QString tanca = QLatin1Char(')') + delim + QLatin1Char('"');
                const qsizetype fi = s.indexOf(tanca, obre);
                const QString t = s.mid(obre + 1, fi - obre - 1);
                i = fi < 0 ? s.size() : fi + tanca.size();
                return t;
            }
            ++i;
        }
        const QChar cometa = s.at(i++);
        QString t;
        while (i < s.size() && s.at(i) != cometa) {
            QChar c = s.at(i++);
            if (c != QLatin1Char('\\') || i >= s.size()) {
                t += c;
                continue;
            }
            const QChar e = s.at(i++);
            switch (e.unicode()) {
            case 'n':
                t += QLatin1Char('\n');
                break;
            case 't':
                t += QLatin1Char('\t');
                break;
            case 'r':
                t += QLatin1Char('\r');
                break;
            case '0':
                t += QChar(0);
                break;
            case 'x': {
                qsizetype j = i;
                while (j < s.size() && QStringLiteral("0123456789abcdefABCDEF").contains(s.at(j)))
                    ++j;
                t += QChar(s.mid(i, j - i).toUInt(nullptr, 16));
                i = j;
                break;
            }
            case 'u':
            case 'U': {
                const int n = e == QLatin1Char('u') ? 4 : 8;
                const char32_t cp = s.mid(i, n).toUInt(nullptr, 16);
                t += QString::fromUcs4(&cp, 1);
                i += n;
                break;
            }
            default:
                t += e; // \" \\ \'
            }
        }
        ++i;
        return t;
    }
    std::optional<QString> primerArgument()
    {
        saltaBlancs();
        // tr(QStringLiteral("...")) counts as a literal too
        int parentesis = 0;
        for (const char *embolcall : {"QStringLiteral", "QLatin1String", "QString::fromUtf8"}) {
            const QString e = QString::fromLatin1(embolcall);
            if (s.mid(i, e.size()) == e && !esIdentificador(en(i + e.size()))) {
                i += e.size();
                saltaBlancs();
                if (en(i) != QLatin1Char('('))
                    return std::nullopt;
                ++i;
                ++parentesis;
                saltaBlancs();
                break;
            }
        }
        if (!(en(i) == QLatin1Char('"') || esIniciLiteral()))
            return std::nullopt; // a variable: checked where its texts are marked
        QString t;
        while (i < s.size() && (s.at(i) == QLatin1Char('"') || esIniciLiteral())) {
            t += llegeixLiteral(); // adjacent literals are one text
            saltaBlancs();
        }
        while (parentesis-- > 0 && en(i) == QLatin1Char(')')) {
            ++i;
            saltaBlancs();
        }
        ambArguments = en(i) == QLatin1Char(',');
        return t;
    }
};

// The placeholders of a printf text, by argument position: 'i' integer,
// 'r' real, 't' text.
QMap<int, QChar> placeholders(const QString &t)
{
    static const QRegularExpression re(QStringLiteral(
        R"(%(?:(\d+)\$)?[-+ #0]*\d*(?:\.\d*)?(?:hh|h|ll|l|L|q|j|z|t)?([diuxXocfFeEgGaA@s%]))"));
    QMap<int, QChar> r;
    int seguent = 1;
    auto it = re.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        const QChar conv = m.captured(2).at(0);
        if (conv == QLatin1Char('%'))
            continue;
        const int pos = m.captured(1).isEmpty() ? seguent++ : m.captured(1).toInt();
        r.insert(pos,
            QStringLiteral("@s").contains(conv)             ? QLatin1Char('t')
                : QStringLiteral("fFeEgGaA").contains(conv) ? QLatin1Char('r')
                                                            : QLatin1Char('i'));
    }
    return r;
}

} // namespace

class TestTaules : public QObject {
    Q_OBJECT
    QHash<QString, QString> m_angles;
    QList<Us> m_usos;

private Q_SLOTS:
    void initTestCase()
    {
        const QDir arrel(QStringLiteral(QUORVEL_SOURCE_DIR));
        for (const char *carpeta : {"QuorvelCore", "QuorvelUI", "QuorvelApp"}) {
            QDirIterator it(arrel.filePath(QString::fromLatin1(carpeta)), {"*.cpp", "*.h"}, QDir::Files,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString cami = it.next();
                QFile f(cami);
                QVERIFY(f.open(QIODevice::ReadOnly));
                m_usos += Lector(QString::fromUtf8(f.readAll()), arrel.relativeFilePath(cami)).usos();
            }
        }
    }

    // Every table file of every language is a JSON object of texts.
    void taulesValides()
    {
        const QDir idiomes(QStringLiteral(QUORVEL_SOURCE_DIR "/recursos/idiomes"));
        QStringList errors;
        QDirIterator it(idiomes.path(), {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
        int fitxers = 0;
        while (it.hasNext()) {
            const QString cami = it.next();
            ++fitxers;
            QFile f(cami);
            if (!f.open(QIODevice::ReadOnly)) {
                errors << idiomes.relativeFilePath(cami) + QStringLiteral(": no s'obre");
                continue;
            }
            QJsonParseError e{};
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
            if (e.error != QJsonParseError::NoError || !doc.isObject()) {
                errors << idiomes.relativeFilePath(cami) + QStringLiteral(": no és un objecte JSON ")
                        + e.errorString();
                continue;
            }
            const QJsonObject o = doc.object();
            for (auto v = o.begin(); v != o.end(); ++v) {
                if (!v.value().isString())
                    errors << idiomes.relativeFilePath(cami) + QStringLiteral(": valor no textual per a «")
                            + v.key() + QStringLiteral("»");
                else if (idiomes.relativeFilePath(cami).startsWith(QLatin1String("en/")))
                    m_angles.insert(v.key(), v.value().toString());
            }
        }
        QVERIFY(fitxers > 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    // The tables of a language are merged by key, the last file winning: a
    // key with two texts in two files shows one of them everywhere, and a
    // word with two meanings needs a key per meaning ("Nota#premsa").
    void unaClauUnText_data()
    {
        QTest::addColumn<QString>("codi");
        const QDir idiomes(QStringLiteral(QUORVEL_SOURCE_DIR "/recursos/idiomes"));
        const QStringList codis = idiomes.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(codis.contains(QStringLiteral("en")));
        for (const QString &c : codis)
            QTest::newRow(qPrintable(c)) << c;
    }
    void unaClauUnText()
    {
        QFETCH(QString, codi);
        const QDir carpeta(QStringLiteral(QUORVEL_SOURCE_DIR "/recursos/idiomes/") + codi);
        // key -> text -> the files that give it
        QMap<QString, QMap<QString, QStringList>> textos;
        for (const QString &nom : carpeta.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(carpeta.filePath(nom));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            for (auto v = o.begin(); v != o.end(); ++v)
                textos[v.key()][v.value().toString()] << nom;
        }
        QStringList dobles;
        for (auto k = textos.cbegin(); k != textos.cend(); ++k) {
            if (k->size() < 2)
                continue;
            QStringList quins;
            for (auto t = k->cbegin(); t != k->cend(); ++t)
                quins << t.value().join(QStringLiteral(", ")) + QStringLiteral(": «") + t.key()
                        + QStringLiteral("»");
            dobles << QStringLiteral("«") + k.key() + QStringLiteral("» → ")
                    + quins.join(QStringLiteral("; "));
        }
        QVERIFY2(dobles.isEmpty(),
            qPrintable(QStringLiteral("Claus amb més d'un text:\n") + dobles.join(QLatin1Char('\n'))));
    }

    void textosTraduits()
    {
        QVERIFY(!m_usos.isEmpty());
        QStringList falten;
        for (const Us &u : std::as_const(m_usos))
            if (!m_angles.contains(u.text))
                falten << u.lloc + QStringLiteral(": «") + u.text + QStringLiteral("»");
        falten.removeDuplicates();
        QVERIFY2(falten.isEmpty(),
            qPrintable(QStringLiteral("Textos sense traducció anglesa:\n") + falten.join('\n')));
    }

    // A translation fills the same arguments as its source text.
    void placeholdersIguals()
    {
        QStringList diferents;
        for (const Us &u : std::as_const(m_usos)) {
            const auto t = m_angles.constFind(u.text);
            if (t == m_angles.constEnd())
                continue;
            const bool printf = u.ambArguments && placeholders(u.text) != placeholders(*t);
            const bool claus = u.text.count(QStringLiteral("{}")) != t->count(QStringLiteral("{}"));
            if (printf || claus)
                diferents << u.lloc + QStringLiteral(": «") + u.text + QStringLiteral("» → «") + *t
                        + QStringLiteral("»");
        }
        QVERIFY2(diferents.isEmpty(), qPrintable(diferents.join('\n')));
    }

    // The reader itself, on a small source text.
    void lector()
    {
        const QString font
            = QStringLiteral("// tr(\"comentari\")\n"
                             "/* tr(\"bloc\") */\n"
                             "auto a = tr(\"Desa\");\n"
                             "auto b = ::tr(\"Connectats a \" /* c */ \"la cartera «%@»\", nom);\n"
                             "auto c = QObject::tr(QStringLiteral(\"Obre\"));\n"
                             "auto d = tr(variable);\n"
                             "auto e = ptr(\"no\"); auto f = \"tr(\\\"dins\\\")\";\n"
                             "auto g = tr(R\"x(cru \"a\")x\");\n"
                             "auto h = tr(\"salt\\nde línia \\u00e9\");\n"
                             "static const char *m[] = {perTraduir(\"gen\")};\n");
        const auto usos = Lector(font, QStringLiteral("f.cpp")).usos();
        QStringList textos;
        for (const auto &u : usos)
            textos << u.text;
        QCOMPARE(textos,
            (QStringList{"Desa", "Connectats a la cartera «%@»", "Obre", "cru \"a\"",
                QStringLiteral("salt\nde línia \u00e9"), "gen"}));
        QCOMPARE(usos.at(0).lloc, QStringLiteral("f.cpp:3"));
        QVERIFY(!usos.at(0).ambArguments);
        QVERIFY(usos.at(1).ambArguments);
        QCOMPARE(
            placeholders(QStringLiteral("%d %@ de %d")), placeholders(QStringLiteral("%2$@ %1$d, %3$d")));
        QVERIFY(placeholders(QStringLiteral("%d %@")) != placeholders(QStringLiteral("%@ %d")));
        QVERIFY(placeholders(QStringLiteral("%.2f%%")) != placeholders(QStringLiteral("%d%%")));
    }
};

QTEST_GUILESS_MAIN(TestTaules)
#include "tst_taules.moc"
