#pragma once

// The pieces of the portfolio screen's two header menus: the popover that
// holds them (a popup under its button with a scrolling column, closed by
// Esc or a click elsewhere, rows walked with the arrow keys and chosen with
// Return), a group title and a row with its icon, texts and check mark.

#include "Kit/EstilKit.h"

#include <QAbstractButton>
#include <QFrame>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

// A group title: upper-cased, 13 pt semibold, secondary.
class TitolMenu : public TextKit {
    Q_OBJECT
public:
    TitolMenu(const Entorn *entorn, const QString &text, QWidget *parent = nullptr);
};

// One row: an icon (a symbol, or the caller's icon widget), a title, an
// optional second line, and a check mark on the current choice.
class FilaMenu : public QAbstractButton {
    Q_OBJECT
public:
    FilaMenu(const Entorn *entorn, const QString &titol, const std::optional<QString> &detall,
        const std::optional<QString> &simbol, bool activa, bool perill, QWidget *icona,
        std::function<void()> accio, QWidget *parent = nullptr);
    const QString &titol() const { return m_titol; }
    const std::optional<QString> &detall() const { return m_detall; }
    bool activa() const { return m_activa; }
    bool perill() const { return m_perill; }
    bool sobre() const { return m_sobre; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    const Entorn *m_entorn;
    QString m_titol;
    std::optional<QString> m_detall;
    std::optional<QString> m_simbol;
    bool m_activa;
    bool m_perill;
    QWidget *m_icona;
    bool m_sobre = false;
};

// The popover: a popup frame 320 to 360 wide under its anchor, with the
// content in a scroll area. It emits `tancat` whenever it goes away.
class FullMenu : public QFrame {
    Q_OBJECT
public:
    FullMenu(const Entorn *entorn, QWidget *parent = nullptr);
    // The column the rows go in.
    QVBoxLayout *columna() const { return m_columna; }
    void afegeix(QWidget *w);
    void afegeixSeparador();
    // Shows it below `ancora`, within the screen.
    void obreSota(QWidget *ancora);
    QList<FilaMenu *> files() const;

Q_SIGNALS:
    void tancat();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    const Entorn *m_entorn;
    QScrollArea *m_scroll;
    QWidget *m_contingut;
    QVBoxLayout *m_columna;
};
