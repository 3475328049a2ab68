/*
 * Counts the rows whose raw value is present, whatever that value is, and writes the count against
 * the number of all rows.
 */
#include "report/guardiantexts.h"

#include "format.h"

#include <algorithm>

namespace GuardianTexts {

int completedCount(const Scorecard& card)
{
    return static_cast<int>(
        std::count_if(card.rows.begin(), card.rows.end(), [](const RawScoreRow& row) { return row.raw.has_value(); }));
}

std::string completionText(const Scorecard& card)
{
    return fixed(completedCount(card), 0) + " / " + fixed(static_cast<double>(card.rows.size()), 0);
}

} // namespace GuardianTexts
