#pragma once

// The sheet in which the keys of one exchange are pasted, and the pill of a
// connector's last test.
//
// Keys live only in their masked fields and in the one request body: they
// are never copied into a member, a log or an error text, and the fields are
// emptied with setText({}) (clear() would leave them in the undo history).
// Each opening builds a new sheet, deleted when it closes.

#include "Kit/EstilKit.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QDialog>
#include <QMap>

#include <QCoroTask>

#include <functional>
#include <optional>

class QuorvelAPI;
class QLabel;
class QLineEdit;
class QPushButton;

class PastillaEstat : public WidgetKit {
    Q_OBJECT
public:
    PastillaEstat(const Entorn *entorn, Connector::EstatProva prova, QWidget *parent = nullptr);
    static QString text(Connector::EstatProva prova);
    QColor color() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Connector::EstatProva m_prova;
};

class ClausConnectorView : public QDialog {
    Q_OBJECT
public:
    ClausConnectorView(QuorvelAPI &api, const Connector &connector, std::optional<CarteraBreu> cartera,
        std::optional<QString> ip, std::function<void()> desat, const Entorn *entorn, QWidget *parent = nullptr);
    ~ClausConnectorView() override;

    // Starts the save; a second one while the first runs does nothing.
    void desa();
    bool ocupat() const { return m_ocupat; }
    QString error() const;
    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoCancella() const { return m_cancella; }
    // The key fields, in the connector's order.
    const QList<QLineEdit *> &camps() const { return m_camps; }

    void done(int r) override;

private:
    QMap<QString, QString> valors() const;
    void actualitzaBotons();
    void buida();

    QuorvelAPI &m_api;
    QString m_ident;
    QStringList m_claus;
    std::optional<qint64> m_cartera;
    std::function<void()> m_desat;
    QList<QLineEdit *> m_camps;
    QLabel *m_error = nullptr;
    QPushButton *m_desa = nullptr;
    QPushButton *m_cancella = nullptr;
    bool m_ocupat = false;
};
