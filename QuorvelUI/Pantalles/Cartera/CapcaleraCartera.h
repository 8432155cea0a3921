#pragma once

// The header of the portfolio screen: the portfolio selector (caption, the
// active portfolio's name, a chevron) with its menu of portfolios, the
// "Afegeix" button with the add menu, and under them the text of the last
// failed action. A row chosen from either menu runs once the menu has
// closed, 0.35 s after the click.

#include "Kit/Entorn.h"
#include "Pantalles/Cartera/MenusCartera.h"
#include "Pantalles/PantallaCartera.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class CarteraView;
class QPushButton;
class TextKit;

// The selector's button: caption, name and chevron.
class SelectorCartera : public QAbstractButton {
    Q_OBJECT
public:
    SelectorCartera(const Entorn *entorn, QWidget *parent = nullptr);
    void setNom(const QString &nom);
    QString nom() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRectF rectNom(double ample) const;
    const Entorn *m_entorn;
    QString m_nom;
};

class CapcaleraCartera : public QWidget {
    Q_OBJECT
public:
    CapcaleraCartera(CarteraView &vista, QWidget *parent = nullptr);
    // A new (repriced) record and the loader's reload action.
    void mostra(const PantallaCartera &d, std::function<void()> recarrega);

    SelectorCartera *selector() const { return m_selector; }
    QPushButton *botoAfegeix() const { return m_afegeix; }
    TextKit *error() const { return m_error; }
    // The open menus, if any.
    FullMenu *menuCarteres() const { return m_menuCarteres; }
    FullMenu *menuAfegeix() const { return m_menuAfegeix; }
    void obreCarteres();
    void obreAfegeix();
    // Closes the menus and runs `accio` 0.35 s later; at once when no menu
    // was open.
    void desDelMenu(std::function<void()> accio);

private:
    void refrescaOcupat();

    CarteraView &m_vista;
    PantallaCartera m_d;
    std::function<void()> m_recarrega;
    QWidget *m_controls;
    SelectorCartera *m_selector;
    QPushButton *m_afegeix;
    TextKit *m_error;
    QPointer<FullMenu> m_menuCarteres;
    QPointer<FullMenu> m_menuAfegeix;
};
