#pragma once

// Release notes: the notes of one version, the comparison of version texts
// and the rule that decides whether the running version's notes are due.

#include "Fonaments/Descodifica.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct VersioNovetats {
    QString versio;
    QString data; // as the backend gives it; not shown
    QString dataText; // the date written out for display
    QList<QString> punts;

    bool operator==(const VersioNovetats &) const = default;
    static VersioNovetats descodifica(const Lector &l)
    {
        return {l.requerit<QString>("versio"), l.requerit<QString>("data"), l.requerit<QString>("data_text"),
            l.requerit<QList<QString>>("punts")};
    }
};

struct RespostaNovetats {
    QList<VersioNovetats> versions;
    static RespostaNovetats descodifica(const Lector &l)
    {
        return {l.requerit<QList<VersioNovetats>>("versions")};
    }
};

// What the release-notes sheet shows: one version, or all when empty.
struct FullNovetats {
    std::optional<VersioNovetats> nomes;
    bool operator==(const FullNovetats &) const = default;
    QString id() const { return nomes ? nomes->versio : QStringLiteral("totes"); }
};

// Version texts compared with runs of digits read as numbers: 1.10 > 1.9,
// 1.4.1 > 1.4. Negative, zero or positive as a is older, equal or newer.
int comparaVersions(const QString &a, const QString &b);

namespace NovetatsVistes {
inline const QString clau = QStringLiteral("novetats.versioVista");
bool calEnsenyar(const std::optional<QString> &vista, const QString &actual, bool ambBenvinguda);
} // namespace NovetatsVistes

// The notes to show at start, or nothing; never throws. `actual` is the
// running version (nothing when unknown); `carrega` fetches every version.
// Marks the running version as seen unless the fetch fails.
QCoro::Task<std::optional<FullNovetats>> novetatsPendents(std::optional<QString> actual, bool ambBenvinguda,
    std::function<QCoro::Task<QList<VersioNovetats>>()> carrega);

// The running version, from the application's version string.
std::optional<QString> versioAplicacio();

class QuorvelAPI;

// The same for the running application, fetching through the window's
// client; `api` must outlive the task.
QCoro::Task<std::optional<FullNovetats>> novetatsPendents(QuorvelAPI &api, bool ambBenvinguda);
