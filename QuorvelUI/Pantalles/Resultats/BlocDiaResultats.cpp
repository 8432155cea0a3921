/*
 * Builds one day's block: a heading above either a table of companies or a hint. The constructor
 * chooses by whether there are rows, so afterwards exactly one of m_taula and m_pista is non-null.
 * Later searches go through the member posaFiles, which refills an existing table but cannot turn
 * a hint into one; its false return tells the caller to build a new block. The table's cell, sort
 * and click callbacks each hold a copy of the row list, so they are replaced together.
 */
#include "Pantalles/Resultats/BlocDiaResultats.h"

#include "Avui/ReglesResultats.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/PanellArrodonit.h"
#include "Kit/TaulaSimple.h"

#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

BlocDiaResultats::BlocDiaResultats(const Entorn *entorn, const DiaResultatsEmpreses &dia,
    const QList<ResultatDelDia> &files, const QString &avui, bool meves, Obre obre, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dia-") + dia.dia);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_titol = new Seccio(entorn, ReglesResultats::titolDia(dia, avui));
    m_titol->setObjectName(QStringLiteral("titol"));
    v->addWidget(m_titol);
    if (!files.isEmpty()) {
        m_taula = taula(entorn, files, std::move(obre));
        v->addWidget(new PanellArrodonit(entorn, m_taula, QMargins(14, 10, 14, 10)));
        return;
    }
    // A day the source failed still shows the rows it has; without rows the
    // failure is what the user needs to know.
    m_pista = new Pista(entorn, ReglesResultats::textDiaBuit(dia, meves));
    m_pista->setObjectName(QStringLiteral("pista"));
    m_pista->setMultilinia(true);
    v->addWidget(m_pista);
}

TextKit *BlocDiaResultats::pista() const
{
    return m_pista;
}

QString BlocDiaResultats::titol() const
{
    return m_titol->text();
}

TaulaSimple *BlocDiaResultats::taula(const Entorn *entorn, const QList<ResultatDelDia> &files, Obre obre)
{
    auto *t = new TaulaSimple(entorn);
    t->setObjectName(QStringLiteral("taula"));
    t->setAlCompletAlContingut(true);
    t->setPadVertical(7);
    t->setColumnes(ReglesResultats::columnes());
    posaFiles(t, files, std::move(obre));
    return t;
}

void BlocDiaResultats::posaFiles(TaulaSimple *t, const QList<ResultatDelDia> &files, Obre obre)
{
    // The sort values go first: the table sorts again with them on every
    // change, and the old ones know only the old rows.
    t->setValor({});
    // The list is captured by value, so the rows outlive the caller's list; QList shares its data,
    // which keeps the three copies cheap.
    t->setFiles(files.size(), [files](qsizetype i, int col) { return cela(files.at(i), col); });
    t->setValor([files](qsizetype i, int col) { return ReglesResultats::valorOrdre(files.at(i), col); });
    t->setAlClicar([files, obre = std::move(obre)](qsizetype i) {
        // An empty std::function throws when called, and at() needs an index in range, so both are
        // checked before the row is read.
        if (obre && i >= 0 && i < files.size())
            obre(files.at(i).simbol);
    });
}

bool BlocDiaResultats::posaFiles(const QList<ResultatDelDia> &files, Obre obre)
{
    // Without a table only an empty list agrees with the hint on show. Rows return false with
    // nothing changed.
    if (!m_taula)
        return files.isEmpty();
    // No match: the block hides with its rows and its sort as they were.
    if (files.isEmpty())
        return true;
    posaFiles(m_taula, files, std::move(obre));
    return true;
}

Cela BlocDiaResultats::pastilla(std::optional<double> valor)
{
    Cela c;
    // NaN and infinity count as missing, like an empty optional. Of the finite values, 2.5 takes
    // the rising colour, -1.2 the falling one, and 0 sets none.
    if (!valor || !std::isfinite(*valor)) {
        c.text = QStringLiteral("—");
        c.tenue = true;
        return c;
    }
    XipCela x;
    x.text = ReglesResultats::textPct(valor, QLocale());
    // Invalid: the muted colour, for exactly zero.
    if (*valor > 0)
        x.color = Color::puja();
    else if (*valor < 0)
        x.color = Color::baixa();
    x.pes = QFont::DemiBold;
    c.xips.append(x);
    return c;
}

Cela BlocDiaResultats::cela(const ResultatDelDia &f, int col)
{
    Cela c;
    switch (col) {
    case 0:
        c.logo = f.logo.value_or(QString());
        // Without an initial of its own the row uses the first character of its symbol, so META
        // shows M.
        c.inicial = f.inicial ? *f.inicial : f.simbol.left(1);
        c.text = f.simbol;
        c.pes = QFont::DemiBold;
        c.segona = f.nom;
        if (f.meu.value_or(false))
            c.xips.append(
                XipCela{::tr("meva"), QColor(), ::tr("A la teva cartera o a la llista de seguiment")});
        return c;
    case 1:
        c.text = f.moment.isEmpty() ? QStringLiteral("—") : ::tr(f.moment);
        c.segona = f.trimestre;
        return c;
    case 2:
        c.text = formataFix(f.previst, 2);
        c.tenue = true;
        return c;
    case 3:
        c.text = formataFix(f.bpa, 2);
        return c;
    case 4:
        return pastilla(f.sorpresa);
    case 5:
        // An absent reaction becomes an empty optional and so the muted dash. This assignment
        // replaces the whole cell, so the second line and the help text have to be set after it.
        c = pastilla(f.reaccio ? std::optional<double>(f.reaccio->pct) : std::nullopt);
        if (f.reaccio && f.reaccio->sessions == 2)
            c.segona = ::tr("2 sessions");
        c.ajuda = ReglesResultats::ajudaReaccio(f.reaccio);
        return c;
    case 6:
        c.text = ReglesResultats::textCapitalitzacio(f.capitalitzacio);
        return c;
    // A column outside 0 to 6 gives an empty cell.
    default:
        return c;
    }
}

#include "moc_BlocDiaResultats.cpp"
