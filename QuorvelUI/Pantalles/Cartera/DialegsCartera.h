#pragma once

// The small prompts of the portfolio screen and the all-portfolios sheet: a
// name asked for in a dialog of its own (a line with a placeholder, which
// the standard input dialog lacks), and the question before a portfolio is
// deleted, whose delete button Return never presses.

#include <QDialog>

#include <functional>

class QLineEdit;
class QMessageBox;
class QPushButton;

class DialegNom : public QDialog {
    Q_OBJECT
public:
    // `accepta` receives the text as typed when the main button is pressed.
    DialegNom(const QString &titol, const QString &etiqueta, const QString &placeholder, const QString &boto,
        const QString &inicial, std::function<void(QString)> accepta, QWidget *parent = nullptr);
    QLineEdit *camp() const { return m_camp; }
    QPushButton *boto() const { return m_boto; }

private:
    QLineEdit *m_camp;
    QPushButton *m_boto;
};

// "Esborrar la cartera «name»?" with its warning; `esborra` runs on the
// destructive button only.
QMessageBox *preguntaEsborrarCartera(const QString &name, std::function<void()> esborra, QWidget *parent);
