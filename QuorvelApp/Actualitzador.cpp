#include "Actualitzador.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/Xarxa.h"
#include "Closca/Novetats.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Idioma.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>

#ifndef QUORVEL_FEED_VERSIONS
#define QUORVEL_FEED_VERSIONS ""
#endif

namespace {

struct FeedVersio {
    QString versio;
    QString pagina;
    static FeedVersio descodifica(const Lector &l)
    {
        return {l.requerit<QString>("versio"), l.requerit<QString>("pagina")};
    }
};

} // namespace

Actualitzador &Actualitzador::shared()
{
    static Actualitzador *a = [] {
        QUrl feed(QString::fromUtf8(QUORVEL_FEED_VERSIONS), QUrl::StrictMode);
        auto *r = new Actualitzador(feed, QCoreApplication::applicationVersion(), qApp);
        return r;
    }();
    return *a;
}

Actualitzador::Actualitzador(QUrl feed, QString versioActual, QObject *parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_versioActual(std::move(versioActual))
    , m_nam(new QNetworkAccessManager(this))
{
    // Only an https feed (or the local stand-in's) is ever read.
    bool usable = m_feed.isValid() && !m_feed.isEmpty();
    if (usable) {
        try {
            Xarxa::validaAdrecaBase(m_feed);
        } catch (const Xarxa::AdrecaNoSegura &) {
            usable = false;
        }
    }
    if (!usable)
        m_feed = QUrl();
    setPot(!m_feed.isEmpty());
}

void Actualitzador::setPot(bool pot)
{
    if (pot == m_pot)
        return;
    m_pot = pot;
    Q_EMIT potCanviat(pot);
}

VersioPublicada Actualitzador::llegeix(const QByteArray &cos)
{
    const FeedVersio f = descodificaJson<FeedVersio>(cos);
    const QUrl pagina(f.pagina, QUrl::StrictMode);
    if (!pagina.isValid() || pagina.host().isEmpty()
        || (pagina.scheme() != QLatin1String("https") && pagina.scheme() != QLatin1String("http"))
        || f.versio.trimmed().isEmpty())
        throw ErrorDescodificacio(QStringLiteral("pagina"), QStringLiteral("not an http(s) address"));
    return {f.versio.trimmed(), pagina};
}

QCoro::Task<ResultatActualitzacio> Actualitzador::comprova()
{
    QPointer<Actualitzador> viu(this);
    ResultatActualitzacio r;
    if (m_feed.isEmpty())
        co_return r;
    setPot(false);
    const QUrl feed = m_feed;
    const QString actual = m_versioActual;
    try {
        QNetworkRequest req = Xarxa::peticio(feed);
        req.setRawHeader("Accept", "application/json");
        const Xarxa::RespostaHttp h = co_await Xarxa::envia(m_nam, req, "GET");
        if (h.status < 200 || h.status > 299)
            throw APIError::server(QStringLiteral("HTTP %1").arg(h.status));
        const VersioPublicada v = llegeix(h.cos);
        r.versio = v.versio;
        if (comparaVersions(v.versio, actual) > 0) {
            r.cas = ResultatActualitzacio::Cas::novaVersio;
            r.pagina = v.pagina;
        } else {
            r.cas = ResultatActualitzacio::Cas::alDia;
        }
    } catch (const ErrorDescodificacio &) {
        r.error = ::tr("Resposta inesperada del servidor");
    } catch (const std::exception &e) {
        r.error = textAmable(e);
    }
    if (viu)
        setPot(true);
    co_return r;
}

void Actualitzador::cerca()
{
    if (!m_pot)
        return;
    [](QPointer<Actualitzador> a) -> QCoro::Task<void> {
        const ResultatActualitzacio r = co_await a->comprova();
        QWidget *pare = QApplication::activeWindow();
        switch (r.cas) {
        case ResultatActualitzacio::Cas::novaVersio: {
            QMessageBox m(QMessageBox::Information, ::tr("Cerca actualitzacions…"),
                ::tr("Hi ha una versió nova de Quorvel: %@.", r.versio), QMessageBox::NoButton, pare);
            m.setTextFormat(Qt::PlainText);
            QPushButton *baixa = m.addButton(::tr("Obre la pàgina de baixada"), QMessageBox::AcceptRole);
            m.addButton(QMessageBox::Close);
            m.exec();
            if (m.clickedButton() == baixa)
                QDesktopServices::openUrl(r.pagina);
            break;
        }
        case ResultatActualitzacio::Cas::alDia: {
            QMessageBox m(QMessageBox::Information, ::tr("Cerca actualitzacions…"),
                ::tr("Ja tens la versió més nova (%@).", QCoreApplication::applicationVersion()),
                QMessageBox::Close, pare);
            m.setTextFormat(Qt::PlainText);
            m.exec();
            break;
        }
        case ResultatActualitzacio::Cas::error: {
            QMessageBox m(QMessageBox::Warning, ::tr("Cerca actualitzacions…"),
                ::tr("No s'ha pogut comprovar si hi ha versions noves: %@", r.error), QMessageBox::Close, pare);
            m.setTextFormat(Qt::PlainText);
            m.exec();
            break;
        }
        }
    }(this);
}

OrdresActualitzacio::OrdresActualitzacio(Actualitzador &actualitzador, QObject *parent)
    : QObject(parent)
{
    auto accio = [this, &actualitzador] {
        auto *a = new QAction(::tr("Cerca actualitzacions…"), this);
        a->setEnabled(actualitzador.pot());
        connect(a, &QAction::triggered, &actualitzador, &Actualitzador::cerca);
        connect(&actualitzador, &Actualitzador::potCanviat, a, &QAction::setEnabled);
        return a;
    };
    m_aplicacio = accio();
    m_fitxer = accio();
}

#include "moc_Actualitzador.cpp"
