#pragma once

// The drawer's position-size calculator: account size and risk (kept in the
// settings), entry, stop, optional target and leverage on the left; the
// size, margin, liquidation and reward on the right.

#include "Calaix/PaletaCalaix.h"
#include "Calaix/Risc.h"
#include "Temes/TemaAplicada.h"

#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// An upper-case section title, 10 px semibold, muted.
QLabel *titolSeccio(const QString &catala, const PaletaCalaix &p, QWidget *parent = nullptr);

class CalculadoraRiscView : public QWidget {
    Q_OBJECT
public:
    static inline const QString clauCompte = QStringLiteral("risc.compte");
    static inline const QString clauPct = QStringLiteral("risc.pct");

    CalculadoraRiscView(
        const TemaAplicada &tema, std::optional<double> preuActual, QWidget *parent = nullptr);

    void setTema(const TemaAplicada &t);
    void setLocale(const QLocale &l);
    // The tab comes on screen: the entry, stop, target and leverage start
    // afresh, the entry at the current price.
    void comenca(std::optional<double> preuActual);
    // Where the price button reads the current price at each click.
    void setFontPreu(std::function<std::optional<double>()> f) { m_fontPreu = std::move(f); }

    double compte() const;
    double riscPct() const;
    std::optional<double> entrada() const { return m_entrada; }
    double palanca() const;
    std::optional<ResultatRisc> resultat() const;

    // The fields (tests).
    QLineEdit *campCompte() const { return m_compte; }
    QLineEdit *campRisc() const { return m_risc; }
    QLineEdit *campEntrada() const { return m_campEntrada; }
    QLineEdit *campStop() const { return m_campStop; }
    QLineEdit *campObjectiu() const { return m_campObjectiu; }
    QSpinBox *pas() const { return m_palanca; }
    QToolButton *botoPreu() const { return m_preu; }
    // The result lines as shown: (label, value, colour).
    struct Linia {
        QString etiqueta, valor;
        QColor color;
        bool negreta = false;
    };
    QList<Linia> linies() const { return m_linies; }

private:
    void llegeix();
    void refes();
    std::optional<double> numero(const QLineEdit *c) const;
    QString textPreu(double x) const;

    TemaAplicada m_tema;
    PaletaCalaix m_p;
    QLocale m_locale = QLocale();
    std::optional<double> m_preuActual;
    std::function<std::optional<double>()> m_fontPreu;
    std::optional<double> m_entrada, m_stop, m_objectiu;
    QLineEdit *m_compte, *m_risc, *m_campEntrada, *m_campStop, *m_campObjectiu;
    QSpinBox *m_palanca;
    QToolButton *m_preu;
    QLabel *m_titolEntrades, *m_titolResultat, *m_etPalanca;
    QList<QLabel *> m_etiquetes;
    QGridLayout *m_resultats;
    QList<Linia> m_linies;
};
