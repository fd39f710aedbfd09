#include "shell/MusicManager.h"

#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "platform/World.h"

using namespace Puzzle::Game::Definition;

MusicManager* MusicManager::Instance = nullptr;

void MusicManager::Awake() {
    if (Instance && Instance != this) {
        // A later scene's copy: the first player lives on.
        engine::world().destroy(gameObject());
        return;
    }
    Instance = this;
    engine::world().dontDestroyOnLoad(gameObject());
    if (!PlayerPrefs::HasKey("isMusicOn")) PlayerPrefs::SetInt("isMusicOn", 1);
    if (!PlayerPrefs::HasKey("isSFXOn")) PlayerPrefs::SetInt("isSFXOn", 1);
    isMusicOn = PlayerPrefs::GetInt("isMusicOn") == 1;
    isSFXOn = PlayerPrefs::GetInt("isSFXOn") == 1;
    engine::world().audio().setMusicVolume(isMusicOn ? 1.f : 0.f);
}

void MusicManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MusicManager::PlayNewSoundEffect(SoundEffect effect) {
    if (!isSFXOn) return;
    engine::world().audio().playOneShot(ToString(effect));
}

void MusicManager::PlayMusic(MainMusic track) {
    auto& audio = engine::world().audio();
    audio.setMusicVolume(isMusicOn ? 1.f : 0.f);
    if (audio.currentMusic() != ToString(track)) audio.playMusic(ToString(track));
}

void MusicManager::SetVolumeMainMusic(float volume) { engine::world().audio().setMusicVolume(volume); }

MusicManager* MusicManager::Ensure() {
    if (Instance) return Instance;
    engine::GameObject* g = engine::world().createObject("MusicManager");
    return g->addComponent<MusicManager>();
}
