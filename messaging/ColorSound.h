#pragma once
// How the colour page plays a frame's sound: one player for the process, asynchronous, silent
// for a file it cannot play. The client installs a real one at start-up; without it (tests, a
// machine without sound) nothing plays.
#include <QString>

namespace messaging {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing and returns at once.
    virtual void Play(const QString& path) = 0;
};

// Installs `player` (not owned; null: silence) and returns the one it replaces.
SoundPlayer* SetSoundPlayer(SoundPlayer* player);
SoundPlayer* CurrentSoundPlayer();

} // namespace messaging
