// The edits of the user's own sections and what a dropped row does.

#include "Llistes/DeixaFila.h"
#include "Llistes/SeccionsSimbols.h"

#include <QTest>

namespace {

// "=A,B;Cripto=X;Buida=" : sections, names before "=", symbols after.
Seccions S(const QString &text)
{
    Seccions r;
    // The dash stands for no sections at all. Splitting an empty string would still give one part,
    // which would become a single section with no name.
    if (text == QLatin1String("-"))
        return r;
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const qsizetype i = part.indexOf(QLatin1Char('='));
        // Empty parts are skipped so that 'Buida=' has no symbols, not one empty symbol. Nothing
        // before the equals sign, as in '=A', gives the top section, whose name is empty.
        r.append({part.left(i), part.mid(i + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return r;
}

QString text(const Seccions &s)
{
    // Writes the notation that S reads, so expected results can be compared as text. The dash
    // keeps an empty list apart from '=', a top section without symbols.
    if (s.isEmpty())
        return QStringLiteral("-");
    QStringList parts;
    for (const auto &x : s)
        parts.append(x.nom + QLatin1Char('=') + x.simbols.join(QLatin1Char(',')));
    return parts.join(QLatin1Char(';'));
}

QString text(const std::optional<Seccions> &s)
{
    // The word marks an edit that returned nothing. It cannot be confused with a real list, whose
    // text is a dash or contains an equals sign.
    return s ? text(*s) : QStringLiteral("res");
}

// Groups from "*=A,B;Cripto=X": a leading "*" marks an own section.
QList<GrupSimbols> G(const QString &t)
{
    QList<GrupSimbols> r;
    for (const QString &part : t.split(QLatin1Char(';'))) {
        const qsizetype i = part.indexOf(QLatin1Char('='));
        QString nom = part.left(i);
        const bool propi = nom.startsWith(QLatin1Char('*'));
        // The star is removed only after propi has been read from it, so '*=A' becomes an own
        // section with an empty title.
        if (propi)
            nom.remove(0, 1);
        GrupSimbols g{nom, propi, {}};
        // The symbol also fills the second field, and the others stay empty; the text form of the
        // groups shows only the title, the star and the symbols.
        for (const auto &s : part.mid(i + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            g.files.append({s, s, {}, {}, {}, {}});
        r.append(g);
    }
    return r;
}

QString text(const QList<GrupSimbols> &g)
{
    QStringList parts;
    for (const auto &x : g) {
        QStringList s;
        for (const auto &f : x.files)
            s.append(f.simbol);
        parts.append((x.propi ? QStringLiteral("*") : QString()) + x.titol + QLatin1Char('=')
            + s.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace

using EdicioProva = std::function<QString(const Seccions &)>;
// Lets a table column hold a function, so each row carries its own edit and a single test body
// runs them all.
Q_DECLARE_METATYPE(EdicioProva)

class TestSeccionsSimbols : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edicions_data()
    {
        QTest::addColumn<QString>("abans");
        QTest::addColumn<EdicioProva>("edicio");
        QTest::addColumn<QString>("despres");
        using F = EdicioProva;
        // Both strings measure the limit of 40 in whole characters. Forty accented letters are 80
        // bytes in UTF-8, and forty of these emoji are 80 UTF-16 units, yet neither may be
        // shortened or cut inside a character.
        const QString quaranta = QString(40, QChar(0xE9));
        const QString emojis = QString::fromUtf8("😀").repeated(40);
        // These helpers capture their arguments by value: the functions are stored in the table
        // and run after this method has returned, when references to its locals would dangle.
        auto crea = [](QString n) { return F([n](const Seccions &s) { return text(creaSeccio(s, n)); }); };
        QTest::newRow("crea: trimmed, at the end") << "=A" << crea(QStringLiteral("  Nova\t")) << "=A;Nova=";
        QTest::newRow("crea: 50 chars keep 40")
            << "-" << crea(QString(50, QLatin1Char('x'))) << QString(40, QLatin1Char('x')) + QLatin1Char('=');
        QTest::newRow("crea: 40 accented letters whole")
            << "-" << crea(quaranta) << quaranta + QLatin1Char('=');
        QTest::newRow("crea: 41 emoji keep 40")
            << "-" << crea(emojis + QString::fromUtf8("😀")) << emojis + QLatin1Char('=');
        // A no-break space is trimmed like a space or a tab. Nothing is left of the name, so no
        // section is made.
        QTest::newRow("crea: spaces and tabs only") << "=A" << crea(QStringLiteral(" \t\u00a0 ")) << "=A";
        // Only the space at the end goes. QString::trimmed would also remove the leading line
        // break, so it cannot replace the trimming used here.
        QTest::newRow("crea: line breaks are no blanks") << "-" << crea(QStringLiteral("\nX ")) << "\nX=";
        // The name is compared after trimming, so the trailing space does not let a second
        // 'Cripto' in.
        QTest::newRow("crea: existing name") << "Cripto=X" << crea(QStringLiteral("Cripto ")) << "Cripto=X";
        QTest::newRow("esborra: every section of the name")
            << "=A;B=X;B=Y;C=Z"
            << F([](const Seccions &s) { return text(esborraSeccio(s, QStringLiteral("B"))); }) << "=A;C=Z";
        // An empty name is a real name here, that of the top section, and not a request to do
        // nothing.
        QTest::newRow("esborra: the top one too")
            << "=A;C=Z" << F([](const Seccions &s) { return text(esborraSeccio(s, QString())); }) << "C=Z";
        auto reanomena = [](QString a, QString b) {
            return F([a, b](const Seccions &s) { return text(reanomenaSeccio(s, a, b)); });
        };
        QTest::newRow("reanomena: trimmed, keeps place")
            << "=A;B=X;C=Z" << reanomena("B", " Nou ") << "=A;Nou=X;C=Z";
        QTest::newRow("reanomena: blank changes nothing") << "B=X" << reanomena("B", "  ") << "B=X";
        QTest::newRow("reanomena: a name another bears is refused")
            << "B=X;C=Z" << reanomena("B", "C") << "B=X;C=Z";
        QTest::newRow("reanomena: to its own name") << "B=X" << reanomena("B", "B ") << "B=X";
        auto afegeix = [](QString s, QString a) {
            return F([s, a](const Seccions &x) { return text(afegeixSimbol(x, s, a)); });
        };
        QTest::newRow("afegeix: missing section") << "B=X" << afegeix("Y", "Cap") << "B=X";
        QTest::newRow("afegeix: already there") << "B=X,Y" << afegeix("X", "B") << "B=X,Y";
        // Adding to a named section leaves the symbol where it already was, so Y ends up in both.
        QTest::newRow("afegeix: last, stays on top") << "=Y;B=X" << afegeix("Y", "B") << "=Y;B=X,Y";
        QTest::newRow("afegeix: every section of the name") << "B=X;B=" << afegeix("Y", "B") << "B=X,Y;B=Y";
        // The top section follows another rule: it is created in front if it does not exist, and
        // the symbol leaves every other section. C loses its only symbol but stays in the list.
        QTest::newRow("afegeix dalt: creates it first, alone")
            << "B=X,Y;C=Y" << afegeix("Y", "") << "=Y;B=X;C=";
        // When the top section already holds the symbol the edit stops there, and the copy in B is
        // not taken out.
        QTest::newRow("afegeix dalt: already there") << "=Y;B=Y" << afegeix("Y", "") << "=Y;B=Y";
        QTest::newRow("treu: every occurrence, empty stays")
            << "=Y;B=Y,X,Y" << F([](const Seccions &s) { return text(treuSimbol(s, QStringLiteral("Y"))); })
            << "=;B=X";
        auto mouA = [](QString s, QString a) {
            return F([s, a](const Seccions &x) { return text(mouASeccio(x, s, a)); });
        };
        // Returns nothing, unlike afegeix, which gives back the unchanged list; a caller can thus
        // tell that there is nothing to save.
        QTest::newRow("mouA: missing destination") << "B=X" << mouA("X", "Cap") << "res";
        QTest::newRow("mouA: destination holds it") << "B=X;C=X" << mouA("X", "C") << "res";
        // Clears the symbol from all sections before adding it at the end of C, so X leaves both
        // the top section and B.
        QTest::newRow("mouA: out of every section, last")
            << "=X;B=X,Y;C=Z" << mouA("X", "C") << "=;B=Y;C=Z,X";
        // Only the top section is created on demand; a named destination that does not exist gives
        // nothing, as in the first of these rows.
        QTest::newRow("mouA: to a missing top section") << "B=X" << mouA("X", "") << "=X;B=";
        auto entre = [](QString s, QString de, QString a, std::optional<QString> abans) {
            return F([=](const Seccions &x) { return text(mouEntreSeccions(x, s, de, a, abans)); });
        };
        // Moving within one section is not handled by this function; reorders are covered by the
        // mouFila rows further down.
        QTest::newRow("entre: same section") << "B=X,Y" << entre("X", "B", "B", std::nullopt) << "res";
        QTest::newRow("entre: not in the source") << "B=Y;C=Z" << entre("X", "B", "C", std::nullopt) << "res";
        QTest::newRow("entre: destination holds it")
            << "B=X;C=X" << entre("X", "B", "C", std::nullopt) << "res";
        // With no target row the symbol goes first, whereas mouASeccio puts it last.
        QTest::newRow("entre: first without a target")
            << "B=X;C=Z,W" << entre("X", "B", "C", std::nullopt) << "B=;C=X,Z,W";
        QTest::newRow("entre: before the target")
            << "B=X;C=Z,W" << entre("X", "B", "C", QStringLiteral("W")) << "B=;C=Z,X,W";
        // A target that is not in the destination is treated as if none had been given; the move
        // still takes place.
        QTest::newRow("entre: unknown target goes first")
            << "B=X;C=Z" << entre("X", "B", "C", QStringLiteral("Q")) << "B=;C=X,Z";
        // Only the source and the destination are touched: X leaves B but stays in C, where
        // mouASeccio would have removed it as well.
        QTest::newRow("entre: creates the top section, source keeps place")
            << "B=X,Y;C=X" << entre("X", "B", "", std::nullopt) << "=X;B=Y;C=X";
        QTest::newRow("entre: missing destination") << "B=X" << entre("X", "B", "Cap", std::nullopt) << "res";
        QTest::newRow("entre: empty list") << "-" << entre("X", "B", "C", std::nullopt) << "res";
    }
    void edicions()
    {
        QFETCH(QString, abans);
        QFETCH(EdicioProva, edicio);
        QFETCH(QString, despres);
        // The edit sees the sections built from the text and returns text itself, so edits with an
        // optional result and those without share this comparison.
        QCOMPARE(edicio(S(abans)), despres);
    }

    void desatIOrdres()
    {
        // X appears in two own sections and in a server group, and the title Cripto is used by two
        // server groups.
        const auto g = G(QStringLiteral("*=Y,X;Cripto=X,Z;*B=X;Cripto=Q"));
        // Removing X empties B without dropping it and leaves Y on top. The server groups go into
        // the orders, not into the sections.
        const DesatPerTreure d = desatPerTreure(QStringLiteral("X"), g);
        QCOMPARE(text(d.seccions), QStringLiteral("=Y;B="));
        // the first of two server groups of one title wins; they keep the symbol
        QCOMPARE(
            d.ordres, (OrdresGrups{{QStringLiteral("Cripto"), {QStringLiteral("X"), QStringLiteral("Z")}}}));
        // The split is at the last bar, so a title may itself contain bars.
        QCOMPARE(
            parteixClau(QStringLiteral("A|B|C")), std::make_pair(QStringLiteral("A|B"), QStringLiteral("C")));
        // A key with no bar has an empty title and so refers to the top section. This is why plain
        // text dropped from outside can name a row there.
        QCOMPARE(parteixClau(QStringLiteral("C")), std::make_pair(QString(), QStringLiteral("C")));
    }

    // A drop: the list shown at once (for a reorder) and the sections the
    // save sends.
    void mou_data()
    {
        QTest::addColumn<QString>("grups");
        QTest::addColumn<QString>("arrossegat");
        QTest::addColumn<QString>("desti");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("desat");
        const QString l = QStringLiteral("*A=X,Y,Z;*B=P;Cripto=K,L");
        // A row dragged down lands after the row it is dropped on, and one dragged up lands before
        // it. X over Z in X,Y,Z gives Y,Z,X, while Z over X gives Z,X,Y.
        QTest::newRow("down over a later row") << l << "A|X"
                                               << "A|Z"
                                               << "*A=Y,Z,X;*B=P;Cripto=K,L"
                                               << "A=Y,Z,X;B=P";
        QTest::newRow("up over an earlier row") << l << "A|Z"
                                                << "A|X"
                                                << "*A=Z,X,Y;*B=P;Cripto=K,L"
                                                << "A=Z,X,Y;B=P";
        // The empty last column means that nothing was done; mou reads it as fet being false.
        QTest::newRow("onto itself") << l << "A|Y"
                                     << "A|Y"
                                     << ""
                                     << "";
        // A key with nothing after the bar is the header of the group, and a drop there puts the
        // row first.
        QTest::newRow("onto its header") << l << "A|Z"
                                         << "A|"
                                         << "*A=Z,X,Y;*B=P;Cripto=K,L"
                                         << "A=Z,X,Y;B=P";
        // The sections to be saved do not change here. The new order of a server group travels in
        // the orders, which mou compares separately.
        QTest::newRow("server group reorder") << l << "Cripto|L"
                                              << "Cripto|K"
                                              << "*A=X,Y,Z;*B=P;Cripto=L,K"
                                              << "A=X,Y,Z;B=P";
        // A move between sections gives no local list, hence the empty column: only a reorder
        // within one group can be shown at once.
        QTest::newRow("into another section before a row") << l << "A|Y"
                                                           << "B|P"
                                                           << ""
                                                           << "A=X,Z;B=Y,P";
        QTest::newRow("onto another header: first") << QStringLiteral("*A=X,Y;*B=P,Q") << "A|Y"
                                                    << "B|"
                                                    << ""
                                                    << "A=X;B=Y,P,Q";
        // The bar alone has neither title nor symbol: it is the header of the top section, which
        // this list lacks and the drop creates in front.
        QTest::newRow("onto the top zone") << l << "A|Y"
                                           << "|"
                                           << ""
                                           << "=Y;A=X,Z;B=P";
        // Rows do not cross between server groups and own sections, in this direction or in the
        // one tested next.
        QTest::newRow("server row onto a section") << l << "Cripto|K"
                                                   << "A|X"
                                                   << ""
                                                   << "";
        QTest::newRow("own row onto a server row") << l << "A|X"
                                                   << "Cripto|K"
                                                   << ""
                                                   << "";
        // The move is refused, since it would leave X twice in B.
        QTest::newRow("onto a section that holds it") << QStringLiteral("*A=X;*B=X") << "A|X"
                                                      << "B|"
                                                      << ""
                                                      << "";
        QTest::newRow("outside text naming a top row") << QStringLiteral("*=X,Y;*B=") << "Y"
                                                       << "|X"
                                                       << "*=Y,X;*B="
                                                       << "=Y,X;B=";
        // The text reads as a symbol of the top section. This list has no such section, so no row
        // matches.
        QTest::newRow("outside text naming nothing") << l << "hola"
                                                     << "A|X"
                                                     << ""
                                                     << "";
    }
    void mou()
    {
        QFETCH(QString, grups);
        QFETCH(QString, arrossegat);
        QFETCH(QString, desti);
        QFETCH(QString, local);
        QFETCH(QString, desat);
        const auto g = G(grups);
        const ResultatDeixar r = mouFila(g, arrossegat, desti);
        QCOMPARE(r.fet, !desat.isEmpty());
        // Mapping no local list to an empty string lets a single column say both whether there is
        // one and what it holds.
        QCOMPARE(r.grupsLocals ? text(*r.grupsLocals) : QString(), local);
        if (!r.fet)
            return;
        // The save applies the edit to the list as shown (reordered already,
        // or not): applying it to either gives the same arrangement.
        for (const auto &base : {g, r.grupsLocals.value_or(g)}) {
            // The edit must give the same result when run on its own outcome. Replaying 'drop X on
            // Z' on Y,Z,X would find X below Z and turn it into Y,X,Z, so the move cannot simply
            // be repeated by position.
            Arranjament a = Arranjament::de(base);
            r.edicio(a);
            QCOMPARE(text(a.seccions), desat);
            // Orders are compared only for a reorder, against those of the list shown at once; the
            // other drops provide no such list to compare with.
            if (r.grupsLocals)
                QCOMPARE(a.ordres, Arranjament::de(*r.grupsLocals).ordres);
        }
    }

    void ratlla_data()
    {
        QTest::addColumn<QString>("arrossegada");
        QTest::addColumn<QString>("clau");
        QTest::addColumn<bool>("sota");
        // Tells whether the insertion line goes under the hovered row. It matches where the drop
        // would land: X comes from above and ends after Z, so the line is below; coming from
        // below, it would be above.
        QTest::newRow("from above") << "A|X"
                                    << "A|Z" << true;
        QTest::newRow("from below") << "A|Z"
                                    << "A|X" << false;
        // A row from another section is inserted before the one it is dropped on, so the line
        // stays above.
        QTest::newRow("another section") << "B|P"
                                         << "A|Z" << false;
        QTest::newRow("nothing dragged") << ""
                                         << "A|Z" << false;
        // Neither key is found in the groups, and the answer is then the line above.
        QTest::newRow("missing group") << "Q|X"
                                       << "Q|Z" << false;
    }
    void ratlla()
    {
        QFETCH(QString, arrossegada);
        QFETCH(QString, clau);
        QFETCH(bool, sota);
        const auto g = G(QStringLiteral("*A=X,Y,Z;*B=P"));
        // The table writes an empty string for nothing being dragged, and it is turned into an
        // unset optional here.
        QCOMPARE(
            ratllaSota(arrossegada.isEmpty() ? std::nullopt : std::optional<QString>(arrossegada), clau, g),
            sota);
    }
};

QTEST_GUILESS_MAIN(TestSeccionsSimbols)
#include "tst_seccionssimbols.moc"
