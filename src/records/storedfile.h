// Atomic whole-file replacement, a checked append in place and the folders they write into: the
// only ways this library writes a file. Reading goes through regularfile (model), bounded per file.
// A write that says done is on the disk: a power loss after it finds its bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace storedfile {

// Writes the bytes aside, then puts them in place of the file: a reader finds the old or the new
// whole file, never a mix. The aside file is hidden beside the target under a name of the app's
// own, made anew (never an entry already there, a link included), its bytes on the disk before it
// takes the target's place, and the folder on the disk after: true means a power loss from then
// on finds the new file. The new file has the earlier file's permission bits (0777), never its
// setuid, setgid or sticky bit; on a file system that keeps no modes (FAT through FUSE) it has
// what that gives every file.
// False when anything failed, a full disk included; the earlier file, or none, is then left as
// it was and nothing is left aside. A folder that cannot be synced after the new file took the
// earlier one's place fails the write too: the earlier entry is swapped back in (or, where there
// was none, the new file removed), so every reader finds the earlier state again; what a power
// loss then leaves is either version, whole. Should the swap back fail, the earlier file is
// renamed back over the new one; should that fail too, the new file stays in place and the
// earlier one aside. Nothing but the new file is ever removed. On a file system that cannot swap
// two entries the new file stays in place in that case, though the write failed. A file system
// that keeps no folder to sync (fsync of a folder gives EINVAL) is taken at its word: its rename
// is as durable as it makes it.
// An existing file the process may not write is not replaced, and a folder of the name stays. A
// link of that name is written through, beside its end, when it ends at a regular file; any
// other link (to a device, a pipe or nothing) is left alone and nothing is written.
bool replace(const QString& path, const QByteArray& bytes);

// Adds the bytes at the end of a regular file in place, for a file that cannot be read back whole
// to be replaced, and has them on the disk before it returns true, so that a file written after
// it that counts them never reaches the disk ahead of them. False when anything failed, the sync
// included; the file is then cut back to its earlier length, so no piece of the bytes stays. Any
// other entry of the name is not opened.
bool append(const QString& path, const QByteArray& bytes);

// Creates the folder with every missing folder above it, each on the disk in its parent before
// the next one goes in; an existing folder is left as it is. False when a folder could not be
// made or synced into its parent (one made but not synced is removed again); errno then says why,
// ENOTDIR where an entry on the way is no folder.
bool ensureFolder(const QString& path);

// A name that stays inside its folder: not empty, no "/", not "." or "..".
bool isPlainName(const QString& name);

// Who may be writing into a folder the start-up sweeps.
enum class Writers {
    // This process alone, as the app folder's InstanceLock says: whatever is aside there was left
    // by a process that has ended, whatever process id its name holds (ids are used again, after a
    // restart most of all).
    thisProcess,
    // The app started on other app folders too (the Documents folder): an aside whose process, by
    // the id in its name, is still running, other than this one, is that process's write in
    // progress and stays.
    anyProcess,
};

// Removes the regular files directly inside the folder that a replace() cut off by the end of its
// process left aside of a target isTarget accepts: only the hidden names replace() itself gives
// them. With a subfolder (a plain name), the folder of that name inside the folder instead, and
// only when it is a folder there: a link in its place is not followed, so that the sweep never
// removes a file elsewhere that looks like an aside. Whatever else the folder holds stays, links
// and folders under such names included.
void removeLeftAside(const QString& folder, const QString& subfolder,
                     const std::function<bool(const QString& target)>& isTarget, Writers writers);

} // namespace storedfile
