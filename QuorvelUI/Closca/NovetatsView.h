#pragma once

// The release-notes sheet: the notes of one version (shown once after an
// update) or of every version (from the sidebar), fetched afresh each time
// it opens.

#include "Closca/Novetats.h"
#include "Kit/Carrega.h"
#include "Temes/TemaAplicada.h"

#include <QDialog>

#include <functional>

class QuorvelAPI;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class QProgressBar;

class NovetatsView : public QDialog {
    Q_OBJECT
public:
    NovetatsView(QuorvelAPI &api, const TemaAplicada &tema, FullNovetats full, QWidget *parent = nullptr);

    const Carrega<QList<VersioNovetats>> &estat() const { return m_estat; }
    QString titol() const;
    QPushButton *botoTorna() const { return m_torna; }
    QPushButton *botoTanca() const { return m_tanca; }
    QLabel *textError() const { return m_error; }
    QWidget *llista() const { return m_llista; }

    // The applied theme: the sheet's background and inks follow it.
    void setTema(const TemaAplicada &tema);

    // One version: shown at once. All: fetched from the backend.
    QCoro::Task<void> carrega();
    // The shell's session-expiry handler, for a fetch answered 401.
    void setOnSessioCaducada(std::function<void()> f) { m_onSessioCaducada = std::move(f); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void posa(Carrega<QList<VersioNovetats>> estat);

    QuorvelAPI &m_api;
    std::function<void()> m_onSessioCaducada;
    TemaAplicada m_tema;
    FullNovetats m_full;
    Carrega<QList<VersioNovetats>> m_estat = Carrega<QList<VersioNovetats>>::carregant();
    bool m_carregat = false;
    QLabel *m_titol;
    QPushButton *m_tanca;
    QStackedLayout *m_capes;
    QProgressBar *m_roda;
    QLabel *m_error;
    QPushButton *m_torna;
    QWidget *m_llista;
};
