// The consent page's fixed notice and which actions it offers in which page state.
#pragma once

#include "tokens.h"

#include <optional>
#include <string>
#include <vector>

namespace ConsentTexts {

struct NoticeItem {
    std::string numeral;  // "一、" …
    std::string text;

    friend bool operator==(const NoticeItem&, const NoticeItem&) = default;
};

// The five items, in reading order.
const std::vector<NoticeItem>& notice();

// What a button of the page does: the session's consent operation, or the decline's own two writes.
enum class Operation { agree, decline };

struct Action {
    std::string title;
    bool primary = true;
    Operation operation = Operation::agree;

    friend bool operator==(const Action&, const Action&) = default;
};

// The note above the actions once the guardian declined; none before.
std::optional<std::string> declinedNote(ds::PageState state);
// Agree and decline, or after a decline only the agree that starts over.
std::vector<Action> actions(ds::PageState state);

} // namespace ConsentTexts
