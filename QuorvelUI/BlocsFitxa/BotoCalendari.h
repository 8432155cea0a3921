#pragma once

// "Afegeix al calendari": downloads a security's calendar file, writes it
// into a folder of the user's own and opens it with the system's calendar
// application. The file opens only when it reads as a calendar.

#include "Kit/EstilKit.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QuorvelAPI;
class TextKit;

class BotoCalendari : public WidgetKit {
    Q_OBJECT
public:
    BotoCalendari(QuorvelAPI &api, const QString &t, const Entorn *entorn, std::function<void()> sessioCaducada,
        QWidget *parent = nullptr);
    ~BotoCalendari() override;

    // What opens the written file (QDesktopServices::openUrl unless a test
    // replaces it) and the folder it goes to (a private folder of the
    // user's cache unless a test points it elsewhere).
    static void setObridor(std::function<bool(const QUrl &)> obre);
    static void setCarpeta(const QString &carpeta);
    static QString carpeta();

    bool ocupat() const { return m_ocupat; }
    const std::optional<QString> &error() const { return m_error; }
    void baixa();

Q_SIGNALS:
    void acabat();

private:
    void posaEstat();

    QuorvelAPI &m_api;
    QString m_t;
    std::function<void()> m_sessioCaducada;
    bool m_ocupat = false;
    std::optional<QString> m_error;
    QPushButton *m_boto;
    TextKit *m_textError;
    std::shared_ptr<bool> m_viu = std::make_shared<bool>(true);
};
