// The audio-localisation view model: the status and result lines, the start button's presence,
// and side taps timed as they went down.
#pragma once

#include "audiopancontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

class AudioPanModel final : public TrialScreenModelOf<AudioPanController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // The start button has been pressed (and is gone).
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    // The result line of the last trial or false start; empty hides it.
    Q_PROPERTY(QString flash READ flash NOTIFY flashChanged)

public:
    AudioPanModel(TrialPorts ports, GenericTrialView view, double tickInterval, AudioPanParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's trials.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    bool started() const { return m_started; }
    QString statusText() const { return m_statusText; }
    QString flash() const { return m_flash; }

    // The start button.
    Q_INVOKABLE void begin();
    // A finger went down on side −1 (left) or +1 (right); eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void answer(int side, double eventMs);

signals:
    void startedChanged();
    void statusTextChanged();
    void flashChanged();

protected:
    void refresh() override;

private:
    bool m_started = false;
    QString m_statusText;
    QString m_flash;
};
