#pragma once

// Whether the machine has a usable network path: drives the offline strip
// and the reload of screens that failed while offline.

#include <QObject>

#include <memory>

// Where the path status comes from. Reports every update with `estat`;
// the watch compares with its own value, so repeats are harmless.
class FontXarxa : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void estat(bool usable);
};

// The system's reachability (QNetworkInformation). When no backend loads it
// never reports, and the watch stays online.
class FontXarxaSistema : public FontXarxa {
    Q_OBJECT
public:
    explicit FontXarxaSistema(QObject *parent = nullptr);
    bool teBackend() const { return m_teBackend; }

private:
    bool m_teBackend = false;
};

class Connexio : public QObject {
    Q_OBJECT
public:
    static Connexio &shared();

    // Takes the source (the system's when null). Starts online.
    explicit Connexio(std::unique_ptr<FontXarxa> font = nullptr, QObject *parent = nullptr);

    bool enLinia() const { return m_enLinia; }

Q_SIGNALS:
    void enLiniaCanviat(bool enLinia);

private:
    void aplica(bool usable);

    bool m_enLinia = true;
    std::unique_ptr<FontXarxa> m_font;
};
