#pragma once

// The price history of a ticker by day, week or month: the period's summary
// over a scrolling table of the bars, and the export of the bars as a CSV
// file through the save dialog. It loads itself when first shown and on
// every change of timeframe; a superseded load writes nothing.

#include "Kit/EstilKit.h"
#include "Pantalles/BlocsValor.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QuorvelAPI;
class QPushButton;
class QVBoxLayout;
class SelectorSegmentat;
class TextKit;

// A date text as day/month/year: "2024-03-05" gives "05/03/2024". A text
// that does not split into three pieces comes back unchanged.
QString dataCurtaHistorial(const QString &dia);

class BlocHistorial : public WidgetKit {
    Q_OBJECT
public:
    enum class Estat { carregant, fallat, senseDades, historial };
    // Asks where to save (the proposed name given); empty when cancelled.
    using DemanaFitxer = std::function<QString(QWidget *pare, const QString &proposat)>;

    BlocHistorial(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent = nullptr);

    const QString &marc() const { return m_marc; }
    void setMarc(const QString &marc);
    const std::optional<HistorialPreus> &historial() const { return m_h; }
    Estat estat() const { return m_estat; }
    SelectorSegmentat *selector() const { return m_selector; }
    QPushButton *botoCsv() const { return m_csv; }
    // The file name the save dialog proposes: the ticker, "-", the timeframe code, ".csv".
    QString nomProposat() const;
    // Tests replace the save dialog.
    void setDemanaFitxer(DemanaFitxer f) { m_demana = std::move(f); }
    // The export, as the button runs it: true when the file was written.
    bool exporta();
    // The line under the header after a failed save (empty otherwise).
    QString errorDesat() const;

Q_SIGNALS:
    void carregat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<void> carrega();
    void mostra();
    QWidget *cos(const HistorialPreus &h);

    QuorvelAPI &m_api;
    QString m_t;
    QString m_marc = QStringLiteral("1D");
    std::optional<HistorialPreus> m_h;
    Estat m_estat = Estat::carregant;
    QString m_motiu; // why the last load failed
    bool m_mostrat = false;
    quint64 m_generacio = 0;
    DemanaFitxer m_demana;
    SelectorSegmentat *m_selector = nullptr;
    QPushButton *m_csv = nullptr;
    TextKit *m_error = nullptr;
    QVBoxLayout *m_cos = nullptr;
    QWidget *m_contingut = nullptr;
};
