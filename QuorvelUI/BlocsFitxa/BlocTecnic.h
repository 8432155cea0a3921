#pragma once

// The technical reading of a ticker on one timeframe: three tallies, the
// moving averages beside the indicators, the pivot points of the previous
// candle and the candle patterns. It loads itself when first shown and on
// every change of timeframe; a newer load supersedes the one still running,
// whose reply is then dropped.

#include "Kit/EstilKit.h"
#include "Pantalles/BlocsValor.h"

#include <QColor>
#include <QCoroTask>
#include <QString>

#include <optional>

class QuorvelAPI;
class QVBoxLayout;
class SelectorSegmentat;


// The colour of a reading word: rise when it says "alcista" (tested first),
// fall when it says "baixista", none (the secondary colour) otherwise.
std::optional<QColor> colorLectura(const std::optional<QString> &lectura);

// How many candles ago a pattern formed, in the number of its count.
QString textEspelmesFa(qint64 fa);

class BlocTecnic : public WidgetKit {
    Q_OBJECT
public:
    enum class Estat { carregant, fallat, buit, lectura };

    BlocTecnic(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent = nullptr);

    const QString &marc() const { return m_marc; }
    // Chooses a timeframe as the picker would.
    void setMarc(const QString &marc);
    const std::optional<ResumTecnic> &resum() const { return m_r; }
    Estat estat() const { return m_estat; }
    SelectorSegmentat *selector() const { return m_selector; }

Q_SIGNALS:
    // After every load that was not superseded.
    void carregat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<void> carrega();
    void mostra();
    QWidget *lectura(const ResumTecnic &r);

    QuorvelAPI &m_api;
    QString m_t;
    QString m_marc = QStringLiteral("1D");
    std::optional<ResumTecnic> m_r;
    Estat m_estat = Estat::carregant;
    QString m_motiu; // why the last load failed
    bool m_mostrat = false;
    quint64 m_generacio = 0;
    SelectorSegmentat *m_selector = nullptr;
    QVBoxLayout *m_cos = nullptr;
    QWidget *m_contingut = nullptr;
};
