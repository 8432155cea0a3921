#pragma once

// The sheet in which the user writes a script, sees its errors while typing,
// opens a script file, saves it ("Desa i aplica") and deletes it. Checks run
// half a second after the last key, on the script host's thread; a check
// made stale by further typing shows nothing. The sheet saves and deletes
// through the terminal's actions and, once a save of a new script has
// given it an identity, every later save updates that script.

#include "Indicadors/ResultatPine.h"
#include "Indicadors/ScriptUsuari.h"
#include "Temes/TemaAplicada.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Rellotge;
class RellotgeSistema;

class EditorScriptView : public QDialog {
    Q_OBJECT
public:
    // What a save gives back: the text to show when it failed, or the
    // script as the backend now holds it.
    struct ResultatDesa {
        std::optional<QString> error;
        std::optional<ScriptUsuari> desat;
    };
    using OnDesa = std::function<QCoro::Task<ResultatDesa>(
        std::optional<ScriptUsuari> script, QString nom, QString codi)>;
    using OnTreu = std::function<QCoro::Task<void>(ScriptUsuari script)>;
    using Comprova = std::function<QCoro::Task<QList<ResultatPine::ErrorScript>>(QString codi)>;

    static constexpr qint64 pausaComprovaMs = 500;
    static constexpr int ample = 820;
    static constexpr int alt = 620;

    EditorScriptView(std::optional<ScriptUsuari> script, const TemaAplicada &tema, Comprova comprova,
        OnDesa onDesa, OnTreu onTreu, QWidget *parent = nullptr);
    ~EditorScriptView() override;

    // Not owned; the system clock when none is given. Set before the
    // first check is due.
    void setRellotge(Rellotge *r);

    // The text a new script starts with, built once per process in the
    // interface language of that moment.
    static const QString &plantilla();
    // The title written in a script's indicator or strategy call.
    static std::optional<QString> nomDeIndicator(const QString &codi);

    // Schedules a check of the current code.
    void comprova();
    // Saves the name and code.
    QCoro::Task<void> desa();
    // Reads a script file into the code (the name too when it is empty);
    // a file that is not UTF-8 text changes nothing.
    void obre(const QString &cami);

    // --- State, for the terminal and the tests ---
    const std::optional<ScriptUsuari> &script() const { return m_script; }
    QString nom() const;
    QString codi() const;
    const QList<ResultatPine::ErrorScript> &errors() const { return m_errors; }
    const std::optional<QString> &errorDesa() const { return m_errorDesa; }
    bool desant() const { return m_desant; }
    // The lines of the error area, top to bottom (empty while hidden).
    QStringList liniesError() const;
    // The code or name differ from what the backend last received.
    bool teCanvis() const;
    // The question shown before unsaved code is dropped, while it is up.
    QMessageBox *preguntaDescarta() const { return m_pregunta; }
    QMessageBox *confirmaTreu() const { return m_confirmaTreu; }
    QLineEdit *campNom() const { return m_nom; }
    QPlainTextEdit *campCodi() const { return m_codi; }
    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoTreu() const { return m_treu; }
    QPushButton *botoTanca() const { return m_tanca; }
    QPushButton *botoObre() const { return m_obre; }
    // Checks started on the host so far (superseded ones never start).
    int comprovacions() const { return m_comprovacions; }

public Q_SLOTS:
    // Escape and the close button: asks first when there is unsaved code.
    void reject() override;

Q_SIGNALS:
    void errorsCanviats();
    void desantCanviat();

private:
    QCoro::Task<void> executaComprova(qint64 torn);
    QCoro::Task<void> treu();
    void setErrors(QList<ResultatPine::ErrorScript> e);
    void setErrorDesa(std::optional<QString> e);
    void setDesant(bool d);
    void refrescaErrors();
    void refrescaBotoDesa();
    void obreFitxer();
    void demanaTreu();
    void tancaSenseDemanar();

    std::optional<ScriptUsuari> m_script;
    TemaAplicada m_tema;
    Comprova m_comprovaFn;
    OnDesa m_onDesa;
    OnTreu m_onTreu;
    std::unique_ptr<RellotgeSistema> m_rellotgeSistema;
    Rellotge *m_rellotge = nullptr;

    QList<ResultatPine::ErrorScript> m_errors;
    std::optional<QString> m_errorDesa;
    bool m_desant = false;
    qint64 m_tornComprova = 0;
    int m_comprovacions = 0;
    // What the backend holds (the opened script, or the last save).
    QString m_nomDesat;
    QString m_codiDesat;
    bool m_nou = true;

    QLineEdit *m_nom = nullptr;
    QPushButton *m_tanca = nullptr;
    QPlainTextEdit *m_codi = nullptr;
    QWidget *m_separadorErrors = nullptr;
    QScrollArea *m_areaErrors = nullptr;
    QVBoxLayout *m_liniesErrors = nullptr;
    QPushButton *m_obre = nullptr;
    QPushButton *m_treu = nullptr;
    QPushButton *m_desa = nullptr;
    QPointer<QMessageBox> m_pregunta;
    QPointer<QMessageBox> m_confirmaTreu;
};
