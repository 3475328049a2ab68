// A start on an app folder that another running process has open: the console says so, the
// three self-check lines come out as at every start, and a small window tells the candidate that
// the assessment is already open. Nothing in the app or the Documents folder is read or written.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace AlreadyOpen {

// The status such a start ends with, once its window is closed.
inline constexpr int kExitStatus = 3;

// "[Instance] already open: <app folder>", for standard error.
std::string consoleLine(const QString& appFolder);

// Prints the console line, then the self-check lines over the bundle, then shows the notice until
// it is closed, with the launch's display preset. Needs the GUI application object. kExitStatus,
// or 1 when the window cannot be made.
int run(const std::vector<std::string>& arguments, const QString& appFolder, const QString& bundleFolder);

} // namespace AlreadyOpen
