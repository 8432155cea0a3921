#pragma once

// The small form in which the user gives the backend the contact e-mail
// address that the SEC asks for with every request to EDGAR. The managers'
// and the insider trades screens host it; it saves the address on the
// backend and asks its host to reload. Also the few pieces both disclosure
// screens draw alike (link buttons, the tint of a value, the action error).

#include "Pantalles/Divulgacio.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QLineEdit;
class QPushButton;
class TextKit;
class QLabel;

namespace ContacteKit {
// A flat button in link style with a pointing hand.
QPushButton *enllac(const Entorn *entorn, const QString &text, QWidget *parent = nullptr);
QColor color(Divulgacio::Tinta t, const Entorn *entorn);
// The line an action's failure shows: the server's text, or the error's own.
QString textError(const std::exception_ptr &e);
// An expired log-in goes to the shell, besides the line.
void avisaSessio(const std::exception_ptr &e, NavegacioClosa *navegacio);
// The 13-point error line in the fall colour.
QLabel *liniaError(const Entorn *entorn, QWidget *parent = nullptr);
} // namespace ContacteKit

class ContacteEdgar : public QWidget {
    Q_OBJECT
public:
    ContacteEdgar(QuorvelAPI &api, const QString &contact, std::function<void()> recarrega, NavegacioClosa *navegacio,
        const Entorn *entorn, QWidget *parent = nullptr);

    // Saves the address typed, trimmed of blanks and tabs; nothing when it
    // is blank or a save is running.
    void desa();
    // The address the backend holds, from a newer record of the host.
    void setContact(const QString &contact) { m_contact = contact; }

    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    QLineEdit *camp() const { return m_camp; }
    QPushButton *boto() const { return m_boto; }

Q_SIGNALS:
    void estatCanviat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<void> corre(QString correu);
    void refresca();

    QuorvelAPI *m_api;
    QString m_contact;
    std::function<void()> m_recarrega;
    QPointer<NavegacioClosa> m_navegacio;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    QLineEdit *m_camp;
    QPushButton *m_boto;
    QLabel *m_textError;
};
