#pragma once
// The application-wide audio player: one looping music track and one-shot effects,
// each switchable; lives for the whole run.
#include <optional>

#include "definitions/Definitions.h"
#include "leaderboard/Datas.h"
#include "platform/GameObject.h"

class MusicManager : public engine::Component {
public:
    static MusicManager* Instance;

    bool isMusicOn = true;
    bool isSFXOn = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool GetIsMuicOn() const { return isMusicOn; }
    bool GetIsSFXOn() const { return isSFXOn; }
    /// The caller stores the setting.
    void SetMusic(bool status);
    void SetSFX(bool status);
    /// Starts the track from its beginning, whatever the switch (silent when off).
    void PlayNewMainMusic(Puzzle::Game::Definition::MainMusic music);
    void PlayNewSoundEffect(Puzzle::Game::Definition::SoundEffect sound);
    void SetVolumeMainMusic(float amount);

    /// The registration reply: the service's record replaces the local one.
    void LoginDone(const std::optional<Puzzle::Game::Leaderboard::Datas>& datas);

    /// Plays an effect through the player when there is one.
    static void Play(Puzzle::Game::Definition::SoundEffect sound) {
        if (Instance) Instance->PlayNewSoundEffect(sound);
    }

    /// Makes the player if none exists yet.
    static MusicManager* Ensure();

private:
    void OnInit();
    bool duplicate_ = false;
};
