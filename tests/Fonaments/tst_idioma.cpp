/*
 * Checks how texts written in Catalan are looked up in the JSON tables of each language, and how
 * printf-style arguments are then put into them. initTestCase writes small English and French
 * tables to a temporary folder. init runs before each test and each data row, empties the settings
 * and restarts Idioma, because its language and table folder are shared by the whole process.
 * Tests that need a free choice of language skip themselves when QUORVEL_IDIOMA is set; forcat
 * instead runs this same program again with it set.
 */
#include "Fonaments/ClausAbsents.h"
#include "Fonaments/Idioma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The folder is made first because QFile creates none. f closes, and writes out its buffer, at the
// end of the scope.
void escriu(const QString &cami, const QByteArray &contingut)
{
    QDir().mkpath(QFileInfo(cami).path());
    QFile f(cami);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contingut);
}
// QSettings cannot be copied, so this must return an unnamed temporary, which C++17 builds
// directly in the caller. Objects on the same store in one process see each other's changes, so a
// fresh one can read what Idioma saved.
QSettings preferencies()
{
    return QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
}
// Outside the test class: moc 6.4 stops reading a class at a raw string
// whose text holds a '#' after a quote.
const char *const taulaAnglesa =
    R"({"Desa":"Save","Connectats a la cartera «%@»":"Connected to portfolio “%@”",)"
    R"("%d de %d":"%2$d: %1$d","Nota":"Note","Nota#premsa":"Release"})";
} // namespace

Q_DECLARE_METATYPE(QList<ArgTr>)

class TestIdioma : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    QTemporaryDir m_taules;

private Q_SLOTS:
    void initTestCase()
    {
        // a store of our own: other tests run at the same time
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        const QString a = m_taules.path();
        // No folder is written for de or ca: later tests count on them having no table.
        // trencat.json cannot be parsed and must not keep its neighbours from loading.
        escriu(a + "/en/a.json", taulaAnglesa);
        escriu(a + "/en/b.json", R"({"Obre":"Open"})");
        escriu(a + "/en/trencat.json", "no és JSON");
        escriu(a + "/fr/a.json", R"({"Desa":"Enregistrer"})");
    }
    void init()
    {
        // The settings must be empty before reinicia, which reads the saved language again;
        // otherwise the code left by the previous test would return. The folder is set each time
        // because senseCapTaula changes it.
        preferencies().clear();
        Idioma::setArrelTaules(m_taules.path());
        Idioma::reinicia();
    }

    void perDefecte()
    {
        if (qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            QSKIP("language forced by the environment");
        QCOMPARE(Idioma::codi(), QStringLiteral("en"));
        QCOMPARE(::tr("Desa"), QStringLiteral("Save"));
        QCOMPARE(::tr("Obre"), QStringLiteral("Open")); // every file of the folder is merged
    }

    void codiDesat()
    {
        if (qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            QSKIP("language forced by the environment");
        // reinicia picks up the code written to the store. setCodi acts at once and saves two
        // entries, the plain code and a one-item list under AppleLanguages; de is accepted
        // although it has no folder.
        preferencies().setValue(QStringLiteral("idioma"), QStringLiteral("fr"));
        Idioma::reinicia();
        QCOMPARE(Idioma::codi(), QStringLiteral("fr"));
        Idioma::setCodi(QStringLiteral("de"));
        QCOMPARE(Idioma::codi(), QStringLiteral("de"));
        QCOMPARE(preferencies().value(QStringLiteral("idioma")).toString(), QStringLiteral("de"));
        QCOMPARE(preferencies().value(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"de"});
    }

    void traduccio_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("esperat");
        QTest::addColumn<QString>("locale");
        QTest::newRow("taula propia") << "fr"
                                      << "Desa"
                                      << "Enregistrer"
                                      << "fr";
        // A language with a table of its own does not fall back on English for a missing key: the
        // Catalan text is shown.
        QTest::newRow("falta a la taula propia") << "fr"
                                                 << "Obre"
                                                 << "Obre"
                                                 << "fr";
        // With no folder for the code, English serves the texts and the locale follows it. Catalan
        // differs: the texts are English too, but the locale stays ca.
        QTest::newRow("sense carpeta: angles") << "de"
                                               << "Desa"
                                               << "Save"
                                               << "en";
        QTest::newRow("catala sense carpeta") << "ca"
                                              << "Desa"
                                              << "Save"
                                              << "ca";
        QTest::newRow("clau absent") << "en"
                                     << "Tanca"
                                     << "Tanca"
                                     << "en";
        // A code that would lead out of the tables' folder, or to the folder itself, is treated as
        // having no table, yet codi() returns it as given.
        QTest::newRow("codi que surt de la carpeta") << "../en"
                                                     << "Desa"
                                                     << "Save"
                                                     << "en";
        QTest::newRow("codi punt") << "."
                                   << "Desa"
                                   << "Save"
                                   << "en";
        // One Catalan word, two meanings: each has its entry, and a table
        // without one shows the word, never the context.
        QTest::newRow("paraula sense context") << "en"
                                               << "Nota"
                                               << "Note"
                                               << "en";
        QTest::newRow("paraula amb context") << "en"
                                             << "Nota#premsa"
                                             << "Release"
                                             << "en";
        QTest::newRow("context sense entrada") << "fr"
                                               << "Nota#premsa"
                                               << "Nota"
                                               << "fr";
        // In Nota#premsa the '#' joins a word to its context. After a space, or alone, it is part
        // of the text and must survive when the key is missing.
        QTest::newRow("coixinet que no és context") << "fr"
                                                    << "Fila #3"
                                                    << "Fila #3"
                                                    << "fr";
        QTest::newRow("coixinet i paraula") << "fr"
                                            << "Etiqueta #nova"
                                            << "Etiqueta #nova"
                                            << "fr";
        QTest::newRow("coixinet sol") << "fr"
                                      << "#"
                                      << "#"
                                      << "fr";
    }
    void traduccio()
    {
        QFETCH(QString, codi);
        QFETCH(QString, text);
        QFETCH(QString, esperat);
        QFETCH(QString, locale);
        if (qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            QSKIP("language forced by the environment");
        Idioma::setCodi(codi);
        QCOMPARE(Idioma::codi(), codi);
        QCOMPARE(::tr(text), esperat);
        QCOMPARE(Idioma::localeDeTaula(), locale);
        // Both sides pass through QLocale because it completes a bare language with a country: en
        // becomes en_US.
        QCOMPARE(Idioma::locale().name(), QLocale(locale).name());
    }

    // While gathering, the keys the table lacks are kept, each once; the
    // check of the screens relies on it.
    void clausAbsents()
    {
        if (qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            QSKIP("language forced by the environment");
        // Tanca is missed once before gathering starts, and must still be noted afterwards.
        Idioma::setCodi(QStringLiteral("en"));
        ::tr("Tanca");
        ClausAbsents::comenca();
        QCOMPARE(::tr("Desa"), QStringLiteral("Save"));
        ::tr("Tanca");
        ::tr("%d de %d", 1, 2);
        ::tr("Nota#calendari");
        ::tr("Tanca");
        // Desa and "%d de %d" are in the table, so they are not listed. The result is sorted, not
        // in order of lookup, and a key keeps its context. The extra parentheses stop the macro
        // from splitting the list at its comma.
        QCOMPARE(ClausAbsents::atura(), (QStringList{"Nota#calendari", "Tanca"}));
        ::tr("Obre la finestra");
        // atura also ends the gathering: the miss just before is not noted.
        QCOMPARE(ClausAbsents::atura(), QStringList());
    }

    void senseCapTaula()
    {
        QTemporaryDir buida;
        // With not even English to fall back on, the key itself is the text, and its arguments are
        // still filled in.
        Idioma::setArrelTaules(buida.path());
        QCOMPARE(::tr("Desa"), QStringLiteral("Desa"));
        QCOMPARE(::tr("Connectats a la cartera «%@»", QStringLiteral("X")),
            QStringLiteral("Connectats a la cartera «X»"));
        QVERIFY(!Idioma::taula(QStringLiteral("en")));
    }

    void taulaEnCau()
    {
        // Holding de while the table is asked for again means that equal addresses prove a shared
        // object. It is the English table, served for a language without a folder.
        const auto de = Idioma::taula(QStringLiteral("de"));
        QVERIFY(de);
        QCOMPARE(de.get(), Idioma::taula(QStringLiteral("de")).get());
        QCOMPARE(de->value(QStringLiteral("Desa")), QStringLiteral("Save"));
    }

    void ambArguments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<ArgTr>>("args");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("placeholder traduit") << "Connectats a la cartera «%@»" << QList<ArgTr>{"Principal"}
                                             << "Connected to portfolio “Principal”";
        // The English entry is %2$d: %1$d, so the arguments 3 and 7 come out as 7: 3.
        QTest::newRow("ordre de la traduccio") << "%d de %d" << QList<ArgTr>{3, 7} << "7: 3";
        // With no arguments the text is not read as a format, so percent signs stay as written.
        QTest::newRow("% sense arguments") << "100% segur" << QList<ArgTr>{} << "100% segur";
        QTest::newRow("directives sense arguments") << "%s%n%d" << QList<ArgTr>{} << "%s%n%d";
        QTest::newRow("decimals amb punt") << "%.2f" << QList<ArgTr>{3.14159} << "3.14";
        // a text from the backend goes in as an argument and stays as it is
        QTest::newRow("argument amb directives")
            << "Connectats a la cartera «%@»" << QList<ArgTr>{"%s%n"} << "Connected to portfolio “%s%n”";
    }
    void ambArguments()
    {
        QFETCH(QString, text);
        QFETCH(QList<ArgTr>, args);
        QFETCH(QString, esperat);
        if (qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            QSKIP("language forced by the environment");
        for (const QString &codi : {QStringLiteral("en"), QStringLiteral("de")}) {
            Idioma::setCodi(codi); // "de" is served by the English table, numbers stay unlocalised
            QCOMPARE(trLlista(text, args), esperat);
        }
    }

    void formataPrintf_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<ArgTr>>("args");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("enter") << "%d peces" << QList<ArgTr>{42} << "42 peces";
        // 2^53 + 1 is the first integer a double cannot hold, so it comes out right only if it
        // stays a 64-bit integer all the way.
        QTest::newRow("enter llarg") << "%lld" << QList<ArgTr>{Q_INT64_C(9007199254740993)}
                                     << "9007199254740993";
        QTest::newRow("amplada i zeros") << "%02d:%02d" << QList<ArgTr>{9, 5} << "09:05";
        // 2.25 is exact in binary, a true tie, and goes to the even 2.2; width 5 then adds two
        // spaces.
        QTest::newRow("real") << "%5.1f" << QList<ArgTr>{2.25} << "  2.2";
        QTest::newRow("real amb enter") << "%.1f" << QList<ArgTr>{3} << "3.0";
        QTest::newRow("text") << "«%@» i %s" << QList<ArgTr>{"a", "b"} << "«a» i b";
        QTest::newRow("posicional") << "%2$@ %1$@ %2$@" << QList<ArgTr>{"a", "b"} << "b a b";
        QTest::newRow("per cent") << "%d%%" << QList<ArgTr>{5} << "5%";
        QTest::newRow("caracter") << "%c" << QList<ArgTr>{0x20AC} << "€";
        QTest::newRow("hex") << "%x" << QList<ArgTr>{255} << "ff";
        // From here on, directives that cannot be met stay in the text: no argument left, wrong
        // type, position past the list, absurd width. %n takes no argument, so in its row the "a"
        // goes to %s.
        QTest::newRow("falta l'argument") << "%d i %d" << QList<ArgTr>{1} << "1 i %d";
        QTest::newRow("tipus equivocat") << "%d" << QList<ArgTr>{"x"} << "%d";
        QTest::newRow("text per a un enter") << "%@" << QList<ArgTr>{5} << "%@";
        QTest::newRow("%n mai escriu") << "%n%s" << QList<ArgTr>{"a"} << "%na";
        QTest::newRow("posicio fora") << "%3$@" << QList<ArgTr>{"a"} << "%3$@";
        QTest::newRow("amplada absurda") << "%99999d" << QList<ArgTr>{1} << "%99999d";
        QTest::newRow("% final") << "50%" << QList<ArgTr>{1} << "50%";
    }
    void formataPrintf()
    {
        QFETCH(QString, format);
        QFETCH(QList<ArgTr>, args);
        QFETCH(QString, esperat);
        QCOMPARE(::formataPrintf(format, args), esperat);
    }

    void installaElTraductor()
    {
        if (qEnvironmentVariableIsSet("QUORVEL_IDIOMA"))
            QSKIP("language forced by the environment");
        Idioma::setCodi(QStringLiteral("en"));
        // A wrong value is planted before each call: instal·la must write the current language
        // back, also on a second call.
        preferencies().setValue(QStringLiteral("AppleLanguages"), QStringList{"xx"});
        Idioma::instal·la();
        QCOMPARE(preferencies().value(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"en"});
        preferencies().setValue(QStringLiteral("AppleLanguages"), QStringList{"xx"});
        Idioma::instal·la();
        QCOMPARE(preferencies().value(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"en"});
        // Qt's own lookups answer from the current table, except in Qt's classes
        QCOMPARE(QCoreApplication::translate("PantallaBase", "Desa"), QStringLiteral("Save"));
        QCOMPARE(QCoreApplication::translate("PantallaBase", "Tanca"), QStringLiteral("Tanca"));
        QCOMPARE(QCoreApplication::translate("QDialogButtonBox", "Desa"), QStringLiteral("Desa"));
        // The installed translator follows setCodi without another call to instal·la.
        Idioma::setCodi(QStringLiteral("fr"));
        QCOMPARE(QCoreApplication::translate("PantallaBase", "Desa"), QStringLiteral("Enregistrer"));
    }

    // The forced code is read once per process: checked in a child process.
    void forcat()
    {
        // The parent starts this program again with the variable set and only this test named,
        // then returns; in the child the block is skipped and the checks below it run. Merged
        // channels put the child's whole output into the failure message.
        if (!qEnvironmentVariableIsSet("QUORVEL_IDIOMA")) {
            QProcess p;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVEL_IDIOMA"), QStringLiteral("fr"));
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("forcat")});
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
            return;
        }
        QCOMPARE(Idioma::codi(), QStringLiteral("fr"));
        // The forced code wins for codi and for the texts, yet the chosen one is still saved,
        // under both entries.
        Idioma::setCodi(QStringLiteral("de"));
        QCOMPARE(Idioma::codi(), QStringLiteral("fr"));
        QCOMPARE(::tr("Desa"), QStringLiteral("Enregistrer"));
        QCOMPARE(preferencies().value(QStringLiteral("idioma")).toString(), QStringLiteral("de"));
        QCOMPARE(preferencies().value(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"de"});
    }
};

// The main made here reads the test name that forcat passes on the command line, and its
// application object gives forcat the program path.
QTEST_GUILESS_MAIN(TestIdioma)
#include "tst_idioma.moc"
