#include "Figures/Plantilles.h"

#include <QTest>

namespace {
Figure nota()
{
    Figure f;
    f.mena = QStringLiteral("nota");
    f.p = {{60, 10}};
    f.text = QStringLiteral("hola");
    f.color = QStringLiteral("#010203");
    f.src = QStringLiteral("imatges/a.png");
    return f;
}
} // namespace

class TestPlantilles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estilDe()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{1, 2}, {3, 4}};
        QVERIFY(Plantilles::estilDe(f).isEmpty());
        f.color = QStringLiteral("#ff0000");
        f.gruix = 2;
        f.src = QStringLiteral("x");
        QCOMPARE(Plantilles::estilDe(f).keys(), (QStringList{"color", "gruix"}));
    }

    void aplica()
    {
        const Figure n = nota();
        const Estil buit;
        Figure r = Plantilles::aplica(buit, n);
        QCOMPARE(r.id, n.id);
        QCOMPARE(r.p, n.p);
        QCOMPARE(r.text, n.text);
        QCOMPARE(r.src, n.src);
        QVERIFY(!r.color);

        Estil e{{"p", AnyCodableValue::Array{}}, {"mena", "rectangle"}, {"src", "b"}, {"color", "#0000ff"},
            {"text", "de plantilla"}};
        r = Plantilles::aplica(e, n);
        QCOMPARE(r.mena, n.mena);
        QCOMPARE(r.p, n.p);
        QCOMPARE(r.src, n.src);
        QCOMPARE(r.color, std::optional<QString>(QStringLiteral("#0000ff")));
        QCOMPARE(r.text, std::optional<QString>(QStringLiteral("de plantilla")));
    }

    // A member kept as ill-typed and then set by a template: the template's
    // value is the one the drawing keeps, and the old member goes.
    void plantillaSobreExtra()
    {
        Figure f
            = Figure::deJson(QJsonObject{{"mena", "tendencia"}, {"p", QJsonArray{}}, {"gruix", "gruixut"}});
        QVERIFY(f.extra.contains(QStringLiteral("gruix")));
        const Figure r = Plantilles::aplica(Estil{{"gruix", 3}}, f);
        QCOMPARE(r.gruix, std::optional<double>(3));
        QVERIFY(r.extra.isEmpty());
        QCOMPARE(r.json().value(QStringLiteral("gruix")).toDouble(), 3.0);
    }

    void ambEstilRecordat()
    {
        Figure n = nota();
        n.gruix = 4;
        const Estil e{{"text", "no"}, {"bloquejada", 1}, {"nom", "x"}, {"color", "#00ff00"}};
        const Figure r = Plantilles::ambEstilRecordat(e, n);
        QCOMPARE(r.text, n.text);
        QVERIFY(!r.bloquejada && !r.nom);
        QCOMPARE(r.color, std::optional<QString>(QStringLiteral("#00ff00")));
        QCOMPARE(r.gruix, std::optional<double>(4));
        QCOMPARE(r.id, n.id);
    }

    void noms()
    {
        ColleccioPlantilles c;
        c[QStringLiteral("tendencia")] = {{"Plantilla 10", {}}, {"plantilla 2", {}}, {"Ampla", {}}};
        QCOMPARE(Plantilles::noms(c, QStringLiteral("tendencia")),
            (QStringList{"Ampla", "plantilla 2", "Plantilla 10"}));
        QVERIFY(Plantilles::noms(c, QStringLiteral("fib")).isEmpty());
        QCOMPARE(Plantilles::noEsRecorda().size(), 11);
    }
};

QTEST_GUILESS_MAIN(TestPlantilles)
#include "tst_plantilles.moc"
