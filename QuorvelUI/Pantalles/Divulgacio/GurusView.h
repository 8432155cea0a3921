#pragma once

// The institutional managers' screen ("gurus"): the quarterly 13F holdings
// of the managers the user follows, in seven sections (joint portfolio,
// conviction, activity, large stakes, insider buys, the followed managers
// and one manager's portfolio), the download from EDGAR with its progress,
// the SEC contact form and the search that adds a manager. The backend
// computes every figure; the screen formats, colours and sorts. A poll
// while the backend downloads updates the tables in place.

#include "Kit/PantallaBase.h"
#include "Pantalles/Divulgacio.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
#include <QMessageBox>
class QTimer;

class GurusView : public QWidget {
    Q_OBJECT
public:
    GurusView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaGurus> *carregador() const { return m_carregador; }
    // The page of a record, as the loader shows it.
    QWidget *pagina(const PantallaGurus &r);

    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<Guru> &perTreure() const { return m_perTreure; }
    const QString &cercaGestor() const { return m_cercaGestor; }
    const QList<ResultatCercaGuru> &trobats() const { return m_trobats; }
    // The open remove confirmation, if any.
    QMessageBox *confirmacio() const { return m_confirmacio; }

    // Actions of the sections.
    void triaVista(const QString &vista);
    void obreGestor(const QString &cik);
    void demanaTreure(const Guru &g);
    void segueix(const QString &cik, const QString &name);
    void refresca(const QString &que);
    void setCercaGestor(const QString &text);
    // The group of the search was opened: the search runs for the text
    // that stands.
    void cercaMostrada();
    void recarrega();

    NavegacioClosa *navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }

Q_SIGNALS:
    // `ocupat` or `error` changed.
    void estatCanviat();
    void trobatsCanviats();

private:
    // One action at a time: a second one while another runs is dropped.
    void executa(std::function<QCoro::Task<void>()> accio, std::function<void()> enExit = {});
    QCoro::Task<void> corre(std::function<QCoro::Task<void>()> accio, std::function<void()> enExit);
    QCoro::Task<void> cerca(quint64 generacio);
    void setOcupat(bool si);

    QuorvelAPI *m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaGurus> *m_carregador;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    std::optional<Guru> m_perTreure;
    QString m_cercaGestor;
    QList<ResultatCercaGuru> m_trobats;
    QTimer *m_pausa;
    quint64 m_generacioCerca = 0;
    bool m_cercaVista = false;
    QPointer<QMessageBox> m_confirmacio;
};
