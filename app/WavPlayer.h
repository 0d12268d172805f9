#pragma once
// The client's sound player: .wav through QSoundEffect, asynchronous, no default sound; other
// formats (.mid, .amr) stay silent.
#include "messaging/ColorSound.h"

#include <memory>

class QSoundEffect;

class WavPlayer : public messaging::SoundPlayer {
public:
    WavPlayer();
    ~WavPlayer() override;
    void Play(const QString& path) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
