/*
 * Plays one source through the process mixer, either a whole in-memory 16-bit sample or a stream
 * decoded 2048 frames at a time into mChunk. The mixer drives Mix and Skip, and the public
 * controls call SoundOutput::Sync and then take the mixer lock before touching any state.
 * mCursor.position is a 32.32 fixed-point frame index. For a static sample it counts from the
 * sample's start; for a stream it counts from mChunkStart, the first frame of the chunk decoded
 * last. When the source runs out, the channel rewinds and returns to Stopped.
 */
#include "platform/music/MusicChannel.h"

#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundOutput.h"

#include <atomic>
#include <mutex>

namespace platform
{

namespace
{

constexpr int kChunkFrames = 2048;

using Guard = std::lock_guard<std::mutex>;

// A plain atomic flag, so SilenceEveryChannel needs no lock.
std::atomic<bool> gSilenced{false};

} // namespace

void MusicChannel::SilenceEveryChannel()
{
    gSilenced = true;
}

MusicChannel::MusicChannel(std::unique_ptr<PcmStream> stream) : mStream(std::move(stream))
{
    // Room for one chunk of interleaved samples, treating a channel count of zero or less as one.
    mChunk.resize(size_t(kChunkFrames) * size_t(mStream->Channels() > 0 ? mStream->Channels() : 1));
    UpdateStep();
}

MusicChannel::MusicChannel(std::shared_ptr<const StaticPcm> pcm) : mPcm(std::move(pcm))
{
    UpdateStep();
}

MusicChannel::~MusicChannel()
{
    SoundMixer& mixer = SoundMixer::Get();
    Guard lock(mixer.Lock());
    mixer.Remove(this);
}

int MusicChannel::Channels() const
{
    return mPcm ? mPcm->channels : mStream->Channels();
}

uint32_t MusicChannel::Rate() const
{
    // A rate of 0 falls back to the source's own rate.
    return mRate ? mRate : mPcm ? mPcm->rate : mStream->Rate();
}

void MusicChannel::UpdateStep()
{
    // Must run after every rate change, because the mixer advances the cursor by this step for
    // each output frame.
    mCursor.step = StepForRate(Rate());
}

void MusicChannel::Play(bool restart)
{
    SoundOutput::Sync();
    SoundMixer& mixer = SoundMixer::Get();
    Guard lock(mixer.Lock());
    if (restart) Restart();
    mState = State::Playing;
    mixer.Add(this);
}

void MusicChannel::Stop()
{
    SoundOutput::Sync();
    SoundMixer& mixer = SoundMixer::Get();
    Guard lock(mixer.Lock());
    mState = State::Stopped;
    mixer.Remove(this);
}

void MusicChannel::Pause()
{
    SoundOutput::Sync();
    SoundMixer& mixer = SoundMixer::Get();
    Guard lock(mixer.Lock());
    // Only a playing channel pauses; a stopped one stays stopped.
    if (mState != State::Playing) return;
    mState = State::Paused;
    mixer.Remove(this);
}

MusicChannel::State MusicChannel::GetState()
{
    SoundOutput::Sync();
    Guard lock(SoundMixer::Get().Lock());
    return mState;
}

void MusicChannel::SetLooping(bool looping)
{
    Guard lock(SoundMixer::Get().Lock());
    mLooping = looping;
    if (mStream) mStreamLoops = mStream->SetLooping(looping);
}

void MusicChannel::SetGains(int32_t left, int32_t right)
{
    Guard lock(SoundMixer::Get().Lock());
    mGainLeft = left;
    mGainRight = right;
}

void MusicChannel::SetRate(uint32_t rate)
{
    SoundOutput::Sync();
    Guard lock(SoundMixer::Get().Lock());
    mRate = rate;
    UpdateStep();
}

bool MusicChannel::SetPosition(int64_t frame)
{
    SoundOutput::Sync();
    Guard lock(SoundMixer::Get().Lock());
    if (frame < 0) return false;
    if (mPcm)
    {
        // Frames() itself is allowed, as a position at the very end.
        if (frame > mPcm->Frames()) return false;
        mCursor.position = uint64_t(frame) << 32;
        return true;
    }
    if (!mStream->SeekFrame(frame)) return false;
    mChunkStart = frame;
    // Drops the buffered chunk, so the next Mix decodes from the frame just sought.
    mChunkFrames = 0;
    mCursor.position = 0;
    return true;
}

int64_t MusicChannel::Position()
{
    SoundOutput::Sync();
    Guard lock(SoundMixer::Get().Lock());
    // For a stream, the cursor counts from the chunk's start, so that start is added back.
    return (mPcm ? 0 : mChunkStart) + int64_t(mCursor.position >> 32);
}

int64_t MusicChannel::Length()
{
    Guard lock(SoundMixer::Get().Lock());
    return mPcm ? int64_t(mPcm->Frames()) : mStream->LengthFrames();
}

void MusicChannel::WithStream(const std::function<void(PcmStream&)>& work, bool reposition)
{
    SoundOutput::Sync();
    Guard lock(SoundMixer::Get().Lock());
    if (!mStream) return;
    work(*mStream);
    if (!reposition) return;
    // Empties the buffer so that mixing goes on from wherever the work left the stream.
    mChunkFrames = 0;
    mCursor.position = 0;
}

void MusicChannel::Restart()
{
    if (mPcm)
    {
        mCursor.position = 0;
        return;
    }
    mStream->SeekFrame(0);
    mChunkStart = 0;
    mChunkFrames = 0;
    mCursor.position = 0;
}

void MusicChannel::Rewind()
{
    mState = State::Stopped;
    Restart();
}

bool MusicChannel::NextChunk()
{
    // Moves the cursor back by the consumed chunk's length and keeps its overshoot and fraction:
    // at 2049.5 into a 2048-frame chunk, it becomes 1.5 into the next one.
    mCursor.position -= uint64_t(mChunkFrames) << 32;
    mChunkStart += mChunkFrames;
    mChunkFrames = uint32_t(mStream->ReadFrames(mChunk.data(), kChunkFrames));
    // Loops by hand only when the stream does not repeat by itself.
    if (mChunkFrames == 0 && mLooping && !mStreamLoops && mStream->SeekFrame(0))
    {
        mChunkStart = 0;
        mChunkFrames = uint32_t(mStream->ReadFrames(mChunk.data(), kChunkFrames));
    }
    return mChunkFrames > 0;
}

bool MusicChannel::Mix(int32_t* out, int frames)
{
    if (mState != State::Playing) return false;
    // Returns true without adding anything, so a silenced channel stays in the mix but stays
    // quiet.
    if (gSilenced.load(std::memory_order_relaxed)) return true;
    if (mPcm)
    {
        const PcmView view{mPcm->samples.data(), mPcm->Frames(), mPcm->channels, 16};
        const LoopRegion loop{mLooping, mPcm->loopStart, mPcm->loopEnd};
        // Fewer frames than asked means the non-looping sample has ended.
        if (MixResampled(view, loop, mCursor, mGainLeft, mGainRight, out, frames) == frames) return true;
        Rewind();
        return false;
    }
    int written = 0;
    while (written < frames)
    {
        if ((mCursor.position >> 32) >= mChunkFrames && !NextChunk())
        {
            Rewind();
            return false;
        }
        const PcmView view{mChunk.data(), mChunkFrames, mStream->Channels(), 16};
        // The output is interleaved in pairs, two int32 slots per frame.
        written += MixResampled(view, LoopRegion{}, mCursor, mGainLeft, mGainRight, out + 2 * written,
                                frames - written);
    }
    return true;
}

bool MusicChannel::Skip(int64_t frames)
{
    if (mState != State::Playing) return false;
    if (mPcm)
    {
        const PcmView view{mPcm->samples.data(), mPcm->Frames(), mPcm->channels, 16};
        if (SkipResampled(view, LoopRegion{mLooping, mPcm->loopStart, mPcm->loopEnd}, mCursor, frames))
            return true;
        Rewind();
        return false;
    }
    // A long way on: seek there instead of decoding everything between.
    const int64_t length = mStream->LengthFrames();
    // Converts output frames to source frames through the 32.32 step. At step 1.0 and a 44100
    // rate, skipping 100000 frames advances 100000 source frames, more than the 88200 that two
    // seconds would be, so the code seeks.
    const double advance = double(frames) * double(mCursor.step) / 4294967296.0;
    if (advance > 2.0 * Rate() && length > 0)
    {
        int64_t target = mChunkStart + int64_t(mCursor.position >> 32) + int64_t(advance);
        if (target >= length)
        {
            if (!mLooping)
            {
                Rewind();
                return false;
            }
            // With looping, wraps to the same spot in a later pass: a target of 1300 in a
            // 1000-frame stream becomes 300.
            target %= length;
        }
        // When the seek fails, the code falls through and decodes the whole way instead.
        if (mStream->SeekFrame(target))
        {
            mChunkStart = target;
            mChunkFrames = 0;
            mCursor.position = 0;
            return true;
        }
    }
    // Mixing into a discarded buffer moves the cursor and chunk state exactly as playback would,
    // and ends the channel the same way if the source runs out.
    std::vector<int32_t> scratch(size_t(kChunkFrames) * 2);
    for (int64_t left = frames; left > 0;)
    {
        const int n = int(left < kChunkFrames ? left : kChunkFrames);
        if (!Mix(scratch.data(), n)) return false;
        left -= n;
    }
    return true;
}

} // namespace platform
