#pragma once

// The sheet that greets a new user once: three first steps, each with
// buttons that open the screen where it is done, and a skip button. It calls
// no backend: the shell decides when to show it and marks it as seen.

#include "Temes/TemaAplicada.h"

#include <QDialog>

#include <functional>

class QPushButton;

class BenvingudaView : public QDialog {
    Q_OBJECT
public:
    BenvingudaView(const TemaAplicada &tema, std::function<void(const QString &)> onTria,
        std::function<void()> onSalta, QWidget *parent = nullptr);

    // The step button that opens a screen id, or the skip button ("").
    QPushButton *boto(const QString &id) const;

    // The applied theme: the sheet's background and inks follow it.
    void setTema(const TemaAplicada &tema);

    // Escape acts as the skip button.
    void reject() override;

private:
    std::function<void(const QString &)> m_onTria;
    std::function<void()> m_onSalta;
    QPushButton *m_salta = nullptr;
};
