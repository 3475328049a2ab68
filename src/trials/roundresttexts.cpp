/*
 * Words the rest from RoundRest::seconds, so text and actual length agree.
 */
#include "roundresttexts.h"

#include "format.h"
#include "taskstage.h"

double RoundRestTexts::seconds()
{
    return RoundRest::seconds;
}

QString RoundRestTexts::notice()
{
    return QString::fromStdString(fixed(RoundRest::seconds, 0) + " 秒后自动进入下一轮");
}
