#include "Sonda.h"

#include <QTextStream>

namespace Sonda {

namespace {

QTextStream &sortida()
{
    static QTextStream s(stdout);
    return s;
}

} // namespace

int fallades = 0;

void linia(const QString &crida, const QString &text)
{
    sortida() << crida.leftJustified(28) << ' ' << text << Qt::endl;
}

QString textError(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.cas() == APIError::Cas::server ? QStringLiteral("refused: ") + a.text() : a.description();
    } catch (const ErrorXarxa &x) {
        return QStringLiteral("network: ") + x.description();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    }
}

QCoro::Task<bool> provaBuida(QString crida, QCoro::Task<void> tasca, QString resum)
{
    try {
        co_await std::move(tasca);
        linia(crida, QStringLiteral("ok  ") + resum);
        co_return true;
    } catch (...) {
        ++fallades;
        linia(crida, QStringLiteral("FAIL ") + textError(std::current_exception()));
        co_return false;
    }
}

QString n(qsizetype x)
{
    return QString::number(x);
}

void omesa(const QString &crida, const QString &perQue)
{
    linia(crida, QStringLiteral("skipped  ") + perQue + QStringLiteral("; --all to make it"));
}

} // namespace Sonda
