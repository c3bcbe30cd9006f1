/*
 * Decodes a sound file through SDL_mixer into interleaved 16-bit samples. openMixer initialises
 * SDL audio and opens the mixer once per process. load checks that the mixer really runs at kRate,
 * AUDIO_S16SYS and kChannels, lets Mix_LoadWAV convert the file to that format, and copies the
 * chunk's bytes out.
 */
#include "tests/support/DecodedSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

namespace test_support {

namespace {

// The mixer stays open for the whole test program once opened.
bool openMixer(std::string& error) {
    // These statics make the first call decide; every later call returns the same result and
    // message without trying again.
    static bool opened = false;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("SDL audio: ") + SDL_GetError();
        } else {
            // Its return value is ignored, so a missing MP3 decoder shows up later as a
            // Mix_LoadWAV error.
            Mix_Init(MIX_INIT_MP3);
            if (Mix_OpenAudio(DecodedSound::kRate, AUDIO_S16SYS, DecodedSound::kChannels, 1024) != 0) {
                failure = std::string("Mix_OpenAudio: ") + Mix_GetError();
            } else {
                opened = true;
            }
        }
    }
    // After a successful open, failure is empty, so error is cleared.
    error = failure;
    return opened;
}

} // namespace

DecodedSound DecodedSound::load(const std::string& path) {
    DecodedSound sound;
    if (!openMixer(sound.error)) {
        return sound;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Mix_LoadWAV converts to the mixer's open format, so the samples match kRate and kChannels
    // only when the mixer accepted exactly that format.
    if (rate != kRate || format != AUDIO_S16SYS || channels != kChannels) {
        sound.error = "the mixer opened with another format";
        return sound;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        sound.error = std::string("Mix_LoadWAV: ") + Mix_GetError();
        return sound;
    }
    // alen counts bytes; one second of audio is 44100 frames × 2 channels × 2 bytes = 176400
    // bytes, which gives 88200 samples.
    sound.samples.resize(chunk->alen / sizeof(std::int16_t));
    std::memcpy(sound.samples.data(), chunk->abuf, sound.samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    sound.ok = true;
    return sound;
}

} // namespace test_support
