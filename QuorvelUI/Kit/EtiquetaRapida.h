#pragma once

// A small one-line label that shows beside a widget once the pointer has
// rested on it for a moment, and goes away as soon as the pointer leaves.
// Drawn in the colours of the applied chart theme; it never takes pointer
// events and never changes the widget's size or layout.

#include "Temes/TemaAplicada.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

class EtiquetaRapida : public QObject {
    Q_OBJECT
public:
    enum class Costat { dreta, sota };
    static constexpr int esperaMs = 350;

    // Decorates `vista` (and lives as its child). `text` is a Catalan source
    // text, translated when shown; empty means no label.
    EtiquetaRapida(QWidget *vista, const QString &text, Costat costat, const TemaAplicada &tema);
    // The label is drawn on the window, not on the widget: it goes with
    // the decoration, so that rebuilt widgets leave none behind.
    ~EtiquetaRapida() override;

    void setText(const QString &text);
    void setTema(const TemaAplicada &tema);
    const QString &text() const { return m_text; }
    bool visible() const { return m_visible; }
    // The text as shown: translated, with the keys of a shortcut written
    // in macOS glyphs ("⌘1", "⌃⌘S") given as this platform writes them.
    QString textMostrat() const;
    static QString teclesNatives(const QString &text);
    // The label's widget (created on first show), for tests and screenshots.
    QLabel *etiqueta() const { return m_etiqueta; }

protected:
    bool eventFilter(QObject *objecte, QEvent *event) override;

private:
    void mostra();
    void amaga();
    void pinta();

    QWidget *m_vista;
    QString m_text;
    Costat m_costat;
    TemaAplicada m_tema;
    QTimer *m_espera;
    QPointer<QLabel> m_etiqueta;
    bool m_visible = false;
};

// The hover label on a widget.
EtiquetaRapida *etiquetaRapida(
    QWidget *vista, const QString &text, EtiquetaRapida::Costat costat, const TemaAplicada &tema);
