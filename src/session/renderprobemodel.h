// The render-latency probe screen's view model: the diagnosis's state for the view, its 50 ms
// timer, and its console lines on standard output.
#pragma once

#include "renderprobecontroller.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class RenderProbeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app entry with the window's frame clock")
    Q_PROPERTY(int active READ active NOTIFY activeChanged)
    Q_PROPERTY(int gridCount READ gridCount NOTIFY gridCountChanged)
    Q_PROPERTY(QStringList cells READ cells NOTIFY gridCountChanged)
    // The most cells a group's grid has.
    Q_PROPERTY(int mostCells READ mostCells CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY runningChanged)
    Q_PROPERTY(int tickValue READ tickValue NOTIFY tickValueChanged)
    Q_PROPERTY(QString line READ line CONSTANT)
    Q_PROPERTY(QStringList summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(int samples READ samples CONSTANT)
public:
    using Console = std::function<void(const std::string& line)>;

    // Writes each console line to standard output, flushed, unless given another console.
    explicit RenderProbeModel(RenderProbeController::Ports ports, Console console = {}, QObject* parent = nullptr);

    int active() const { return m_active; }
    int gridCount() const { return m_gridCount; }
    QStringList cells() const;
    int mostCells() const { return RenderProbeController::kHeavyCells; }
    bool running() const { return m_running; }
    QString buttonText() const;
    int tickValue() const { return m_tickValue; }
    QString line() const { return QString::fromStdString(m_probe.line()); }
    QStringList summary() const { return m_summary; }
    int samples() const { return RenderProbeController::kSamples; }

    // The view was shown / is gone.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The button.
    Q_INVOKABLE void start();

signals:
    void activeChanged();
    void gridCountChanged();
    void runningChanged();
    void tickValueChanged();
    void summaryChanged();

private:
    void sync();

    RenderProbeController m_probe;
    QTimer m_tick;
    int m_active = -1;
    int m_gridCount = RenderProbeController::kLightCells;
    bool m_running = false;
    int m_tickValue = 0;
    QStringList m_summary;
};
