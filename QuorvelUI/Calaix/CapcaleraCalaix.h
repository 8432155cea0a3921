#pragma once

// The drawer's header (title, accounts, portfolio, trading label, age, the
// offline mark, the chevron and the hide button), the resize strip over its
// top edge, and one tab button. All painted; the header's age redraws on
// its own once a second.

#include "Calaix/ModelCalaix.h"
#include "Calaix/PaletaCalaix.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

class CapcaleraCalaix : public QWidget {
    Q_OBJECT
public:
    CapcaleraCalaix(ModelCalaix *model, QWidget *parent = nullptr);
    void setPaleta(const PaletaCalaix &p);
    // Where the hide button lies.
    QRect rectAmaga() const;
    // The texts drawn, left to right (tests).
    QStringList textos() const;
    std::function<qint64()> araMs;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    struct Tros {
        Tros(QString t, QColor c, bool n = false, bool m = false, QColor v = {}, QString a = {})
            : text(std::move(t))
            , color(c)
            , negreta(n)
            , marc(m)
            , vora(v)
            , ajuda(std::move(a))
        {
        }
        QString text;
        QColor color;
        bool negreta = false;
        bool marc = false; // outlined (the trading label)
        QColor vora;
        QString ajuda;
    };
    QList<Tros> trossos() const;

    ModelCalaix *m_model;
    PaletaCalaix m_paleta;
    QTimer *m_edat;
};

// The transparent strip over the header's top edge: drag to resize while
// open, double click for the default height.
class FranjaCalaix : public QWidget {
    Q_OBJECT
public:
    FranjaCalaix(ModelCalaix *model, std::function<double()> altFinestra, QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    ModelCalaix *m_model;
    std::function<double()> m_altFinestra;
    std::optional<double> m_yInici; // global y where the press was
    std::optional<double> m_altEnComencar;
};

class BotoPestanya : public QAbstractButton {
    Q_OBJECT
public:
    BotoPestanya(const QString &titol, std::optional<qint64> compte, bool alerta, bool actiu,
        const PaletaCalaix &p, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool actiu() const { return m_actiu; }
    std::optional<qint64> compte() const { return m_compte; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::optional<qint64> m_compte;
    bool m_alerta, m_actiu;
    PaletaCalaix m_p;
};
