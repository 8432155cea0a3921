#pragma once

// The new price-alarm form: a price and an optional note. "Crea" (or Return
// in the form) hands on a positive finite price, read with a comma taken as
// a decimal point, and the note trimmed; it stays disabled while the price
// text is not such a number.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class QuadreNovaAlarma : public QWidget {
    Q_OBJECT
public:
    using OnCrea = std::function<void(double preu, QString nota)>;

    QuadreNovaAlarma(int decimals, QString simbol, std::optional<double> ara, OnCrea onCrea,
        std::function<void()> onTanca, const QString &preuInicial = QString(),
        const QString &notaInicial = QString(), QWidget *parent = nullptr);

    // The price a text stands for: white space trimmed, "," read as ".",
    // the whole text one positive finite number.
    static std::optional<double> preuDe(const QString &text);

    QLineEdit *campPreu() const { return m_preu; }
    QLineEdit *campNota() const { return m_nota; }
    QPushButton *botoCrea() const { return m_crea; }
    QPushButton *botoCancella() const { return m_cancella; }

    // Runs the create action when the price is acceptable.
    void crea();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    OnCrea m_onCrea;
    std::function<void()> m_onTanca;
    QLineEdit *m_preu;
    QLineEdit *m_nota;
    QPushButton *m_crea;
    QPushButton *m_cancella;
};
