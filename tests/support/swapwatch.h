// The frames a window has presented, counted as Qt tells of each swap, and whether they are
// swapped on the main thread (the basic render loop) or on a render thread of their own (the
// threaded loop). Made before the window shows, and kept as long as it may swap.
#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <QThread>

#include <atomic>

class SwapWatch {
public:
    explicit SwapWatch(QQuickWindow& window)
    {
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this] {
                m_onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                ++m_swapped;
            },
            Qt::DirectConnection);
    }
    SwapWatch(const SwapWatch&) = delete;
    SwapWatch& operator=(const SwapWatch&) = delete;

    int swapped() const { return m_swapped; }
    bool onMainThread() const { return m_onMainThread; }

private:
    std::atomic<int> m_swapped{0};
    std::atomic<bool> m_onMainThread{false};
};
