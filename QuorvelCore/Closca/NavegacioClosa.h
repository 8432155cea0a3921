#pragma once

// The shared navigation state of one main window: the selected screen, the
// overlays open over the screen area, the symbol another screen asks the
// terminal to open, the filters that several screens keep while the user
// visits others, and the two hooks for leaving the session.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct FonsObert {
    QString t; // ticker
    QString isin; // may be empty
    bool operator==(const FonsObert &) const = default;
};

struct RiscObert {
    QString mena; // kind of limit
    QString clau;
    bool operator==(const RiscObert &) const = default;
};

// One observable field: a getter and a setter that signals only on change.
#define QUORVEL_CAMP(Tipus, nom, setNom, inicial)                                                            \
public:                                                                                                      \
    const Tipus &nom() const                                                                                 \
    {                                                                                                        \
        return m_##nom;                                                                                      \
    }                                                                                                        \
    void setNom(const Tipus &v)                                                                              \
    {                                                                                                        \
        if (m_##nom == v)                                                                                    \
            return;                                                                                          \
        m_##nom = v;                                                                                         \
        Q_EMIT canviat();                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Tipus m_##nom = inicial;

class NavegacioClosa : public QObject {
    Q_OBJECT
public:
    using Apunta = std::function<void(const QString &)>;

    static inline const QString clauSeleccio = QStringLiteral("closca.pantalla");

    // `apunta` counts one visit of a screen id; by default the shared
    // reporter's. The selected id is read from the settings store.
    explicit NavegacioClosa(Apunta apunta = {}, QObject *parent = nullptr);

    const QString &seleccio() const { return m_seleccio; }
    // Stores the id every time; a different id counts one visit, later,
    // from the event loop.
    void setSeleccio(const QString &id);

    void buida();
    void obreFons(const QString &t, const std::optional<QString> &isin);
    void obreRisc(const QString &mena, const QString &clau);
    void obreMoviments(qint64 posicio);
    void obreTerminal(const QString &simbol);

    // The overlay the shell shows in front, by its order of precedence.
    enum class Capa { cap, web, valor, fons, risc, moviments, diagnostic };
    Capa capaVisible() const;

    // Hooks: the log-out handler the shell installs, and an action a
    // screen may install to run before a log-out.
    std::function<void()> onSessioCaducada;
    std::function<QCoro::Task<void>()> abansDeSortir;

Q_SIGNALS:
    void canviat();

private:
    QString m_seleccio;
    Apunta m_apunta;

    QUORVEL_CAMP(bool, diagnosticObert, setDiagnosticObert, false)
    QUORVEL_CAMP(std::optional<QString>, rutaWeb, setRutaWeb, std::nullopt)
    QUORVEL_CAMP(std::optional<QString>, valorObert, setValorObert, std::nullopt)
    QUORVEL_CAMP(std::optional<FonsObert>, fonsObert, setFonsObert, std::nullopt)
    QUORVEL_CAMP(std::optional<RiscObert>, riscObert, setRiscObert, std::nullopt)
    QUORVEL_CAMP(std::optional<qint64>, movimentsObert, setMovimentsObert, std::nullopt)
    QUORVEL_CAMP(std::optional<QString>, fonsVista, setFonsVista, std::nullopt)
    QUORVEL_CAMP(QString, fonsQ, setFonsQ, {})
    QUORVEL_CAMP(QString, fonsFiltreText, setFonsFiltreText, {})
    QUORVEL_CAMP(QString, fonsFiltreCategoria, setFonsFiltreCategoria, {})
    QUORVEL_CAMP(QString, fonsFiltreMena, setFonsFiltreMena, {})
    QUORVEL_CAMP(bool, fonsNomesNoSeguits, setFonsNomesNoSeguits, false)
    QUORVEL_CAMP(QString, insidersFamilia, setInsidersFamilia, QStringLiteral("decidides"))
    QUORVEL_CAMP(double, insidersMinim, setInsidersMinim, 0)
    QUORVEL_CAMP(QString, insidersCerca, setInsidersCerca, {})
    QUORVEL_CAMP(QString, congresVista, setCongresVista, QStringLiteral("operacions"))
    QUORVEL_CAMP(QString, congresMembre, setCongresMembre, {})
    QUORVEL_CAMP(QString, gurusVista, setGurusVista, QStringLiteral("junta"))
    QUORVEL_CAMP(QString, gurusCik, setGurusCik, {})
    QUORVEL_CAMP(QString, criptoArea, setCriptoArea, QStringLiteral("comprimida"))
    QUORVEL_CAMP(std::optional<QString>, mapaSector, setMapaSector, std::nullopt)
    QUORVEL_CAMP(QString, liqSimbol, setLiqSimbol, QStringLiteral("BTCUSDT"))
    QUORVEL_CAMP(QString, liqRang, setLiqRang, QStringLiteral("7d"))
    QUORVEL_CAMP(std::optional<QString>, simbolDemanat, setSimbolDemanat, std::nullopt)
};

#undef QUORVEL_CAMP
