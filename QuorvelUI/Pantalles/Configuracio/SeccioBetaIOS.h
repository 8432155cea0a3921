#pragma once

// The phone app's beta: the request form, or where the invitation goes. It
// keeps its own state and calls, and loads again each time it is built.

#include "Pantalles/Configuracio.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

class Entorn;
class QuorvelAPI;
class QLabel;
class QLineEdit;
class QPushButton;

class SeccioBetaIOS : public QWidget {
    Q_OBJECT
public:
    SeccioBetaIOS(QuorvelAPI &api, const Entorn *entorn, QWidget *parent = nullptr);

    // "{}" in a text replaced by the address, everywhere.
    static QString omple(const QString &text, const QString &correu);

    const std::optional<BetaIOS> &beta() const { return m_beta; }
    bool ocupat() const { return m_ocupat; }
    QLineEdit *correu() const { return m_correu; }
    QPushButton *boto() const { return m_boto; }
    QLabel *nota() const { return m_nota; }
    QString error() const;
    void demana();

Q_SIGNALS:
    void canviat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void mostra();

    QuorvelAPI &m_api;
    std::optional<BetaIOS> m_beta;
    bool m_ocupat = false;
    bool m_carregat = false;
    QWidget *m_form;
    QLineEdit *m_correu;
    QPushButton *m_boto;
    QLabel *m_nota;
    QLabel *m_error;
};
