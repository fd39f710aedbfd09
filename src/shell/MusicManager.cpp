/*
 * Holds the music and effects switches, applies them as volumes of 1 or 0, and passes play
 * requests to the audio engine. Awake loads the switches, then either removes itself as a
 * duplicate or becomes the Instance that outlives scene changes. While no use_id is stored, it
 * also posts a leaderboard request, whose reply LoginDone saves.
 */
#include "shell/MusicManager.h"

#include "leaderboard/HttpController.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "platform/World.h"

using namespace Puzzle::Game::Definition;

MusicManager* MusicManager::Instance = nullptr;

void MusicManager::OnInit() {
    // A missing switch counts as on and is written back as 1; Start() depends on this, because it
    // reads the keys without checking that they exist.
    if (PlayerPrefs::HasKey("isSFXOn")) isSFXOn = PlayerPrefs::GetInt("isSFXOn") != 0;
    else { PlayerPrefs::SetInt("isSFXOn", 1); isSFXOn = true; }
    if (PlayerPrefs::HasKey("isMusicOn")) isMusicOn = PlayerPrefs::GetInt("isMusicOn") != 0;
    else { PlayerPrefs::SetInt("isMusicOn", 1); isMusicOn = true; }
}

void MusicManager::Awake() {
    OnInit();
    if (Instance && Instance != this) {
        // The flag makes Start() do nothing on the duplicate, and the return below keeps it from
        // touching Instance or the volumes.
        duplicate_ = true;
        engine::world().destroy(gameObject());
        return;
    }
    engine::world().dontDestroyOnLoad(gameObject());
    Instance = this;
    // Silent from the first frame when the player switched music off.
    auto& audio = engine::world().audio();
    audio.setMusicVolume(isMusicOn ? 1.f : 0.f);
    audio.setEffectsVolume(isSFXOn ? 1.f : 0.f);
    // The player registers with the leaderboard once per start until it has an id.
    if (!PlayerPrefs::HasKey("use_id")) {
        // The reply may arrive after this object is gone, so the callback holds a Ref and tests it
        // instead of using a raw this.
        engine::Ref<MusicManager> self(this);
        Puzzle::Game::Leaderboard::HttpController::postRequest(
            this, Puzzle::Game::Leaderboard::Datas(), [self](std::optional<Puzzle::Game::Leaderboard::Datas> d) {
                if (MusicManager* m = self.get()) m->LoginDone(d);
            });
    }
}

void MusicManager::LoginDone(const std::optional<Puzzle::Game::Leaderboard::Datas>& datas) {
    // Without data nothing is stored, so use_id stays missing and the next start asks again.
    if (!datas) return;
    PlayerPrefs::SetInt("use_id", datas->id);
    PlayerPrefs::SetString("use_name", datas->uname);
    PlayerPrefs::SetInt("level_level", datas->level_level_mode);
    PlayerPrefs::SetInt("best_score_time_mode", datas->best_score_survival);
    PlayerPrefs::SetInt("best_score_hive", datas->best_score_hive);
}

void MusicManager::Start() {
    if (duplicate_) return;
    auto& audio = engine::world().audio();
    audio.setEffectsVolume(PlayerPrefs::GetInt("isSFXOn") != 0 ? 1.f : 0.f);
    audio.setMusicVolume(PlayerPrefs::GetInt("isMusicOn") != 0 ? 1.f : 0.f);
}

void MusicManager::OnDestroy() {
    // The check matters for a duplicate: its destruction must not clear the pointer to the
    // surviving manager.
    if (Instance == this) Instance = nullptr;
}

void MusicManager::SetMusic(bool status) {
    // Changes the field and the volume; the stored isMusicOn preference is not written here.
    isMusicOn = status;
    engine::world().audio().setMusicVolume(status ? 1.f : 0.f);
}

void MusicManager::SetSFX(bool status) {
    isSFXOn = status;
    engine::world().audio().setEffectsVolume(status ? 1.f : 0.f);
}

void MusicManager::PlayNewMainMusic(MainMusic music) { engine::world().audio().playMusic(ToString(music), true); }

void MusicManager::PlayNewSoundEffect(SoundEffect sound) {
    // Effects are not started at all while switched off, whereas music is started regardless and
    // relies on the volume for silence.
    if (!isSFXOn) return;
    engine::world().audio().playOneShot(ToString(sound));
}

void MusicManager::SetVolumeMainMusic(float amount) { engine::world().audio().setMusicVolume(amount); }

MusicManager* MusicManager::Ensure() {
    if (Instance) return Instance;
    engine::GameObject* g = engine::world().createObject("MusicManager");
    return g->addComponent<MusicManager>();
}
