#pragma once

// The pieces the fund explorer's views share: the fund table (ten fixed
// columns, the caller's after them, one sort for every table of the screen)
// and the cells of a fund row; and the five views, each built from the
// record and kept up to date from the screen's state.

#include "Kit/Numerats.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Fons.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class EstatFons;
class FonsView;
class NavegacioClosa;

namespace CelesFons {

QColor color(Fons::To to, const Paleta &p);
// The fund-name cell: the name, then ticker, place and management, then
// the other listings.
Cela nom(const FilaFons &f);
Cela punts(std::optional<double> score);
Cela metrica(const Metriques &m, int i);
Cela espurna(const std::optional<QList<double>> &punts, bool omple);
// The follow control: "ja el segueixes" as a tag, or the link "segueix-lo".
Cela segueix(const FilaFons &f, const QSet<QString> &meus, bool ocupat);
// The metric columns (1, 3 and 5 years, volatility, drawdown, Sharpe).
QList<Columna> colsMetriques();

} // namespace CelesFons

// The followed set of the record and the screen's state, computed once per
// change and shared by every table and star of the content.
struct SeguitsFons {
    QSet<QString> meus;
};

class TaulaFons : public TaulaSimple {
public:
    using CelFinal = std::function<Cela(const FilaFons &, int col)>;
    using ClicFinal = std::function<void(const FilaFons &, int col)>;

    TaulaFons(const Entorn *entorn, EstatFons *estat, NavegacioClosa *navegacio, const QList<Columna> &finals,
        CelFinal cel, ClicFinal clic, QWidget *parent = nullptr);

    // New rows, numbered by their position in this list.
    void posaFiles(const QList<FilaFons> &files);
    // The cells again (followed set or busy flag changed).
    void refresca();
    const QList<Numerat<FilaFons>> &ordenades() const { return m_ordenades; }

private:
    void ordena();

    // The cells of the fixed columns that do not depend on the row's place
    // (1 to 9), made once per fund: every filter key and header click shows
    // the same funds again in another selection or order.
    const Cela &celaFixa(const FilaFons &f, int col);

    QPointer<EstatFons> m_estat;
    CelFinal m_cel;
    QList<Numerat<FilaFons>> m_files, m_ordenades;
    QHash<QString, QList<Cela>> m_celes;
};

// The content of one record: chips and pins, the error line, the view.
QWidget *contingutFons(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::function<void()> recarrega);

// The views, built by the content.
QWidget *vistaCerca(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits);
QWidget *vistaPerATu(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits);
QWidget *vistaEncaixen(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d);
QWidget *vistaCataleg(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits);
QWidget *vistaMeus(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d, std::shared_ptr<SeguitsFons> seguits);
