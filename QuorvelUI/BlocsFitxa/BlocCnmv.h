#pragma once

// The official data that the securities regulator publishes about a fund
// class: its register entry, yearly costs, standing within its vocation,
// quarter-by-quarter figures, last portfolio and the other classes of the
// same fund. Loads nothing: the sheet hands it the record it received.

#include "Kit/Blocs.h"
#include "Pantalles/BlocsFitxa.h"

#include <functional>

class TaulaSimple;

// The yearly cost rows of a class; empty when it has none of them.
QList<FilaMini> filesCostosCnmv(const DadesCnmv &c);

class BlocCnmv : public WidgetKit {
    Q_OBJECT
public:
    // `obreClasse` is called with the ISIN of a sister class the user picks.
    BlocCnmv(const Entorn *entorn, const DadesCnmv &c, std::function<void(const QString &)> obreClasse,
        QWidget *parent = nullptr);

    // The register rows.
    static QList<FilaMini> registre(const DadesCnmv &c);
    // The standing rows (empty without a rank).
    static QList<FilaMini> posicio(const DadesCnmv &c);
    // The portfolio table's title.
    static QString titolCartera(const CarteraCnmv &c);
    // The sister classes' table, when shown.
    TaulaSimple *taulaClasses() const { return m_classes; }

private:
    DadesCnmv m_c;
    TaulaSimple *m_classes = nullptr;
};
