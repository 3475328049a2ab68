/*
 * Drives a trial controller from a Qt timer and from the view's calls, and turns its state into
 * change signals. An input such as start(), tick() or continueNow() goes to the controller first,
 * then refresh() compares what the controller now says with the cached members and emits where
 * they differ. The controller's step observer leads to the same refresh(), so steps taken outside
 * these calls also reach the view.
 */
#include "trialscreenmodel.h"

#include "taskstage.h"

#include <cmath>

TrialScreenModel::TrialScreenModel(std::unique_ptr<TrialController> controller, QString view, QObject* parent)
    : QObject(parent), m_controller(std::move(controller)), m_view(std::move(view))
{
    // Precise: a coarse timer may fire up to 5 % late, which the frame-drop watch would count.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickIntervalMs());
    connect(&m_timer, &QTimer::timeout, this, &TrialScreenModel::tick);
    m_controller->setStepObserver([this] { refresh(); });
}

TrialScreenModel::~TrialScreenModel() = default;

QString TrialScreenModel::kindName() const
{
    return QString::fromUtf8(trialKindName(m_controller->spec().kind));
}

QString TrialScreenModel::kicker() const
{
    return QString::fromStdString(TaskStage::kickerText(m_controller->meta()));
}

QString TrialScreenModel::hint() const
{
    return QString::fromStdString(m_controller->spec().hint);
}

QString TrialScreenModel::restNotice()
{
    return QString::fromStdString(RoundRest::notice());
}

QString TrialScreenModel::goTitle() const
{
    return QString::fromStdString(RoundRest::goTitle(m_nextRound));
}

// Rounds instead of truncating, because a product such as 0.02 * 1000.0 need not be exact in
// floating point: 0.05 s gives 50 and 0.02 s gives 20.
int TrialScreenModel::tickIntervalMs() const
{
    return static_cast<int>(std::lround(m_controller->tickInterval() * 1000.0));
}

void TrialScreenModel::start()
{
    if (m_started)
        return;
    m_started = true;
    m_controller->start();
    // The controller may finish inside its own start, and then there is nothing left to tick. An
    // interval of 0 must not reach the timer either: Qt would fire it on each pass of the event
    // loop.
    if (!m_controller->finished() && tickIntervalMs() > 0) {
        m_timer.start();
        emit tickingChanged();
    }
    refresh();
}

void TrialScreenModel::interrupt()
{
    m_controller->interrupt();
    refresh();
}

void TrialScreenModel::tick()
{
    m_controller->tick();
    refresh();
}

void TrialScreenModel::continueNow()
{
    if (!m_rounds)
        return;
    m_rounds->continueNow();
    refresh();
}

void TrialScreenModel::refresh()
{
    if (m_rounds) {
        setResting(m_rounds->resting());
        setRestTitle(QString::fromStdString(m_rounds->restTitle()));
        setNextRound(m_rounds->round());
    }
    if (m_controller->stimulusHeld() != m_stimulusHeld) {
        m_stimulusHeld = m_controller->stimulusHeld();
        emit stimulusHeldChanged();
    }
    // One-way: once m_finished is set, later refreshes skip this block. The timer stops before
    // tickingChanged goes out, so a listener that reads ticking() gets false.
    if (m_controller->finished() && !m_finished) {
        m_finished = true;
        if (m_timer.isActive()) {
            m_timer.stop();
            emit tickingChanged();
        }
        emit finishedChanged();
    }
}

void TrialScreenModel::setRoundText(const QString& text)
{
    if (m_roundText == text)
        return;
    m_roundText = text;
    emit roundTextChanged();
}

void TrialScreenModel::setElapsedText(const QString& text)
{
    if (m_elapsedText == text)
        return;
    m_elapsedText = text;
    emit elapsedTextChanged();
}

// False until the banner's frame has been reported. With the banner shown at 12.40, a press that
// went down at 12.35 is refused and one at 12.41 is taken.
bool TrialScreenModel::restTakesPress(double eventMs) const
{
    return m_resting && m_restShownAt && PressTime::of(eventMs, m_controller->ports().clock) >= *m_restShownAt;
}

void TrialScreenModel::setResting(bool resting)
{
    if (m_resting == resting)
        return;
    m_resting = resting;
    // Cleared on entering and on leaving a rest, with the pending frame request cancelled, so that
    // an earlier rest's frame cannot supply the time for this one.
    m_restShownAt.reset();
    m_restFrame.cancel();
    // Asked before the view hears of the rest, so the frame that holds the banner answers.
    if (resting) {
        const double asked = m_controller->now();
        // The latency counts from the moment of asking: asked at 20.000 with a latency of 0.016,
        // the banner counts as shown at 20.016.
        m_restFrame = m_controller->ports().frames.scheduleFrom(asked, [this, asked](double latency) {
            m_restShownAt = asked + latency;
        });
    }
    emit restingChanged();
}

void TrialScreenModel::setRestTitle(const QString& title)
{
    if (m_restTitle == title)
        return;
    m_restTitle = title;
    emit restTitleChanged();
}

void TrialScreenModel::setNextRound(int round)
{
    if (m_nextRound == round)
        return;
    m_nextRound = round;
    emit nextRoundChanged();
}
