// The short sounds and the background bed, named by their sound files' base names.
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class SoundCue { subjectStart, subjectEnd, trialCorrect, trialWrong, reportReady, bgm };

// Every cue, in declaration order.
inline constexpr std::array<SoundCue, 6> kAllSoundCues = {
    SoundCue::subjectStart, SoundCue::subjectEnd, SoundCue::trialCorrect,
    SoundCue::trialWrong,   SoundCue::reportReady, SoundCue::bgm,
};

// The file base name ("sfx-subject-start" …); the extension is always "wav".
std::string_view rawValue(SoundCue cue);
// The cue whose raw value equals the text, or none.
std::optional<SoundCue> soundCueFromRaw(std::string_view raw);
