#pragma once

// The suggestion box: a free text about the application, an optional image
// (uploaded first, as the file is), sent with the screen the user was on.

#include "Temes/TemaAplicada.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QImage>

#include <exception>
#include <functional>

class QuorvelAPI;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class SuggerimentView : public QDialog {
    Q_OBJECT
public:
    // Images above this size are refused with a message before any upload.
    static constexpr qint64 midaMaximaCaptura = 10 * 1024 * 1024;
    static constexpr int maximCaracters = 4000;

    SuggerimentView(QuorvelAPI &api, QString pantalla, const TemaAplicada &tema, QWidget *parent = nullptr);

    // Sends the text (its first 4000 characters) with the attached image's
    // path; does nothing while a send or an upload runs.
    QCoro::Task<void> envia();
    // Reads the image file and uploads it; a file that cannot be read is
    // ignored, one above the size limit refused with a message.
    QCoro::Task<void> posaCaptura(QString cami);
    // How long the thanks stay before the sheet closes (tests shorten it).
    void setEsperaTancament(int ms) { m_esperaTancament = ms; }
    // The shell's session-expiry handler: a send or an upload answered 401
    // ends the session, as any call does.
    void setOnSessioCaducada(std::function<void()> f) { m_onSessioCaducada = std::move(f); }

    bool enviant() const { return m_enviant; }
    const QString &captura() const { return m_captura; }
    QString estat() const;
    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *botoEnvia() const { return m_envia; }
    QPushButton *botoTanca() const { return m_tanca; }
    QPushButton *botoTreu() const { return m_treu; }
    QLabel *miniatura() const { return m_miniatura; }

private:
    void setEnviant(bool enviant);
    void setEstat(const QString &estat);
    void alCanviarText();
    void triaCaptura();
    void actualitza();
    void fallada(std::exception_ptr e);

    QuorvelAPI &m_api;
    std::function<void()> m_onSessioCaducada;
    QString m_pantalla;
    TemaAplicada m_tema;
    bool m_enviant = false;
    QString m_estat;
    QString m_captura;
    bool m_editant = false;
    int m_esperaTancament = 1000;
    QPlainTextEdit *m_editor;
    QPushButton *m_afegeix;
    QLabel *m_miniatura;
    QPushButton *m_treu;
    QLabel *m_linia;
    QPushButton *m_tanca;
    QPushButton *m_envia;
};

// The first `n` characters of a text as the user sees them (a letter with
// its accents, an emoji with its modifiers, counts once).
QString primersCaracters(const QString &text, int n);
