#pragma once

// The actions of the chart's top bar and tool rail as the terminal answers
// them. The bar and the rail views take these records; the terminal fills
// each entry from the part of it that owns the state the action changes.
// An entry left empty means the terminal offers no such action yet.

#include "Figures/Imant.h"
#include "Grafic/FotoGrafic.h"
#include "Grafic/TipusGrafic.h"
#include "Grafic/Indicador.h"
#include "Temes/Tema.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct AccionsBarra {
    std::function<void(QString)> onSelectMarc;
    // Timeframe edits and theme actions run as tasks nobody waits for;
    // their failures are handled where they run.
    std::function<void(QString)> onFavorit;
    // `fet` is told whether the backend took the code: the bar keeps the
    // typed text until it did.
    std::function<void(QString, std::function<void(bool)> fet)> onAfegeixMarc;
    std::function<void(QString)> onTreuMarc;
    std::function<void()> onCerca;
    std::function<void(QString, std::optional<TemaColors>)> onTema;
    std::function<void(QList<Indicador>)> onIndicadors;
    std::function<void()> onDesfes;
    std::function<void()> onRefes;
    // The bar asks for confirmation before calling it.
    std::function<void()> onEsborraTot;
    // The market's current price, not a replay bar's.
    std::function<std::optional<double>()> preuActual;
    std::function<void(double, QString)> onNovaAlarma;
    std::function<void()> onAjustos;
    std::function<void(AccioFoto)> onFoto;
    std::function<void()> onReplay;
    std::function<void(TipusGrafic)> onTipusGrafic;
    std::function<void(QString nom, QString abans, TemaColors colors)> onDesaTema;
    std::function<void(QString)> onEsborraTema;
    std::function<void()> onMenu;
    std::function<void()> onAmagaMenu;
    // The symbol list and the positions drawer, shown or hidden.
    std::function<void(bool)> onMostraLlista;
    std::function<void(bool)> onCalaixObert;
};

struct AccionsCarril {
    std::function<std::optional<QString>()> activeTool;
    std::function<void(std::optional<QString>)> setActiveTool;
    std::function<ModeImant()> modeImant;
    std::function<void()> onImant;
    std::function<bool()> mantenir;
    std::function<void()> onMantenir;
    std::function<bool()> hiHaFigures;
    std::function<void()> onEsborraTot;
    // The object tree, opened beside the rail or closed.
    std::function<void()> onArbre;
    std::function<bool()> arbreObert;
    // The floating favourites bar, shown or hidden (a stored preference).
    std::function<void()> onFavorits;
    std::function<bool()> favoritsVisibles;
};
