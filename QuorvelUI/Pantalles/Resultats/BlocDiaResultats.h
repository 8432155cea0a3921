#pragma once

// One day of the earnings screen: its heading (long date, today's mark, the
// companies the size filter hid) and either the table of the day's companies
// that match the search, on a rounded panel, or the line that says why the
// day shows none. A click on a row opens the company's sheet.

#include "Kit/Cela.h"
#include "Pantalles/Resultats.h"

#include <QWidget>

#include <functional>
#include <optional>

class Entorn;
class Seccio;
class Pista;
class TextKit;
class TaulaSimple;

class BlocDiaResultats : public QWidget {
    Q_OBJECT
public:
    using Obre = std::function<void(const QString &simbol)>;

    // `files`: the day's rows to show (already filtered by the search).
    BlocDiaResultats(const Entorn *entorn, const DiaResultatsEmpreses &dia,
        const QList<ResultatDelDia> &files, const QString &avui, bool meves, Obre obre,
        QWidget *parent = nullptr);

    QString titol() const;
    // Shows these rows in the table that exists, keeping its sort (none:
    // the table stays as it is, for the caller to hide); false when the
    // block shows the hint and rows came.
    bool posaFiles(const QList<ResultatDelDia> &files, Obre obre);
    // The table, or null when the day shows its hint.
    TaulaSimple *taula() const { return m_taula; }
    // The hint of a day without rows, or null.
    TextKit *pista() const;

    // The table of a list of rows: seven sortable columns in the record's
    // order until a header is clicked; a row click opens its company.
    static TaulaSimple *taula(const Entorn *entorn, const QList<ResultatDelDia> &files, Obre obre);
    static void posaFiles(TaulaSimple *t, const QList<ResultatDelDia> &files, Obre obre);
    // One cell of a row.
    static Cela cela(const ResultatDelDia &f, int col);
    // The pill of an optional percentage: "—" muted without one, else the
    // signed percentage as a chip tinted by its sign.
    static Cela pastilla(std::optional<double> valor);

private:
    Seccio *m_titol;
    TaulaSimple *m_taula = nullptr;
    Pista *m_pista = nullptr;
};
