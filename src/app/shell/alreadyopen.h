// A start on an app folder that another running process has open: the console says so, the
// three self-check lines come out as at every start, and a small window tells the candidate that
// the assessment is already open. Nothing in the app or the Documents folder is read or written.
// The same, with what is wrong, for a start that cannot take the folder's lock at all.
#pragma once

#include "instancelock.h"

#include <QString>

#include <string>
#include <vector>

namespace AlreadyOpen {

// The status such a start ends with, once its window is closed.
inline constexpr int kExitStatus = 3;
// The status of a start that could take no lock, once its window is closed.
inline constexpr int kNoLockExitStatus = 4;

// "[Instance] already open: <app folder>", for standard error.
std::string consoleLine(const QString& appFolder);

// Prints the console line, then the self-check lines over the bundle, then shows the notice until
// it is closed, with the launch's display preset. Needs the GUI application object. kExitStatus,
// or 1 when the window cannot be made.
int run(const std::vector<std::string>& arguments, const QString& appFolder, const QString& bundleFolder);

// What the window of a start without the lock says: what is wrong under the lock's name, why the
// assessment does not open, what to do, and the lock's path.
struct NoLockNotice {
    QString heading;
    QString note;
    QString place;
};
NoLockNotice noLockNotice(const QString& lockFile, InstanceLock::Problem problem);

// "[Instance] no lock at <lock file>: <reason>; the app does not open <app folder>", for standard
// error.
std::string noLockLine(const QString& appFolder, const InstanceLock& lock);

// As run, for a start that has no lock: nothing keeps another start off, so this one does not
// open the folder either. kNoLockExitStatus, or 1 when the window cannot be made.
int runWithoutLock(const std::vector<std::string>& arguments, const QString& appFolder, const QString& bundleFolder,
                   const InstanceLock& lock);

} // namespace AlreadyOpen
