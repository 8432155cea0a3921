#pragma once

// What stands in the screen area for a screen whose view is not built yet:
// its title and a "pending" line.

#include <QWidget>

class QLabel;

class PantallaPendent : public QWidget {
    Q_OBJECT
public:
    // `titol` is shown as it is (already translated), as plain text.
    explicit PantallaPendent(const QString &titol, QWidget *parent = nullptr);

    QString titol() const;
    void setTitol(const QString &titol);
    // An optional line under the title (hidden while empty).
    void setDetall(const QString &detall);

private:
    QLabel *m_titol;
    QLabel *m_detall;
};
