/*
 * Turns the file count into text without decimals.
 */
#include "report/privacytexts.h"

#include "format.h"

namespace PrivacyTexts {

std::string fileCountText(int count)
{
    return fixed(count, 0);
}

} // namespace PrivacyTexts
