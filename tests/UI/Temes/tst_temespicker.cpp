// The theme picker, the editor and the colour selector driven offscreen
// against the in-process stand-in: a new theme saved and applied, one
// deleted. With QUORVEL_CAPTURES naming a folder, the picker and the editor
// are also saved there as images, on a light and a dark theme.

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Fonaments/Idioma.h"
#include "Kit/BotoBarra.h"
#include "ServidorLocal.h"
#include "Temes/EstatTemes.h"
#include "Temes/SelectorColor.h"
#include "Temes/ThemePickerView.h"

#include "Comu/EntradaDemo.h"
#include "Comu/EsperaTasca.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

TemaColors colors(const char *fons, const char *puja = "#26a69a")
{
    return {QString::fromLatin1(fons), QStringLiteral("#1f2733"), QString::fromLatin1(puja),
        QStringLiteral("#ef5350"), QStringLiteral("#9aa3b2"), {}, {}, {}, {}, {}, {}};
}

MostraTema *mostra(ThemePickerView &p, const QString &nom)
{
    for (MostraTema *m : p.mostres())
        if (m->text() == nom)
            return m;
    return nullptr;
}

void captura(QWidget *w, const char *nom)
{
    const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    QVERIFY(w->grab().save(QDir(carpeta).filePath(QString::fromLatin1(nom))));
}

// The editor waits on the save alone; whether it was applied is the
// terminal's business.
QCoro::Task<void> desaSenseResultat(EstatTemes *estat, QString nom, QString abans, TemaColors c)
{
    co_await estat->desa(std::move(nom), std::move(abans), std::move(c));
}

// A picker handed the lists of a theme state and refreshed from it.
struct Selector {
    QWidget finestra;
    ThemePickerView *picker;
    QList<std::pair<QString, std::optional<TemaColors>>> triats;
    QStringList esborrats;

    Selector(EstatTemes *estat)
    {
        picker = new ThemePickerView(
            [this, estat](QString clau, std::optional<TemaColors> c) {
                triats.append({clau, c});
                if (estat)
                    estat->aplica(clau, c);
            },
            [estat](
                QString nom, QString abans, TemaColors c) { return desaSenseResultat(estat, nom, abans, c); },
            [this, estat](QString nom) {
                esborrats.append(nom);
                if (estat)
                    estat->esborra(nom);
            },
            true, &finestra);
        picker->setRetardEditor(5);
        finestra.resize(400, 60);
        if (estat) {
            const auto refresca = [this, estat] {
                picker->setDades(
                    estat->temes(), estat->propis(), estat->tema(), estat->paletes(), estat->actuals());
            };
            QObject::connect(estat, &EstatTemes::canviat, picker, refresca);
            refresca();
        }
        finestra.show();
    }
};

} // namespace

class TestTemesPicker : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;

private Q_SLOTS:
    void initTestCase()
    {
        Idioma::setCodi(QStringLiteral("en"));
        QVERIFY(m_servidor.inicia());
        QVERIFY(entraDemo(m_servidor, m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    void init() { m_servidor.treuFalles(); }

    void nouTemaDesatIAplicatIUnEsborrat()
    {
        EstatTemes estat(m_api.get());
        QVERIFY(espera(estat.carrega()).ok());
        QVERIFY(estat.error().isEmpty());
        Selector s(&estat);
        QVERIFY(QTest::qWaitForWindowExposed(&s.finestra));

        // Open the picker from its button and apply a backend theme.
        QTest::mouseClick(s.picker->boto(), Qt::LeftButton);
        QVERIFY(s.picker->obert());
        QVERIFY(mostra(*s.picker, QStringLiteral("Light")));
        QTest::mouseClick(mostra(*s.picker, QStringLiteral("Light")), Qt::LeftButton);
        QVERIFY(!s.picker->obert());
        QTRY_VERIFY(estat.tema().fonsClar);
        QCOMPARE(estat.tema().fonsHex, QStringLiteral("#ffffff"));

        // A new theme: the tile opens the editor once the popover has closed.
        s.picker->setObert(true);
        QVERIFY(s.picker->rajolaNou());
        QTest::mouseClick(s.picker->rajolaNou(), Qt::LeftButton);
        QVERIFY(!s.picker->obert());
        QTRY_VERIFY(s.picker->editor() && s.picker->editor()->isVisible());
        EditorTemaView *editor = s.picker->editor();
        QCOMPARE(editor->edicio().abans, QString());
        QCOMPARE(editor->colors(), EdicioTemes::omple(*estat.actuals()));
        QTest::keyClicks(editor->campNom(), QStringLiteral("Blau profund"));

        // The background through its colour selector: a preset, then a code.
        SelectorColor *fons = nullptr;
        for (SelectorColor *sc : editor->selectors())
            if (sc->mostra()->accessibleName() == QStringLiteral("Background colour"))
                fons = sc;
        QVERIFY(fons);
        QTest::mouseClick(fons->mostra(), Qt::LeftButton);
        QVERIFY(fons->obert());
        QTest::mouseClick(fons->mostresPreset().at(8), Qt::LeftButton); // "#131722"
        QCOMPARE(editor->colors().fons, QStringLiteral("#131722"));
        QTest::mouseClick(fons->mostra(), Qt::LeftButton);
        fons->campCodi()->clear();
        QTest::keyClicks(fons->campCodi(), QStringLiteral("#0d1b2a"));
        QTest::keyClick(fons->campCodi(), Qt::Key_Return);
        QCOMPARE(editor->colors().fons, QStringLiteral("#0d1b2a"));

        QPointer<EditorTemaView> viu(editor);
        QTest::mouseClick(editor->botoDesa(), Qt::LeftButton);
        QTRY_VERIFY(!viu);
        QVERIFY(estat.propis().contains(QStringLiteral("Blau profund")));
        QCOMPARE(estat.tema().fonsHex, QStringLiteral("#0d1b2a"));
        QVERIFY(!estat.tema().fonsClar);
        QCOMPARE(espera(m_api->carregaTemes()).valor->propis.value(QStringLiteral("Blau profund")).fons,
            QStringLiteral("#0d1b2a"));

        // It shows among the user's own themes; its menu deletes it.
        s.picker->setObert(true);
        MostraTema *propi = mostra(*s.picker, QStringLiteral("Blau profund"));
        QVERIFY(propi);
        QCOMPARE(s.picker->llapis().size(), 1);
        QMenu *menu = propi->parentWidget()->findChild<QMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().last()->text(), QStringLiteral("Delete"));
        menu->actions().last()->trigger();
        QCOMPARE(s.esborrats, QStringList{QStringLiteral("Blau profund")});
        QVERIFY(s.picker->obert());
        QTRY_VERIFY(estat.propis().isEmpty());
        QVERIFY(!mostra(*s.picker, QStringLiteral("Blau profund")));
        QVERIFY(espera(m_api->carregaTemes()).valor->propis.isEmpty());
        // The applied theme stays.
        QCOMPARE(estat.tema().fonsHex, QStringLiteral("#0d1b2a"));
    }

    void desaRefusatDeixaLEditorObert()
    {
        EstatTemes estat(m_api.get());
        QVERIFY(espera(estat.carrega()).ok());
        Selector s(&estat);
        s.picker->creaNou();
        QTRY_VERIFY(s.picker->editor() && s.picker->editor()->isVisible());
        EditorTemaView *editor = s.picker->editor();
        editor->campNom()->setText(QStringLiteral("No entra"));
        editor->setColor(&TemaColors::puja, QColor(0x12, 0x34, 0x56));
        m_servidor.forcaEstat(QStringLiteral("api/grafic-tema"), 500, "{\"error\":\"Caigut\"}");
        QTest::mouseClick(editor->botoDesa(), Qt::LeftButton);
        QTRY_VERIFY(editor->textError()->isVisible());
        QCOMPARE(editor->textError()->text(), QStringLiteral("HTTP 500"));
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->colors().puja, QStringLiteral("#123456"));
        QVERIFY(!estat.propis().contains(QStringLiteral("No entra")));

        m_servidor.treuFalles();
        QPointer<EditorTemaView> viu(editor);
        QTest::mouseClick(editor->botoDesa(), Qt::LeftButton);
        QTRY_VERIFY(!viu);
        QVERIFY(estat.propis().contains(QStringLiteral("No entra")));
        QVERIFY(espera(estat.esborra(QStringLiteral("No entra"))).ok());
    }

    void sessioCaducadaEnDesar()
    {
        EstatTemes estat(m_api.get());
        int caducades = 0;
        estat.setOnSessioCaducada([&] { ++caducades; });
        m_servidor.forcaEstat(QStringLiteral("api/grafic-tema"), 401);
        const auto r = espera(estat.desa(QStringLiteral("X"), QString(), colors("#000000")));
        QCOMPARE(r.errorDe<APIError>()->cas(), APIError::Cas::notAuthenticated);
        QCOMPARE(caducades, 1);
        // A failed apply is noted for the terminal's error line.
        m_servidor.forcaEstat(QStringLiteral("api/grafic-tema"), 500);
        QVERIFY(espera(estat.aplica(QStringLiteral("fosc"), std::nullopt)).ok());
        QCOMPARE(estat.error(), QStringLiteral("HTTP 500"));
    }

    // ---- the picker alone ----

    void senseTemesPropis()
    {
        Selector s(nullptr);
        QMap<QString, Tema> temes;
        temes.insert(QStringLiteral("n"), {QStringLiteral("Nit"), colors("#000000")});
        s.picker->setDades(temes, {}, TemaAplicada(), {}, std::nullopt);
        s.picker->setObert(true);
        QCOMPARE(s.picker->mostres().size(), 1);
        QVERIFY(s.picker->capcaleraPropis());
        QCOMPARE(s.picker->capcaleraPropis()->text(), QStringLiteral("YOURS"));
        QVERIFY(s.picker->rajolaNou());
        QVERIFY(s.picker->llapis().isEmpty());

        // A new theme with nothing to start from takes the fixed colours.
        s.picker->creaNou();
        QVERIFY(!s.picker->obert());
        QTRY_VERIFY(s.picker->editor());
        QCOMPARE(s.picker->editor()->edicio().abans, QString());
        QCOMPARE(s.picker->editor()->edicio().colors, EdicioTemes::colorsNouTema(std::nullopt, {}, {}));
        s.picker->editor()->close();
    }

    void senseDesarPropisSimples()
    {
        QWidget finestra;
        QList<QString> triats;
        ThemePickerView picker(
            [&](QString clau, std::optional<TemaColors>) { triats.append(clau); }, {}, {}, true, &finestra);
        finestra.show();
        QMap<QString, Tema> temes;
        temes.insert(QStringLiteral("n"), {QStringLiteral("Nit"), colors("#000000")});
        QMap<QString, TemaColors> propis;
        propis.insert(QStringLiteral("alfa"), colors("#111111"));
        propis.insert(QStringLiteral("Zeta"), colors("#222222"));
        picker.setDades(temes, propis, TemaAplicada(), {}, std::nullopt);
        picker.setObert(true);
        QStringList noms;
        for (MostraTema *m : picker.mostres())
            noms << m->text();
        QCOMPARE(
            noms, (QStringList{QStringLiteral("Night"), QStringLiteral("Zeta"), QStringLiteral("alfa")}));
        QVERIFY(!picker.capcaleraPropis());
        QVERIFY(!picker.rajolaNou());
        QVERIFY(picker.llapis().isEmpty());
        QTest::mouseClick(picker.mostres().last(), Qt::LeftButton);
        QCOMPARE(triats, QList<QString>{QStringLiteral("alfa")});
        QVERIFY(!picker.obert());
        picker.creaNou();
        QTest::qWait(20);
        QVERIFY(!picker.editor());
    }

    void obertPerElPropietari()
    {
        QWidget finestra;
        ThemePickerView picker([](QString, std::optional<TemaColors>) {}, {}, {}, false, &finestra);
        finestra.show();
        QVERIFY(!picker.boto());
        QSignalSpy canvis(&picker, &ThemePickerView::obertCanviat);
        picker.setObert(true);
        QVERIFY(picker.obert());
        picker.setObert(false);
        QVERIFY(!picker.obert());
        QCOMPARE(canvis.size(), 2);
        QCOMPARE(canvis.at(0).at(0).toBool(), true);
        QCOMPARE(canvis.at(1).at(0).toBool(), false);
    }

    void pujaIllegibleEnGris()
    {
        Selector s(nullptr);
        QMap<QString, TemaColors> propis;
        propis.insert(QStringLiteral("Gris"), colors("#000000", "verd"));
        s.picker->setDades({}, propis, TemaAplicada(), {}, std::nullopt);
        s.picker->setObert(true);
        MostraTema *m = mostra(*s.picker, QStringLiteral("Gris"));
        QVERIFY(m);
        const QImage img = m->grab().toImage();
        QCOMPARE(img.pixelColor(m->width() / 4, 12), QColor(Qt::gray));
        QCOMPARE(img.pixelColor(m->width() * 3 / 4, 12), QColor(0xef, 0x53, 0x50));
    }

    void captures_data()
    {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<QByteArray>("sufix");
        QTest::newRow("clar") << "dia" << QByteArray("clar");
        QTest::newRow("fosc") << "nit" << QByteArray("fosc");
    }
    void captures()
    {
        QFETCH(QString, tema);
        QFETCH(QByteArray, sufix);
        EstatTemes estat(m_api.get());
        QVERIFY(espera(estat.carrega()).ok());
        QVERIFY(espera(estat.aplica(tema, std::nullopt)).ok());
        QVERIFY(
            espera(estat.desa(QStringLiteral("Capvespre"), QString(), colors("#1b1f2b", "#4dd6c8"))).ok());
        QVERIFY(espera(estat.aplica(tema, std::nullopt)).ok());
        Selector s(&estat);
        QVERIFY(QTest::qWaitForWindowExposed(&s.finestra));
        s.picker->setObert(true);
        QVERIFY(s.picker->obert());
        captura(s.picker->popover(), "temes-selector-" + sufix + ".png");
        s.picker->edita(EdicioTema{QUuid::createUuid(), QStringLiteral("Capvespre"),
            estat.propis().value(QStringLiteral("Capvespre"))});
        QTRY_VERIFY(s.picker->editor() && s.picker->editor()->isVisible());
        EditorTemaView *editor = s.picker->editor();
        editor->setColor(&TemaColors::reixa, QColor(0x5a, 0x60, 0x70));
        QTest::qWait(20);
        captura(editor, "temes-editor-" + sufix + ".png");
        editor->close();
        QVERIFY(espera(estat.esborra(QStringLiteral("Capvespre"))).ok());
    }
};

QTEST_MAIN(TestTemesPicker)
#include "tst_temespicker.moc"
