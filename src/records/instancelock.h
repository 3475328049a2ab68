// One process per app folder: an advisory lock on a file beside the folder, held for the life of
// the object and let go of by the kernel when the process ends, however it ends.
#pragma once

#include <QString>

#include <string>

class InstanceLock {
public:
    enum class State {
        held,           // this process has the folder to itself
        heldElsewhere,  // another running process has it
        unavailable,    // no lock could be taken (reason() says why); nothing keeps another start off
    };

    // "<app folder>.lock", beside the folder: erasure removes the folder and makes it anew, and a
    // lock on the folder or on anything inside it would go with it.
    static QString fileOf(const QString& appFolder);

    // Tries at once, without waiting, making the folder above the app folder and the lock file
    // when missing; the app folder itself is not touched. No folder (empty): unavailable.
    explicit InstanceLock(const QString& appFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::held; }
    // Why the lock is unavailable, as the system says it; empty otherwise.
    const std::string& reason() const { return m_reason; }

private:
    int m_fd = -1;
    State m_state = State::unavailable;
    std::string m_reason;
};
