// The one audio player of the system: cues, the looping background bed, voice-overs over a ducked bed.
#pragma once

#include "soundcue.h"

#include <QString>

#include <map>
#include <memory>

class AssetLocator;
class SoundClip;
class SoundOutput;

class SoundCuePlayer {
public:
    static constexpr float kBedVolume = 0.22f;
    static constexpr float kDuckedVolume = 0.05f;  // under a voice-over
    static constexpr float kVoiceVolume = 1.0f;

    SoundCuePlayer(AssetLocator& assets, SoundOutput& output);
    ~SoundCuePlayer();
    SoundCuePlayer(const SoundCuePlayer&) = delete;
    SoundCuePlayer& operator=(const SoundCuePlayer&) = delete;

    // The prepared clip of the cue's file, kept once made; none while the file is missing or unplayable.
    SoundClip* player(SoundCue cue);
    // Plays the cue from its start when enabled; a cue still sounding is cut and restarted.
    void play(SoundCue cue);
    // Starts the endless bed at the bed volume, in place of any earlier bed, when enabled.
    void startBed();
    void stopBed();
    // While measuring the bed is silent; afterwards it is back at the bed volume.
    void setMeasuring(bool measuring);
    // Plays the named WAV as the voice-over with the bed ducked; false when none started.
    bool playVoice(const QString& name);
    // Stops the voice-over and gives the bed its level back (0 while measuring).
    void stopVoice();
    // A clip of the named bundle WAV for a screen that plays it itself and keeps it; not one of the
    // cues' kept clips, and played whether or not cues are enabled. Null while the file is missing
    // or unplayable.
    std::unique_ptr<SoundClip> openClip(const QString& name);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool measuring() const { return m_measuring; }
    bool hasBed() const { return m_bgm != nullptr; }
    bool hasVoice() const { return m_voice != nullptr; }

private:
    // A new clip of a playable WAV, or null.
    std::unique_ptr<SoundClip> open(const QString& name);
    float bedLevel() const { return m_measuring ? 0.0f : kBedVolume; }

    AssetLocator& m_assets;
    SoundOutput& m_output;
    std::map<SoundCue, std::unique_ptr<SoundClip>> m_cache;
    std::unique_ptr<SoundClip> m_bgm;
    std::unique_ptr<SoundClip> m_voice;
    bool m_measuring = false;
    bool m_enabled = true;
};
