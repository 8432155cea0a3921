// The usage-analytics record read leniently, and its screen: figures, one
// open group at a time, refreshes in place, and the refusal of a user who
// is not an administrator.

#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Pantalles/Configuracio/DiagnosticView.h"
#include "Pantalles/PantallaDiagnostic.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// Turns a decoding error into an empty optional, so the table below can expect "unreadable" as a
// plain bool. Only ErrorDescodificacio is caught; another exception would still escape and fail
// the test.
std::optional<PantallaDiagnostic> llegeix(const QByteArray &text)
{
    try {
        return descodificaJson<PantallaDiagnostic>(text);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

// A complete error group from which a test removes or overwrites one key to spoil it. The id is
// repeated in the message and the detail, so "detall 2" on screen proves which group is open. The
// two dates differ so that a row's text shows which one it uses.
QJsonObject error(qint64 id, qint64 vegades, const QString &versio = QStringLiteral("1.2"))
{
    return QJsonObject{{"id", id}, {"quan", "2026-12-01 10:00"}, {"ultim", "2026-12-02 11:00"}, {"usuari", "u"},
        {"origen", "natiu"}, {"versio", versio}, {"pantalla", "cartera"}, {"missatge", QStringLiteral("m%1").arg(id)},
        {"detall", QStringLiteral("detall %1").arg(id)}, {"vegades", vegades}};
}

// Logs in with a form post and tells whether the server answered 200. The manager keeps the
// cookies of the reply, so later requests have to go through the same one. Percent-encoding keeps
// an "&" or "+" in a value from being read as form syntax; "@" travels as "%40".
bool entraAmb(ServidorLocal &servidor, QNetworkAccessManager &nam, const QString &correu, const QString &contrasenya)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(servidor.adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(correu) + "&password=" + QUrl::toPercentEncoding(contrasenya);
    const auto r = espera(Xarxa::envia(&nam, req, "POST", form));
    return r.ok() && r.valor->status == 200;
}

// Decodes without catching, for records the test expects to be readable. Callers inside the class
// write ::registre because the test slot of the same name would otherwise hide it.
PantallaDiagnostic registre(const QJsonObject &o)
{
    return PantallaDiagnostic::descodifica(Lector(QJsonValue(o)));
}

} // namespace

class TestDiagnostic : public QObject {
    Q_OBJECT

private slots:
    void registre_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("llegible");
        QTest::addColumn<int>("errors");
        QTest::addColumn<qint64>("altes");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("moneda");
        QTest::newRow("buit") << QByteArray("{}") << true << 0 << qint64(0) << 0 << "EUR";
        // For an unreadable record the remaining columns are mere fillers: the test returns before
        // comparing them.
        QTest::newRow("no objecte") << QByteArray("[]") << false << 0 << qint64(0) << 0 << "";
        QTest::newRow("altes n") << QByteArray(R"({"altes":{"n":12}})") << true << 0 << qint64(12) << 0 << "EUR";
        // A number sent as text is not converted: "12" counts as 0, and the record stays readable.
        QTest::newRow("altes n text") << QByteArray(R"({"altes":{"n":"12"}})") << true << 0 << qint64(0) << 0 << "EUR";
        QTest::newRow("altes null") << QByteArray(R"({"altes":null})") << true << 0 << qint64(0) << 0 << "EUR";
        QTest::newRow("moneda null") << QByteArray(R"({"moneda":null})") << true << 0 << qint64(0) << 0 << "EUR";
        // Leniency stops here: a null currency falls back to EUR, but one of the wrong type makes
        // the whole record unreadable.
        QTest::newRow("moneda 5") << QByteArray(R"({"moneda":5})") << false << 0 << qint64(0) << 0 << "";
        QTest::newRow("moneda USD") << QByteArray(R"({"moneda":{"codi":"USD","simbol":"$"}})") << true << 0 << qint64(0) << 0
                                    << "USD";
        QTest::newRow("errors no llista") << QByteArray(R"({"errors":{}})") << true << 0 << qint64(0) << 0 << "EUR";
        // The first sign-up lacks "nom" and is dropped; the second has it empty and is kept. That
        // leaves one row while n is still 2, because the total is read from its own key and not
        // counted from the rows.
        QTest::newRow("alta sense nom fora, amb nom buit dins")
            << QByteArray(R"({"altes":{"n":2,"ultimes":[{"quan":"a","correu":"c","us":"u"},
                {"quan":"a","nom":"","correu":"c","us":"u"}]}})")
            << true << 0 << qint64(2) << 1 << "EUR";
    }
    void registre()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, llegible);
        QFETCH(int, errors);
        QFETCH(qint64, altes);
        QFETCH(int, files);
        QFETCH(QString, moneda);
        const auto d = llegeix(json);
        QCOMPARE(d.has_value(), llegible);
        // An unreadable record has no value to dereference, so the row ends once the refusal is
        // confirmed.
        if (!d)
            return;
        QCOMPARE(d->errors.size(), errors);
        QCOMPARE(d->altes.n, altes);
        QCOMPARE(d->altes.ultimes.size(), files);
        QCOMPARE(d->moneda.codi, moneda);
    }

    // A group without "detall" or with "vegades" as text is dropped; the
    // others keep their order.
    void gruposDolents()
    {
        QJsonObject sense = error(2, 1);
        sense.remove("detall");
        QJsonObject text = error(3, 1);
        text.insert("vegades", "4");
        const auto d = ::registre(QJsonObject{{"errors", QJsonArray{error(1, 1), sense, text, error(4, 2)}}});
        QCOMPARE(d.errors.size(), 2);
        QCOMPARE(d.errors.at(0).id, 1);
        QCOMPARE(d.errors.at(1).id, 4);
    }

    void pantallaBuida()
    {
        // Declared before the content that receives its address, so that it is destroyed after it.
        Entorn entorn;
        ContingutDiagnostic c(&entorn, ::registre({}));
        c.resize(900, 800);
        c.show();
        // Each card is compared as title, figure and optional detail joined by bars. Zero
        // occurrences take the plural form.
        QCOMPARE(c.textsTargetes(),
            (QStringList{::tr("Errors") + "|0|" + ::tr("%d vegades", 0), ::tr("Obertures (30 dies)") + "|0",
                ::tr("Visites (30 dies)") + "|0", ::tr("Altes") + "|0"}));
        QVERIFY(c.llistaErrors()->isHidden());
        QVERIFY(c.llistaAltes()->isHidden());
        QStringList buits;
        // The empty-state labels are recognised by their exact meta-object class name. Only
        // visible ones count, which is why the content has to be shown first.
        for (auto *t : c.findChildren<TextKit *>())
            if (t->isVisible() && t->metaObject()->className() == QByteArray("Buit"))
                buits << t->text();
        QCOMPARE(buits, (QStringList{::tr("Cap error"), ::tr("Encara res"), ::tr("Encara res"), ::tr("Cap alta")}));
    }

    // An error seen once is counted in the singular; more, in the plural.
    void vegades_data()
    {
        QTest::addColumn<qint64>("vegades");
        QTest::addColumn<QString>("detall");
        QTest::newRow("una") << qint64(1) << ::tr("1 vegada");
        QTest::newRow("tres") << qint64(3) << ::tr("%d vegades", 3);
    }
    void vegades()
    {
        QFETCH(qint64, vegades);
        QFETCH(QString, detall);
        Entorn entorn;
        ContingutDiagnostic c(&entorn, ::registre(QJsonObject{{"errors", QJsonArray{error(1, vegades)}}}));
        // The figure counts groups and the detail counts occurrences: one group seen three times
        // gives 1 and "3 vegades". value(0) yields an empty string if there are no cards, so the
        // comparison fails instead of asserting.
        QCOMPARE(c.textsTargetes().value(0), ::tr("Errors") + "|1|" + detall);
    }

    void textsDeFila_data()
    {
        QTest::addColumn<qint64>("vegades");
        QTest::addColumn<QString>("versio");
        QTest::addColumn<QString>("primeraLinia");
        QTest::newRow("una vegada") << qint64(1) << "1.2" << "2026-12-02 11:00 natiu 1.2 cartera";
        // The multiplier appears from the second occurrence on, and the date is that of the last
        // occurrence, not the first.
        QTest::newRow("dues vegades") << qint64(2) << "1.2" << "2026-12-02 11:00 natiu 1.2 cartera " + ::tr("×%lld", 2);
        // An empty version must leave no double space between its neighbours.
        QTest::newRow("sense versió") << qint64(1) << "" << "2026-12-02 11:00 natiu cartera";
    }
    void textsDeFila()
    {
        QFETCH(qint64, vegades);
        QFETCH(QString, versio);
        QFETCH(QString, primeraLinia);
        const auto d = ::registre(QJsonObject{{"errors", QJsonArray{error(1, vegades, versio)}}});
        QCOMPARE(ContingutDiagnostic::textFilaError(d.errors.first()).section('\n', 0, 0), primeraLinia);
        // With an empty name the e-mail follows the dash directly, again without a spare space.
        const PantallaDiagnostic::Alta a{"ahir", "", "c@x", "res"};
        QCOMPARE(ContingutDiagnostic::textAlta(a), QStringLiteral("ahir — c@x res"));
    }

    // One open group at a time; a refresh keeps it open while it exists.
    void obertIRefresc()
    {
        Entorn entorn;
        const auto d = ::registre(QJsonObject{{"errors", QJsonArray{error(1, 1), error(2, 3)}}});
        ContingutDiagnostic c(&entorn, d);
        c.resize(900, 800);
        c.show();
        LlistaPintada *l = c.llistaErrors();
        // Row rectangles are of use only once the list has been laid out, so the event loop runs
        // until it has a height.
        QTRY_VERIFY(l->height() > 0);
        const double alt = l->rectFila(0).height();
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rectFila(0).center().toPoint());
        QCOMPARE(c.obert(), 1);
        QVERIFY(l->rectFila(0).height() > alt);
        QVERIFY(c.detall()->isVisible());
        QCOMPARE(c.detall()->text(), QStringLiteral("detall 1"));
        // The rectangle is asked for again here because opening the first row has pushed the
        // second one down.
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rectFila(1).center().toPoint());
        QCOMPARE(c.obert(), 2);
        QCOMPARE(l->rectFila(0).height(), alt);
        QCOMPARE(c.detall()->text(), QStringLiteral("detall 2"));
        // A new record without the group: nothing shows, the choice stays.
        QVERIFY(c.actualitza(::registre(QJsonObject{{"errors", QJsonArray{error(1, 1)}}})));
        QCOMPARE(c.obert(), 2);
        QVERIFY(c.detall()->isHidden());
        // The first record brings group 2 back, and its detail reappears without a click because
        // the choice was kept.
        QVERIFY(c.actualitza(d));
        QVERIFY(c.detall()->isVisible());
        // A click on the row that is already open closes it.
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rectFila(1).center().toPoint());
        QVERIFY(!c.obert());
        QVERIFY(c.detall()->isHidden());
    }

    // The sign-ups' e-mails can be selected for copying, each over its own
    // row, after the date and the name.
    void correusSeleccionables()
    {
        Entorn entorn;
        const auto d = ::registre(QJsonObject{{"altes",
            QJsonObject{{"n", 2},
                {"ultimes",
                    QJsonArray{QJsonObject{{"quan", "ahir"}, {"nom", "Anna"}, {"correu", "anna@exemple.test"}, {"us", "u"}},
                        QJsonObject{{"quan", "avui"}, {"nom", ""}, {"correu", "b@exemple.test"}, {"us", "res"}}}}}}});
        ContingutDiagnostic c(&entorn, d);
        c.resize(900, 800);
        c.show();
        QTRY_VERIFY(c.findChild<LlistaPintada *>(QStringLiteral("altes"))->height() > 0);
        auto *altes = c.findChild<LlistaPintada *>(QStringLiteral("altes"));
        const QList<QLabel *> correus = c.correus();
        QCOMPARE(correus.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QLabel *l = correus.at(i);
            QCOMPARE(l->text(), d.altes.ultimes.at(i).correu);
            QVERIFY(l->textInteractionFlags() & Qt::TextSelectableByMouse);
            QVERIFY(l->isVisible());
            // rectFila uses the list's coordinates and geometry() those of the label's parent, so
            // the comparison relies on the labels being children of the list.
            const QRect fila = altes->rectFila(i).toAlignedRect();
            QVERIFY(fila.contains(l->geometry().center()));
            QVERIFY(l->x() > fila.left() + 20);
        }
    }

    // Only the rows in view are painted, however long the list.
    void llistaLlarga()
    {
        Entorn entorn;
        QJsonArray errors;
        for (int i = 0; i < 3000; ++i)
            errors.append(error(i + 1, 1));
        ContingutDiagnostic c(&entorn, ::registre(QJsonObject{{"errors", errors}}));
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setWidget(&c);
        area.resize(900, 700);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // Waiting for a count above zero keeps the upper limit below from passing merely because
        // nothing has been painted yet.
        QTRY_VERIFY(c.llistaErrors()->pintades() > 0);
        QVERIFY(c.llistaErrors()->pintades() < 40);
        // Halfway down, a refresh that jumped to either end would change the value.
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        const int valor = area.verticalScrollBar()->value();
        QVERIFY(c.actualitza(::registre(QJsonObject{{"errors", errors}})));
        // Lets any layout left pending by the refresh move the scroll bar before it is compared.
        QCoreApplication::processEvents();
        QCOMPARE(area.verticalScrollBar()->value(), valor);
        // setWidget gave the area ownership of a content that lives on the stack. Taking it back
        // stops the area, destroyed first, from deleting it.
        area.takeWidget();
    }

    // The stand-in shows everyone's reports to administrators only: another
    // account gets the loader's error line.
    void nomesAdministradors()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        NavegacioClosa nav([](const QString &) {});
        Entorn entorn;
        {
            // The harness's own account does get the figures, which shows that the later refusal
            // depends on the account. The inner scope destroys this view before the screen cache
            // is emptied.
            DiagnosticView v(*s.api, &nav, &entorn);
            v.resize(900, 700);
            v.show();
            QTRY_VERIFY_WITH_TIMEOUT(v.contingut(), 20000);
            QVERIFY(!v.contingut()->textsTargetes().isEmpty());
        }
        s.api->buidaCauPantalles(); // as a log-out does
        const QString correu = QStringLiteral("altre@exemple.cat");
        const QString contrasenya = QStringLiteral("una-contrasenya-llarga");
        s.servidor.afegeixCompte(correu, contrasenya);
        // A new manager has its own cookies, so this login does not mix with the session behind
        // s.api.
        QNetworkAccessManager nam;
        QVERIFY(entraAmb(s.servidor, nam, correu, contrasenya));
        QuorvelAPI api(s.servidor.adreca(), &nam);
        DiagnosticView v(api, &nav, &entorn);
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(v.carregador()->estat().esError(), 20000);
        QVERIFY(!v.contingut());
        // The error line alone could come from any failure; the status recorded by the server
        // proves it was a refusal.
        QCOMPARE(s.servidor.darrera(QStringLiteral("api/pantalla/diagnostic")).estat, 403);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated meta-object code has to be
// included by name after it.
QTEST_MAIN(TestDiagnostic)
#include "tst_diagnostic.moc"
