#pragma once

// The sheet in which the user edits one indicator on the chart: the numeric
// parameters of a built-in kind, the inputs a user script declares, the
// colour of each line, the line width, a reset to the theme's defaults,
// and removal. There is no apply step: every edit is written through the
// binding at once (the terminal redraws and saves after its pause), and
// closing writes nothing.

#include "Fonaments/CodisColor.h"
#include "Grafic/Indicador.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Indicadors/ResultatPine.h"
#include "Temes/TemaAplicada.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

class AjustosIndicadorView : public QDialog {
    Q_OBJECT
public:
    // The latest script result of the instance (none for built-in kinds or
    // before the first run).
    using Resultat = std::function<std::optional<ResultatPine>()>;

    AjustosIndicadorView(Vincle<Indicador> indicador, TemaAplicada tema, PaletaIndicadors paleta,
        Resultat resultat, std::function<void()> onTreu, QWidget *parent = nullptr);

    // The chart's theme changed while the sheet is open.
    void setTema(TemaAplicada tema, PaletaIndicadors paleta);
    // The current instance, as the binding reads it.
    Indicador indicador() const;
    QLabel *titol() const { return m_titol; }
    QButtonGroup *gruix() const { return m_gruix; }
    QPushButton *botoTreu() const { return m_treu; }
    QPushButton *botoFet() const { return m_fet; }
    QPushButton *botoRestableix() const { return m_restableix; }
    // Section captions and group headings as shown, in order.
    QStringList capcaleres() const;

private:
    void refes();
    void pintaColors();
    void escriu(const Indicador &nou);
    QWidget *filaInput(const ResultatPine::Input &input);
    QLabel *caption(const QString &text);

    Vincle<Indicador> m_indicador;
    TemaAplicada m_tema;
    PaletaIndicadors m_paleta;
    Resultat m_resultat;
    std::function<void()> m_onTreu;

    QWidget *m_cos = nullptr;
    QVBoxLayout *m_columna = nullptr;
    QLabel *m_titol = nullptr;
    QButtonGroup *m_gruix = nullptr;
    QPushButton *m_restableix = nullptr;
    QPushButton *m_treu = nullptr;
    QPushButton *m_fet = nullptr;
};
