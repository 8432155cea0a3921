#pragma once

// The chart settings sheet: candle colours, scale and price lines, canvas
// colours and grid, the time zone and the status line's values. It keeps
// nothing: every control reads the terminal's live state through the
// bindings and writes each change back at once, reported as it happens
// (the terminal saves after a pause). "Fet", Return and Escape close it.

#include "Terminal/AjustosGrafic.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class SelectorColor;

class AjustosGraficView : public QDialog {
    Q_OBJECT
public:
    explicit AjustosGraficView(AjustosGrafic::Vincles vincles, QWidget *parent = nullptr);

    // Draws every control again from the bindings (after an outside change).
    void refresca();

    // Parts, for the tests.
    QCheckBox *interruptor(const QString &clau) const;
    QComboBox *triaEscala() const { return m_escala; }
    QComboBox *triaLiniaPreu() const { return m_liniaPreu; }
    QComboBox *triaZona() const { return m_zona; }
    // By the key it reports ("creuat", "metxa_puja"…) or the theme colour it
    // writes ("fons", "reixa", "puja", "baixa").
    SelectorColor *selector(const QString &nom) const;

private:
    AjustosGrafic::Vincles m_v;
    QHash<QString, QCheckBox *> m_interruptors;
    QHash<QString, std::function<bool()>> m_llegeixBool;
    QHash<QString, SelectorColor *> m_selectors;
    QComboBox *m_escala = nullptr;
    QComboBox *m_liniaPreu = nullptr;
    QComboBox *m_zona = nullptr;
    bool m_refrescant = false;
};
