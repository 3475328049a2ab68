/*
 * Sets the subject count between two fixed parts of one sentence.
 */
#include "checkin/checkintexts.h"

#include "format.h"

namespace CheckInTexts {

std::string subjectCountSentence(long long subjectCount)
{
    return "本场 " + integer(subjectCount) + " 项实测，逐项计时、当场出成绩。";
}

} // namespace CheckInTexts
