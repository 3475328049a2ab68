#include "renderprobemodel.h"

#include "renderprobestats.h"

#include <cstdio>
#include <utility>

namespace {

// True when the value was new.
template <class T>
bool assign(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

RenderProbeModel::RenderProbeModel(RenderProbeController::Ports ports, Console console, QObject* parent)
    : QObject(parent), m_probe(ports)
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(static_cast<int>(RenderProbeController::kTickSeconds * 1000));
    connect(&m_tick, &QTimer::timeout, this, [this] { m_probe.timerFired(); });

    m_probe.onChanged = [this] { sync(); };
    m_probe.onTickTimer = [this](bool on) {
        if (on)
            m_tick.start();
        else
            m_tick.stop();
    };
    if (console) {
        m_probe.onConsoleLine = std::move(console);
    } else {
        // Flushed line by line: the probe is read live from a terminal or a pipe.
        m_probe.onConsoleLine = [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
    }
}

QStringList RenderProbeModel::cells() const
{
    QStringList out;
    for (int i = 0; i < m_gridCount; ++i)
        out.append(QString::fromStdString(RenderProbeStats::cellLabel(i, m_gridCount)));
    return out;
}

QString RenderProbeModel::buttonText() const
{
    if (m_running)
        return QStringLiteral("诊断进行中…");
    return QString::fromStdString("开始诊断（三组 × " + std::to_string(RenderProbeController::kSamples) + " 次）");
}

void RenderProbeModel::appear()
{
    m_probe.appear();
}

void RenderProbeModel::disappear()
{
    m_probe.disappear();
}

void RenderProbeModel::start()
{
    m_probe.start();
}

void RenderProbeModel::sync()
{
    // Every value first, then the signals, so that a handler of one sees all the others new.
    QStringList summary;
    for (const std::string& s : m_probe.summary())
        summary.append(QString::fromStdString(s));
    const bool gridChanged = assign(m_gridCount, m_probe.gridCount());
    const bool activeChanged = assign(m_active, m_probe.active());
    const bool runningChanged = assign(m_running, m_probe.running());
    const bool tickChanged = assign(m_tickValue, m_probe.tickValue());
    const bool summaryChanged = assign(m_summary, std::move(summary));

    // The grid before the highlight, so the view never lights a cell it does not have.
    if (gridChanged)
        emit this->gridCountChanged();
    if (activeChanged)
        emit this->activeChanged();
    if (tickChanged)
        emit this->tickValueChanged();
    if (summaryChanged)
        emit this->summaryChanged();
    if (runningChanged)
        emit this->runningChanged();
}
