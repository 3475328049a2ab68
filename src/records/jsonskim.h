// Checks that a text is one whole JSON value and picks out a few top-level facts of it on the way,
// without building a document or converting numbers: the capture scan reads thousands of rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonSkim {
public:
    struct Wanted {
        // Top-level keys whose text values are kept.
        std::vector<std::string_view> texts = {};
        // Top-level keys whose presence and literal true are noted.
        std::vector<std::string_view> flags = {};
        // A top-level key whose object value is probed for one key of its own.
        std::string_view probeObject = {};
        std::string_view probeKey = {};
    };

    explicit JsonSkim(Wanted wanted);

    // False when [first, last) is not exactly one JSON value (surrounding whitespace and a leading
    // byte-order mark allowed), as a strict parser judges it; the facts are then meaningless.
    // The text must already be valid UTF-8.
    bool read(const char* first, const char* last);

    bool isObject() const { return m_isObject; }
    // The key's value when it is a text; nothing for another value or a missing key. A key met
    // twice counts by its last value, as a parsed document keeps it.
    const std::optional<std::string>& text(size_t wantedIndex) const { return m_texts[wantedIndex]; }
    bool present(size_t flagIndex) const { return m_flagPresent[flagIndex]; }
    bool isTrue(size_t flagIndex) const { return m_flagTrue[flagIndex]; }
    // Whether the probed object holds the probed key (any value).
    bool probeFound() const { return m_probeFound; }

private:
    enum class Target { none, text, flag, probe };

    bool string(std::string* decoded);
    bool number();
    bool literal(std::string_view word);
    void skipSpace();
    void resetFacts();

    Wanted m_wanted;
    const char* m_p = nullptr;
    const char* m_end = nullptr;

    bool m_isObject = false;
    std::vector<std::optional<std::string>> m_texts;
    std::vector<bool> m_flagPresent;
    std::vector<bool> m_flagTrue;
    bool m_probeFound = false;
    std::string m_key;
    std::vector<char> m_stack;
};
