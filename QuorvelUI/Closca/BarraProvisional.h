#pragma once

// The sidebar's place in the main window until the sidebar itself is built:
// the registry screens in the user's group order, one row each, under their
// group titles. Reports the chosen id upward and highlights the selected
// one; collapsed, it shows the icons only.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QListWidget;

class BarraProvisional : public QWidget {
    Q_OBJECT
public:
    explicit BarraProvisional(std::function<void(const QString &)> onTria, QWidget *parent = nullptr);

    // The raw selected id; an id that names no row highlights none.
    void setSeleccio(const QString &id);
    void setPlegada(bool plegada);
    // The ink of the rows and the fill of the selected one.
    void setColors(const QColor &tinta, const QColor &farciment);
    // Rebuilds the rows from the current group order.
    void omple();

    QListWidget *llista() const { return m_llista; }

private:
    std::function<void(const QString &)> m_onTria;
    QListWidget *m_llista;
    QString m_seleccio;
    bool m_plegada = false;
    QColor m_tinta = QColor(0xd6, 0xda, 0xe2);
};
