#include "Closca/Novetats.h"

#include "Client/QuorvelAPI.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

bool esXifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares two runs of ASCII digits by value, whatever their leading zeros.
int comparaNombres(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

int comparaVersions(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (esXifra(a.at(i)) && esXifra(b.at(j))) {
            qsizetype fi = i, fj = j;
            while (fi < a.size() && esXifra(a.at(fi)))
                ++fi;
            while (fj < b.size() && esXifra(b.at(fj)))
                ++fj;
            if (const int c = comparaNombres(QStringView(a).mid(i, fi - i), QStringView(b).mid(j, fj - j)))
                return c;
            i = fi;
            j = fj;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool NovetatsVistes::calEnsenyar(
    const std::optional<QString> &vista, const QString &actual, bool ambBenvinguda)
{
    return vista && !ambBenvinguda && comparaVersions(actual, *vista) > 0;
}

QCoro::Task<std::optional<FullNovetats>> novetatsPendents(std::optional<QString> actual, bool ambBenvinguda,
    std::function<QCoro::Task<QList<VersioNovetats>>()> carrega)
{
    if (!actual)
        co_return std::nullopt;
    std::optional<QString> vista;
    {
        QSettings s;
        const QVariant v = s.value(NovetatsVistes::clau);
        if (v.isValid())
            vista = v.toString();
    }
    if (!NovetatsVistes::calEnsenyar(vista, *actual, ambBenvinguda)) {
        QSettings().setValue(NovetatsVistes::clau, *actual);
        co_return std::nullopt;
    }
    QList<VersioNovetats> versions;
    try {
        versions = co_await carrega();
    } catch (...) {
        // due again at the next start
        co_return std::nullopt;
    }
    QSettings().setValue(NovetatsVistes::clau, *actual);
    for (const auto &v : versions)
        if (v.versio == *actual)
            co_return FullNovetats{v};
    co_return std::nullopt;
}

std::optional<QString> versioAplicacio()
{
    const QString v = QCoreApplication::applicationVersion();
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

QCoro::Task<std::optional<FullNovetats>> novetatsPendents(QuorvelAPI &api, bool ambBenvinguda)
{
    co_return co_await novetatsPendents(versioAplicacio(), ambBenvinguda, [&api] { return api.novetats(); });
}
