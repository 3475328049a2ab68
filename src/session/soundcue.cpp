/*
 * Maps each cue to its sound file's base name and back. The reverse lookup compares the text with
 * the switch's own names, so both directions share one table.
 */
#include "soundcue.h"

std::string_view rawValue(SoundCue cue)
{
    switch (cue) {
    case SoundCue::subjectStart: return "sfx-subject-start";
    case SoundCue::subjectEnd: return "sfx-subject-end";
    case SoundCue::trialCorrect: return "sfx-trial-correct";
    case SoundCue::trialWrong: return "sfx-trial-wrong";
    case SoundCue::reportReady: return "sfx-report-ready";
    case SoundCue::bgm: return "bgm-focus";
    }
    return {};
}

std::optional<SoundCue> soundCueFromRaw(std::string_view raw)
{
    for (SoundCue cue : kAllSoundCues)
        if (rawValue(cue) == raw)
            return cue;
    return std::nullopt;
}
