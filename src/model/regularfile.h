// Reading files on the device that never blocks and never takes more memory than its caller allows:
// regular files only (a link to one is followed), each read up to a bound the caller names.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace regularfile {

// The size bounds of the files this system reads. No file it writes comes near them; a larger
// file is taken for an unreadable one.
inline constexpr std::int64_t kMiB = std::int64_t{1} << 20;
inline constexpr std::int64_t kMaxTrialsFileBytes = 64 * kMiB;    // one run's JSON Lines
inline constexpr std::int64_t kMaxRunFileBytes = 1 * kMiB;        // one run's metadata
inline constexpr std::int64_t kMaxScorecardBytes = 4 * kMiB;      // "scorecard.json"
inline constexpr std::int64_t kMaxWavFileBytes = 64 * kMiB;       // a cue, a voice-over or the bed
inline constexpr std::int64_t kMaxImageBytes = 16 * kMiB;         // a picture the report embeds

// Whether the path names a regular file, or a link that ends at one. Nothing is opened.
bool isRegular(const std::filesystem::path& path);
bool isRegular(const QString& path);

// A regular file opened for reading, closed with its owner. A pipe, a device, a folder or a file
// larger than the bound is not opened, and opening never waits for a writer.
class Reader {
public:
    Reader(const std::filesystem::path& path, std::int64_t maxBytes);
    Reader(const QString& path, std::int64_t maxBytes);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The size when it was opened.
    std::int64_t size() const { return m_size; }
    // Fills up to size bytes; fewer only at the end of the file. Nothing on a read error, and
    // nothing once the file has grown past its bound while being read.
    std::optional<std::size_t> read(char* into, std::size_t size);

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
    std::int64_t m_left = 0;  // bytes the bound still allows
};

// The whole content, or nothing when the file is missing, not regular, larger than maxBytes or
// cannot be read.
std::optional<QByteArray> read(const QString& path, std::int64_t maxBytes);

} // namespace regularfile
