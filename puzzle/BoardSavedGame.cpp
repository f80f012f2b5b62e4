/*
 * Saves a board's game to a file and restores it: a game mode number, then the rule engine's
 * state, then the board's own animations, texts and flags. Reading checks each field against
 * bounds, and when the board's part fails, the board is rolled back to its state before the read,
 * engine included. Every loader checks the file's version first. ResumeFromSaveFile reads the
 * whole game, then clears popups and the previous background and loads the level's background;
 * LoadGame reads only the mode, and SavedGameBackgroundId reads the engine into a throwaway copy.
 */
#include "puzzle/Board.h"

#include "app/KavoAppBase.h"
#include "base/CFileSerializer.h"
#include "base/Logger.h"
#include "base/PathUtils.h"
#include "base/StringTable.h"
#include "platform/files/Files.h"
#include "puzzle/BackgroundLoader.h"
#include "puzzle/BoardHost.h"
#include "puzzle/BoardPopup.h"
#include "puzzle/TextIds.h"
#include "puzzle/YesNoDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kavo
{

namespace
{

constexpr int kVersionDialogId = 104;
// A saved list may hold at most two animations per square; a larger count marks the file as
// damaged.
constexpr int32_t kMaxAnimations = 2 * GameBoardLogic::kSquares;
constexpr int32_t kMaxFloatingTexts = 4096;
constexpr size_t kMaxTextLength = 1024;

// A copy of the engine's whole state, to put back when a saved game turns out damaged after
// the engine's part was read.
class EngineSnapshot : public GameBoardLogic
{
public:
    explicit EngineSnapshot(const GameBoardLogic& engine) { GameBoardLogic::operator=(engine); }
};

// The board's own state as bytes, to put back in the same way.
class StateBytes : public Serializer
{
public:
    // Writing appends raw bytes, and reading hands them back in the same order. A read past the
    // end copies only what is left.
    void Serialize(void* bytes, int count) override
    {
        if (count <= 0) return;
        if (!mReading)
        {
            mBytes.append(static_cast<const char*>(bytes), size_t(count));
            return;
        }
        size_t take = std::min(mBytes.size() - mPosition, size_t(count));
        std::memcpy(bytes, mBytes.data() + mPosition, take);
        mPosition += take;
    }
    int GetVersion() const override { return Board::kSavedGameVersion; }
    bool IsReading() const override { return mReading; }
    // Called once, after the board's state has been written in, to switch the buffer to replay.
    void StartReading() { mReading = true; }

private:
    bool mReading = false;
    std::string mBytes;
    size_t mPosition = 0;
};

bool IsFinite(float value)
{
    return std::isfinite(value);
}

// A floating text or an explosion's label: read, it may hold at most kMaxTextLength bytes, so
// a longer one is written cut to that length (a rules file's message may be longer).
bool SerializeBoundedText(Serializer& s, std::string& text)
{
    if (s.IsReading())
    {
        s.SerializeString(text);
        // On reading, a text longer than kMaxTextLength fails the whole load rather than being
        // cut.
        return !s.Failed() && text.size() <= kMaxTextLength;
    }
    // Writing cuts the text to the limit, so a text written here always passes the read check.
    std::string written = text.substr(0, kMaxTextLength);
    s.SerializeString(written);
    return !s.Failed();
}

bool SerializeAnimations(Serializer& s, std::vector<BoardAnimation>& list)
{
    int32_t count = int32_t(list.size());
    s.SerializeInt(count);
    // When writing, count is the list's size; when reading, it is replaced by the file's value. A
    // negative or over-limit count fails before the list is resized.
    if (count < 0 || count > kMaxAnimations || s.Failed()) return false;
    // Reading resizes the list first, so the loop fills each fresh element from the file.
    if (s.IsReading()) list.assign(size_t(count), BoardAnimation());
    for (BoardAnimation& a : list)
    {
        s.SerializeInt(a.fromX);
        s.SerializeInt(a.fromY);
        s.SerializeInt(a.toX);
        s.SerializeInt(a.toY);
        s.SerializeFloat(a.progress);
        s.SerializeInt(a.direction);
        s.SerializeInt(a.shownPiece);
        s.SerializeInt(a.piece);
        s.SerializeFloat(a.delay);
        // Progress and delay must be finite; a NaN or an infinity fails the load.
        if (!SerializeBoundedText(s, a.label) || !IsFinite(a.progress) || !IsFinite(a.delay)) return false;
    }
    return true;
}

bool SerializeTexts(Serializer& s, std::vector<FloatingText>& list)
{
    int32_t count = int32_t(list.size());
    s.SerializeInt(count);
    if (count < 0 || count > kMaxFloatingTexts || s.Failed()) return false;
    if (s.IsReading()) list.assign(size_t(count), FloatingText());
    for (FloatingText& text : list)
    {
        s.SerializeInt(text.x);
        s.SerializeInt(text.y);
        s.SerializeFloat(text.phase);
        if (!SerializeBoundedText(s, text.text)) return false;
        // The sound flag is not stored: texts read back always have sound set to false, and
        // writing leaves it unchanged.
        text.sound = s.IsReading() ? false : text.sound;
        if (!IsFinite(text.phase)) return false;
    }
    return true;
}

} // namespace

bool Board::Serialize(Serializer& serializer)
{
    if (!serializer.IsReading())
        return GameBoardLogic::Serialize(serializer) && SerializeBoardState(serializer);

    // Reading is all or nothing: the engine reads its part whole or not at all; when the board's
    // part is damaged both are put back.
    EngineSnapshot engine(*this);
    StateBytes board;
    SerializeBoardState(board);
    // The board's current state is copied into memory before anything is read, so it can be
    // replayed if the file's board part proves bad.
    board.StartReading();
    // An engine failure returns at once; the board's own fields haven't been touched yet.
    if (!GameBoardLogic::Serialize(serializer)) return false;
    if (SerializeBoardState(serializer)) return true;
    // Both parts are put back: the engine from the snapshot, and the board by reading the bytes
    // taken above.
    GameBoardLogic::operator=(engine);
    SerializeBoardState(board);
    return false;
}

bool Board::SerializeBoardState(Serializer& s)
{
    // On false the caller restores everything, so later fields left half-read don't matter.
    if (!SerializeAnimations(s, mSlideAnimations) || !SerializeAnimations(s, mExplosionAnimations) ||
        !SerializeTexts(s, mFloatingTexts))
        return false;
    s.SerializeBool(mLevelStartEffect);
    s.SerializeBool(mLevelFinishing);
    s.SerializeBool(mPaused);
    s.SerializeFloat(mLevelStartProgress);
    s.SerializeFloat(mLevelFinishingProgress);
    s.SerializeInt(mUpdateCounter);
    s.SerializeInt(mGameOverCounter);
    s.SerializeBool(mGameOver);
    s.SerializeInt(mCellCursorX);
    s.SerializeInt(mCellCursorY);
    s.SerializeBool(mCursorDeviceOn);
    s.SerializeBool(mStuck);
    s.SerializeInt(mLongestChain);
    s.SerializeBool(mMoveSettled);
    s.SerializeBool(mPendingNewGame);
    s.SerializeInt(mStartLevel);
    s.SerializeInt(mUpdatesSinceStart);
    // The start time round-trips through a signed 32-bit field. For example, 3,000,000,000 is
    // stored as a negative number and converts back to 3,000,000,000.
    int32_t startTime = int32_t(mGameStartTime);
    s.SerializeInt(startTime);
    mGameStartTime = uint32_t(startTime);
    s.SerializeInt(mTutorialStep);
    s.SerializeBool(mScrambleReminderQueued);
    s.SerializeBool(mBackgroundCrossFade);
    s.SerializeBool(mLevelStartSoundPlayed);
    if (s.Failed()) return false;
    // The range checks apply only when reading.
    if (!s.IsReading()) return true;

    // What the drawing and the rules index with must lie on the board.
    for (const BoardAnimation& slide : mSlideAnimations)
        if (!InArea(slide.fromX, slide.fromY) || !InArea(slide.toX, slide.toY)) return false;
    for (const BoardAnimation& explosion : mExplosionAnimations)
        if (!InArea(explosion.fromX, explosion.fromY)) return false;
    // mTutorialStep may equal kTutorialRows, the value AdvanceTutorial leaves after the last row.
    return IsFinite(mLevelStartProgress) && IsFinite(mLevelFinishingProgress) && mUpdateCounter >= 0 &&
           mGameOverCounter >= 0 && InArea(mCellCursorX, mCellCursorY) && mStartLevel >= 1 &&
           mUpdatesSinceStart >= 0 && mTutorialStep >= 0 && mTutorialStep <= kTutorialRows;
}

std::string Board::SavedGameFileName(const std::string& playerKeyName)
{
    return StringTable::GetString(kTextSavedGameFile, playerKeyName);
}

std::string Board::SavedGamePath(const std::string& fileName)
{
    return GetAppDataFolder() + fileName;
}

bool Board::SaveGame(const std::string& fileName)
{
    // A finished game isn't saved. The result is also false when the engine or the board state
    // fails to write.
    if (mGameOver) return false;
    // With an empty folder, the path is the bare file name.
    if (!GetAppDataFolder().empty()) MakeDirectories(GetAppDataFolder());
    CFileSerializer file(SavedGamePath(fileName), false, kSavedGameVersion);
    // The mode goes ahead of the engine, so LoadGame and SavedGameBackgroundId can read it without
    // parsing the rest.
    int32_t mode = rules.GameMode;
    file.SerializeInt(mode);
    if (!Serialize(file)) return false;
    // The result of Close decides whether the save succeeded.
    return file.Close();
}

bool Board::LoadGame(const std::string& fileName, int& gameMode)
{
    std::string path = SavedGamePath(fileName);
    if (!FileExists(path)) return false;
    CFileSerializer file(path, true, 0);
    // Reads only the mode written by SaveGame; the board's state is left as it is.
    if (file.GetVersion() != kSavedGameVersion) return false;
    int32_t mode = 0;
    file.SerializeInt(mode);
    if (file.Failed()) return false;
    // gameMode is changed only on success.
    gameMode = mode;
    return true;
}

bool Board::LoadGame(const std::string& fileName)
{
    int mode = 0;
    return LoadGame(fileName, mode);
}

int Board::SavedGameBackgroundId(const std::string& fileName)
{
    const std::string path = SavedGamePath(fileName);
    if (!FileExists(path)) return 0;
    CFileSerializer file(path, true, 0);
    if (file.GetVersion() != kSavedGameVersion) return 0;
    int32_t mode = 0;
    file.SerializeInt(mode);
    GameBoardLogic engine;
    // Reads the engine into a fresh instance just to learn the saved level's background; 0 means
    // the file couldn't tell.
    if (file.Failed() || !engine.Serialize(file)) return 0;
    return engine.LevelConfig().nBackgroundID;
}

bool Board::ResumeFromSaveFile(const std::string& fileName, bool deleteAfter)
{
    std::string path = SavedGamePath(fileName);
    if (!FileExists(path)) return false;
    // The logging session ends before the file is opened, so it stays ended when the load fails.
    if (Logger* log = Logger::Instance()) log->EndSessionOnUserRequest();
    {
        // The block closes the file before the board is rebuilt and before the file may be
        // removed.
        CFileSerializer file(path, true, 0);
        if (file.GetVersion() != kSavedGameVersion)
        {
            // A yes/no notice; the application's listener closes it whichever is pressed.
            if (mApp != nullptr)
                mApp->AddDialogWithId(kVersionDialogId,
                                      new YesNoDialog(StringTable::GetString(kTextSavedGameHeader),
                                                      StringTable::GetString(kTextSavedGameOfOtherVersion),
                                                      nullptr, false, kVersionDialogId));
            return false;
        }
        int32_t mode = 0;
        file.SerializeInt(mode);
        // A failed Serialize has already restored the board's earlier state.
        if (file.Failed() || !Serialize(file)) return false;
    }
    // A resumed game can report the level over again.
    mLevelOverReported = false;
    ComputeGridOrigin();
    MarkDirty();
    UpdateScrambleButton();
    if (BoardPopup* popup = mCurrentPopup)
    {
        // The current-popup pointer is cleared before Withdraw, so the board no longer counts this
        // popup as current while it withdraws.
        mCurrentPopup = nullptr;
        popup->Withdraw();
    }
    DeletePopups();
    DeletePreviousBackground();
    // The resumed level is shown on its own background, as when it was generated.
    if (BackgroundLoader* loader = GetBoardHost().GetBackgroundLoader())
        mBackground = loader->GetBackground(LevelConfig().nBackgroundID);
    // The file is removed only after a full, successful read.
    if (deleteAfter) platform::RemoveFile(path);
    if (Logger* log = Logger::Instance()) log->RestartSession(0);
    return true;
}

} // namespace Kavo
