// What the Xvfb benchmarks and tests share: the monotonic clock the app stamps with, a pixel of the
// screen as Xvfb keeps it in its framebuffer file (-fbdir), and the summary of a list of errors.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// Reads and waits on one monotonic clock in seconds, watches a single screen pixel through a
// memory map, and boils a list of numbers down to one printed line. Times from monotonic() can go
// straight into sleepUntil(), since both use CLOCK_MONOTONIC. A pixel must be opened with success
// before it is read, because read() checks nothing itself. print() draws on statsOf() and
// quantile().
inline double monotonic()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline void sleepUntil(double t)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t);
    ts.tv_nsec = static_cast<long>((t - static_cast<double>(ts.tv_sec)) * 1e9);
    // The deadline is absolute, so a sleep cut short by a signal resumes towards the same moment
    // without drifting; a time already past returns at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

// One pixel of the XWD file Xvfb keeps its screen in.
class FramebufferPixel {
public:
    bool open(const char* path, int x, int y)
    {
        const int fd = ::open(path, O_RDONLY);
        if (fd < 0)
            return false;
        struct stat st {};
        fstat(fd, &st);
        m_size = static_cast<size_t>(st.st_size);
        // The mapping outlives the descriptor closed next, and being shared it lets later reads
        // see what the server has since drawn.
        m_map = static_cast<const unsigned char*>(mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0));
        ::close(fd);
        if (m_map == MAP_FAILED)
            return false;
        // The header is 25 32-bit words, written most significant byte first.
        auto word = [this](int i) {
            const unsigned char* p = m_map + 4 * i;
            return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        };
        if (word(1) != 7)  // file_version
            return false;
        const std::uint32_t headerSize = word(0);
        const std::uint32_t bitsPerPixel = word(11);
        const std::uint32_t bytesPerLine = word(12);
        const std::uint32_t colours = word(19);
        if (bitsPerPixel != 32)
            return false;
        // Pixels follow the header and a colour table of 12 bytes an entry. With a 160-byte
        // header, 256 colours and 2560 bytes a line, pixel (10, 2) lies at 160 + 3072 + 5120 + 40
        // = 8392.
        m_offset = headerSize + colours * 12 + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
        return m_offset + 4 <= m_size;
    }
    // 0xRRGGBB.
    std::uint32_t read() const
    {
        std::uint32_t v;
        // Copied rather than cast, so the offset needs no alignment; the mask then drops the
        // unused top byte.
        std::memcpy(&v, m_map + m_offset, 4);
        return v & 0x00ffffff;
    }

private:
    const unsigned char* m_map = nullptr;
    size_t m_size = 0;
    size_t m_offset = 0;
};

struct Stats {
    double mean = 0, sd = 0, min = 0, max = 0;
};

inline Stats statsOf(const std::vector<double>& v)
{
    Stats s;
    if (v.empty())
        return s;
    double sum = 0;
    for (double x : v)
        sum += x;
    s.mean = sum / static_cast<double>(v.size());
    double sq = 0;
    for (double x : v)
        sq += (x - s.mean) * (x - s.mean);
    // Sample deviation, dividing by n - 1: 2, 4, 6 give 8 / 2 and so 2. A single value gives 0.
    s.sd = v.size() > 1 ? std::sqrt(sq / static_cast<double>(v.size() - 1)) : 0;
    s.min = *std::min_element(v.begin(), v.end());
    s.max = *std::max_element(v.begin(), v.end());
    return s;
}

// Picks the nearest rank without interpolating: the median of four values is index lround(1.5) =
// 2, the third smallest. Taken by value, so sorting leaves the caller's order alone.
inline double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::lround(q * static_cast<double>(v.size() - 1)))];
}

// Values are printed unconverted, so they must already be in milliseconds. An empty list shows
// zeros for the mean to max and NaN for the quantiles.
inline void print(const char* name, const std::vector<double>& v)
{
    const Stats s = statsOf(v);
    std::printf("%-34s n %zu  mean %+.3f  SD %.3f  min %+.3f  max %+.3f  median %+.3f  p5 %+.3f  p95 %+.3f  (ms)\n",
                name, v.size(), s.mean, s.sd, s.min, s.max, quantile(v, 0.5), quantile(v, 0.05), quantile(v, 0.95));
}
