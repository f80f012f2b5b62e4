/*
 * Sets up the sound device, keeps the table of sound slots and runs the pool of playing instances.
 * The constructor loads the device through the system library, may start FMod, and asks for
 * priority cooperation so that it can set the primary buffer's format. A slot holds a buffer, an
 * archived wave path, or nothing. GetSoundInstance and GetSourceSound pass through ReadAgain, so a
 * wave that was let go is read back before it is used. The instance pointers are owned here, and
 * released instances are deleted only when FindFreeInstanceSlot runs.
 */
#include "media/DSoundManager.h"

#include "media/DSoundInstance.h"
#include "media/FMOD_INSTANCE.h"
#include "platform/sound/SoundOutput.h"
#include "platform/system/Clock.h"
#include "platform/system/DebugOutput.h"
#include "platform/system/Library.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Kavo
{

namespace
{

[[noreturn]] void ExitProcess(int code)
{
    // Flushes every open output stream, so buffered log text is written before the process ends.
    std::fflush(nullptr);
    std::exit(code);
}

using DirectSoundCreateFunction = int32_t (*)(const void* deviceId, platform::SoundDevice** device);

} // namespace

void (*DSoundManager::sExitHandler)(int code) = &ExitProcess;

DSoundManager::DSoundManager(platform::WindowId window, bool useFMod) : mUseFMod(useFMod)
{
    // mBaseVolumes has no initialiser in the class, so each slot starts at full volume here.
    for (double& volume : mBaseVolumes)
        volume = 1.0;
    if (window == platform::kNoWindow) return;

    platform::LibraryHandle dsound = platform::LoadLibrary("dsound.dll");
    auto create =
        reinterpret_cast<DirectSoundCreateFunction>(platform::GetProcAddress(dsound, "DirectSoundCreate"));
    platform::SoundDevice* device = nullptr;
    const bool created = create && create(nullptr, &device) == platform::DS_OK;
    // Stored even when creation failed. IsInitialized and every loader test this pointer, so a
    // failed device leaves a silent manager.
    mDirectSound.reset(device);
    platform::FreeLibrary(dsound);
    if (!created) return;

    if (mUseFMod)
    {
        mFMod = AcquireFModInstance();
        if (mFMod->IsLoaded())
        {
            mFMod->FSOUND_SetHWND(window);
            mFMod->FSOUND_SetBufferSize(200);
            mFMod->FSOUND_Init(44100, 64, 2);
        }
    }

    // Without priority cooperation the primary buffer's format cannot be set, so the manager falls
    // back to normal cooperation and keeps the device's default output format.
    if (mDirectSound->SetCooperativeLevel(window, platform::DSSCL_PRIORITY) != platform::DS_OK)
    {
        mDirectSound->SetCooperativeLevel(window, platform::DSSCL_NORMAL);
        return;
    }
    platform::SoundBufferDesc primary;
    primary.flags = platform::DSBCAPS_PRIMARYBUFFER;
    if (mDirectSound->CreateSoundBuffer(primary, mPrimarySoundBuffer) == platform::DS_OK)
        mPrimarySoundBuffer->SetFormat(platform::SoundFormat{1, 2, 44100, 176400, 4, 16});
}

DSoundManager::~DSoundManager()
{
    // Instances go first because they play duplicates of the source buffers. FMod is closed before
    // the device is dropped.
    ReleaseAllInstances();
    ReleaseAllSounds();
    mPrimarySoundBuffer.reset();
    if (mDirectSound)
    {
        if (mFMod && mFMod->IsLoaded()) mFMod->FSOUND_Close();
        mDirectSound.reset();
    }
    if (mFMod) ReleaseFModInstance();
}

bool DSoundManager::IsInitialized()
{
    return mDirectSound != nullptr;
}

int DSoundManager::FindOrLoadSound(const std::string& fileName)
{
    // An exact name match returns the existing slot without loading again.
    for (int id = 0; id < kMaxSounds; ++id)
        if (mSourceFileNames[id] == fileName) return id;
    // Free slots are taken from the highest id down. A failed load returns -1 and leaves that slot
    // free.
    for (int id = kMaxSounds - 1; id >= 0; --id)
        if (!Holds(id)) return LoadSoundFile(id, fileName) ? id : -1;
    return -1;
}

void DSoundManager::ReleaseSound(int soundId)
{
    if (!ValidId(soundId) || !Holds(soundId)) return;
    mSourceSounds[soundId].reset();
    mArchivedWaves[soundId].clear();
    mSourceFileNames[soundId].clear();
}

void DSoundManager::ReleaseAllSounds()
{
    for (auto& sound : mSourceSounds)
        sound.reset();
    for (std::string& wave : mArchivedWaves)
        wave.clear();
}

void DSoundManager::ReleaseAllInstances()
{
    for (DSoundInstance*& instance : mPlayingSounds)
    {
        delete instance;
        instance = nullptr;
    }
}

int DSoundManager::VolumeToDecibels(double volume)
{
    // Worked values: volume 1 gives log10(10) - 1 = 0, so 0; volume 0.5 gives (0.740 - 1) * 2333,
    // truncated to -605; volume 0 gives -2333, which is below -2000 and so becomes -10000.
    int decibels = int((std::log10(volume * 9 + 1) - 1) * 2333);
    return decibels < -2000 ? -10000 : decibels;
}

void DSoundManager::SetVolume(double volume)
{
    mMasterVolume = volume;
    // Each live instance recomputes its output from the new master volume.
    for (DSoundInstance* instance : mPlayingSounds)
        if (instance) instance->RehupVolume();
}

bool DSoundManager::SetBaseVolume(int soundId, double baseVolume)
{
    if (!ValidId(soundId)) return false;
    mBaseVolumes[soundId] = baseVolume;
    return true;
}

bool DSoundManager::SetBasePan(int soundId, int basePan)
{
    if (!ValidId(soundId)) return false;
    mBasePans[soundId] = basePan;
    return true;
}

int DSoundManager::FindFreeInstanceSlot()
{
    const uint32_t now = platform::Clock::Get().Ticks();
    // Unsigned subtraction keeps this test right across a wrap of the tick counter. The full sweep
    // of released instances runs at most once per 1000 ticks.
    if (now - mLastReleaseTick > 1000)
    {
        for (DSoundInstance*& instance : mPlayingSounds)
            if (instance && instance->IsReleased())
            {
                delete instance;
                instance = nullptr;
            }
        mLastReleaseTick = now;
    }
    // Returns the first empty slot, or the first slot whose instance is released, deleting that
    // instance. Returns -1 when all 32 slots hold live instances.
    for (int slot = 0; slot < kMaxInstances; ++slot)
    {
        DSoundInstance*& instance = mPlayingSounds[slot];
        if (!instance) return slot;
        if (instance->IsReleased())
        {
            delete instance;
            instance = nullptr;
            return slot;
        }
    }
    return -1;
}

DSoundInstance* DSoundManager::GetSoundInstance(int soundId)
{
    if (!ValidId(soundId)) return nullptr;
    const int slot = FindFreeInstanceSlot();
    if (slot < 0) return nullptr;
    platform::SoundBuffer* source = nullptr;
    // A silent manager gives an instance with a null source, which plays nothing.
    if (mDirectSound)
    {
        ReadAgain(soundId);
        source = mSourceSounds[soundId].get();
        if (!source) return nullptr;
    }
    DSoundInstance* instance = new DSoundInstance(this, source);
    mPlayingSounds[slot] = instance;
    instance->SetBasePan(mBasePans[soundId]);
    instance->SetBaseVolume(mBaseVolumes[soundId]);
    return instance;
}

void DSoundManager::StopAllSounds()
{
    for (DSoundInstance* instance : mPlayingSounds)
        if (instance)
        {
            // Whatever Stop does to mAutoRelease, the instance keeps the value it had.
            const bool autoRelease = instance->mAutoRelease;
            instance->Stop();
            instance->mAutoRelease = autoRelease;
        }
}

double DSoundManager::GetMixerVolume()
{
    return platform::SoundOutput::MasterVolume() / 65535.0;
}

void DSoundManager::SetMixerVolume(double volume)
{
    const double value = volume * 65535;
    // The volume is clamped to the mixer's 0-65535 range; for example, 0.5 gives 32767.
    platform::SoundOutput::SetMasterVolume(value <= 0 ? 0u : value >= 65535 ? 65535u : uint32_t(value));
}

void DSoundManager::SetCooperativeWindow(platform::WindowId window, bool windowed)
{
    (void)windowed;
    // windowed is ignored, and normal cooperation is always requested.
    if (mDirectSound) mDirectSound->SetCooperativeLevel(window, platform::DSSCL_NORMAL);
}

int DSoundManager::GetFreeSoundId()
{
    for (int id = 0; id < kMaxSounds; ++id)
        if (!Holds(id)) return id;
    return -1;
}

int DSoundManager::GetNumSounds()
{
    int count = 0;
    for (int id = 0; id < kMaxSounds; ++id)
        if (Holds(id)) ++count;
    return count;
}

int DSoundManager::GetNumInstanceSlotsInUse() const
{
    int count = 0;
    for (const DSoundInstance* instance : mPlayingSounds)
        if (instance) ++count;
    return count;
}

platform::SoundBuffer* DSoundManager::GetSourceSound(int soundId)
{
    if (!ValidId(soundId)) return nullptr;
    ReadAgain(soundId);
    return mSourceSounds[soundId].get();
}

void DSoundManager::ReadAgain(int soundId)
{
    if (mSourceSounds[soundId] || mArchivedWaves[soundId].empty()) return;
    // The path is taken out first, so a failed read leaves the slot empty: Holds turns false and
    // the slot can be reused. Clearing after the move keeps the string empty whatever the
    // moved-from state is.
    const std::string path = std::move(mArchivedWaves[soundId]);
    mArchivedWaves[soundId].clear();
    if (!ReadWave(soundId, path, nullptr))
        platform::DebugOutput("Sound no longer readable from the archive: " + path + "\n");
}

uint32_t DSoundManager::GetSourceDataSize(int soundId) const
{
    // The size recorded by CreateBuffer, which is set even when the device refuses the buffer.
    return ValidId(soundId) ? mSourceDataSizes[soundId] : 0;
}

} // namespace Kavo
