#pragma once

// The batch's sound from the desktop's sound theme, by its freedesktop name
// (libcanberra finds it in the theme the user chose and plays it through the
// sound server). The X bell alone is silent on Wayland and on most desktops;
// it stays as the last resort when no theme sound can be played (no sound
// server or device, or no such sound in the theme).

#include "Ordres/AvisosDisparats.h"

#include <QString>

#include <functional>

class SoTema final : public So {
public:
    // Starts a theme sound by its name; false when it could not.
    using Reproductor = std::function<bool(const QString &nom)>;

    explicit SoTema(std::function<void()> campana = {}, Reproductor reproductor = {});
    void sona() override;

    // The sound theme through libcanberra, with one context for the process.
    static bool sonaDelTema(const QString &nom);

private:
    std::function<void()> m_campana;
    Reproductor m_reproductor;
};
