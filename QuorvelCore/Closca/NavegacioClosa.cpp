#include "Closca/NavegacioClosa.h"

#include "Closca/Diagnostic.h"

#include <QCoreApplication>
#include <QSettings>

NavegacioClosa::NavegacioClosa(Apunta apunta, QObject *parent)
    : QObject(parent)
    , m_apunta(std::move(apunta))
{
    if (!m_apunta)
        m_apunta = [](const QString &id) { Diagnostic::shared().apunta(id); };
    m_seleccio = QSettings().value(clauSeleccio, QStringLiteral("terminal")).toString();
}

void NavegacioClosa::setSeleccio(const QString &id)
{
    QSettings().setValue(clauSeleccio, id);
    if (id == m_seleccio)
        return;
    m_seleccio = id;
    // The count runs after the assignment has returned, on the main thread;
    // it is posted to the application so that it survives this window.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [apunta = m_apunta, id] { apunta(id); }, Qt::QueuedConnection);
    Q_EMIT canviat();
}

void NavegacioClosa::buida()
{
    setRutaWeb(std::nullopt);
    setValorObert(std::nullopt);
    setFonsObert(std::nullopt);
    setRiscObert(std::nullopt);
    setMovimentsObert(std::nullopt);
    setDiagnosticObert(false);
}

void NavegacioClosa::obreFons(const QString &t, const std::optional<QString> &isin)
{
    setFonsObert(FonsObert{t, isin.value_or(QString())});
    setRutaWeb(std::nullopt);
    setValorObert(std::nullopt);
}

void NavegacioClosa::obreRisc(const QString &mena, const QString &clau)
{
    setRiscObert(RiscObert{mena, clau});
    setRutaWeb(std::nullopt);
    setValorObert(std::nullopt);
    setFonsObert(std::nullopt);
}

void NavegacioClosa::obreMoviments(qint64 posicio)
{
    setMovimentsObert(posicio);
    setRutaWeb(std::nullopt);
    setValorObert(std::nullopt);
    setFonsObert(std::nullopt);
    setRiscObert(std::nullopt);
}

void NavegacioClosa::obreTerminal(const QString &simbol)
{
    setSimbolDemanat(simbol);
    buida();
    setSeleccio(QStringLiteral("terminal"));
}

NavegacioClosa::Capa NavegacioClosa::capaVisible() const
{
    if (m_rutaWeb)
        return Capa::web;
    if (m_valorObert)
        return Capa::valor;
    if (m_fonsObert)
        return Capa::fons;
    if (m_riscObert)
        return Capa::risc;
    if (m_movimentsObert)
        return Capa::moviments;
    if (m_diagnosticObert)
        return Capa::diagnostic;
    return Capa::cap;
}

#include "moc_NavegacioClosa.cpp"
