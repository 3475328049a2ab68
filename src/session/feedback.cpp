#include "feedback.h"

#include "soundcueplayer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>

namespace {

std::map<std::string, int>& countTable()
{
    static std::map<std::string, int> table;
    return table;
}

bool& trialFeedbackInstalled()
{
    static bool installed = false;
    return installed;
}

} // namespace

namespace FeedbackDiagnostics {

void record(const std::string& cue)
{
    const int count = ++countTable()[cue];
    const std::string line = "[Feedback] cue=" + cue + " count=" + std::to_string(count) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::map<std::string, int> counts()
{
    return countTable();
}

void clear()
{
    countTable().clear();
}

} // namespace FeedbackDiagnostics

namespace TrialFeedback {

TrialFeedbackPort& sharedPort()
{
    static TrialFeedbackPort port;
    return port;
}

void install()
{
    if (trialFeedbackInstalled())
        return;
    trialFeedbackInstalled() = true;
    sharedPort().setHandler([](std::optional<bool> correct) {
        // Posted to the application object: it lives on the main thread, and its queue outlasts every screen.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [correct] { play(correct); }, Qt::QueuedConnection);
    });
}

void play(std::optional<bool> correct)
{
    const SoundCue cue = correct.value_or(false) ? SoundCue::trialCorrect : SoundCue::trialWrong;
    SoundCuePlayer::shared().play(cue);
    FeedbackDiagnostics::record(std::string(rawValue(cue)));
}

void resetForTests()
{
    trialFeedbackInstalled() = false;
    sharedPort().setHandler(nullptr);
}

} // namespace TrialFeedback

FeedbackSideEffect::FeedbackSideEffect(SoundCuePlayer& player, DomainEventBus& bus)
    : m_player(player), m_bus(bus), m_self(std::make_shared<FeedbackSideEffect*>(this))
{
}

FeedbackSideEffect::~FeedbackSideEffect() = default;

FeedbackSideEffect& FeedbackSideEffect::shared()
{
    static FeedbackSideEffect* effect = new FeedbackSideEffect(SoundCuePlayer::shared());
    return *effect;
}

void FeedbackSideEffect::resetForTests()
{
    shared().m_token.reset();
}

void FeedbackSideEffect::install()
{
    if (m_token)
        return;
    TrialFeedback::install();
    std::weak_ptr<FeedbackSideEffect*> weak = m_self;
    m_token = m_bus.subscribe([weak](const DomainEvent& event) {
        if (auto self = weak.lock())
            (*self)->handle(event);
    });
}

void FeedbackSideEffect::handle(const DomainEvent& event)
{
    if (std::holds_alternative<event::AssessmentStarted>(event)) {
        m_player.startBed();
        FeedbackDiagnostics::record("bgm");
    } else if (std::holds_alternative<event::AssessmentCompleted>(event) ||
               std::holds_alternative<event::DataErasureRequested>(event)) {
        m_player.stopBed();
        FeedbackDiagnostics::record("bgm.stop");
    }
}
