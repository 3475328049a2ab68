// Atomic whole-file replacement, a checked append in place and the folders they write into: the
// only ways this library writes a file. Reading goes through regularfile (model), bounded per file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace storedfile {

// Writes the bytes aside, then puts them in place of the file: a reader finds the old or the new
// whole file, never a mix. False when anything failed, a full disk included; the earlier file, or
// none, is then left as it was. A link of that name that does not end at a regular file (a link to
// a device, a pipe or nothing) is left alone and nothing is written.
bool replace(const QString& path, const QByteArray& bytes);

// Adds the bytes at the end of a regular file in place, for a file that cannot be read back whole
// to be replaced. False when anything failed; the file is then cut back to its earlier length, so
// no piece of the bytes stays. Any other entry of the name is not opened.
bool append(const QString& path, const QByteArray& bytes);

// Creates the folder with every missing folder above it; an existing folder is left as it is.
bool ensureFolder(const QString& path);

// A name that stays inside its folder: not empty, no "/", not "." or "..".
bool isPlainName(const QString& name);

// Removes the regular files directly inside the folder that a replace() interrupted by the end of
// the process left beside a target isTarget accepts: the target's name, a dot and six ASCII
// letters, the name QSaveFile writes aside under where the file system gives it no unnamed file.
// Links and folders stay.
void removeLeftAside(const QString& folder, const std::function<bool(const QString& target)>& isTarget);

} // namespace storedfile
