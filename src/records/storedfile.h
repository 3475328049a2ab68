// Whole-file reads and atomic whole-file replacement, the only way this library touches a file.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace storedfile {

// Writes the bytes aside, then puts them in place of the file: a reader finds the old or the new
// whole file, never a mix. False when anything failed; the earlier file is then unchanged.
bool replace(const QString& path, const QByteArray& bytes);

// The whole content, or nothing when the file is missing or cannot be read.
std::optional<QByteArray> read(const QString& path);

// Creates the folder with every missing folder above it; an existing folder is left as it is.
bool ensureFolder(const QString& path);

// A name that stays inside its folder: not empty, no "/", not "." or "..".
bool isPlainName(const QString& name);

} // namespace storedfile
