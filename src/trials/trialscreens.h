// The generic trial view: one table row per screen (case name, tick, QML view, factory), and the
// screen's view model made from a plugin's view.
#pragma once

#include "subject.h"
#include "trialports.h"

#include <QObject>

#include <optional>
#include <span>
#include <string_view>

class TrialScreenModel;

enum class TrialScreen {
    grid, visualSearch, reaction, tracking, dotSelect, audioPan, sequence, board, pattern,
    rotation, rhythm, bimanual, dualTask, interference, sat, derived,
};

struct ScreenRow;

// Makes a screen's model, not yet started, from the plugin's view; the row gives its tick.
using ScreenFactory = TrialScreenModel* (*)(const ScreenRow& row, GenericTrialView view, TrialPorts ports,
                                            QObject* parent);

struct ScreenRow {
    TrialScreen screen;
    std::string_view name;             // the case name: "grid", "visualSearch" …
    std::optional<double> tickSeconds; // the tick timer's interval; none: the screen has no timer
    std::string_view view;             // the QML file that draws it, without ".qml"
    ScreenFactory make;                // the screen's model
};

// Every screen, in TrialScreen order.
std::span<const ScreenRow> screenTable();
const ScreenRow& screenRow(TrialScreen screen);

// An ordered grid gets the number grid; an unordered one the visual search.
TrialScreen screenFor(const TrialKind& kind);

// The screen's view model, not yet started.
TrialScreenModel* makeTrialScreen(GenericTrialView view, TrialPorts ports, QObject* parent = nullptr);
