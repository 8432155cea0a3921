#pragma once

// The advisor's suitability report of the active portfolio: the report body
// with the justification editor as its last section, its save, and the way
// to print it or save it as PDF; or, while there is no complete evaluation,
// the call to take the test.
//
// The editor's text, the error line and "Desada." survive every reload; the
// printout always carries the justification as last saved.

#include "Kit/PantallaBase.h"
#include "Pantalles/Idoneitat.h"
#include "Pantalles/Idoneitat/InformeImprimible.h"
#include "Pantalles/Idoneitat/PecesIdoneitat.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class Entorn;
class InformeImprimible;
class NavegacioClosa;
class QuorvelAPI;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class MarcIdoneitat;

class InformeView : public QWidget {
    Q_OBJECT
public:
    InformeView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    PantallaBase<PantallaInforme> *carregador() const { return m_carregador; }

private:
    PantallaBase<PantallaInforme> *m_carregador;
};

class ContingutInforme : public QWidget, public ContingutPantalla<PantallaInforme> {
    Q_OBJECT
public:
    ContingutInforme(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn,
        const PantallaInforme &d, std::function<void()> recarrega, QWidget *parent = nullptr);
    bool actualitza(const PantallaInforme &d) override;

    const PantallaInforme &registre() const { return m_d; }
    QString text() const;
    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    bool desada() const { return m_desada; }
    // A newer saved text arrived while the editor held the user's edits.
    bool canviadaFora() const { return m_canviadaFora; }
    QPlainTextEdit *editor() const { return m_editor; }
    InformeImprimible *cos() const { return m_cos; }

    void desa();
    // Where the print button sends the record (the print dialog unless a
    // test replaces it).
    std::function<void(const PantallaInforme &)> alImprimir;

Q_SIGNALS:
    void estatCanviat();

private:
    QCoro::Task<void> corre(QString text);
    void mostra();
    void mostraEditor();
    bool complet() const;

    QuorvelAPI &m_api;
    NavegacioClosa &m_navegacio;
    const Entorn *m_entorn;
    PantallaInforme m_d;
    std::function<void()> m_recarrega;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    bool m_desada = false;
    // The saved text the editor's text started from: while the user has not
    // changed it, a newer record's text replaces it.
    QString m_base;
    bool m_canviadaFora = false;
    bool m_avisat = false; // told, by a press of "Desa" that wrote nothing

    QLabel *m_cartera = nullptr;
    QPushButton *m_imprimeix = nullptr;
    QVBoxLayout *m_lloc = nullptr;
    QPointer<MarcIdoneitat> m_panell;
    QPointer<InformeImprimible> m_cos;
    QPointer<QWidget> m_crida;
    QWidget *m_caixaEditor = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QPushButton *m_desa = nullptr;
    QWidget *m_desadaText = nullptr;
    QLabel *m_textError = nullptr;
    QLabel *m_textCanvi = nullptr;
};
