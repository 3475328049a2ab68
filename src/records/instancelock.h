// One process per app folder: an advisory lock on a file beside the folder and on the folder itself,
// held for the life of the object and let go of by the kernel when the process ends, however it ends.
#pragma once

#include <QString>

#include <string>

class InstanceLock {
public:
    enum class State {
        held,           // this process has the folder to itself
        heldElsewhere,  // another running process has it
        unavailable,    // no lock could be taken (problem() says why): the app does not open the folder
    };

    // Why no lock could be taken.
    enum class Problem {
        none,
        noFolder,      // no app folder named
        noFolderAbove, // the folder the lock goes in is missing and cannot be made
        cannotMake,    // no entry of the name, and none can be made there (error())
        link,          // a symbolic link of the name, followed nowhere
        folder,        // a folder of the name
        notAFile,      // a pipe, a socket or a device of the name, never opened
        otherUser,     // a file another user owns
        otherNames,    // a file with more than one name (hard links): it may be another program's
        cannotOpen,    // the app's file, which it may not open (error())
        cannotLock,    // the system refuses the lock itself (error())
    };

    // "<app folder>.lock" beside the folder where it really is: a relative path taken from the
    // working folder, and every link on the way followed as far as it leads to something, the
    // folder itself included, so that one folder has one lock however it is reached. Beside it, not
    // in it: erasure removes the folder and makes it anew, and a lock on anything inside would go
    // with it. Empty for no folder.
    static QString fileOf(const QString& appFolder);

    // Tries at once, without waiting, making the folder above the app folder and the lock file
    // when missing; once the lock file is held, the app folder too when missing (as the app would
    // make it next), and locks that folder as well, so that the folder reached through a path no
    // link explains (a bind mount of it) is kept to one process too. Only a regular file with no
    // other name is taken, and only one of this process's user or one the start made itself: where
    // the file system shows one owner for every file (FAT, exFAT or NTFS mounted for one user, NFS
    // squashing every user to one, bindfs forcing one), a file of the owner the app's own new files
    // get there counts as the user's. Any other entry of the name is left as it is and locks
    // nothing: a link is not followed, a pipe or a device not opened. No folder (empty):
    // unavailable.
    explicit InstanceLock(const QString& appFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::held; }
    Problem problem() const { return m_problem; }
    // What the system said, for the problems that come from it; 0 otherwise.
    int error() const { return m_error; }
    // Why the lock is unavailable, in a few words for standard error ("a symbolic link, not a
    // lock file of the app's"); empty otherwise.
    std::string reason() const;
    // The lock file tried: fileOf the app folder as it was at the try.
    const QString& path() const { return m_path; }

private:
    void take(const QString& appFolder);
    // With the lock file held: the app folder's own lock, or heldElsewhere.
    void lockFolder(const QString& folder);
    void refuse(Problem problem, int error = 0);

    int m_fd = -1;
    int m_folderFd = -1;
    QString m_path;
    State m_state = State::unavailable;
    Problem m_problem = Problem::none;
    int m_error = 0;
};
