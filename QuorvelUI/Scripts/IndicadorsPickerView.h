#pragma once

// The indicator button of the chart's top bar and its popover: search, a
// new script, the indicators already on the chart (their parameters,
// removal one by one or all at once), the user's scripts (add, edit) and
// the catalogue by group. It owns no indicator data: it shows the list it
// is given and hands every change back as a whole new list through
// `onCanvi`; the terminal stores it and saves it after its pause.

#include "Grafic/Indicador.h"
#include "Indicadors/ScriptUsuari.h"
#include "Temes/TemaAplicada.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BotoBarra;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class IndicadorsPickerView : public QWidget {
    Q_OBJECT
public:
    explicit IndicadorsPickerView(const TemaAplicada &tema, QWidget *parent = nullptr);
    ~IndicadorsPickerView() override;

    // The chart's whole new list after every change.
    std::function<void(QList<Indicador>)> onCanvi;
    // Opens the script editor on a script, or on a new one (none).
    std::function<void(std::optional<ScriptUsuari>)> onEditor;

    void setIndicadors(const QList<Indicador> &llista);
    void setScripts(const QList<ScriptUsuari> &scripts);
    void setTema(const TemaAplicada &tema);
    const QList<Indicador> &indicadors() const { return m_indicadors; }

    // The popover: the button opens it; additions and the editor close it.
    void obre();
    void tanca();
    bool obert() const;
    BotoBarra *boto() const { return m_boto; }
    // The count shown beside "ƒ" (empty while no indicator is visible).
    QString textCompte() const;
    QFrame *popover() const { return m_popover; }
    QLineEdit *campCerca() const { return m_cerca; }
    QPushButton *botoNouScript() const { return m_nou; }
    const QString &cerca() const { return m_textCerca; }
    // The section and group titles shown now, in order (as shown).
    QStringList titolsVisibles() const;
    // The rows of the catalogue shown now, by kind key, in order.
    QStringList clausVisibles() const;

private:
    void refesCompte();
    void construeixPopover();
    void refesLlista();
    QWidget *xip(const Indicador &ind);
    QWidget *filaScript(const ScriptUsuari &s);
    QWidget *titol(const QString &catala);
    void canvia(QList<Indicador> llista);
    void editor(std::optional<ScriptUsuari> s);

    TemaAplicada m_tema;
    QList<Indicador> m_indicadors;
    QList<ScriptUsuari> m_scripts;
    QString m_textCerca;

    BotoBarra *m_boto = nullptr;
    QLabel *m_compte = nullptr;
    QPointer<QFrame> m_popover;
    QLineEdit *m_cerca = nullptr;
    QPushButton *m_nou = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_contingut;
    bool m_construint = false;
    bool m_abrint = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
