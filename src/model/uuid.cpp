/*
 * Makes random UUID text through Qt and checks UUID text from elsewhere, bringing both to the same
 * upper-case form.
 */
#include "uuid.h"

#include <QUuid>

#include <cctype>

std::string newUuid()
{
    // Version 4 from the system's random source, so that no two processes share a sequence.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::optional<std::string> normalisedUuid(const std::string& text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast keeps bytes above 0x7F within the range that isxdigit and toupper accept.
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (dash) {
            if (c != '-')
                return std::nullopt;
        } else {
            // Version and variant digits are not examined; any hex digit passes.
            if (!std::isxdigit(c))
                return std::nullopt;
            out[i] = static_cast<char>(std::toupper(c));
        }
    }
    return out;
}
