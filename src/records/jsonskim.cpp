/*
 * Walks a JSON text once with a cursor that the helpers share and advance, and refuses it at the
 * first byte that breaks the grammar. The main routine is three labels joined by goto: a value is
 * read, then whatever follows it, and a comma leads on to the next key or value. Open brackets sit
 * on an explicit stack, so deep nesting costs heap and not call stack, and its depth tells which
 * keys are top-level. Such a key picks a target, and the value after it settles that target's
 * fact. One object can read many texts in turn.
 */
#include "jsonskim.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit, which hex4 in string() passes on as a refusal.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The range of the code point picks the length: U+20AC takes the third branch and becomes E2 82
// AC. Lone surrogates do not get here, as string() refuses them first.
void appendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A number whose decimal form overflows a double; strtod in the C locale judges it.
bool overflows(const char* first, const char* last)
{
    // Made once and kept for the process. Plain strtod follows the program's locale: with a
    // decimal comma it would stop at the point in 1.5e999 and find a finite 1.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    // The copy supplies the terminating null that strtod_l needs; the range itself ends inside a
    // larger text.
    const std::string digits(first, last);
    return std::isinf(strtod_l(digits.c_str(), nullptr, c));
}

} // namespace

// The result lists get one slot per wanted key in the same order, so an index into Wanted is an
// index into the facts. The keys are views: their characters must outlive this object.
JsonSkim::JsonSkim(Wanted wanted)
    : m_wanted(std::move(wanted)),
      m_texts(m_wanted.texts.size()),
      m_flagPresent(m_wanted.flags.size()),
      m_flagTrue(m_wanted.flags.size())
{
}

void JsonSkim::resetFacts()
{
    m_isObject = false;
    std::fill(m_texts.begin(), m_texts.end(), std::nullopt);
    std::fill(m_flagPresent.begin(), m_flagPresent.end(), false);
    std::fill(m_flagTrue.begin(), m_flagTrue.end(), false);
    m_probeFound = false;
    // A read that failed returns with its brackets still open; left here, they would shift every
    // depth test of the next text.
    m_stack.clear();
}

void JsonSkim::skipSpace()
{
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
        ++m_p;
}

// Matches a prefix only. Of "truex" the word passes, and the x is refused after the value, where a
// comma, a closing bracket or the end must stand.
bool JsonSkim::literal(std::string_view word)
{
    if (static_cast<size_t>(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
        return false;
    m_p += word.size();
    return true;
}

bool JsonSkim::number()
{
    const char* start = m_p;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (m_p == m_end)
        return false;
    const char* integerStart = m_p;
    // A leading zero stands alone: of 01 only the 0 is taken, and the 1 left over is refused by
    // the check after the value.
    if (*m_p == '0') {
        ++m_p;
    } else if (isDigit(*m_p)) {
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    } else {
        return false;
    }
    const auto integerDigits = m_p - integerStart;
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    bool exponent = false;
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        // An exponent can overflow even a short number, so it forces the strtod check: 1e400 turns
        // infinite and is refused, while 1e-400 sinks towards zero and passes.
        exponent = true;
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    // Without an exponent only more than 308 integer digits can exceed the largest double;
    // a strict parser refuses such a number.
    if ((exponent || integerDigits > 308) && overflows(start, m_p))
        return false;
    return true;
}

// Expects the cursor on the opening quote and leaves it behind the closing one. With a null target
// the text is checked just as strictly but not copied.
bool JsonSkim::string(std::string* decoded)
{
    ++m_p;  // the opening quote
    while (true) {
        const char* run = m_p;
        while (m_p < m_end) {
            // Unsigned, because where char is signed the bytes of a multi-byte character would be
            // negative and count as control characters below 0x20.
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            ++m_p;
        }
        if (decoded)
            decoded->append(run, m_p);
        if (m_p == m_end)
            return false;
        const auto c = static_cast<unsigned char>(*m_p++);
        if (c == '"')
            return true;
        // A raw control character is refused, and so is a backslash with nothing after it.
        if (c < 0x20 || m_p == m_end)
            return false;
        char plain = 0;
        switch (*m_p++) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
            // Reads four hex digits and moves the cursor only when all four are good; -1
            // otherwise.
            auto hex4 = [this]() -> int {
                if (m_end - m_p < 4)
                    return -1;
                int v = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(m_p[i]);
                    if (h < 0)
                        return -1;
                    v = v * 16 + h;
                }
                m_p += 4;
                return v;
            };
            int unit = hex4();
            // A low surrogate here has no high one before it, so it names no character.
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            unsigned codePoint = static_cast<unsigned>(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate must be followed by an escaped low one.
                if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                    return false;
                m_p += 2;
                const int low = hex4();
                // The -1 of a failed hex4 falls below the range too, so one test covers both
                // cases.
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + static_cast<unsigned>(low - 0xDC00);
            }
            if (decoded)
                appendUtf8(*decoded, codePoint);
            // Goes on with the outer loop, past the append of a plain character below, as the code
            // point is already written.
            continue;
        }
        default: return false;
        }
        if (decoded)
            *decoded += plain;
    }
}

bool JsonSkim::read(const char* first, const char* last)
{
    resetFacts();
    m_p = first;
    m_end = last;
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;

    // What the value after a top-level key feeds, and which entry.
    Target target = Target::none;
    size_t index = 0;
    // Inside the probed object, at its own level.
    bool inProbe = false;

value:
    skipSpace();
    if (m_p == m_end)
        return false;
    {
        const bool top = m_stack.size() == 1;  // only an object reaches depth 1 with a key before it
        const bool intoText = top && target == Target::text;
        switch (*m_p) {
        case '{':
            if (m_stack.empty())
                m_isObject = true;
            // Tested before the push, while the depth is still 1. Only an object opens the probe:
            // an array under the probed key leaves it shut, even if it holds objects with the
            // probed key.
            if (top && target == Target::probe)
                inProbe = true;
            // The last value of a repeated key counts, so a value that is no text must drop an
            // earlier one: {"a":"x","a":1} ends with nothing for a.
            if (intoText)
                m_texts[index] = std::nullopt;
            ++m_p;
            m_stack.push_back('{');
            skipSpace();
            // An empty object is closed here because the key step insists on a quote; that same
            // insistence refuses the trailing comma in {"a":1,}.
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                m_stack.pop_back();
                if (m_stack.size() == 1)
                    inProbe = false;
                goto after;
            }
            goto key;
        case '[':
            if (intoText)
                m_texts[index] = std::nullopt;
            ++m_p;
            m_stack.push_back('[');
            skipSpace();
            // Closed here for the same reason: the value step takes no closing bracket, so [1,] is
            // refused.
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                m_stack.pop_back();
                goto after;
            }
            goto value;
        case '"':
            if (intoText) {
                std::string text;
                if (!string(&text))
                    return false;
                m_texts[index] = std::move(text);
            } else if (!string(nullptr)) {
                return false;
            }
            break;
        case 't':
            if (!literal("true"))
                return false;
            if (top && target == Target::flag)
                m_flagTrue[index] = true;
            if (intoText)
                m_texts[index] = std::nullopt;
            break;
        case 'f':
            if (!literal("false"))
                return false;
            if (intoText)
                m_texts[index] = std::nullopt;
            break;
        case 'n':
            if (!literal("null"))
                return false;
            if (intoText)
                m_texts[index] = std::nullopt;
            break;
        default:
            if (!number())
                return false;
            if (intoText)
                m_texts[index] = std::nullopt;
            break;
        }
    }

after:
    // Each turn closes one level, so a run of brackets such as ]}] is handled without leaving the
    // loop.
    while (true) {
        skipSpace();
        // Nothing is open, so the one value is complete and only the end may follow: "1 2" is
        // refused.
        if (m_stack.empty())
            return m_p == m_end;
        if (m_p == m_end)
            return false;
        const char c = *m_p++;
        // The closing bracket must match the innermost open one, so [1} fails.
        if (m_stack.back() == '{') {
            if (c == ',')
                goto key;
            if (c != '}')
                return false;
        } else {
            if (c == ',')
                goto value;
            if (c != ']')
                return false;
        }
        m_stack.pop_back();
        // Back at depth 1 the probed object, if this was it, is over; keys of a later sibling
        // object must not count for it.
        if (m_stack.size() == 1)
            inProbe = false;
    }

key:
    skipSpace();
    if (m_p == m_end || *m_p != '"')
        return false;
    if (m_stack.size() == 1) {
        m_key.clear();
        if (!string(&m_key))
            return false;
        // Cleared for each top-level key, or the value of an unwanted key would feed the previous
        // target. The first match wins, in the order texts, flags, probe.
        target = Target::none;
        for (size_t i = 0; i < m_wanted.texts.size() && target == Target::none; ++i)
            if (m_key == m_wanted.texts[i]) {
                target = Target::text;
                index = i;
            }
        for (size_t i = 0; i < m_wanted.flags.size() && target == Target::none; ++i)
            if (m_key == m_wanted.flags[i]) {
                target = Target::flag;
                index = i;
                m_flagPresent[i] = true;
                // Forgets a true from an earlier use of the same key; only a literal true after
                // this one sets it again.
                m_flagTrue[i] = false;
            }
        if (target == Target::none && !m_wanted.probeObject.empty() && m_key == m_wanted.probeObject) {
            target = Target::probe;
            // A repeated probed key starts afresh, so its last value decides.
            m_probeFound = false;
        }
    } else if (m_stack.size() == 2 && inProbe) {
        m_key.clear();
        if (!string(&m_key))
            return false;
        if (m_key == m_wanted.probeKey)
            m_probeFound = true;
    } else if (!string(nullptr)) {
        return false;
    }
    skipSpace();
    if (m_p == m_end || *m_p != ':')
        return false;
    ++m_p;
    goto value;
}
