// Atomic whole-file replacement, a checked append in place and the folders they write into: the
// only ways this library writes a file. Reading goes through regularfile (model), bounded per file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace storedfile {

// Writes the bytes aside, then puts them in place of the file: a reader finds the old or the new
// whole file, never a mix. The aside file is hidden beside the target under a name of the app's
// own, its bytes on the disk before the rename; the target keeps its permissions. False when
// anything failed, a full disk included; the earlier file, or none, is then left as it was and
// nothing is left aside. An existing file the process may not write is not replaced, and a
// folder of the name stays. A link of that name is written through, beside its end, when it ends
// at a regular file; any other link (to a device, a pipe or nothing) is left alone and nothing is
// written.
bool replace(const QString& path, const QByteArray& bytes);

// Adds the bytes at the end of a regular file in place, for a file that cannot be read back whole
// to be replaced. False when anything failed; the file is then cut back to its earlier length, so
// no piece of the bytes stays. Any other entry of the name is not opened.
bool append(const QString& path, const QByteArray& bytes);

// Creates the folder with every missing folder above it; an existing folder is left as it is.
bool ensureFolder(const QString& path);

// A name that stays inside its folder: not empty, no "/", not "." or "..".
bool isPlainName(const QString& name);

// Removes the regular files directly inside the folder that a replace() cut off by the end of the
// process left aside of a target isTarget accepts: only the hidden names replace() itself gives
// them. Whatever else the folder holds stays, links and folders under such names included.
void removeLeftAside(const QString& folder, const std::function<bool(const QString& target)>& isTarget);

} // namespace storedfile
