// SDL_mixer output on the dummy audio driver: music on its own channel, effects beside it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

#include "platform/sdl/SdlBackend.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A sine at half amplitude, so the samples stay well within -1 to 1.
AudioClip tone(const std::string& name, float seconds, float hz = 440.f) {
    AudioClip c;
    c.name = name;
    c.samples.resize(size_t(seconds * kAudioRate));
    for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / kAudioRate);
    return c;
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = makeSdlAudioDevice();
        ASSERT_NE(device, nullptr);
        int channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
        // SDL_AUDIO_BITSIZE counts bits, hence the division by 8. 16-bit stereo at 44100 Hz would
        // give 44100 * 2 * 2 = 176400, which lets the tests turn chunk lengths into seconds.
        bytesPerSecond = freq * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    }

    static int playingEffects() {
        int n = 0;
        // Starts at 1 because channel 0 carries the music. Passing -1 only asks for the number of
        // channels.
        for (int c = 1; c < Mix_AllocateChannels(-1); ++c) n += Mix_Playing(c);
        return n;
    }

    std::unique_ptr<AudioDevice> device;
    int freq = 0, bytesPerSecond = 0;
};

TEST_F(SdlAudio, MusicLoopsOnItsOwnChannelInTheDeviceFormat) {
    AudioClip menu = tone("menu", 2.f);
    device->playMusic(menu, true, 0.5f);
    ASSERT_EQ(Mix_Playing(0), 1);
    Mix_Chunk* chunk = Mix_GetChunk(0);
    ASSERT_NE(chunk, nullptr);
    // The length is measured in the device's own format; one hundredth of a second is allowed for
    // rounding in the conversion.
    EXPECT_NEAR(double(chunk->alen), 2.0 * bytesPerSecond, bytesPerSecond * 0.01);
    // Half of MIX_MAX_VOLUME, which is 128. A volume of -1 reads the setting without changing it.
    EXPECT_EQ(Mix_Volume(0, -1), 64);

    device->setMusicVolume(2.f);  // clamped
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);

    // Effects never take the music channel, even when many overlap.
    AudioClip click = tone("click", 0.5f, 880);
    for (int i = 0; i < 20; ++i) device->playEffect(click, 0.3f);
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_GetChunk(0), chunk);
    // The clicks last half a second, so the early ones still sound when the last is sent and every
    // channel but the music's is busy.
    EXPECT_EQ(playingEffects(), Mix_AllocateChannels(-1) - 1);

    AudioClip hive = tone("hive", 1.f);
    device->playMusic(hive, false, 1.f);
    EXPECT_NE(Mix_GetChunk(0), chunk);
    device->stopMusic();
    EXPECT_EQ(Mix_Playing(0), 0);
    EXPECT_GT(playingEffects(), 0) << "stopping music leaves effects alone";
}

TEST_F(SdlAudio, AClipChangedInPlaceIsConvertedAgain) {
    AudioClip clip = tone("knock", 0.25f);
    device->playMusic(clip, false, 1.f);
    // The length is copied out now because the next playMusic may replace the chunk.
    const Uint32 before = Mix_GetChunk(0)->alen;
    clip = tone("knock", 1.f);  // same object, new samples
    device->playMusic(clip, false, 1.f);
    ASSERT_EQ(Mix_Playing(0), 1);
    // One second against a quarter: a conversion remembered by address or name alone would still
    // have the old length.
    EXPECT_NEAR(double(Mix_GetChunk(0)->alen), 4.0 * before, bytesPerSecond * 0.01);
}

TEST_F(SdlAudio, EmptyAndWildClipsAreHarmless) {
    AudioClip empty;
    device->playEffect(empty, 1.f);
    device->playMusic(empty, true, 1.f);
    EXPECT_EQ(Mix_Playing(0), 0);
    AudioClip wild = tone("wild", 0.1f);
    wild.samples[0] = 7.f;
    wild.samples[1] = NAN;
    device->playEffect(wild, 1.f);
    // Exactly one: the wild clip plays despite its out-of-range and NaN samples, and the empty
    // clip took no channel.
    EXPECT_EQ(playingEffects(), 1);
}

}  // namespace
