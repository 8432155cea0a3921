#pragma once

// The share sheet of a position's card: a preview, a checkbox per card
// field (the choice is kept in "targeta.mostra"), and copy, share (the copy
// or save menu), save and close. It fetches the background photo by the
// result's sign and the product logo from the backend's static files,
// one after the other, once. The card is painted again only when the field
// choice or a fetched picture changes; its PNG is made when copied or saved.

#include "Calaix/Targeta.h"

#include <QDialog>
#include <QImage>
#include <QLocale>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

class TargetaPosicioSheet : public QDialog {
    Q_OBJECT
public:
    TargetaPosicioSheet(DadesTargeta dades, QUrl baseURL, QWidget *parent = nullptr);

    const DadesTargeta &dades() const { return m_dades; }
    // The card as painted now (null when none could be made).
    const QImage &imatge() const { return m_imatge; }
    int pintades() const { return m_pintades; }
    QString textMostra() const;
    const std::optional<QString> &error() const { return m_error; }
    bool copiada() const { return m_copiada; }
    const QImage &fons() const { return m_fons; }
    const QImage &logo() const { return m_logo; }
    // The photo's and the logo's addresses under the backend's base.
    QUrl adrecaFons() const;
    QUrl adrecaLogo() const;

    // Actions (the buttons call them).
    void copia();
    // Saves into the file the chooser gives (none: cancelled).
    void desa();
    // The file chooser: takes the proposed name, gives a path or nothing.
    std::function<QString(const QString &proposat)> triaFitxer;
    // Replaces the fetch of the two pictures (tests).
    std::function<void()> alMostrar;

    QList<QCheckBox *> commutadors() const { return m_caselles; }
    QPushButton *botoCopia() const { return m_copia; }
    QToolButton *botoComparteix() const { return m_comparteix; }
    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoTanca() const { return m_tanca; }
    QLabel *previsualitzacio() const { return m_previa; }

    // Sets the two pictures (the fetch, or a test).
    void setFons(const QImage &i);
    void setLogo(const QImage &i);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void pinta();
    void refesBotons();
    std::optional<QByteArray> png() const;

    DadesTargeta m_dades;
    QUrl m_base;
    QImage m_fons, m_logo, m_imatge;
    bool m_copiada = false;
    int m_copies = 0;
    std::optional<QString> m_error;
    bool m_demanat = false;
    int m_pintades = 0;
    QLabel *m_previa, *m_errorText;
    QList<QCheckBox *> m_caselles;
    QPushButton *m_copia, *m_desa, *m_tanca;
    QToolButton *m_comparteix;
};
