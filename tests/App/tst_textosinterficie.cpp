// Every screen in English, against the in-process stand-in: each of the
// code's own texts that tr() is asked for while the screen loads and draws
// has its English entry (whether tr() gets it as a literal or from a table
// of names), and no text drawn is a Catalan source text that skipped tr().
// Texts the backend sends (names of securities, its own sentences) stay as
// sent and are not the interface's words.

#include "CaminsBuild.h"
#include "Comu/EsperaTasca.h"

#include "FinestraQuorvel.h"
#include "QuorvelApp.h"

#include "Closca/ClosaView.h"
#include "Closca/LoginView.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/ClausAbsents.h"
#include "Fonaments/Idioma.h"
#include "ServidorLocal.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

// A paint device that keeps the texts drawn on it and nothing else: a
// widget rendered into it gives every text it paints, its own painting and
// its children's, labels and painted tables alike.
class MotorTextos : public QPaintEngine {
public:
    explicit MotorTextos(QSet<QString> &textos)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_textos(textos)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF &, const QTextItem &t) override
    {
        const QString s = t.text().trimmed();
        if (!s.isEmpty())
            m_textos.insert(s);
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QSet<QString> &m_textos;
};

class DispositiuTextos : public QPaintDevice {
public:
    explicit DispositiuTextos(QSize mida)
        : m_mida(mida)
        , m_motor(textos)
    {
    }
    QSet<QString> textos;
    QPaintEngine *paintEngine() const override { return &m_motor; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_mida.width();
        case PdmHeight:
            return m_mida.height();
        case PdmWidthMM:
            return m_mida.width() * 254 / 960;
        case PdmHeightMM:
            return m_mida.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_mida;
    mutable MotorTextos m_motor;
};

// C++ source without its comments: a text quoted in a comment ("⌘1", a
// colour's "#") is no text of the code. String and character literals,
// raw ones included, stay whole.
QString senseComentaris(const QString &font)
{
    QString r;
    r.reserve(font.size());
    const qsizetype n = font.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = font.at(i);
        const QChar seguent = i + 1 < n ? font.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && seguent == QLatin1Char('/')) {
            while (i < n && font.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && seguent == QLatin1Char('*')) {
            const qsizetype fi = font.indexOf(QStringLiteral("*/"), i + 2);
            i = fi < 0 ? n : fi + 2;
            r += QLatin1Char(' ');
        } else if (c == QLatin1Char('R') && seguent == QLatin1Char('"')) {
            const qsizetype obre = font.indexOf(QLatin1Char('('), i + 2);
            if (obre < 0) {
                r += font.mid(i);
                break;
            }
            const QString tanca = QLatin1Char(')') + font.mid(i + 2, obre - i - 2) + QLatin1Char('"');
            const qsizetype fi = font.indexOf(tanca, obre + 1);
            const qsizetype fins = fi < 0 ? n : fi + tanca.size();
            r += font.mid(i, fins - i);
            i = fins;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && font.at(j) != c && font.at(j) != QLatin1Char('\n'))
                j += font.at(j) == QLatin1Char('\\') ? 2 : 1;
            j = std::min(j + 1, n);
            r += font.mid(i, j - i);
            i = j;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

// The C++ source text of every .cpp and .h under the folders, without
// comments.
QString fontsDe(const QStringList &carpetes)
{
    QString r;
    for (const QString &c : carpetes) {
        QDirIterator it(QStringLiteral(QUORVEL_SOURCE_DIR "/") + c,
            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                r += senseComentaris(QString::fromUtf8(f.readAll()));
        }
    }
    return r;
}

// A text without a letter ("#", "⌘1", "—") reads the same in every
// language: there is nothing to translate.
bool teLletres(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// Whether the text is written as a whole string literal in the source.
bool esLiteral(const QString &font, QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return font.contains(QLatin1Char('"') + text + QLatin1Char('"'));
}

QSet<QString> textsDibuixats(QWidget *w)
{
    DispositiuTextos d(w->size());
    w->render(&d);
    return d.textos;
}

} // namespace

class TestTextosInterficie : public QObject {
    Q_OBJECT

    QTemporaryDir m_preferencies;
    ServidorLocal m_servidor;
    std::unique_ptr<QuorvelApp> m_app;
    FinestraQuorvel *m_finestra = nullptr;
    // Catalan source text -> English text, where the two differ.
    QHash<QString, QString> m_angles;
    QString m_codi; // the application's sources
    QString m_fontsServidor; // the stand-in's: its texts are the backend's

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_preferencies.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        QVERIFY(m_servidor.inicia());
        Idioma::setCodi(QStringLiteral("en"));
        const auto taula = Idioma::taula(QStringLiteral("en"));
        QVERIFY(taula);
        for (auto it = taula->constBegin(); it != taula->constEnd(); ++it)
            if (it.key() != it.value())
                m_angles.insert(it.key(), it.value());
        m_codi = fontsDe(
            {QStringLiteral("QuorvelCore"), QStringLiteral("QuorvelUI"), QStringLiteral("QuorvelApp")});
        m_fontsServidor = fontsDe({QStringLiteral("ServidorLocal")});
        QVERIFY(!m_codi.isEmpty() && !m_fontsServidor.isEmpty());
        m_app = std::make_unique<QuorvelApp>(m_servidor.adreca(),
            QStringLiteral("prova.textos.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        espera(m_app->inicia());
        m_finestra = m_app->novaFinestra();
        m_finestra->resize(1400, 900);
        LoginView *l = m_finestra->login();
        QVERIFY(l);
        l->campCorreu()->setText(ServidorLocal::correuDemo());
        QTest::keyClicks(l->campContrasenya(), ServidorLocal::contrasenyaDemo());
        QTest::keyClick(l->campContrasenya(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_finestra->closa(), 30000);
    }

    void cleanupTestCase()
    {
        m_app.reset();
        QTest::qWait(0);
    }

    void pantalla_data()
    {
        QTest::addColumn<QString>("id");
        for (const GrupPantalles &g : grupsPantalles())
            for (const Pantalla &p : g.pantalles)
                QTest::newRow(qPrintable(p.id)) << p.id;
    }
    void pantalla()
    {
        QFETCH(QString, id);
        ClausAbsents::comenca();
        m_finestra->closa()->navegacio().setSeleccio(id);
        // Drawn until what it shows stops changing: the screen's load has
        // landed (or failed, which is drawn too).
        QSet<QString> dibuixats = textsDibuixats(m_finestra);
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(400);
            const QSet<QString> ara = textsDibuixats(m_finestra);
            const bool quiet = ara == dibuixats;
            dibuixats.unite(ara);
            if (quiet && i >= 2)
                break;
        }
        QStringList absents;
        // The code's own words only: a ticker, an exchange's name or a
        // currency code that tr() is handed on the backend's behalf stays as
        // the backend sends it.
        for (const QString &k : ClausAbsents::atura())
            if (teLletres(k) && esLiteral(m_codi, k) && !esLiteral(m_fontsServidor, k))
                absents << k;
        QStringList sensetr;
        for (const QString &t : std::as_const(dibuixats))
            if (m_angles.contains(t) && !esLiteral(m_fontsServidor, t))
                sensetr << QStringLiteral("«") + t + QStringLiteral("» (") + m_angles.value(t)
                        + QStringLiteral(")");
        sensetr.sort();
        QVERIFY2(absents.isEmpty(),
            qPrintable(QStringLiteral("Keys without an English entry:\n") + absents.join(QLatin1Char('\n'))));
        QVERIFY2(sensetr.isEmpty(),
            qPrintable(
                QStringLiteral("Catalan texts drawn untranslated:\n") + sensetr.join(QLatin1Char('\n'))));
    }

    // The home screen and the portfolio's rings in English, for the
    // README: set QUORVEL_CAPTURES to a folder (under xvfb-run for the
    // desktop's own fonts) to write them there.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        const auto mostra = [this](const QString &id) {
            m_finestra->closa()->navegacio().setSeleccio(id);
            QTest::qWait(2500);
        };
        mostra(QStringLiteral("inici"));
        QVERIFY(m_finestra->grab().save(carpeta + QStringLiteral("/inici-en.png")));
        mostra(QStringLiteral("cartera"));
        QPushButton *anelles = nullptr;
        QTRY_VERIFY((anelles = m_finestra->findChild<QPushButton *>(QStringLiteral("pestanya-distribucio"))));
        anelles->click();
        QTest::qWait(1500);
        QVERIFY(m_finestra->grab().save(carpeta + QStringLiteral("/carteres-distribucio-en.png")));
    }

    // Logging out of the account is not quitting the application: the two
    // share the Catalan word and need an English text each.
    void surtNoEsTanca()
    {
        m_finestra->closa()->navegacio().setSeleccio(QStringLiteral("configuracio"));
        QPushButton *surt = nullptr;
        QTRY_VERIFY((surt = m_finestra->findChild<QPushButton *>(QStringLiteral("surt"))));
        QString tanca;
        for (QAction *menu : m_finestra->menuBar()->actions())
            if (menu->menu())
                for (QAction *a : menu->menu()->actions())
                    if (a->menuRole() == QAction::QuitRole || a->shortcut() == QKeySequence::Quit)
                        tanca = a->text();
        QVERIFY(!tanca.isEmpty());
        QVERIFY2(surt->text() != tanca, qPrintable(surt->text()));
    }
};

QTEST_MAIN(TestTextosInterficie)
#include "tst_textosinterficie.moc"
