#pragma once

// The tracking screen without its widgets: the record shown, the quotes of
// its symbols polled every 8 s in one request, the symbols removed from the
// user's own sections since the record arrived, and the removals
// themselves, sent one at a time so that a later one never puts back an
// earlier one. Also the card's pure rules: its price, a pill's text and
// colour, the sparkline's points.

#include "Fonaments/Tic.h"
#include "Llistes/SeccionsSimbols.h"
#include "Pantalles/PantallaSeguiment.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QSet>

#include <deque>
#include <exception>
#include <functional>
#include <optional>

class Rellotge;

namespace Seguiment {

inline constexpr qint64 cadaCotitzacionsMs = 8000;
inline constexpr double refrescaSegons = 300;

// The price a card shows: the quote's, else the series' last value.
std::optional<double> preuTargeta(
    const std::optional<Cotitzacio> &q, const std::optional<MetriquesSeguiment> &m);
QString textPreu(std::optional<double> preu, const QLocale &locale);
// One decimal, a sign, " %"; "—" when absent or not finite.
QString textPastilla(std::optional<double> valor, const QLocale &locale);
enum class TonPastilla { puja, baixa, neutre };
TonPastilla tonPastilla(std::optional<double> valor);
// The sparkline in a w x h box: the lowest value on the bottom edge, the
// highest on the top; a flat series on the bottom edge; nothing under two
// values. `puja` when the last value is not below the first.
QList<QPointF> puntsMinigrafica(const QList<double> &valors, double w, double h);
bool minigraficaPuja(const QList<double> &valors);

} // namespace Seguiment

class ModelSeguiment : public QObject {
    Q_OBJECT
public:
    struct Entrades {
        std::function<QCoro::Task<QHash<QString, Cotitzacio>>(QStringList)> cotitzacions;
        std::function<QCoro::Task<void>(Seccions, OrdresGrups)> desa;
        Rellotge *rellotge = nullptr;
        // Failures of a removal go here too (an expired log-in ends the session).
        std::function<void(std::exception_ptr)> anota;
    };

    explicit ModelSeguiment(Entrades e, QObject *parent = nullptr);
    ~ModelSeguiment() override;

    // A record arrived: the removed symbols come back into the count (those
    // whose removal is still under way stay hidden), and the quote loop
    // starts again when the list of symbols changed.
    void posaRegistre(const PantallaSeguiment &r);
    const std::optional<PantallaSeguiment> &registre() const { return m_registre; }
    // The groups shown: own sections without the removed symbols, then
    // every group left without rows dropped.
    QList<GrupSimbols> visibles() const;

    const QHash<QString, Cotitzacio> &cotitzacions() const { return m_cotitzacions; }
    const QSet<QString> &trets() const { return m_trets; }
    const std::optional<QString> &error() const { return m_error; }
    int peticionsCotitzacions() const { return m_peticions; }
    bool treient() const { return m_treient; }

    // The quote loop runs only while the screen is shown.
    void arrenca();
    void atura();

    // Removes a symbol from every own section; `recarrega` asks for a new
    // record after a successful save.
    void treu(const QString &simbol, std::function<void()> recarrega);

Q_SIGNALS:
    void canviat(); // groups shown or error line
    void cotitzacionsCanviades();

private:
    void programa(qint64 ms);
    QCoro::Task<void> demana(quint64 torn);
    QCoro::Task<void> seguentTret();

    Entrades m_e;
    std::optional<PantallaSeguiment> m_registre;
    QStringList m_simbols;
    QHash<QString, Cotitzacio> m_cotitzacions;
    QSet<QString> m_trets;
    std::optional<QString> m_error;
    bool m_actiu = false;
    quint64 m_torn = 0; // the quote loop's run; a new one makes older ones stop
    int m_peticions = 0;

    struct Tret {
        QString simbol;
        std::function<void()> recarrega;
    };
    std::deque<Tret> m_cua;
    bool m_treient = false;
};
