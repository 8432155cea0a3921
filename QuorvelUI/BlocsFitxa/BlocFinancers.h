#pragma once

// A company's published accounts: income statement, balance sheet, cash
// flows and ratios over the fiscal years (or the quarters), with a
// twelve-month column and the industry's medians beside the annual ratios.
// It takes no room until usable data has arrived, and tells its host after
// each load whether it has anything to show.

#include "Kit/EstilKit.h"
#include "Pantalles/BlocsValor.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QuorvelAPI;
class QVBoxLayout;

namespace BlocsFinancers {
enum class Mena { milions, accio, ratio, vegades };
struct FilaDescrita {
    QString clau;
    const char *nom; // a Catalan source text
    Mena mena;
};
// The text of one value cell and whether it takes the rise or fall colour.
struct TextCelaFinancers {
    QString text;
    QColor color; // invalid: ink
};
TextCelaFinancers cella(std::optional<double> x, const FilaDescrita &fila);
// The title of a period column: the year, or day/month of a quarter.
QString titolPeriode(const QString &periode, bool trimestral);
} // namespace BlocsFinancers

class BlocFinancers : public WidgetKit {
    Q_OBJECT
public:
    BlocFinancers(QuorvelAPI &api, const Entorn *entorn, const QString &t,
        std::function<void(bool)> alCarregar = {}, QWidget *parent = nullptr);

    const std::optional<Financers> &financers() const { return m_f; }
    bool trimestral() const { return m_trimestral; }
    void setTrimestral(bool t);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<void> carrega();
    void mostra();

    QuorvelAPI &m_api;
    QString m_t;
    std::function<void(bool)> m_alCarregar;
    std::optional<Financers> m_f;
    bool m_trimestral = false;
    bool m_mostrat = false;
    QVBoxLayout *m_cos = nullptr;
    QWidget *m_contingut = nullptr;
};
