#pragma once

// The few controls every tab of the drawing editor is made of: a titled
// section, a labelled row, a slider with a whole-number field, an optional
// number field, a colour palette, a row of chips, a yes/no toggle, and the
// segmented and pop-up pickers. Each one reads and writes one field of the
// drawing through a binding and keeps nothing itself; `refresca` shows the
// drawing's value again without writing anything back (signals blocked, and
// a field being typed into is left alone).

#include "Fonaments/CodisColor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class MostraColor;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;
class SelectorColor;

class ControlEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void refresca() = 0;
};

// A section: its translated title in semibold over its content column.
QVBoxLayout *seccioEditor(QVBoxLayout *columna, const QString &titol);
// A row: the translated title in a 100-point column, then the content.
QWidget *filaEditor(const QString &titol, QWidget *contingut);

class ReguladorEditor : public ControlEditor {
    Q_OBJECT
public:
    ReguladorEditor(const QString &titol, Vincle<double> valor, double minim, double maxim, double pas,
        const QString &unitat, QWidget *parent = nullptr);
    void refresca() override;
    QSlider *slider() const { return m_slider; }
    QLineEdit *camp() const { return m_camp; }

private:
    void commit();
    Vincle<double> m_valor;
    double m_min, m_max, m_pas;
    QSlider *m_slider;
    QLineEdit *m_camp;
};

class CampNumericEditor : public ControlEditor {
    Q_OBJECT
public:
    CampNumericEditor(const QString &titol, Vincle<std::optional<double>> valor,
        std::optional<double> defecte, double minim, double maxim, const QString &placeholder,
        std::optional<int> decimals, bool compacte, QWidget *parent = nullptr);
    void refresca() override;
    QLineEdit *camp() const { return m_camp; }

private:
    void commit();
    Vincle<std::optional<double>> m_valor;
    std::optional<double> m_defecte;
    double m_min, m_max;
    std::optional<int> m_decimals;
    QLineEdit *m_camp;
};

class PaletaEditor : public ControlEditor {
    Q_OBJECT
public:
    PaletaEditor(Vincle<std::optional<QString>> camp, std::function<std::optional<QString>()> recanvi,
        const QString &titol, bool fonsClar, bool ambNom, QWidget *parent = nullptr);
    void refresca() override;
    const QList<MostraColor *> &mostres() const { return m_mostres; }
    SelectorColor *selector() const { return m_selector; }
    // Whether the custom-colour selector is ringed.
    bool personalitzatMarcat() const;

private:
    Vincle<std::optional<QString>> m_camp;
    std::function<std::optional<QString>()> m_recanvi;
    QList<MostraColor *> m_mostres;
    SelectorColor *m_selector;
};

// One chip per option; none is checked when the current value is none of
// them.
class XipsEditor : public ControlEditor {
    Q_OBJECT
public:
    using Dibuix = std::function<void(class QPainter &, const QRectF &)>;
    XipsEditor(QList<QVariant> opcions, std::function<QVariant()> actual,
        std::function<void(const QVariant &)> posa, std::function<QString(const QVariant &)> nom,
        std::function<Dibuix(const QVariant &)> dibuix, QWidget *parent = nullptr);
    void refresca() override;
    QList<QAbstractButton *> botons() const;

private:
    QList<QVariant> m_opcions;
    std::function<QVariant()> m_actual;
    QButtonGroup *m_grup;
};

// A toggle over an optional yes/no field with its default.
class InterruptorEditor : public ControlEditor {
    Q_OBJECT
public:
    InterruptorEditor(
        const QString &titol, Vincle<std::optional<bool>> camp, bool defecte, QWidget *parent = nullptr);
    void refresca() override;
    QCheckBox *caixa() const { return m_caixa; }

private:
    Vincle<std::optional<bool>> m_camp;
    bool m_defecte;
    QCheckBox *m_caixa;
};

// A segmented picker over a text field; items are (caption, value).
class SegmentsEditor : public ControlEditor {
    Q_OBJECT
public:
    SegmentsEditor(
        QList<std::pair<QString, QString>> items, Vincle<QString> valor, QWidget *parent = nullptr);
    void refresca() override;
    QList<QAbstractButton *> botons() const;

private:
    QList<std::pair<QString, QString>> m_items;
    Vincle<QString> m_valor;
    QButtonGroup *m_grup;
};

// A pop-up picker over a text field; a stored value that is none of the
// items selects nothing.
class DesplegableEditor : public ControlEditor {
    Q_OBJECT
public:
    DesplegableEditor(QList<std::pair<QString, QString>> items, Vincle<QString> valor,
        const QString &nomAccessible, QWidget *parent = nullptr);
    void refresca() override;
    QComboBox *combo() const { return m_combo; }

private:
    QList<std::pair<QString, QString>> m_items;
    Vincle<QString> m_valor;
    QComboBox *m_combo;
};
