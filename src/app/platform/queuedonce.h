// Work put off to the event loop after the work now running, for a model whose change must not
// come in the middle of what asked for it (a layout pass that shows a view).
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

// Asked for again before it has run, the work still runs once. A member of its context object:
// the work runs on that object's thread, and not at all once the object is gone.
class QueuedOnce {
public:
    QueuedOnce(QObject* context, std::function<void()> work) : m_context(context), m_work(std::move(work)) {}
    QueuedOnce(const QueuedOnce&) = delete;
    QueuedOnce& operator=(const QueuedOnce&) = delete;

    void request()
    {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_queued = false;
                m_work();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* m_context;
    std::function<void()> m_work;
    bool m_queued = false;
};
