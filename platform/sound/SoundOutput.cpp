/*
 * Shares one audio output among all users by reference count: the first Acquire opens it, and the
 * last Release closes it. The output is an SDL device whose callback pulls stereo 16-bit frames
 * from the mixer, or a headless output under SDL's "dummy" driver or an already installed one. A
 * failure to open is remembered and reported, not retried. The master volume is a separate atomic,
 * clamped to 0..65535.
 */
#include "platform/sound/SoundOutput.h"

#include "platform/fault/LoadedObjects.h"
#include "platform/sound/HeadlessSoundOutput.h"
#include "platform/sound/SoundMixer.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform
{

namespace
{

struct Output
{
    std::mutex lock;
    int users = 0;
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<HeadlessSoundOutput> headless; // under the "dummy" driver
    std::string noDevice; // why there is no audio device, once that is known: not tried again
};

Output& GetOutput()
{
    static Output output;
    return output;
}

std::atomic<uint32_t> gMasterVolume{65535};

void FillFromMixer(void*, Uint8* stream, int bytes)
{
    // The count passed is bytes / 4, four bytes per frame of two 16-bit samples.
    SoundMixer::Get().Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

bool OpenDevice(Output& o, std::string& error)
{
    // An installed headless output needs no device at all.
    if (HeadlessSoundOutput::Installed()) return true;
    // A known failure is returned again without another SDL attempt.
    if (!o.noDevice.empty())
    {
        error = o.noDevice;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // Keeps the audio subsystem initialised; CloseDevice quits it together with the headless
    // output.
    if (driver && std::strcmp(driver, "dummy") == 0)
    {
        o.headless = std::make_unique<HeadlessSoundOutput>();
        return true;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = SoundMixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = SoundMixer::kChannels;
    want.samples = 1024;
    want.callback = FillFromMixer;
    SDL_AudioSpec have;
    // With no allowed changes, SDL converts to the requested format, so the mixer's format holds
    // whatever the hardware takes.
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (o.device == 0)
    {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Unpausing the device starts the callbacks.
    SDL_PauseAudioDevice(o.device, 0);
    LoadedObjects::Refresh(); // the sound server's libraries, for a crash report
    return true;
}

// Quits the audio subsystem only in the two cases where OpenDevice initialised it.
void CloseDevice(Output& o)
{
    if (o.device)
    {
        SDL_CloseAudioDevice(o.device);
        o.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    else if (o.headless)
    {
        o.headless.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

} // namespace

bool SoundOutput::Acquire(std::string& error)
{
    Output& o = GetOutput();
    std::lock_guard<std::mutex> lock(o.lock);
    // Only the first user opens the device; later users just add to the count.
    if (o.users == 0 && !OpenDevice(o, error))
    {
        // Only the first failure is stored and printed.
        if (o.noDevice.empty())
        {
            o.noDevice = error;
            std::fprintf(stderr, "No sound device (%s): playing without sound\n", error.c_str());
        }
        error = "No sound device (" + error + ")";
        return false;
    }
    ++o.users;
    return true;
}

void SoundOutput::Release()
{
    Output& o = GetOutput();
    std::lock_guard<std::mutex> lock(o.lock);
    // A Release with no users left is ignored, so the count never goes below zero.
    if (o.users == 0) return;
    if (--o.users == 0) CloseDevice(o);
}

bool SoundOutput::IsOpen()
{
    Output& o = GetOutput();
    std::lock_guard<std::mutex> lock(o.lock);
    return o.users > 0;
}

void SoundOutput::Sync()
{
    // Only a headless output needs catching up; a real device plays on its own thread.
    if (HeadlessSoundOutput* headless = HeadlessSoundOutput::Installed()) headless->CatchUp();
}

uint32_t SoundOutput::MasterVolume()
{
    return gMasterVolume.load();
}

void SoundOutput::SetMasterVolume(uint32_t volume)
{
    gMasterVolume.store(volume > 65535 ? 65535 : volume);
}

} // namespace platform
