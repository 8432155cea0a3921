// Figures follow the interface language, not the machine's. The test is run
// twice, on a machine set to English and on one set to Catalan (LANG), and
// each time takes the other language for the interface, at start and after
// a switch.

#include "QuorvelApp.h"

#include "Figures/ControlsEditor.h"
#include "Fonaments/Idioma.h"
#include "Grafic/BarraMarcs.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Whether the machine writes figures the Catalan way.
bool maquinaCatalana()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",");
}

struct Forma {
    QString total, preuAlarma, tecleig, mes;
};

Forma formaDe(const QString &codi)
{
    if (codi == QLatin1String("ca"))
        return {QStringLiteral("342.610,90"), QStringLiteral("1234,50"), QStringLiteral("1,5"),
            QStringLiteral("desembre")};
    return {QStringLiteral("342,610.90"), QStringLiteral("1234.50"), QStringLiteral("1.5"),
        QStringLiteral("December")};
}

} // namespace

class TestLocaleInterficie : public QObject {
    Q_OBJECT

    QTemporaryDir m_preferencies;
    QString m_maquina, m_interficie;

    // Every figure of the views in the form of `codi`: what they write
    // with the default locale, the alarm form's starting price, and a
    // number typed into a drawing's field.
    void comprovaForma(const QString &codi)
    {
        const Forma f = formaDe(codi);
        QCOMPARE(QLocale().toString(342610.9, 'f', 2), f.total);
        QCOMPARE(BarraMarcs::textPreuAlarma(1234.5, 2), f.preuAlarma);
        QCOMPARE(QLocale().standaloneMonthName(12), f.mes);

        std::optional<double> valor;
        CampNumericEditor camp(QStringLiteral("Gruix"),
            {[&] { return valor; }, [&](const std::optional<double> &v) { valor = v; }}, std::nullopt, 0, 100,
            QString(), 2, true);
        camp.show();
        QLineEdit *l = camp.camp();
        l->setFocus();
        l->selectAll();
        QTest::keyClicks(l, f.tecleig);
        QTest::keyClick(l, Qt::Key_Return);
        QCOMPARE(valor, std::optional<double>(1.5));
        QCOMPARE(l->text(), f.tecleig);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_preferencies.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        m_maquina = maquinaCatalana() ? QStringLiteral("ca") : QStringLiteral("en");
        m_interficie = m_maquina == QLatin1String("ca") ? QStringLiteral("en") : QStringLiteral("ca");
        qInfo("machine %s, interface %s", qPrintable(QLocale::system().name()), qPrintable(m_interficie));
    }

    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // The language stored before the program starts.
    void alComencar()
    {
        Idioma::setCodi(m_interficie);
        QuorvelApp app(QUrl(QStringLiteral("https://127.0.0.1:9/")), QStringLiteral("prova.locale.inici"));
        comprovaForma(m_interficie);
    }

    // The language switched while it runs, to the other one and back.
    void enCanviar()
    {
        Idioma::setCodi(m_maquina);
        QuorvelApp app(QUrl(QStringLiteral("https://127.0.0.1:9/")), QStringLiteral("prova.locale.canvi"));
        comprovaForma(m_maquina);
        app.setIdioma(m_interficie);
        comprovaForma(m_interficie);
        app.setIdioma(m_maquina);
        comprovaForma(m_maquina);
    }
};

QTEST_MAIN(TestLocaleInterficie)
#include "tst_localeinterficie.moc"
