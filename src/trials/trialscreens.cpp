/*
 * Chooses the screen for a trial kind and builds its model from a constant table.
 * makeTrialScreen() maps the kind to a TrialScreen, uses that value as the index of the row, and
 * calls the row's factory. Because the lookup is by position, the table's order is part of its
 * meaning, and the static assertions check it at compile time.
 */
#include "trialscreens.h"

#include "audiopanmodel.h"
#include "bimanualmodel.h"
#include "boardrecallmodel.h"
#include "derivedmodel.h"
#include "dotselectmodel.h"
#include "dualtaskmodel.h"
#include "gridmodel.h"
#include "interferencemodel.h"
#include "patternmodel.h"
#include "reactionmodel.h"
#include "rhythmmodel.h"
#include "rotationmodel.h"
#include "satmodel.h"
#include "sequencemodel.h"
#include "trackingmodel.h"
#include "trialcontroller.h"
#include "trialscreenmodel.h"
#include "visualsearchmodel.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace {

// Seconds between ticks: kTick gives 20 ticks a second, kFastTick 50.
constexpr double kTick = 0.05;
constexpr double kFastTick = 0.02;

// A new screen needs its enumerator and its row at the same position. A row with std::nullopt has
// no tick interval to hand to its model.
constexpr std::array<ScreenRow, 16> kScreens = {{
    {TrialScreen::grid, "grid", kTick, "GridTrialView", &GridModel::make},
    {TrialScreen::visualSearch, "visualSearch", kTick, "VisualSearchTrialView", &VisualSearchModel::make},
    {TrialScreen::reaction, "reaction", kTick, "ReactionTrialView", &ReactionModel::make},
    {TrialScreen::tracking, "tracking", kTick, "TrackingTrialView", &TrackingModel::make},
    {TrialScreen::dotSelect, "dotSelect", kTick, "DotSelectTrialView", &DotSelectModel::make},
    {TrialScreen::audioPan, "audioPan", kTick, "AudioPanTrialView", &AudioPanModel::make},
    {TrialScreen::sequence, "sequence", kTick, "SequenceTrialView", &SequenceModel::make},
    {TrialScreen::board, "board", kTick, "BoardRecallTrialView", &BoardRecallModel::make},
    {TrialScreen::pattern, "pattern", kTick, "PatternTrialView", &PatternModel::make},
    {TrialScreen::rotation, "rotation", kTick, "RotationTrialView", &RotationModel::make},
    {TrialScreen::rhythm, "rhythm", kFastTick, "RhythmTrialView", &RhythmModel::make},
    {TrialScreen::bimanual, "bimanual", kFastTick, "BimanualTrialView", &BimanualModel::make},
    {TrialScreen::dualTask, "dualTask", kFastTick, "DualTaskTrialView", &DualTaskModel::make},
    {TrialScreen::interference, "interference", kFastTick, "InterferenceTrialView", &InterferenceModel::make},
    {TrialScreen::sat, "sat", kFastTick, "SATTrialView", &SatModel::make},
    {TrialScreen::derived, "derived", std::nullopt, "DerivedTrialView", &DerivedModel::make},
}};

// The grid is one alternative of TrialKind but has two screens, hence the extra row: 16 rows for
// 15 alternatives.
static_assert(kScreens.size() == std::variant_size_v<TrialKind> + 1, "one screen per kind, two for the grid");
static_assert(
    [] {
        for (size_t i = 0; i < kScreens.size(); ++i)
            if (static_cast<size_t>(kScreens[i].screen) != i || !kScreens[i].make)
                return false;
        return true;
    }(),
    "rows in TrialScreen order, each with its factory");

} // namespace

std::span<const ScreenRow> screenTable()
{
    return kScreens;
}

// Indexes without a range check, so the argument must be a declared enumerator.
const ScreenRow& screenRow(TrialScreen screen)
{
    return kScreens[static_cast<size_t>(screen)];
}

// The grid has to stay the first alternative of TrialKind, since its two screens take values 0 and
// 1. Each later index moves up by one: alternative 1 becomes 2, reaction, and alternative 14
// becomes 15, derived.
TrialScreen screenFor(const TrialKind& kind)
{
    if (const auto* grid = std::get_if<kind::Grid>(&kind))
        return grid->ordered ? TrialScreen::grid : TrialScreen::visualSearch;
    // The other kinds map one to one, in declaration order after the grid's two screens.
    return static_cast<TrialScreen>(kind.index() + 1);
}

TrialScreenModel* makeTrialScreen(GenericTrialView view, TrialPorts ports, QObject* parent)
{
    // The kind is read before the view is moved from. The row refers to the static table, so it
    // stays valid through the factory call.
    const ScreenRow& row = screenRow(screenFor(view.spec.kind));
    return row.make(row, std::move(view), std::move(ports), parent);
}
