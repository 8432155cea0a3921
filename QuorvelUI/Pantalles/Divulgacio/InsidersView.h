#pragma once

// The insider trades screen ("insiders"): the Form 4 operations company
// insiders declare to the SEC, which the backend reads from EDGAR day by
// day. The reader narrows them by family, minimum amount and a search text
// (kept in the navigation state and sent as the query), sees the counts
// per family, the reading progress, the rankings of the securities most
// bought and sold and the operations themselves. Until the backend holds a
// contact address for the SEC, only the contact form shows. A poll while
// the backend reads updates the tables in place.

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

class InsidersView : public QWidget {
    Q_OBJECT
public:
    InsidersView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);

    PantallaBase<PantallaInsiders> *carregador() const { return m_carregador; }
    QWidget *pagina(const PantallaInsiders &r);

    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &textCerca() const { return m_textCerca; }
    void setTextCerca(const QString &t) { m_textCerca = t; }

    void triaFamilia(const QString &f);
    void triaMinim(double minim);
    // The typed search, trimmed of blanks and tabs, goes out.
    void filtra();
    void neteja();
    void refresca();
    void recarrega();

    NavegacioClosa *navegacio() const { return m_navegacio; }
    const Entorn *entorn() const { return m_entorn; }

Q_SIGNALS:
    void estatCanviat();
    void textCercaCanviat();

private:
    QCoro::Task<void> corre();

    QuorvelAPI *m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaInsiders> *m_carregador;
    QString m_textCerca;
    bool m_ocupat = false;
    std::optional<QString> m_error;
};
