/*
 * Builds the count texts from a number and picks the panel's sizes from one flag.
 */
#include "checkin/herotexts.h"

#include "format.h"

namespace HeroTexts {

std::string countSentence(int subjectCount)
{
    return "本场 " + fixed(subjectCount, 0) + " 项实测，逐项计时、当场出成绩。";
}

std::string plateCount(int subjectCount)
{
    return fixed(subjectCount, 0) + " 项实测";
}

Layout layout(bool compact)
{
    if (compact)
        return Layout{.productScale = "title2", .plateMinHeight = 170, .plateWidth = 0, .startMinWidth = 0, .spacing = 16};
    // Designated initializers must keep the order in which Layout declares its fields, or this
    // does not compile.
    return Layout{.productScale = "title1", .plateMinHeight = 430, .plateWidth = 330, .startMinWidth = 190, .spacing = 24};
}

} // namespace HeroTexts
