/*
 * Writes the raw record as JSON text by hand, with a fixed key order and layout. The plugin list
 * sets the order of the subjects and outcomes are looked up by id, so an outcome without a plugin
 * is left out. Strings go through quoted and reals through number; a single real that JSON cannot
 * hold turns the whole result into kUnwritableExport.
 */
#include "rawrecordexport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so the bytes of UTF-8 text from 0x80 up are not taken for control characters and
    // pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Nothing for a real that is not finite: JSON has no form for it.
std::optional<std::string> number(std::optional<double> value)
{
    // A missing value is valid and becomes null, unlike the empty result below, which ends the
    // export.
    if (!value)
        return "null";
    if (!std::isfinite(*value))
        return std::nullopt;
    char buf[64];
    // Gives the shortest text that reads back as the same double, whatever the locale: 21.4 stays
    // 21.4.
    const auto end = std::to_chars(buf, buf + sizeof buf, *value).ptr;
    return std::string(buf, end);
}

} // namespace

std::string rawRecordExport(const std::string& candidateId, const std::vector<PluginPtr>& plugins,
                            const std::map<std::string, SubjectOutcome>& outcomes, Date now)
{
    std::string out = "{\n";
    out += "  \"candidateId\" : " + quoted(candidateId) + ",\n";
    out += "  \"generatedAt\" : " + quoted(now.isoUtcText()) + ",\n";
    if (plugins.empty()) {
        out += "  \"subjects\" : [],\n";
    } else {
        out += "  \"subjects\" : [\n";
        for (size_t i = 0; i < plugins.size(); ++i) {
            const TaskPlugin& plugin = *plugins[i];
            // Stays empty for a subject without an outcome, which is still listed, with a null
            // raw.
            std::optional<double> raw;
            if (auto found = outcomes.find(plugin.id()); found != outcomes.end())
                raw = found->second.raw;
            const auto rawText = number(raw);
            const auto referenceText = number(plugin.reference());
            if (!rawText || !referenceText)
                return kUnwritableExport;
            out += "    {\n";
            out += "      \"id\" : " + quoted(plugin.id()) + ",\n";
            out += "      \"domain\" : " + quoted(std::string(domainCode(plugin.domain()))) + ",\n";
            out += "      \"name\" : " + quoted(plugin.name()) + ",\n";
            out += "      \"raw\" : " + *rawText + ",\n";
            out += "      \"unit\" : " + quoted(plugin.unit()) + ",\n";
            out += "      \"reference\" : " + *referenceText + ",\n";
            out += "      \"referenceIsHypothesis\" : true\n";
            // JSON allows no comma after the last element.
            out += i + 1 < plugins.size() ? "    },\n" : "    }\n";
        }
        out += "  ],\n";
    }
    out += "  \"note\" : " + quoted(kRawRecordNote) + "\n";
    out += "}";
    return out;
}

// The id stands unchanged in the name, so candidateIdsInUse can find it when the file lies in a
// folder searched by name.
std::string rawRecordFileName(const std::string& candidateId)
{
    return "测评原始记录-" + candidateId + ".json";
}
