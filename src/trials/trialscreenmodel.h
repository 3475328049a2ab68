// The view model of one trial screen: the stage's texts, the rest banner and the tick timer over
// the screen's controller; each screen's model adds what its content draws.
#pragma once

#include "presstime.h"
#include "roundcycle.h"
#include "trialcontroller.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <concepts>
#include <memory>
#include <optional>
#include <utility>

class TrialScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // The QML file that draws the content, without ".qml" ("GridTrialView" …).
    Q_PROPERTY(QString view READ view CONSTANT)
    // The trial kind's case name ("grid", "reaction" …).
    Q_PROPERTY(QString kindName READ kindName CONSTANT)
    Q_PROPERTY(QString kicker READ kicker CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString roundText READ roundText NOTIFY roundTextChanged)
    // The clock text of the elapsed time ("00:07.3").
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedTextChanged)
    // True while the rest between rounds is shown in place of the content.
    Q_PROPERTY(bool resting READ resting NOTIFY restingChanged)
    Q_PROPERTY(QString restTitle READ restTitle NOTIFY restTitleChanged)
    // "3 秒后自动进入下一轮".
    Q_PROPERTY(QString restNotice READ restNotice CONSTANT)
    Q_PROPERTY(int nextRound READ nextRound NOTIFY nextRoundChanged)
    // The rest banner's button: "进入第 2 轮 →".
    Q_PROPERTY(QString goTitle READ goTitle NOTIFY nextRoundChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
    // The tick timer is running.
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
    // The content stays off the screen: its stimulus waits for the window's first frame.
    Q_PROPERTY(bool stimulusHeld READ stimulusHeld NOTIFY stimulusHeldChanged)

public:
    TrialScreenModel(std::unique_ptr<TrialController> controller, QString view, QObject* parent = nullptr);
    ~TrialScreenModel() override;

    QString view() const { return m_view; }
    QString kindName() const;
    QString kicker() const;
    QString hint() const;
    QString roundText() const { return m_roundText; }
    QString elapsedText() const { return m_elapsedText; }
    bool resting() const { return m_resting; }
    QString restTitle() const { return m_restTitle; }
    static QString restNotice();
    int nextRound() const { return m_nextRound; }
    QString goTitle() const;
    bool finished() const { return m_finished; }
    bool ticking() const { return m_timer.isActive(); }
    bool stimulusHeld() const { return m_stimulusHeld; }
    // The timer's interval in milliseconds; 0 for a screen without a tick.
    int tickIntervalMs() const;

    TrialController& controller() { return *m_controller; }
    const TrialController& controller() const { return *m_controller; }

    // On appearance, once: the screen's start operation, then the tick timer.
    Q_INVOKABLE void start();
    Q_INVOKABLE void interrupt();
    // The rest banner's button: the next round at once, on a screen with rounds.
    Q_INVOKABLE void continueNow();
    // Whether a press that went down at the input event's timestamp eventMs (negative: none) may
    // work the rest banner: only from the frame that first showed it. A press that began earlier
    // was aimed at what was on screen before, whenever it is released.
    Q_INVOKABLE bool restTakesPress(double eventMs) const;
    // One firing of the tick timer.
    void tick();

signals:
    void roundTextChanged();
    void elapsedTextChanged();
    void restingChanged();
    void restTitleChanged();
    void nextRoundChanged();
    void finishedChanged();
    void tickingChanged();
    void stimulusHeldChanged();

protected:
    // Re-reads the controller after any input; emits only what changed.
    virtual void refresh();
    void setRoundText(const QString& text);
    void setElapsedText(const QString& text);
    // The screen's rounds: the banner shows their rests, and its button ends one.
    void followRounds(RoundCycle& rounds) { m_rounds = &rounds; }

private:
    void setResting(bool resting);
    void setRestTitle(const QString& title);
    void setNextRound(int round);

    std::unique_ptr<TrialController> m_controller;
    RoundCycle* m_rounds = nullptr;
    QString m_view;
    QTimer m_timer;
    bool m_started = false;
    QString m_roundText;
    QString m_elapsedText = QStringLiteral("00:00.0");
    bool m_resting = false;
    QString m_restTitle;
    int m_nextRound = 1;
    bool m_finished = false;
    // When the frame that first showed the current rest was presented; none until it is.
    std::optional<double> m_restShownAt;
    ScheduledWork m_restFrame;
    bool m_stimulusHeld = false;
};

// A controller of a screen with rounds: its RoundCycle, which the screen model follows.
template <class Controller>
concept HasRounds = requires(Controller& c) {
    { c.roundCycle() } -> std::same_as<RoundCycle&>;
};

// A screen model over its own controller type: typed access, the rest banner of a controller
// with rounds, and presses that reach the controller with their time and then refresh what the
// view draws.
template <class Controller>
class TrialScreenModelOf : public TrialScreenModel {
public:
    TrialScreenModelOf(std::unique_ptr<Controller> controller, QString view, QObject* parent)
        : TrialScreenModel(std::move(controller), std::move(view), parent),
          // The base holds exactly this controller; the one downcast of every screen model is here.
          m_typed(&static_cast<Controller&>(TrialScreenModel::controller()))
    {
        if constexpr (HasRounds<Controller>)
            followRounds(m_typed->roundCycle());
    }

    Controller& controller() { return *m_typed; }
    const Controller& controller() const { return *m_typed; }

protected:
    // A press that went down at the input event's timestamp eventMs (negative: none): forward
    // gets the controller and the press's uptime, then the view state is read again.
    template <class Forward>
    void respond(double eventMs, Forward&& forward)
    {
        std::forward<Forward>(forward)(*m_typed, PressTime::of(eventMs, m_typed->ports().clock));
        refresh();
    }
    // An input without a time of its own (the rest banner's button, a start button).
    template <class Forward>
    void act(Forward&& forward)
    {
        std::forward<Forward>(forward)(*m_typed);
        refresh();
    }

private:
    Controller* m_typed;
};
