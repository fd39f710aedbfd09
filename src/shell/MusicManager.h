#pragma once
// The application-wide audio player: one music track, one-shot effects.
#include "definitions/Definitions.h"
#include "platform/GameObject.h"

class MusicManager : public engine::Component {
public:
    static MusicManager* Instance;

    bool isMusicOn = true;
    bool isSFXOn = true;

    void Awake() override;
    void OnDestroy() override;

    void PlayNewSoundEffect(Puzzle::Game::Definition::SoundEffect effect);
    void PlayMusic(Puzzle::Game::Definition::MainMusic track);
    void SetVolumeMainMusic(float volume);

    /// Makes the player if none exists yet (it survives scene loads).
    static MusicManager* Ensure();
};
