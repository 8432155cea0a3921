#pragma once

// The banner of triggered alerts over the chart: a bell, one row per alert
// of the batch (a click opens its symbol) and a button that hides it. It
// shows while the poll holds a batch, 8 s after it came.

#include "Ordres/AvisosDisparats.h"
#include "Temes/TemaAplicada.h"

#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

class BanerDisparades : public QWidget {
    Q_OBJECT
public:
    BanerDisparades(AvisosDisparats *avisos, const TemaAplicada &tema,
        std::function<void(const QString &)> onSelect, QWidget *parent = nullptr);

    void setTema(const TemaAplicada &t);
    // The rows' texts as shown (tests).
    QStringList files() const;
    QToolButton *botoAmaga() const { return m_amaga; }
    // Places itself at the top centre of its parent, 40 px down.
    void recol·loca();

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refes();

    AvisosDisparats *m_avisos;
    TemaAplicada m_tema;
    std::function<void(const QString &)> m_onSelect;
    QVBoxLayout *m_files;
    QToolButton *m_amaga;
};
