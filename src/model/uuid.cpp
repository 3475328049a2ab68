#include "uuid.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

std::string newUuid()
{
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::array<uint8_t, 16> bytes{};
    {
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < bytes.size(); i += 8) {
            const uint64_t r = engine();
            for (size_t k = 0; k < 8; ++k)
                bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    char buf[37];
    std::snprintf(buf, sizeof buf,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return buf;
}

std::optional<std::string> normalisedUuid(const std::string& text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (dash) {
            if (c != '-')
                return std::nullopt;
        } else {
            if (!std::isxdigit(c))
                return std::nullopt;
            out[i] = static_cast<char>(std::toupper(c));
        }
    }
    return out;
}
