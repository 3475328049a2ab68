#include "trialscreens.h"

#include "gridmodel.h"
#include "trialcontroller.h"
#include "trialscreenmodel.h"

#include <algorithm>
#include <type_traits>

namespace {

// Draws nothing and records nothing; the stage's interrupt button still ends the subject.
class PlaceholderController final : public TrialController {
public:
    using TrialController::TrialController;
    void start() override {}

private:
    void onTick(double) override {}
};

} // namespace

TrialScreen screenFor(const TrialKind& kind)
{
    return std::visit(
        [](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, kind::Grid>)
                return k.ordered ? TrialScreen::grid : TrialScreen::visualSearch;
            else if constexpr (std::is_same_v<K, kind::Reaction>)
                return TrialScreen::reaction;
            else if constexpr (std::is_same_v<K, kind::Tracking>)
                return TrialScreen::tracking;
            else if constexpr (std::is_same_v<K, kind::DotSelect>)
                return TrialScreen::dotSelect;
            else if constexpr (std::is_same_v<K, kind::AudioPan>)
                return TrialScreen::audioPan;
            else if constexpr (std::is_same_v<K, kind::Sequence>)
                return TrialScreen::sequence;
            else if constexpr (std::is_same_v<K, kind::Board>)
                return TrialScreen::board;
            else if constexpr (std::is_same_v<K, kind::Pattern>)
                return TrialScreen::pattern;
            else if constexpr (std::is_same_v<K, kind::Rotation>)
                return TrialScreen::rotation;
            else if constexpr (std::is_same_v<K, kind::Rhythm>)
                return TrialScreen::rhythm;
            else if constexpr (std::is_same_v<K, kind::Bimanual>)
                return TrialScreen::bimanual;
            else if constexpr (std::is_same_v<K, kind::DualTask>)
                return TrialScreen::dualTask;
            else if constexpr (std::is_same_v<K, kind::Interference>)
                return TrialScreen::interference;
            else if constexpr (std::is_same_v<K, kind::Sat>)
                return TrialScreen::sat;
            else
                return TrialScreen::derived;
        },
        kind);
}

std::string_view screenName(TrialScreen screen)
{
    switch (screen) {
    case TrialScreen::grid: return "grid";
    case TrialScreen::visualSearch: return "visualSearch";
    case TrialScreen::reaction: return "reaction";
    case TrialScreen::tracking: return "tracking";
    case TrialScreen::dotSelect: return "dotSelect";
    case TrialScreen::audioPan: return "audioPan";
    case TrialScreen::sequence: return "sequence";
    case TrialScreen::board: return "board";
    case TrialScreen::pattern: return "pattern";
    case TrialScreen::rotation: return "rotation";
    case TrialScreen::rhythm: return "rhythm";
    case TrialScreen::bimanual: return "bimanual";
    case TrialScreen::dualTask: return "dualTask";
    case TrialScreen::interference: return "interference";
    case TrialScreen::sat: return "sat";
    case TrialScreen::derived: return "derived";
    }
    return "derived";
}

std::optional<double> tickInterval(TrialScreen screen)
{
    switch (screen) {
    case TrialScreen::rhythm:
    case TrialScreen::bimanual:
    case TrialScreen::dualTask:
    case TrialScreen::interference:
    case TrialScreen::sat:
        return 0.02;
    case TrialScreen::derived:
        return std::nullopt;
    default:
        return 0.05;
    }
}

int plannedRoundsOf(const TrialKind& kind)
{
    return std::visit(
        [](const auto& k) {
            if constexpr (requires { k.rounds; })
                return std::max(1, k.rounds);
            else
                return 1;
        },
        kind);
}

TrialScreenModel* makeTrialScreen(GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const TrialScreen screen = screenFor(view.spec.kind);
    if (screen == TrialScreen::grid) {
        const auto& grid = std::get<kind::Grid>(view.spec.kind);
        return new GridModel(ports, std::move(view), GridParams{.count = std::max(1, grid.count), .rounds = grid.rounds},
                             parent);
    }
    const int rounds = plannedRoundsOf(view.spec.kind);
    // No tick: nothing on a placeholder is timed.
    return new TrialScreenModel(std::make_unique<PlaceholderController>(ports, std::move(view), 0.0, rounds),
                                QStringLiteral("placeholder"), parent);
}
