/*
 * Joins the audio controller to QML: begin() and answer() pass input down, and refresh() copies
 * the controller's state up into cached fields, sending a change signal only when a value differs.
 * The controller's onChanged also leads to refresh(), so changes made by delayed steps reach the
 * screen.
 */
#include "audiopanmodel.h"

#include "taskstage.h"

#include <algorithm>

AudioPanModel::AudioPanModel(TrialPorts ports, GenericTrialView view, double tickInterval, AudioPanParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<AudioPanController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("AudioPanTrialView"), parent)
{
    // Cues, misses and the next wait arrive on delayed steps, between ticks and taps.
    controller().onChanged = [this] { refresh(); };
    // Fills the cached texts before the first tick or tap.
    refresh();
}

TrialScreenModel* AudioPanModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    // The spec must hold the AudioPan kind, or std::get throws. The trial count is copied out
    // here, before the view is moved into the model.
    const auto& audio = std::get<kind::AudioPan>(view.spec.kind);
    const AudioPanParams params{.trials = std::max(0, audio.trials)};
    return new AudioPanModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void AudioPanModel::begin()
{
    act([](AudioPanController& audio) { audio.begin(); });
}

void AudioPanModel::answer(int side, double eventMs)
{
    // The tap carries its event time, so the controller judges it by when the finger went down.
    respond(eventMs, [side](AudioPanController& audio, double t) { audio.answer(side, t); });
}

void AudioPanModel::refresh()
{
    const AudioPanController& a = controller();
    setRoundText(QString::fromStdString(a.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(a.elapsed())));
    if (a.started() != m_started) {
        m_started = a.started();
        emit startedChanged();
    }
    const QString status = QString::fromStdString(a.statusText());
    if (status != m_statusText) {
        m_statusText = status;
        emit statusTextChanged();
    }
    const QString flash = QString::fromStdString(a.flash());
    if (flash != m_flash) {
        m_flash = flash;
        emit flashChanged();
    }
    TrialScreenModel::refresh();
}
