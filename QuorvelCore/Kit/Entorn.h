#pragma once

// The environment of the views: the applied chart theme, the application
// palette derived from it and the scale of the system's text size. One
// object, made by the application shell and handed down explicitly to the
// views that need it; a view given none uses the defaults (Paleta::perDefecte,
// TemaAplicada::defecte, unscaled fonts).

#include "Kit/Paleta.h"
#include "Temes/TemaAplicada.h"

#include <QFont>
#include <QObject>

// The design of a font.
enum class DissenyLletra { perDefecte, monospai, serif, arrodonit };

// The system font at `punts` points times `escala`, of the weight and design
// given. Screens use it through Entorn::lletra, which brings the scale of the
// system text size; the chart and its controls use fixed sizes (escala 1).
QFont lletra(double punts, QFont::Weight pes = QFont::Normal,
    DissenyLletra disseny = DissenyLletra::perDefecte, double escala = 1.0);

class Entorn : public QObject {
    Q_OBJECT
public:
    explicit Entorn(QObject *parent = nullptr);

    const TemaAplicada &tema() const { return m_tema; }
    const Paleta &paleta() const { return m_paleta; }
    // The system text size relative to the standard one (1 at the standard).
    double escalaText() const { return m_escala; }

    // A new applied theme, and the palette derived from it.
    void setTema(const TemaAplicada &tema);
    void setPaleta(const Paleta &paleta);
    void setEscalaText(double escala);

    // A font for the screens: `punts` at the standard text size, scaled by
    // the system's text size otherwise.
    QFont lletra(double punts, QFont::Weight pes = QFont::Normal,
        DissenyLletra disseny = DissenyLletra::perDefecte) const;

    // Follows the system's text size from now on (application font changes).
    void segueixTextDelSistema();
    // The system's text size relative to the standard body size.
    static double escalaTextDelSistema();

    // The palette of a view handed `entorn`, the default one without it.
    static const Paleta &paletaDe(const Entorn *entorn);
    static const TemaAplicada &temaDe(const Entorn *entorn);

Q_SIGNALS:
    void temaCanviat();
    void paletaCanviada();
    void lletraCanviada();

protected:
    bool eventFilter(QObject *objecte, QEvent *event) override;

private:
    TemaAplicada m_tema;
    Paleta m_paleta;
    double m_escala = 1.0;
};
