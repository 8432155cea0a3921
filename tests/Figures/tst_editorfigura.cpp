#include "Comu/IdiomaProva.h"
#include "Figures/EditorFigura.h"
#include "Figures/Fibs.h"
#include "Ordres/EntradaDePosicio.h"

#include <QTest>

using namespace EditorFigura;

namespace {
using Passos = QList<QPair<double, bool>>;

Figure posicioDe(const QString &mena, QList<double> preus, std::optional<double> compte = std::nullopt)
{
    Figure f;
    f.mena = mena;
    for (qsizetype i = 0; i < preus.size(); ++i)
        f.p.append({i == 0 ? 0.0 : 600.0, preus.at(i)});
    f.compte = compte;
    return f;
}
} // namespace

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(EditorFigura::CompromisCamp)
Q_DECLARE_METATYPE(QList<EditorFigura::Seccio>)
Q_DECLARE_METATYPE(std::optional<OperarInfo>)

class TestEditorFigura : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void pestanyes_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QString>("coordenades");
        QTest::addColumn<QString>("inicial");
        QTest::newRow("llarg") << "llarg"
                               << "Trade"
                               << "Estil";
        QTest::newRow("curt") << "curt"
                              << "Trade"
                              << "Estil";
        QTest::newRow("tendencia") << "tendencia"
                                   << "Coordenades"
                                   << "Estil";
        QTest::newRow("xinxeta") << "xinxeta"
                                 << "Coordenades"
                                 << "Text";
        QTest::newRow("taula") << "taula"
                               << "Coordenades"
                               << "Text";
        QTest::newRow("emoji") << "emoji"
                               << "Coordenades"
                               << "Text";
        QTest::newRow("horitzontal") << "horitzontal"
                                     << "Coordenades"
                                     << "Estil";
    }
    void pestanyes()
    {
        QFETCH(QString, mena);
        QFETCH(QString, coordenades);
        QFETCH(QString, inicial);
        QCOMPARE(titolPestanya(Pestanya::coordenades, mena), coordenades);
        QCOMPARE(rawValue(pestanyaInicial(mena)), inicial);
        QCOMPARE(pestanyaDe(QStringLiteral("Visibilitat")), Pestanya::visibilitat);
        QVERIFY(!pestanyaDe(QStringLiteral("Trade")));
    }

    void regulador_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<qint64>("mostrat");
        QTest::newRow("16.4") << 16.4 << qint64(16);
        QTest::newRow("16.5") << 16.5 << qint64(17);
        QTest::newRow("12.5") << 12.5 << qint64(13);
        QTest::newRow("-0.5") << -0.5 << qint64(-1);
        QTest::newRow("no finit") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void regulador()
    {
        QFETCH(double, valor);
        QFETCH(qint64, mostrat);
        QCOMPARE(arrodonitRegulador(valor), mostrat);
    }

    void reguladorCommit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("desat");
        QTest::newRow("250") << "250" << std::optional<double>(100);
        QTest::newRow("-3") << "-3" << std::optional<double>(0);
        QTest::newRow("dins") << "42" << std::optional<double>(42);
        QTest::newRow("no és enter") << "abc" << std::optional<double>();
        QTest::newRow("decimal") << "2.5" << std::optional<double>();
    }
    void reguladorCommit()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, desat);
        const auto n = enterDeText(text, QLocale::c());
        QCOMPARE(n.has_value(), desat.has_value());
        if (n)
            QCOMPARE(limitaRegulador(double(*n), 0, 100), *desat);
    }

    void campNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<CompromisCamp>("efecte");
        using E = CompromisCamp::Efecte;
        QTest::newRow("buit treu") << ""
                                   << "en_US" << CompromisCamp{E::treu, 0};
        QTest::newRow("espais treuen") << "  "
                                       << "en_US" << CompromisCamp{E::treu, 0};
        QTest::newRow("dins") << "5"
                              << "en_US" << CompromisCamp{E::posa, 5};
        QTest::newRow("extrem inclòs") << "10"
                                       << "en_US" << CompromisCamp{E::posa, 10};
        QTest::newRow("fora s'ignora") << "15"
                                       << "en_US" << CompromisCamp{};
        QTest::newRow("no és número") << "x"
                                      << "en_US" << CompromisCamp{};
        QTest::newRow("coma catalana") << "2,5"
                                       << "ca_ES" << CompromisCamp{E::posa, 2.5};
        QTest::newRow("punt anglès") << "2.5"
                                     << "en_US" << CompromisCamp{E::posa, 2.5};
    }
    void campNumeric()
    {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(CompromisCamp, efecte);
        QCOMPARE(compromisCamp(text, 0, 10, QLocale(locale)), efecte);
    }

    void textCamp_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<std::optional<double>>("decimals");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 decimals") << 1.23456 << std::optional<double>(2) << "en_US"
                                    << "1.23";
        QTest::newRow("sense zero final") << 1.5 << std::optional<double>(2) << "en_US"
                                          << "1.5";
        QTest::newRow("0 decimals") << 1.23456 << std::optional<double>(0) << "en_US"
                                    << "1";
        QTest::newRow("enter") << 100.0 << std::optional<double>(2) << "en_US"
                               << "100";
        QTest::newRow("català") << 2.5 << std::optional<double>() << "ca_ES"
                                << "2,5";
    }
    void textCamp()
    {
        QFETCH(double, valor);
        QFETCH(std::optional<double>, decimals);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const std::optional<int> d = decimals ? std::optional<int>(int(*decimals)) : std::nullopt;
        QCOMPARE(EditorFigura::textCamp(valor, d, QLocale(locale)), text);
    }

    void paleta_data()
    {
        QTest::addColumn<std::optional<QString>>("camp");
        QTest::addColumn<std::optional<QString>>("recanvi");
        QTest::addColumn<QString>("codi");
        QTest::addColumn<bool>("marcaMostra");
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>() << "#ffffff" << true;
        QTest::newRow("majúscules") << std::optional<QString>("#2FC3BA") << std::optional<QString>()
                                    << "#2fc3ba" << true;
        QTest::newRow("a mida") << std::optional<QString>("#123456") << std::optional<QString>() << "#123456"
                                << false;
        QTest::newRow("recanvi") << std::optional<QString>() << std::optional<QString>("#26a69a") << "#26a69a"
                                 << false;
    }
    void paleta()
    {
        QFETCH(std::optional<QString>, camp);
        QFETCH(std::optional<QString>, recanvi);
        QFETCH(QString, codi);
        QFETCH(bool, marcaMostra);
        QCOMPARE(codiPaleta(camp, recanvi), codi);
        QCOMPARE(esDePaleta(codi), marcaMostra);
    }

    void gruix_data()
    {
        QTest::addColumn<double>("gruix");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.0") << 2.0 << "2";
        QTest::newRow("0.5") << 0.5 << "0.5";
        QTest::newRow("0.25") << 0.25 << "0.25";
        QTest::newRow("1.5") << 1.5 << "1.5";
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("gran") << 1e20 << "1e+20";
    }
    void gruix()
    {
        QFETCH(double, gruix);
        QFETCH(QString, text);
        // Independent of the application's locale.
        QLocale::setDefault(QLocale(QStringLiteral("ca_ES")));
        QCOMPARE(formataGruix(gruix), text);
        QLocale::setDefault(QLocale::c());
    }

    void seccions_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QStringList>("titols");
        QTest::newRow("llarg") << "llarg" << QStringList{"Ompliment", "Línia d'entrada", "Posició"};
        QTest::newRow("fib") << "fib" << QStringList{"Línia", "Fibonacci"};
        QTest::newRow("fib_espiral") << "fib_espiral" << QStringList{"Línia"};
        QTest::newRow("rectangle") << "rectangle" << QStringList{"Línia", "Ompliment", "Caixa#text"};
        QTest::newRow("imatge") << "imatge" << QStringList{"Imatge"};
        QTest::newRow("tendencia") << "tendencia" << QStringList{"Línia", "Prolongació"};
        QTest::newRow("ray") << "ray" << QStringList{"Línia"};
        QTest::newRow("regressio") << "regressio"
                                   << QStringList{"Línia", "Ompliment", "Tendència de regressió"};
        QTest::newRow("forca") << "forca" << QStringList{"Línia", "Forca"};
        QTest::newRow("gann_ventall") << "gann_ventall" << QStringList{"Línia", "Gann"};
    }
    void seccions()
    {
        QFETCH(QString, mena);
        QFETCH(QStringList, titols);
        QStringList r;
        for (Seccio s : seccionsEstil(mena))
            r << titolSeccio(s, mena);
        QCOMPARE(r, titols);
    }

    void bandes_data()
    {
        QTest::addColumn<QList<double>>("inici");
        QTest::addColumn<Passos>("passos");
        QTest::addColumn<QList<double>>("final");
        QTest::newRow("3, 1, 2") << QList<double>{} << Passos{{3, true}, {1, true}, {2, true}}
                                 << QList<double>{1, 2, 3};
        QTest::newRow("tot apagat") << QList<double>{1, 2, 3} << Passos{{1, false}, {2, false}, {3, false}}
                                    << QList<double>{};
        QTest::newRow("1.5 es queda")
            << QList<double>{1.5, 2} << Passos{{2, false}, {3, true}} << QList<double>{1.5, 3};
    }
    void bandes()
    {
        QFETCH(QList<double>, inici);
        QFETCH(Passos, passos);
        QFETCH(QList<double>, final);
        QList<double> l = inici;
        for (const auto &[m, on] : passos)
            l = ambBanda(l, m, on);
        QCOMPARE(l, final);
    }

    void nivells()
    {
        Figure f;
        f.mena = QStringLiteral("fib");
        const QList<double> defecte = nivellsDefecte(f.mena);
        QCOMPARE(nivellsEfectius(f), defecte);
        // One more level stores the whole list, defaults included.
        const QList<double> mes = ambNivell(f, 4.236, true);
        QCOMPARE(mes.size(), defecte.size() + (defecte.contains(4.236) ? 0 : 1));
        QVERIFY(std::is_sorted(mes.begin(), mes.end()));
        // Every level off stores an empty list, which reads as the defaults.
        f.nivells = QList<double>{0.5};
        f.nivells = ambNivell(f, 0.5, false);
        QCOMPARE(*f.nivells, QList<double>{});
        QCOMPARE(nivellsEfectius(f), defecte);
        // A level that is not offered survives a change of the others.
        f.nivells = QList<double>{0.5, 7.77};
        QVERIFY(!nivellsOferts(f.mena).contains(7.77));
        QCOMPARE(ambNivell(f, 0.5, false), QList<double>{7.77});
    }

    void itemsNivells_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("numeros");
        QTest::addColumn<int>("graella");
        QTest::newRow("gann_ventall") << "gann_ventall" << true << int(GraellaNivells::colors);
        QTest::newRow("gann_quadrat") << "gann_quadrat" << false << int(GraellaNivells::colors);
        QTest::newRow("fib_temps") << "fib_temps" << true << int(GraellaNivells::cap);
        QTest::newRow("fib") << "fib" << true << int(GraellaNivells::nivells);
    }
    void itemsNivells()
    {
        QFETCH(QString, mena);
        QFETCH(bool, numeros);
        QFETCH(int, graella);
        const ItemsNivells it = EditorFigura::itemsNivells(mena);
        QCOMPARE(it.numeros, numeros);
        QCOMPARE(int(it.graella), graella);
    }

    void colorNivell()
    {
        Figure f;
        f.mena = QStringLiteral("fib");
        QCOMPARE(EditorFigura::colorNivell(f, QStringLiteral("7.77")), QStringLiteral("#8892a4"));
        posaColorNivell(f, QStringLiteral("0.618"), QColor(Qt::white));
        QCOMPARE(f.colors->value(QStringLiteral("0.618")), QStringLiteral("#fefefe"));
        QCOMPARE(f.unColor, false);
        QCOMPARE(EditorFigura::colorNivell(f, QStringLiteral("0.618")), QStringLiteral("#fefefe"));
    }

    void grafemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("resultat");
        const QString deu = QString::fromUtf8("😀👍🏽🎉🔥💡🚀🌈⭐🍀🎯");
        QTest::newRow("10 emoji, 8") << deu << 8 << QString::fromUtf8("😀👍🏽🎉🔥💡🚀🌈⭐");
        QTest::newRow("curt") << "abc" << 8 << "abc";
        QTest::newRow("121 a 120") << QString(121, QLatin1Char('x')) << 120 << QString(120, QLatin1Char('x'));
    }
    void grafemes()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, resultat);
        QCOMPARE(retallaGrafemes(text, n), resultat);
    }

    void lletres()
    {
        QCOMPARE(
            lletraNegreta(QStringLiteral("ca")) + lletraCursiva(QStringLiteral("ca")), QStringLiteral("NC"));
        QCOMPARE(
            lletraNegreta(QStringLiteral("en")) + lletraCursiva(QStringLiteral("en")), QStringLiteral("BI"));
        QCOMPARE(
            lletraNegreta(QStringLiteral("es")) + lletraCursiva(QStringLiteral("es")), QStringLiteral("BI"));
        QCOMPARE(limitText(QStringLiteral("nota")), 1000);
        QCOMPARE(limitText(QStringLiteral("text")), 120);
    }

    void punts()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{100.5, 10}, {200, 20}, {300, 30}};
        QCOMPARE(puntsEditables(f), 2);
        Figure g = ambPreuDePunt(f, 0, 11);
        QCOMPARE(g.p[0], (FigurePoint{100.5, 11}));
        QCOMPARE(g.p[2], f.p[2]);
        QCOMPARE(ambPreuDePunt(f, 0, 2e12), f);
        QCOMPARE(ambMomentDePunt(f, 1, 1234.9).p[1], (FigurePoint{1234, 20}));
    }

    void resum_data()
    {
        QTest::addColumn<QList<double>>("preus");
        QTest::addColumn<QList<TPParcial>>("tps");
        QTest::addColumn<QString>("resum");
        QTest::newRow("nova") << QList<double>{100, 98} << QList<TPParcial>{}
                              << QString::fromUtf8(
                                     "R:R 1:2.00  ·  Stop loss \u22122.00%  ·  Take profit +4.00%");
        QTest::newRow("parcial")
            << QList<double>{100, 98} << QList<TPParcial>{{102, 50}}
            << QString::fromUtf8(
                   "R:R 1:2.00  ·  R:R efectiu 1:1.50  ·  Stop loss \u22122.00%  ·  Take profit +4.00%");
        QTest::newRow("stop a l'entrada")
            << QList<double>{100, 100, 104} << QList<TPParcial>{}
            << QString::fromUtf8("R:R —  ·  Stop loss +0.00%  ·  Take profit +4.00%");
    }
    void resum()
    {
        QFETCH(QList<double>, preus);
        QFETCH(QList<TPParcial>, tps);
        QFETCH(QString, resum);
        Figure f = posicioDe(QStringLiteral("llarg"), preus);
        if (!tps.isEmpty())
            f.tps = tps;
        const auto p = posicio(f);
        QVERIFY(p);
        QCOMPARE(resumPosicio(*p), resum);
    }

    void stopIgualEntrada()
    {
        // The ratio is stored as computed, but nothing can be sent from it.
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 98}, 10000);
        f = ambNivellPosicio(f, 1, 100);
        QVERIFY(*f.rr > 1e8);
        OperarInfo info;
        info.actiu = true;
        info.operables = {ExchangeOperable{QStringLiteral("x"), QStringLiteral("X"), true}};
        QVERIFY(!mostraEnviament(f, info, false));
        QVERIFY(!peticioEntrada(f, 2, QStringLiteral("BTC_USDT")));
    }

    void ordres_data()
    {
        QTest::addColumn<QList<TPParcial>>("tps");
        QTest::addColumn<QStringList>("noms");
        QTest::newRow("50/50") << QList<TPParcial>{{102, 50}, {103, 50}}
                               << QStringList{"Entrada", "TP1", "TP2", "SL"};
        QTest::newRow("30") << QList<TPParcial>{{102, 30}} << QStringList{"Entrada", "TP1", "TP2", "SL"};
        QTest::newRow("cap") << QList<TPParcial>{} << QStringList{"Entrada", "TP", "SL"};
    }
    void ordres()
    {
        QFETCH(QList<TPParcial>, tps);
        QFETCH(QStringList, noms);
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 98});
        for (const TPParcial &t : tps) {
            f = ambParcialNou(f);
            f = ambCampParcial(f, int(f.tps->size()) - 1, CampParcial::preu, t.preu);
            f = ambCampParcial(f, int(f.tps->size()) - 1, CampParcial::pct, t.pct);
        }
        QStringList r;
        for (const auto &o : ordresDePosicio(f))
            r << o.nom;
        QCOMPARE(r, noms);
        // Removing the last partial leaves no list at all.
        while (f.tps)
            f = senseParcial(f, 0);
        QVERIFY(!f.tps);
    }

    void nivellsPosicio()
    {
        // Typing an entry on a two-anchor position fixes the target first.
        Figure f = posicioDe(QStringLiteral("llarg"), {100, 98});
        QCOMPARE(nivellPosicio(f, 2), 104.0);
        f = ambNivellPosicio(f, 0, 101);
        QCOMPARE(f.p.size(), 3);
        QCOMPARE(f.p[2].preu, 104.0);
        QCOMPARE(*f.rr, 1.0);
    }

    void preparada_data()
    {
        QTest::addColumn<double>("preu");
        QTest::addColumn<double>("compte");
        QTest::addColumn<double>("preuEsperat");
        QTest::addColumn<double>("quantitat");
        // Risk 1 % of the account over a distance of 1: the quantity is a
        // hundredth of the account.
        QTest::newRow("preu") << 123.456789 << 10000.0 << 123.46 << 100.0;
        QTest::newRow("quantitat petita") << 123.456789 << 12.3456789 << 123.46 << 0.12345;
    }
    void preparada()
    {
        QFETCH(double, preu);
        QFETCH(double, compte);
        QFETCH(double, preuEsperat);
        QFETCH(double, quantitat);
        const Figure f = posicioDe(QStringLiteral("llarg"), {preu, preu - 1}, compte);
        const auto pet = peticioEntrada(f, 2, QStringLiteral("BINANCE:btc_usdt"));
        QVERIFY(pet);
        QCOMPARE(*pet->preu, preuEsperat);
        QCOMPARE(pet->quantitat, quantitat);
        QCOMPARE(pet->simbol, QStringLiteral("BTCUSDT"));
        QCOMPARE(pet->costat, QStringLiteral("buy"));
        QCOMPARE(pet->tipus, QStringLiteral("limit"));
        QVERIFY(pet->prova);
        QVERIFY(pet->ident.isEmpty());
        QCOMPARE(quantitatPreparada(0.123456789), 0.12345);
    }

    void enviament_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<std::optional<double>>("compte");
        QTest::addColumn<std::optional<OperarInfo>>("info");
        QTest::addColumn<bool>("sensOperar");
        QTest::addColumn<bool>("mostra");
        const ExchangeOperable ex{QStringLiteral("x"), QStringLiteral("X"), true};
        const OperarInfo real{true, 1000, false, {ex}, std::nullopt};
        OperarInfo demo = real;
        demo.demo = true;
        OperarInfo inactiu = real;
        inactiu.actiu = false;
        OperarInfo senseExchange = real;
        senseExchange.operables.clear();
        const auto c = std::optional<double>(10000);
        QTest::newRow("real") << "llarg" << c << std::optional<OperarInfo>(real) << false << true;
        QTest::newRow("demo") << "llarg" << c << std::optional<OperarInfo>(demo) << false << false;
        QTest::newRow("inactiu") << "llarg" << c << std::optional<OperarInfo>(inactiu) << false << false;
        QTest::newRow("sense exchange")
            << "llarg" << c << std::optional<OperarInfo>(senseExchange) << false << false;
        QTest::newRow("no carregat") << "llarg" << c << std::optional<OperarInfo>() << false << false;
        QTest::newRow("sense compte")
            << "llarg" << std::optional<double>() << std::optional<OperarInfo>(real) << false << false;
        QTest::newRow("curt") << "curt" << c << std::optional<OperarInfo>(real) << false << false;
        QTest::newRow("sense operar") << "llarg" << c << std::optional<OperarInfo>(real) << true << false;
    }
    void enviament()
    {
        QFETCH(QString, mena);
        QFETCH(std::optional<double>, compte);
        QFETCH(std::optional<OperarInfo>, info);
        QFETCH(bool, sensOperar);
        QFETCH(bool, mostra);
        const Figure f = posicioDe(mena, {100, mena == QLatin1String("llarg") ? 98.0 : 102.0}, compte);
        QCOMPARE(mostraEnviament(f, info, sensOperar), mostra);
    }

    void panell_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QSizeF>("arrossegat");
        QTest::addColumn<QSizeF>("repos");
        QTest::newRow("esquerra") << QSizeF(1000, 600) << QSizeF(-900, 0) << QSizeF(-800, 0);
        QTest::newRow("avall") << QSizeF(1000, 600) << QSizeF(0, 700) << QSizeF(0, 540);
        QTest::newRow("dreta i amunt") << QSizeF(1000, 600) << QSizeF(50, -50) << QSizeF(0, 0);
        QTest::newRow("150 d'ample") << QSizeF(150, 600) << QSizeF(-100, 10) << QSizeF(0, 10);
        QTest::newRow("50 d'alt") << QSizeF(1000, 50) << QSizeF(-10, 30) << QSizeF(-10, 0);
    }
    void panell()
    {
        QFETCH(QSizeF, area);
        QFETCH(QSizeF, arrossegat);
        QFETCH(QSizeF, repos);
        QCOMPARE(desplacamentFinal(QSizeF(0, 0), arrossegat, area), repos);
        QCOMPARE(alcadaMaximaPanell(500), 476.0);
        QCOMPARE(alcadaMaximaPanell(150), 200.0);
    }

    void noms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("net");
        QTest::newRow("espais") << "  \tVermella \t"
                                << "Vermella";
        QTest::newRow("50 a 40") << QString(50, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
        QTest::newRow("només espais") << "   "
                                      << "";
    }
    void noms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, net);
        QCOMPARE(netejaNom(typed), net);
    }

    void reanomena_data()
    {
        QTest::addColumn<QString>("nou");
        QTest::addColumn<bool>("envia");
        QTest::newRow("buit") << "" << false;
        QTest::newRow("el mateix") << "A" << false;
        QTest::newRow("ja existeix") << "B" << false;
        QTest::newRow("nou") << "C" << true;
    }
    void reanomena()
    {
        QFETCH(QString, nou);
        QFETCH(bool, envia);
        QCOMPARE(potReanomenar(QStringLiteral("A"), nou, {QStringLiteral("A"), QStringLiteral("B")}), envia);
    }

    void plantillaSenseEstatDeFigura()
    {
        Figure origen;
        origen.mena = QStringLiteral("tendencia");
        origen.p = {{1, 1}, {2, 2}};
        origen.color = QStringLiteral("#ef5350");
        origen.amagada = true;
        origen.bloquejada = true;
        origen.nom = QStringLiteral("Suport");
        const Estil e = estilPlantilla(origen);
        QVERIFY(e.contains(QStringLiteral("color")));
        QVERIFY(!e.contains(QStringLiteral("amagada")));
        QVERIFY(!e.contains(QStringLiteral("bloquejada")));
        QVERIFY(!e.contains(QStringLiteral("nom")));

        Figure desti;
        desti.mena = QStringLiteral("tendencia");
        desti.p = {{5, 5}, {6, 6}};
        desti.nom = QStringLiteral("Meva");
        desti.gruix = 3;
        // Even a style carrying them leaves the target's own.
        Estil amb = e;
        amb.insert(QStringLiteral("amagada"), AnyCodableValue(true));
        const Figure r = aplicaPlantilla(amb, desti);
        QCOMPARE(r.id, desti.id);
        QCOMPARE(r.p, desti.p);
        QCOMPARE(r.color, origen.color);
        QVERIFY(!r.gruix);
        QVERIFY(!r.amagada);
        QCOMPARE(r.nom, desti.nom);
        // The default style keeps text and points, drops the rest.
        Figure nota;
        nota.mena = QStringLiteral("nota");
        nota.p = {{1, 1}};
        nota.text = QStringLiteral("hola");
        nota.color = QStringLiteral("#123456");
        nota.lletra = 20;
        const Figure d = aplicaPlantilla({}, nota);
        QCOMPARE(d.text, nota.text);
        QCOMPARE(d.p, nota.p);
        QVERIFY(!d.color && !d.lletra);
    }
};

QTEST_GUILESS_MAIN(TestEditorFigura)
#include "tst_editorfigura.moc"
