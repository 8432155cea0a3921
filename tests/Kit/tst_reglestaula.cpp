// The rules of the screen tables: column widths and sideways scrolling, the
// header-click cycle of local, server and outside order, the parametric
// table's pipeline (filter, multi-sort, grouping with sums, the cut) and the
// naming of new saved views.

#include "Fonaments/Idioma.h"
#include "Kit/ReglesTaula.h"
#include "Kit/VistesTaula.h"

#include <QTest>

using namespace ReglesTaula;

namespace {

Columna col(const char *titol, std::optional<double> ample = std::nullopt, std::optional<QString> clau = {})
{
    return Columna{QString::fromUtf8(titol), ample, Alineacio::inici, false, clau};
}

// Rows of the pipeline fixture: name, sector, value (absent for -1).
struct Fila {
    QString nom;
    QString sector;
    std::optional<double> valor;
};

} // namespace

class TestReglesTaula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Idioma::setCodi(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    }

    void amplades_data()
    {
        QTest::addColumn<double>("ofert");
        QTest::addColumn<bool>("desplaca");
        QTest::addColumn<QList<double>>("amples");
        QTest::newRow("estret: desplaça") << 300.0 << true << QList<double>{100, 150, 80};
        QTest::newRow("ample: la flexible creix") << 400.0 << false << QList<double>{100, 196, 80};
        QTest::newRow("abans de mesurar") << qInf() << false << QList<double>{100, 150, 80};
        QTest::newRow("just el mínim") << 354.0 << false << QList<double>{100, 150, 80};
    }
    void amplades()
    {
        QFETCH(double, ofert);
        QFETCH(bool, desplaca);
        QFETCH(QList<double>, amples);
        const QList<Columna> c{col("a", 100), col("b"), col("c", 80)};
        QCOMPARE(ampleMinim(c), 354.0);
        const auto a = ReglesTaula::amplades(c, ofert);
        QCOMPARE(a.desplaca, desplaca);
        QCOMPARE(a.amples, amples);
        QCOMPARE(ampleMinim({}), 0.0);
    }

    // Each click is written "column:outcome", the outcome being what the
    // click asks for (L local, S<key> server, F outside, - nothing) and the
    // arrow the clicked column shows afterwards (-1, +1 or 0).
    void cicle_data()
    {
        QTest::addColumn<QString>("taula");
        QTest::addColumn<QStringList>("clics");
        QTest::addColumn<int>("fletxaInicial0");
        QTest::newRow("local") << "local" << QStringList{"1:L-1", "1:L+1", "1:L-1", "2:L-1", "1:L-1"} << 0;
        QTest::newRow("servidor: columna ja ordenada")
            << "servidor" << QStringList{"0:L+1", "0:Spreu-1", "0:L+1"} << -1;
        QTest::newRow("servidor: columna sense clau")
            << "servidor" << QStringList{"1:L-1", "1:L+1", "0:Spreu-1"} << -1;
        QTest::newRow("servidor: altra clau treu el local")
            << "servidor" << QStringList{"1:L-1", "2:Snom-1", "2:L+1", "2:Snom-1"} << -1;
        QTest::newRow("servidor sense clau actual") << "servidorBuit" << QStringList{"0:Spreu-1", "1:L-1"} << 0;
        QTest::newRow("servidor sense valor")
            << "servidorSenseValor" << QStringList{"0:L0", "0:Spreu-1"} << -1;
        QTest::newRow("fora") << "fora" << QStringList{"0:F+1", "1:F0"} << 1;
        QTest::newRow("inert") << "inert" << QStringList{"0:-0"} << 0;
    }
    void cicle()
    {
        QFETCH(QString, taula);
        QFETCH(QStringList, clics);
        QFETCH(int, fletxaInicial0);
        OrdreServidor srv;
        srv.clau = [](int i) -> std::optional<QString> {
            if (i == 0)
                return QStringLiteral("preu");
            if (i == 2)
                return QStringLiteral("nom");
            return std::nullopt;
        };
        OrdreLocal::Config c;
        if (taula.startsWith(QLatin1String("servidor"))) {
            if (taula != QLatin1String("servidorBuit"))
                srv.actual = QStringLiteral("preu");
            c.servidor = &srv;
            c.valor = taula != QLatin1String("servidorSenseValor");
        } else if (taula == QLatin1String("local")) {
            c.valor = true;
        } else if (taula == QLatin1String("fora")) {
            c.alClicarCapcalera = true;
            c.valor = true;
            c.ordreDe = [](int i) -> std::optional<int> {
                if (i == 0)
                    return 1;
                return std::nullopt;
            };
        }
        OrdreLocal o;
        auto fletxa = [&](int i) { return o.direccio(i, c).value_or(0); };
        QCOMPARE(fletxa(0), fletxaInicial0);
        for (const QString &clic : clics) {
            const int i = clic.section(QLatin1Char(':'), 0, 0).toInt();
            const QString esperat = clic.section(QLatin1Char(':'), 1);
            Clic r;
            if (OrdreLocal::clicable(c))
                r = o.clica(i, c);
            // The owner reloads in server order: the rows come back with it.
            if (r.accio == Clic::Accio::servidor)
                srv.actual = r.clau;
            QString obtingut;
            switch (r.accio) {
            case Clic::Accio::cap: obtingut = QStringLiteral("-"); break;
            case Clic::Accio::fora: obtingut = QStringLiteral("F"); break;
            case Clic::Accio::local: obtingut = QStringLiteral("L"); break;
            case Clic::Accio::servidor: obtingut = QStringLiteral("S") + r.clau; break;
            }
            const int f = fletxa(i);
            obtingut += f > 0 ? QStringLiteral("+1") : f < 0 ? QStringLiteral("-1") : QStringLiteral("0");
            QCOMPARE(obtingut, esperat);
        }
    }

    void claus()
    {
        const QList<Columna> c{col("Nom", {}, QStringLiteral("nom")), col("Preu"), col("Sector"), col("X")};
        QCOMPARE(clau(c, 0), QStringLiteral("nom"));
        QCOMPARE(clau(c, 3), QStringLiteral("c3"));
        QCOMPARE(index(c, QStringLiteral("c2")), std::optional<int>(2));
        QVERIFY(!index(c, QStringLiteral("cap")));
        EstatTaula e;
        e.ocultes = {QStringLiteral("nom"), QStringLiteral("c2"), QStringLiteral("desconeguda")};
        QCOMPARE(visibles(c, e), (QList<int>{0, 1, 3}));
        QCOMPARE(pad(QStringLiteral("compacta")), 2.0);
        QCOMPARE(pad(QString()), 5.0);
        QCOMPARE(pad(QStringLiteral("comoda")), 9.0);
        QCOMPARE(pad(QStringLiteral("rara")), 5.0);
    }

    void tall_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<bool>("totes");
        QTest::addColumn<int>("mostrades");
        QTest::addColumn<bool>("boto");
        QTest::newRow("100 justes") << 100 << QString() << false << 100 << false;
        QTest::newRow("101") << 101 << QString() << false << 100 << true;
        QTest::newRow("101 totes") << 101 << QString() << true << 101 << false;
        QTest::newRow("filtre en blanc aixeca el tall") << 150 << QStringLiteral("  \t") << false << 150 << false;
    }
    void tall()
    {
        QFETCH(int, files);
        QFETCH(QString, filtre);
        QFETCH(bool, totes);
        QFETCH(int, mostrades);
        QFETCH(bool, boto);
        const QList<Columna> c{col("Nom")};
        const auto p = processa(
            files, c, EstatTaula{}, filtre, totes, [](qsizetype f, int) { return ValorCela::numero(double(f)); },
            [](qsizetype) { return QStringLiteral("x"); }, std::nullopt);
        QCOMPARE(p.mostrades.size(), mostrades);
        QCOMPARE(p.tallades(), boto);
        QCOMPARE(p.ordenades.size(), files);
    }

    void pipeline()
    {
        const QList<Fila> files{{"Àlfa", "Tec", 10}, {"beta", "", 30}, {"Gamma", "Tec", 30},
            {"delta", "Salut", std::nullopt}, {"Èpsilon", "Salut", 5}, {"zeta", "Energia", -1}};
        const QList<Columna> c{col("Nom", {}, QStringLiteral("nom")), col("Sector"), col("Valor")};
        const ValorFn valor = [&](qsizetype f, int i) {
            const Fila &r = files.at(f);
            if (i == 0)
                return ValorCela::text(r.nom);
            if (i == 1)
                return ValorCela::text(r.sector);
            return ValorCela::numero(r.valor);
        };
        const TextFn text = [&](qsizetype f) { return files.at(f).nom + QLatin1Char(' ') + files.at(f).sector; };
        auto noms = [&](const QList<qsizetype> &fs) {
            QStringList r;
            for (qsizetype f : fs)
                r << files.at(f).nom;
            return r;
        };

        // A first click sorts numbers high to low; Shift adds a second
        // criterion that breaks the tie without disturbing the first.
        EstatTaula e;
        e.clica(QStringLiteral("c2"), false);
        auto p = processa(files.size(), c, e, {}, false, valor, text, std::nullopt);
        QCOMPARE(noms(p.ordenades), (QStringList{"beta", "Gamma", "Àlfa", "Èpsilon", "zeta", "delta"}));
        e.clica(QStringLiteral("nom"), true);
        e.clica(QStringLiteral("nom"), true);
        p = processa(files.size(), c, e, {}, false, valor, text, std::nullopt);
        QCOMPARE(noms(p.ordenades), (QStringList{"Gamma", "beta", "Àlfa", "Èpsilon", "zeta", "delta"}));

        // A criterion on an unknown key orders nothing.
        EstatTaula rar;
        rar.ordre = {{QStringLiteral("desconeguda"), -1}};
        p = processa(files.size(), c, rar, {}, false, valor, text, std::nullopt);
        QCOMPARE(p.ordenades, (QList<qsizetype>{0, 1, 2, 3, 4, 5}));

        // The filter ignores case and diacritics.
        p = processa(files.size(), c, EstatTaula{}, QStringLiteral(" alfa "), false, valor, text, std::nullopt);
        QCOMPARE(noms(p.ordenades), QStringList{"Àlfa"});

        // Grouping with sums: an empty key makes "—", groups by total.
        EstatTaula g;
        g.grup = QStringLiteral("c1");
        p = processa(files.size(), c, g, {}, false, valor, text, 2);
        QVERIFY(p.grups);
        QStringList grups;
        for (const auto &gr : *p.grups)
            grups << gr.nom + QLatin1Char('=') + QString::number(gr.total);
        QCOMPARE(grups, (QStringList{"Tec=40", "—=30", "Salut=5", "Energia=-1"}));
        QCOMPARE(p.mostrades.size(), 0);
        QVERIFY(!p.tallades());
        // Without a sum the order of first occurrence stays.
        p = processa(files.size(), c, g, {}, false, valor, text, std::nullopt);
        QCOMPARE(p.grups->first().nom, QStringLiteral("Tec"));
        QCOMPARE(p.grups->at(1).nom, QStringLiteral("—"));
        QCOMPARE(p.grups->at(2).nom, QStringLiteral("Salut"));
        // Grouping by a key that names no column groups nothing.
        g.grup = QStringLiteral("c9");
        p = processa(files.size(), c, g, {}, false, valor, text, 2);
        QVERIFY(!p.grups);
    }

    // Numbers used as group keys read with their ".0"; a summed column of
    // texts adds 0 and goes after positive totals.
    void grupsNumerics()
    {
        const QList<Columna> c{col("Nom"), col("Any"), col("Suma")};
        const ValorFn valor = [](qsizetype f, int i) {
            if (i == 1)
                return ValorCela::numero(f < 2 ? 12.0 : 13.0);
            if (i == 2)
                return f < 2 ? ValorCela::text(QStringLiteral("n/d")) : ValorCela::numero(3.0);
            return ValorCela::text(QString::number(f));
        };
        EstatTaula g;
        g.grup = QStringLiteral("c1");
        const auto p = processa(4, c, g, {}, false, valor, [](qsizetype) { return QString(); }, 2);
        QCOMPARE(p.grups->size(), 2);
        QCOMPARE(p.grups->at(0).nom, QStringLiteral("13.0"));
        QCOMPARE(p.grups->at(1).nom, QStringLiteral("12.0"));
        QCOMPARE(p.grups->at(1).total, 0.0);
        const QString cap = capGrup(p.grups->at(0), c, 2);
        QCOMPARE(cap, QStringLiteral("13.0 · 2 files · Suma 6"));
        QCOMPARE(capGrup(p.grups->at(0), c, std::nullopt), QStringLiteral("13.0 · 2 files"));
    }

    void nomVistaNova_data()
    {
        QTest::addColumn<QStringList>("existents");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("cap") << QStringList{} << QStringLiteral("Vista 1");
        QTest::newRow("tres") << QStringList{"A", "B", "C"} << QStringLiteral("Vista 4");
        // After a deletion the count can land on a saved name: never replace it.
        QTest::newRow("ocupat") << QStringList{"Vista 1", "Vista 3"} << QStringLiteral("Vista 4");
        QTest::newRow("ocupats seguits") << QStringList{"Vista 2", "Vista 3", "X"} << QStringLiteral("Vista 4");
    }
    void nomVistaNova()
    {
        QFETCH(QStringList, existents);
        QFETCH(QString, esperat);
        VistesTaula v;
        for (const QString &n : existents)
            v.vistes.insert(n, EstatTaula{});
        QCOMPARE(v.nomNou(QStringLiteral("Vista")), esperat);
    }
};

QTEST_GUILESS_MAIN(TestReglesTaula)
#include "tst_reglestaula.moc"
