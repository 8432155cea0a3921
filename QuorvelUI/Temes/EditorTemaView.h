#pragma once

// The sheet in which the user creates one of their own chart themes, or
// edits, renames or deletes one: the eleven colours as colour selectors, the
// suggested palettes as starting points, a live preview, and advice on the
// colours as chips. "Desa i aplica" hands the theme to the opener's save and
// keeps the sheet, with the edits, open until that save succeeds; a failed
// save shows its error in the footer. Saving under the name of another own
// theme asks before replacing it.

#include "Temes/EdicioTema.h"
#include "Temes/TemaAplicada.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QScrollArea;
class SelectorColor;
class TargetaPaleta;
class VistaTema;

class EditorTemaView : public QDialog {
    Q_OBJECT
public:
    // Ends when the theme is saved; throws the save's error otherwise.
    using Desa = std::function<QCoro::Task<void>(QString nom, QString abans, TemaColors colors)>;
    using Esborra = std::function<void(QString nom)>;

    // `nomsPropis`: the names of the user's own themes, to ask before one is
    // replaced.
    EditorTemaView(EdicioTema edicio, QList<PaletaTema> paletes, TemaAplicada tema, QStringList nomsPropis,
        Desa onDesa, Esborra onEsborra, QWidget *parent = nullptr);

    const EdicioTema &edicio() const { return m_edicio; }
    const TemaColors &colors() const { return m_colors; }
    const std::optional<QString> &paleta() const { return m_paleta; }
    QString nom() const;
    // The colours being edited, as the selectors and a palette card set them.
    void setColor(QString TemaColors::*camp, const QColor &color);
    void triaPaleta(const PaletaTema &paleta);

    // Parts, for the opener's tests.
    QLineEdit *campNom() const { return m_nom; }
    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoEsborra() const { return m_esborra; }
    QPushButton *botoCancella() const { return m_cancella; }
    QAbstractButton *botoTanca() const { return m_tanca; }
    QLabel *textError() const { return m_error; }
    QList<TargetaPaleta *> targetes() const { return m_targetes; }
    QList<SelectorColor *> selectors() const { return m_selectors; }
    QList<QLabel *> xips() const;
    VistaTema *vistaPrevia() const { return m_previa; }
    QMessageBox *confirmacio() const { return m_confirmacio; }
    bool desant() const { return m_desant; }

    // Starts the save ("Desa i aplica", Return).
    void desa();
    // Shows the delete confirmation ("Esborra" in the footer).
    void demanaEsborrar();
    // Closing (Escape, Cancel, the close button, the window manager) is
    // refused while a save runs: its outcome, a failure included, is shown
    // here and the edits must still be here to try again.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> executaDesa(QString nom);
    // Asks before an action that replaces or deletes a theme.
    void confirma(QMessageBox::Icon icona, const QString &titol, const QString &text, const QString &textSi,
        std::function<void()> siAccepta);
    void actualitza();
    void actualitzaConsells();
    void nomCanviat(const QString &text);
    QWidget *etiquetaSeccio(const char *catala, QWidget *pare);
    SelectorColor *selector(const QString &titol, QString TemaColors::*camp, QWidget *pare);

    EdicioTema m_edicio;
    QList<PaletaTema> m_paletes;
    TemaAplicada m_tema;
    QStringList m_nomsPropis;
    Desa m_onDesa;
    Esborra m_onEsborra;

    TemaColors m_colors;
    std::optional<QString> m_paleta;
    bool m_desant = false;

    QLineEdit *m_nom = nullptr;
    QPushButton *m_desa = nullptr;
    QPushButton *m_esborra = nullptr;
    QPushButton *m_cancella = nullptr;
    QAbstractButton *m_tanca = nullptr;
    QLabel *m_error = nullptr;
    VistaTema *m_previa = nullptr;
    QVBoxLayout *m_consells = nullptr;
    QWidget *m_caixaConsells = nullptr;
    QList<TargetaPaleta *> m_targetes;
    QList<SelectorColor *> m_selectors;
    QPointer<QMessageBox> m_confirmacio;
};
