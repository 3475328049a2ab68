// What the check-in page says that depends on the session.
#pragma once

#include <string>

namespace CheckInTexts {

// "本场 18 项实测，逐项计时、当场出成绩。" for eighteen subjects.
std::string subjectCountSentence(long long subjectCount);

} // namespace CheckInTexts
