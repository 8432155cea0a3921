// The managers' and insider trades screens against the stand-in: what the
// first loads ask for, the manager search's pause, following by CIK and by
// hit, removing the open manager, the download's polling, the contact form,
// one action at a time and an expired session; and the README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Divulgacio/ContacteEdgar.h"
#include "Pantalles/Divulgacio/GurusTaules.h"
#include "Pantalles/Divulgacio/GurusView.h"
#include "Pantalles/Divulgacio/InsidersView.h"
#include "Temes/TemaAplicada.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace {

// The queries come in order of arrival and for this exact path: value(0) is the first load and
// last() the newest. last() needs a non-empty list, so callers wait for a request before using it.
QStringList consultes(const ServidorLocal &s, const QString &cami)
{
    QStringList r;
    for (const auto &p : s.registre())
        if (p.cami == cami)
            r << p.consulta;
    return r;
}

// A reload can run while the earlier data stays in place, so having data is not enough: both flags
// must be down too. It is also true just before a reload starts, so after an action the callers
// combine it with a request count or with the state they expect.
template <typename V> bool carregat(V &v)
{
    return v.carregador()->estat().esDades() && !v.carregador()->refrescant() && !v.carregador()->recarregant();
}

} // namespace

class TestDivulgacioView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    Entorn m_entorn;

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    // The scale is static. Resetting it here, and not at the end of refresc, also covers a run in
    // which refresc fails halfway.
    void cleanup() { PantallaBaseNucli::setMsPerSegon(1000); }

    void primeresCarregues()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        GurusView g(*s.api, nav, &m_entorn);
        g.resize(1100, 800);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
        // With a fresh navigation the screen asks for the board and no manager. value(0) gives an
        // empty string if nothing was requested, which fails the comparison without touching a
        // missing element.
        QCOMPARE(consultes(s.servidor, QStringLiteral("api/pantalla/gurus")).value(0), QStringLiteral("cik=&vista=junta"));
        auto *junta = g.findChild<Xip *>(QStringLiteral("xip:junta"));
        QVERIFY(junta && junta->actiu());
        QVERIFY(!g.findChild<Xip *>(QStringLiteral("xip:gestors"))->actiu());
        QVERIFY(g.findChild<TaulaSimple *>(QStringLiteral("junta")));

        InsidersView i(*s.api, nav, &m_entorn);
        i.resize(1100, 800);
        i.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(i), 20000);
        // The insiders' first load names its defaults in full: the "decidides" family, a minimum
        // of 0 and an empty search.
        QCOMPARE(consultes(s.servidor, QStringLiteral("api/pantalla/insiders")).value(0),
            QStringLiteral("f=decidides&min=0&q="));
        auto *ops = i.findChild<TaulaSimple *>(QStringLiteral("operacions"));
        QVERIFY(ops && ops->isVisible());
        QCOMPARE(ops->filesVistes().size(), 500);
    }

    // Without an aggregate the conviction view says only that no 13F is
    // downloaded; how to get them is the board's text.
    void conviccioBuida()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        GurusView g(*s.api, nav, &m_entorn);
        PantallaGurus r;
        r.vista = QStringLiteral("conviccio");
        r.teContacte = true;
        // The section is owned here and declared after the screen, so it is deleted first.
        const std::unique_ptr<QWidget> w(GurusTaules::seccio(&g, r).widget);
        // The empty-state line (the kit's text).
        auto *b = w->findChild<TextKit *>();
        QVERIFY(b);
        QCOMPARE(b->text(), ::tr("Encara no hi ha cap 13F baixat."));
    }

    // Two characters send nothing; the third, one GET after the pause.
    void cerca()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        GurusView g(*s.api, nav, &m_entorn);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
        g.setCercaGestor(QStringLiteral("Ca"));
        // Long enough for the pause after typing to run out, so a count of zero means that the two
        // characters were refused and not merely still waiting.
        QTest::qWait(700);
        QCOMPARE(s.peticions(QStringLiteral("gurus-cerca")), 0);
        // The second text arrives before the first one's pause has ended and replaces it. The
        // blanks are trimmed before sending, so the single request of the whole test is "q=Calv".
        g.setCercaGestor(QStringLiteral(" Cal"));
        g.setCercaGestor(QStringLiteral(" Calv "));
        QTRY_COMPARE_WITH_TIMEOUT(g.trobats().size(), 1, 5000);
        QCOMPARE(consultes(s.servidor, QStringLiteral("gurus-cerca")), QStringList{QStringLiteral("q=Calv")});
        QCOMPARE(g.trobats().first().name, QStringLiteral("Calvik Square Capital Management, L.P."));
    }

    // By CIK the stand-in stores the padded CIK: the reply's wins. Then the
    // open manager's removal goes back to the section chosen.
    void segueixITreu()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        // Chosen before the screen opens; it must come back once the open manager is removed.
        nav.setGurusVista(QStringLiteral("conviccio"));
        GurusView g(*s.api, nav, &m_entorn);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
        g.setCercaGestor(QStringLiteral("9141187"));
        auto *perCik = g.findChild<QPushButton *>(QStringLiteral("afegeixCik"));
        QVERIFY(perCik && !perCik->isHidden());
        perCik->click();
        // The seven digits typed come back padded to ten, "9141187" as "0009141187". The
        // navigation has to hold the reply's form, while the body sent still carries what was
        // typed.
        QTRY_COMPARE_WITH_TIMEOUT(nav.gurusCik(), QStringLiteral("0009141187"), 10000);
        QCOMPARE(s.cossos(QStringLiteral("api/gurus-afegeix")).value(0).value(QStringLiteral("cik")).toString(),
            QStringLiteral("9141187"));
        QVERIFY(g.cercaGestor().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g) && g.findChild<TaulaSimple *>(QStringLiteral("cartera")), 20000);
        QVERIFY(!g.findChild<Xip *>(QStringLiteral("xip:conviccio"))->actiu());

        auto *treuGestor = g.findChild<QPushButton *>(QStringLiteral("treuGestor"));
        QVERIFY(!treuGestor->icon().isNull());
        QCOMPARE(treuGestor->font().pointSizeF(), m_entorn.lletra(14).pointSizeF());
        treuGestor->click();
        QVERIFY(g.confirmacio());
        // Asking only opens the confirmation and remembers which manager it concerns; the removal
        // is sent by the button inside it.
        QCOMPARE(g.perTreure()->cik, QStringLiteral("0009141187"));
        auto *treu = g.confirmacio()->findChild<QPushButton *>(QStringLiteral("treu"));
        // The removing button must not be the default one, so that pressing Return in the dialog
        // does not confirm the removal.
        QVERIFY(treu && g.confirmacio()->defaultButton() != treu);
        treu->click();
        // The pending manager is cleared by the click itself, with no wait for the server; the
        // navigation, in contrast, is given time to change below.
        QVERIFY(!g.perTreure());
        QTRY_VERIFY_WITH_TIMEOUT(nav.gurusCik().isEmpty() && !g.ocupat(), 10000);
        QCOMPARE(nav.gurusVista(), QStringLiteral("conviccio"));
        QCOMPARE(s.cossos(QStringLiteral("api/gurus-esborra")).value(0).value(QStringLiteral("cik")).toString(),
            QStringLiteral("0009141187"));
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g) && g.findChild<TaulaSimple *>(QStringLiteral("conviccio")), 20000);

        // Following a search hit.
        g.setCercaGestor(QStringLiteral("Kestrel"));
        QTRY_COMPARE_WITH_TIMEOUT(g.trobats().size(), 1, 5000);
        auto *hit = g.findChild<QPushButton *>(QStringLiteral("trobat:0009141528"));
        QVERIFY(hit);
        hit->click();
        QTRY_COMPARE_WITH_TIMEOUT(nav.gurusCik(), QStringLiteral("0009141528"), 10000);
        // Index 1, because the follow by CIK earlier in this test left the first body. A hit also
        // sends the manager's name.
        QCOMPARE(s.cossos(QStringLiteral("api/gurus-afegeix")).value(1).value(QStringLiteral("name")).toString(),
            QStringLiteral("Kestrelby Value Partners"));
    }

    // Unicode numbers other than ASCII digits offer no add-by-CIK.
    void cikNomesAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ofereix");
        QTest::newRow("digits with blanks") << " 1067983\t" << true;
        // Unicode counts this as a number and the Arabic-Indic signs below as decimal digits, so a
        // check built on QChar's isNumber() or isDigit() would accept them.
        QTest::newRow("one half") << QStringLiteral("½") << false;
        QTest::newRow("Arabic-Indic") << QStringLiteral("٣٣") << false;
        QTest::newRow("mixed") << "12a" << false;
    }
    void cikNomesAscii()
    {
        QFETCH(QString, text);
        QFETCH(bool, ofereix);
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        GurusView g(*s.api, nav, &m_entorn);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
        g.setCercaGestor(text);
        // Read straight after setting the text: the button follows the input with no pause, unlike
        // the search request. isHidden() looks at the button's own flag and not at whether its
        // parents are shown.
        QCOMPARE(!g.findChild<QPushButton *>(QStringLiteral("afegeixCik"))->isHidden(), ofereix);
    }

    // After "Actualitza d'EDGAR" the record carries its progress four times,
    // one load every 5 s, then the polling stops.
    void refresc()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        // 40 ms per second, so a 5-second poll takes 200 ms.
        PantallaBaseNucli::setMsPerSegon(40);
        NavegacioClosa nav;
        GurusView g(*s.api, nav, &m_entorn);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
        auto *boto = g.findChild<QPushButton *>(QStringLiteral("refresca"));
        QVERIFY(boto->isEnabled());
        // Counted before the click so that the difference below covers the whole download: four
        // loads that carry progress and a fifth without it, which ends the polling, 4 + 1 = 5.
        const qsizetype abans = s.peticions(QStringLiteral("api/pantalla/gurus"));
        boto->click();
        QTRY_VERIFY_WITH_TIMEOUT(g.carregador()->estat().valor() && g.carregador()->estat().valor()->refresh, 10000);
        QCOMPARE(s.cossos(QStringLiteral("api/gurus-refresca")).value(0).value(QStringLiteral("que")).toString(),
            QStringLiteral("carteres"));
        // Looked up again instead of reusing the earlier pointer, since the reload may have
        // replaced the button.
        QVERIFY(!g.findChild<QPushButton *>(QStringLiteral("refresca"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!g.carregador()->estat().valor()->refresh, 20000);
        QCOMPARE(s.peticions(QStringLiteral("api/pantalla/gurus")) - abans, 5);
        QVERIFY(g.carregador()->esperes().count(5.0) >= 4);
        const qsizetype ara = s.peticions(QStringLiteral("api/pantalla/gurus"));
        // Three polling periods at this scale; a timer left running would raise the count.
        QTest::qWait(600); // 15 scaled seconds
        QCOMPARE(s.peticions(QStringLiteral("api/pantalla/gurus")), ara);

        // The insiders: three loads say they are reading.
        InsidersView i(*s.api, nav, &m_entorn);
        i.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(i), 20000);
        // The number of entries before the reading; the finished one must add exactly three.
        const int dies = int(i.carregador()->estat().valor()->llegits.size());
        i.findChild<QPushButton *>(QStringLiteral("actualitza"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(i.carregador()->estat().valor()->baixant, 10000);
        QVERIFY(i.findChild<QWidget *>(QStringLiteral("llegint"))->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!i.carregador()->estat().valor()->baixant, 20000);
        QCOMPARE(int(i.carregador()->estat().valor()->llegits.size()), dies + 3);
    }

    // Every filter control shows the filter the next query sends: the
    // minimum after "Treu-lo" or "neteja", the family chip after a pick.
    void filtresMostrats_data()
    {
        QTest::addColumn<QString>("boto");
        QTest::newRow("remove it") << "treuFiltre";
        QTest::newRow("clear") << "neteja";
    }
    void filtresMostrats()
    {
        QFETCH(QString, boto);
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        InsidersView i(*s.api, nav, &m_entorn);
        i.resize(1100, 800);
        i.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(i), 20000);
        auto *minim = i.findChild<QComboBox *>(QStringLiteral("minim"));
        QVERIFY(minim);
        // The minimum is found by its value and not by its position. Above zero rules out both -1,
        // when it is missing, and the first entry, which would be no change.
        const int milio = minim->findData(1000000.0);
        QVERIFY(milio > 0);
        qsizetype abans = s.peticions(QStringLiteral("api/pantalla/insiders"));
        minim->setCurrentIndex(milio);
        // setCurrentIndex does not emit activated(), which Qt reserves for a choice by the user,
        // so the signal is sent by hand.
        Q_EMIT minim->activated(milio);
        // carregat() alone would already be true before the new load starts, so the request count
        // must rise as well.
        QTRY_VERIFY_WITH_TIMEOUT(
            s.peticions(QStringLiteral("api/pantalla/insiders")) > abans && carregat(i), 20000);
        QVERIFY(consultes(s.servidor, QStringLiteral("api/pantalla/insiders"))
                    .last()
                    .contains(QStringLiteral("min=1000000")));

        abans = s.peticions(QStringLiteral("api/pantalla/insiders"));
        i.findChild<QPushButton *>(boto)->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            s.peticions(QStringLiteral("api/pantalla/insiders")) > abans && carregat(i), 20000);
        QVERIFY(consultes(s.servidor, QStringLiteral("api/pantalla/insiders"))
                    .last()
                    .contains(QStringLiteral("min=0")));
        // Found again after the reload, which may have replaced the control. The point is that the
        // box shows 0 just as the query does, and not the million chosen before.
        minim = i.findChild<QComboBox *>(QStringLiteral("minim"));
        QCOMPARE(minim->currentData().toDouble(), 0.0);

        abans = s.peticions(QStringLiteral("api/pantalla/insiders"));
        i.triaFamilia(QStringLiteral("compra"));
        QTRY_VERIFY_WITH_TIMEOUT(
            s.peticions(QStringLiteral("api/pantalla/insiders")) > abans && carregat(i), 20000);
        QVERIFY(i.findChild<Xip *>(QStringLiteral("xip:compra"))->actiu());
        QVERIFY(!i.findChild<Xip *>(QStringLiteral("xip:decidides"))->actiu());
    }

    // Blank: disabled; typed with blanks: sent trimmed; refused: the
    // server's text; Return during a save sends nothing more.
    void contacte()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        int recarregues = 0;
        // The callback counts how often the form asks its owner to reload: not after a refusal,
        // and once after a successful save.
        ContacteEdgar c(*s.api, QString(), [&] { ++recarregues; }, &nav, &m_entorn);
        c.show();
        QVERIFY(!c.boto()->isEnabled());
        c.camp()->setText(QStringLiteral(" \t "));
        QVERIFY(!c.boto()->isEnabled());
        // Called directly, past the disabled button, so the method itself has to refuse blank
        // text.
        c.desa();
        QCOMPARE(s.peticions(QStringLiteral("api/edgar-contacte")), 0);

        c.camp()->setText(QStringLiteral("xyz"));
        c.desa();
        QTRY_VERIFY_WITH_TIMEOUT(c.error().has_value(), 10000);
        QCOMPARE(*c.error(), QStringLiteral("Cal una adreça de correu."));
        QCOMPARE(recarregues, 0);

        // The delay keeps the save running long enough for the Return below to arrive in the
        // middle of it.
        s.servidor.retarda(QStringLiteral("api/edgar-contacte"), 300);
        c.camp()->setText(QStringLiteral("  jo@exemple.cat "));
        c.desa();
        QVERIFY(c.ocupat() && !c.boto()->isEnabled());
        QTest::keyClick(c.camp(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!c.ocupat(), 10000);
        // Two bodies in total: the refused "xyz" and the accepted one. A third would mean that
        // Return sent the form again.
        QCOMPARE(s.cossos(QStringLiteral("api/edgar-contacte")).size(), 2);
        QCOMPARE(s.cossos(QStringLiteral("api/edgar-contacte")).last().value(QStringLiteral("contact")).toString(),
            QStringLiteral("jo@exemple.cat"));
        // Trimming applies to what is sent; the field keeps the text as typed, blanks included.
        QCOMPARE(c.camp()->text(), QStringLiteral("  jo@exemple.cat "));
        QVERIFY(!c.error());
        QCOMPARE(recarregues, 1);
    }

    // One action at a time: "Treu" is disabled while another runs; a 401
    // goes to the shell's session expiry besides the line.
    void unaAccioISessio()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav;
        nav.setGurusVista(QStringLiteral("gestors"));
        int caducades = 0;
        nav.onSessioCaducada = [&] { ++caducades; };
        GurusView g(*s.api, nav, &m_entorn);
        g.show();
        QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
        g.demanaTreure(Guru{QStringLiteral("0009140217"), QStringLiteral("Harrowgate Capital Holdings")});
        auto *treu = g.confirmacio()->findChild<QPushButton *>(QStringLiteral("treu"));
        // Holds the refresh open for 400 ms so that the disabled button and the dropped follow can
        // be observed while it runs.
        s.servidor.retarda(QStringLiteral("api/gurus-refresca"), 400);
        // Taken before the action, so that the wait further down can recognise the reload the
        // action causes.
        const qsizetype carregues = s.peticions(QStringLiteral("api/pantalla/gurus"));
        g.refresca(QStringLiteral("carteres"));
        QVERIFY(g.ocupat() && !treu->isEnabled());
        g.segueix(QStringLiteral("1"), QStringLiteral("1")); // dropped: another action runs
        QTRY_VERIFY_WITH_TIMEOUT(!g.ocupat(), 10000);
        // The dialog stayed open throughout; its button must follow the end of the action without
        // being opened again.
        QVERIFY(treu->isEnabled());
        QCOMPARE(s.peticions(QStringLiteral("api/gurus-afegeix")), 0);
        g.confirmacio()->reject();
        QTRY_VERIFY(!g.perTreure());
        // The screen reloads after an action; expired under that reload,
        // it would meet the expiry a second time.
        QTRY_VERIFY_WITH_TIMEOUT(s.peticions(QStringLiteral("api/pantalla/gurus")) > carregues && carregat(g), 20000);

        s.servidor.caducaSessions();
        g.refresca(QStringLiteral("carteres"));
        QTRY_VERIFY_WITH_TIMEOUT(!g.ocupat(), 10000);
        QCOMPARE(g.error().value_or(QString()), QStringLiteral("Sessió caducada"));
        // Exactly one: the refused action reports the expiry once, and no load may add a second
        // report.
        QCOMPARE(caducades, 1);
    }

    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        for (const bool clar : {true, false}) {
            m_entorn.setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            const QString sufix = clar ? QStringLiteral("-clar.png") : QStringLiteral("-fosc.png");
            // The window's background, as the shell paints it behind a screen.
            const auto fons = [this](QWidget &w) {
                // grab() renders this widget without a shell behind it. The theme's background
                // therefore goes into the widget's own palette, and auto-fill makes the widget
                // paint it.
                QPalette p = w.palette();
                p.setColor(QPalette::Window, Entorn::paletaDe(&m_entorn).fons);
                w.setPalette(p);
                w.setAutoFillBackground(true);
            };
            NavegacioClosa nav;
            GurusView g(*s.api, nav, &m_entorn);
            fons(g);
            g.resize(1200, 900);
            g.show();
            QTRY_VERIFY_WITH_TIMEOUT(carregat(g), 20000);
            for (const char *v : {"junta", "conviccio", "activitat", "participacions", "insiders", "gestors"}) {
                g.triaVista(QLatin1String(v));
                // The view in the record is checked too: right after the change the old data still
                // counts as loaded, and the picture would show the previous section under the new
                // name.
                QTRY_VERIFY_WITH_TIMEOUT(carregat(g) && g.carregador()->estat().valor()->vista == QLatin1String(v), 20000);
                QTest::qWait(150);
                QVERIFY(g.grab().save(carpeta + QStringLiteral("/gurus-") + QLatin1String(v) + sufix));
            }
            g.obreGestor(QStringLiteral("0009140388"));
            // A non-empty CIK in the record shows that the manager's own load has arrived and not
            // just the last section's data.
            QTRY_VERIFY_WITH_TIMEOUT(carregat(g) && !g.carregador()->estat().valor()->cik.isEmpty(), 20000);
            QTest::qWait(150);
            QVERIFY(g.grab().save(carpeta + QStringLiteral("/gurus-gestor") + sufix));

            InsidersView i(*s.api, nav, &m_entorn);
            fons(i);
            i.resize(1200, 1000);
            i.show();
            QTRY_VERIFY_WITH_TIMEOUT(carregat(i), 20000);
            QTest::qWait(150);
            QVERIFY(i.grab().save(carpeta + QStringLiteral("/insiders") + sufix));

            ContacteEdgar c(*s.api, QString(), [] {}, &nav, &m_entorn);
            fons(c);
            c.resize(600, 90);
            c.show();
            QTest::qWait(50);
            QVERIFY(c.grab().save(carpeta + QStringLiteral("/insiders-contacte") + sufix));
        }
    }
};

// The class is declared in this .cpp, so its generated meta-object code has to be included after
// it, below.
QTEST_MAIN(TestDivulgacioView)
#include "tst_divulgacioview.moc"
