/*
 * Runs the timing checks on the real TrialData, with a reader that parses the stored text and
 * converts it to a stamp.
 */
#include "frametimingcontract.h"

#include "format.h"
#include "recordjson.h"

namespace FrameTimingContract {

std::string optionalText(const std::optional<double>& value)
{
    return value ? "Optional(" + shortestReal(*value) + ")" : "nil";
}

Result selfCheck()
{
    return check<TrialData>([](const std::string& text) -> std::optional<TrialStamp> {
        // Exceptions are off, so malformed text gives a discarded value and counts as a failed
        // decode.
        const Json json = Json::parse(text, nullptr, false);
        if (json.is_discarded())
            return std::nullopt;
        return fromJson<TrialStamp>(json);
    });
}

} // namespace FrameTimingContract
