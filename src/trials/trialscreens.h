// The generic trial view: which screen each trial kind gets, at which tick, and the screen's
// view model made from a plugin's view.
#pragma once

#include "subject.h"
#include "trialports.h"

#include <QObject>

#include <optional>
#include <string_view>

class TrialScreenModel;

enum class TrialScreen {
    grid, visualSearch, reaction, tracking, dotSelect, audioPan, sequence, board, pattern,
    rotation, rhythm, bimanual, dualTask, interference, sat, derived,
};

// An ordered grid gets the number grid; an unordered one the visual search.
TrialScreen screenFor(const TrialKind& kind);
// The case name ("grid", "visualSearch" …).
std::string_view screenName(TrialScreen screen);
// Seconds between ticks: 0.02 for rhythm, bimanual, dual task, interference and speed–accuracy,
// none for derived, 0.05 for the rest.
std::optional<double> tickInterval(TrialScreen screen);
// The rounds an interrupted outcome counts for a screen not built yet: the kind's rounds, else 1.
int plannedRoundsOf(const TrialKind& kind);

// The screen's view model, not yet started; a placeholder, whose only input is the interrupt,
// for a kind whose screen is not built in.
TrialScreenModel* makeTrialScreen(GenericTrialView view, TrialPorts ports, QObject* parent = nullptr);
