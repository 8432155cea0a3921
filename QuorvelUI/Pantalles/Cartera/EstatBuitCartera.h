#pragma once

// The empty portfolio: its name in the title, a line on what comes next,
// and one card per way of adding positions, on an adaptive grid. A card
// runs its option at once (no menu to close); cards are off while an action
// runs.

#include "Kit/Entorn.h"
#include "Pantalles/GestioCarteres.h"

#include <QAbstractButton>
#include <QWidget>

class CarteraView;
class TextKit;

class TargetaOpcio : public QAbstractButton {
    Q_OBJECT
public:
    TargetaOpcio(const Entorn *entorn, const GestioCarteres::OpcioAfegir &opcio, QWidget *parent = nullptr);
    const GestioCarteres::OpcioAfegir &opcio() const { return m_opcio; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const Entorn *m_entorn;
    GestioCarteres::OpcioAfegir m_opcio;
};

class EstatBuitCartera : public QWidget {
    Q_OBJECT
public:
    EstatBuitCartera(CarteraView &vista, QWidget *parent = nullptr);
    void mostra(const PantallaCartera &d);
    QList<TargetaOpcio *> targetes() const { return m_targetes; }
    QString titol() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refrescaOcupat();
    CarteraView &m_vista;
    TextKit *m_titol;
    QWidget *m_graella;
    QList<TargetaOpcio *> m_targetes;
    QList<GestioCarteres::OpcioAfegir> m_opcions;
};
