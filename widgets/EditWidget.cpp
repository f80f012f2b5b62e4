/*
 * Implements a single-line text field that takes keys and mouse input, keeps a cursor, a selection
 * and a horizontal scroll offset, and draws the visible part of its text. Keystrokes arrive
 * through KeyDown or KeyChar and go into ProcessKey. ProcessKey edits mText, trims it to the
 * character and pixel limits, scrolls with FocusCursor, and then lets the listener veto the result
 * before it is kept. Positions are character indexes: mCursorPos is where typing goes, mHilitePos
 * is the other end of a selection or -1 when there is none, and mLeftPos is the first character
 * shown. Click and caret positions are measured on the display string, so a password field lays
 * out its mask characters.
 */
#include "widgets/EditWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/EditListener.h"
#include "widgets/KeyCodes.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

constexpr int kMargin = 4; // text inset from the left and right edges

// text[from, to) with both ends held inside the text.
std::string Slice(const std::string& text, int from, int to)
{
    // Both ends are clamped, and the end is never before the start. For example, Slice("abc", -2,
    // 5) gives "abc", and Slice("abc", 2, 1) gives "" because to is raised to 2.
    int length = int(text.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    return text.substr(size_t(from), size_t(to - from));
}

// Characters typed with Ctrl held.
constexpr char kCtrlC = 3;
// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as these control characters through KeyChar. ProcessKey
// tests for them before it tests the key code.
constexpr char kCtrlV = 22;
constexpr char kCtrlX = 24;
constexpr char kCtrlZ = 26;

} // namespace

// The field asks for focus, and its color slots are filled from a fixed table with one RGB row per
// slot.
EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    mWantsFocus = true;
    static const int kColors[NUM_COLORS][3] = {
        {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
    };
    SetColors(kColors, NUM_COLORS);
}

EditWidget::~EditWidget()
{
    // Leave the tree while this is still an edit field, so that losing the focus and the mouse
    // hides the system caret and gives back the arrow.
    if (mParent != nullptr) mParent->RemoveWidget(this);
}

// The default font is created on first need and kept. Every width and drawing call goes through
// here, so none of them depends on SetFont having been called.
Font* EditWidget::EnsureFont()
{
    if (!mFont) mFont.reset(CreateDefaultFont(10, false));
    return mFont.get();
}

int EditWidget::TextWidth(const std::string& text)
{
    Font* font = EnsureFont();
    // With no font every width is 0, so FocusCursor never scrolls and GetCharAt always answers 0.
    return font != nullptr ? font->StringWidth(text) : 0;
}

// In password mode the mask string is cached and rebuilt only when its length differs from mText.
// Callers receive a reference that stays valid until the next call.
const std::string& EditWidget::GetDisplayString()
{
    if (mPasswordChar == 0) return mText;
    if (mMaskedText.size() != mText.size()) mMaskedText.assign(mText.size(), mPasswordChar);
    return mMaskedText;
}

// Measures the display characters [from, to) as one string rather than summing character widths,
// so the result includes any spacing the font applies between them.
int EditWidget::DisplayWidth(int from, int to)
{
    if (to <= from) return 0;
    return TextWidth(Slice(GetDisplayString(), from, to));
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont)
{
    // The widget keeps a duplicate of each font passed in and owns it. The caller's font objects
    // are not kept.
    mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
    mWidthCheckFonts.clear();
    // The width-check entry gets -1 as its own limit, and ApplyLimits reads -1 as "use
    // mMaxPixels".
    if (widthCheckFont != nullptr)
        mWidthCheckFonts.push_back({std::unique_ptr<Font>(widthCheckFont->Duplicate()), -1});
}

// The cursor goes to the end and the anchor to 0, so the selection range covers the whole new
// text. The view either resets to the first character or follows the cursor in jumps of 10.
void EditWidget::SetText(const std::string& text, bool leftPosToZero)
{
    mText = text;
    mCursorPos = int(mText.size());
    mHilitePos = 0;
    if (leftPosToZero)
        mLeftPos = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

// A word is made of ASCII letters, digits, '_' and any byte from 192 up.
bool EditWidget::IsPartOfWord(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u >= 192;
}

// Finds the caret index nearest to x, counting from mLeftPos; y is ignored. Index i+1 is chosen
// once x reaches the midpoint of character i plus 5 pixels. Example: with mLeftPos 0 and two
// 6-pixel characters, the thresholds are 8 and 14, so x=10 gives 1. The answer is an absolute
// index into the text.
int EditWidget::GetCharAt(int x, int y)
{
    (void)y;
    int length = int(GetDisplayString().size());
    int answer = 0;
    for (int i = std::max(mLeftPos, 0); i < length; ++i)
    {
        int before = DisplayWidth(mLeftPos, i);
        int through = DisplayWidth(mLeftPos, i + 1);
        if (x >= (before + through) / 2 + 5) answer = i + 1;
    }
    return answer;
}

// Expands the click position to the whole word around it. In "foo bar" with the cursor at 5, the
// anchor moves back to 4 and the cursor forward to 7, which selects "bar". The clicked character
// is always included, even when it is not a word character. A cursor at or past the end leaves
// everything unchanged.
void EditWidget::HiliteWord()
{
    int length = int(mText.size());
    if (mCursorPos < 0 || mCursorPos >= length) return;
    mHilitePos = mCursorPos;
    while (mHilitePos > 0 && IsPartOfWord(mText[size_t(mHilitePos) - 1]))
        --mHilitePos;
    while (mCursorPos < length - 1 && IsPartOfWord(mText[size_t(mCursorPos) + 1]))
        ++mCursorPos;
    ++mCursorPos;
}

// Scrolls mLeftPos in steps of 10 (bigJump) or 1 until the cursor is visible. First the view moves
// left while the cursor is before the first shown character. Then it moves right while the
// cursor's pixel offset from mLeftPos is at least the inner width (mWidth - 8).
void EditWidget::FocusCursor(bool bigJump)
{
    int step = bigJump ? 10 : 1;
    while (mCursorPos < mLeftPos)
    {
        mLeftPos = std::max(mLeftPos - step, 0);
        MarkDirty();
    }
    // In a field no wider than both margins, the width test below would always hold, so no right
    // scroll is attempted.
    if (mWidth <= 2 * kMargin) return;
    int length = int(GetDisplayString().size());
    while (DisplayWidth(0, mCursorPos) - DisplayWidth(0, mLeftPos) >= mWidth - 2 * kMargin)
    {
        // The first shown character can go no further than the last one: when that character
        // alone is wider than the field, the caret stays behind it.
        int left = std::min(mLeftPos + step, length - 1);
        if (left <= mLeftPos) break;
        mLeftPos = left;
        MarkDirty();
    }
}

// Removes [min, max) of cursor and anchor, leaves the cursor at the start of the gap, and clears
// the selection.
void EditWidget::DeleteSelection()
{
    int start = std::clamp(std::min(mCursorPos, mHilitePos), 0, int(mText.size()));
    int end = std::clamp(std::max(mCursorPos, mHilitePos), start, int(mText.size()));
    mText.erase(size_t(start), size_t(end - start));
    mCursorPos = start;
    mHilitePos = -1;
}

// First cuts the text to mMaxChars, where -1 means no limit. Then characters are dropped from the
// end until the text fits mMaxPixels in the field's font, or, when width-check fonts are set, fits
// each check font's limit. A limit of 0 or less is ignored.
void EditWidget::ApplyLimits()
{
    if (mMaxChars != -1 && int(mText.size()) > mMaxChars) mText.resize(size_t(std::max(mMaxChars, 0)));
    if (mMaxPixels <= 0 && mWidthCheckFonts.empty()) return;

    auto fits = [&]()
    {
        if (mWidthCheckFonts.empty()) return TextWidth(mText) <= mMaxPixels;
        for (const WidthCheck& check : mWidthCheckFonts)
        {
            int limit = check.mMaxPixels != -1 ? check.mMaxPixels : mMaxPixels;
            if (limit > 0 && check.mFont && check.mFont->StringWidth(mText) > limit) return false;
        }
        return true;
    };
    while (!mText.empty() && !fits())
        mText.pop_back();
}

// Every edit, move and clipboard action runs through here. The branch below changes text, cursor
// and anchor. The common tail then applies limits, clamps the cursor, scrolls and clears the
// selection as needed. Last, it asks the listener to accept the text, and either rolls back or
// records the undo state.
void EditWidget::ProcessKey(int keyCode, char c)
{
    // Pressing Shift or Ctrl alone changes nothing. Their state is read from the manager when
    // another key comes.
    if (keyCode == KEYCODE_SHIFT || keyCode == KEYCODE_CONTROL) return;
    Font* font = EnsureFont();
    // Listener calls may delete this widget, and self turns null when that happens. Each callback
    // below is followed by a check of self before any member is touched.
    WidgetRef<EditWidget> self(this);

    // The owner may have changed mText directly: keep both ends of the selection inside it.
    mCursorPos = std::clamp(mCursorPos, 0, int(mText.size()));
    if (mHilitePos > int(mText.size())) mHilitePos = int(mText.size());

    bool shift = mManager != nullptr && mManager->IsKeyDown(KEYCODE_SHIFT);
    bool ctrl = mManager != nullptr && mManager->IsKeyDown(KEYCODE_CONTROL);
    bool clearSelection = !shift;
    bool pushUndo = false;
    // Shift-movement with no selection anchors the selection at the current cursor, so moving the
    // cursor extends it.
    if (shift && mHilitePos == -1) mHilitePos = mCursorPos;

    // This snapshot serves both the listener's veto and the undo record at the end.
    std::string oldText = mText;
    int oldCursor = mCursorPos;
    int oldHilite = mHilitePos;
    int length = int(mText.size());

    // The copied text comes from the display string, so in password mode the clipboard receives
    // mask characters.
    if ((c == kCtrlC || c == kCtrlX) && HasSelection())
    {
        int start = std::min(mCursorPos, mHilitePos);
        int end = std::max(mCursorPos, mHilitePos);
        if (WidgetAppServices* app = GetApp()) app->CopyToClipboard(Slice(GetDisplayString(), start, end));
        if (c == kCtrlX)
        {
            DeleteSelection();
            pushUndo = true;
        }
        else
        {
            clearSelection = false;
        }
    }
    else if (c == kCtrlV)
    {
        WidgetAppServices* app = GetApp();
        // Only the first line of the clipboard is pasted. Characters with zero width in the font,
        // or refused by AllowChar, are dropped.
        std::string clipboard = app != nullptr ? app->GetClipboard() : std::string();
        std::string insert;
        for (char ch : clipboard)
        {
            if (ch == '\r' || ch == '\n') break;
            if (font != nullptr && font->CharWidth(ch) != 0 &&
                (mListener == nullptr || mListener->AllowChar(mId, ch)))
                insert += ch;
        }
        if (HasSelection()) DeleteSelection();
        mCursorPos = std::clamp(mCursorPos, 0, int(mText.size()));
        mText.insert(size_t(mCursorPos), insert);
        mCursorPos += int(insert.size());
        pushUndo = true;
    }
    else if (c == kCtrlZ)
    {
        // Undo is one level and swaps, so a second Ctrl+Z restores the undone edit. Resetting
        // mLastModifyIdx makes the next edit start a new undo step.
        std::swap(mText, mUndoText);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mHilitePos, mUndoHilite);
        mLastModifyIdx = -1;
        clearSelection = false;
    }
    else if (keyCode == KEYCODE_LEFT)
    {
        // Ctrl+Left first skips non-word characters, then the word itself. From the end of "ab cd"
        // it stops at 3.
        if (ctrl)
        {
            while (mCursorPos > 0 && !IsPartOfWord(mText[size_t(mCursorPos) - 1]))
                --mCursorPos;
            while (mCursorPos > 0 && IsPartOfWord(mText[size_t(mCursorPos) - 1]))
                --mCursorPos;
        }
        else if (!shift && HasSelection())
            mCursorPos = std::min(mCursorPos, mHilitePos);
        else
            --mCursorPos;
    }
    else if (keyCode == KEYCODE_RIGHT)
    {
        // Ctrl+Right stops at the start of the next word, as Ctrl+Left stops at the start of the
        // word before.
        if (ctrl)
        {
            // Ctrl+Right first skips the rest of the current word, then the gap after it.
            while (mCursorPos < length && IsPartOfWord(mText[size_t(mCursorPos)]))
                ++mCursorPos;
            while (mCursorPos < length && !IsPartOfWord(mText[size_t(mCursorPos)]))
                ++mCursorPos;
        }
        else if (!shift && HasSelection())
            mCursorPos = std::max(mCursorPos, mHilitePos);
        else
            ++mCursorPos;
    }
    else if (keyCode == KEYCODE_BACK && length > 0)
    {
        if (HasSelection())
        {
            DeleteSelection();
            pushUndo = true;
        }
        else if (mCursorPos > 0 && mCursorPos <= length)
        {
            mText.erase(size_t(mCursorPos) - 1, 1);
            --mCursorPos;
            // Consecutive backspaces form one undo step. Deleting at 5 leaves the cursor at 4 and
            // mLastModifyIdx at 3. The next backspace brings the cursor to 3, which equals
            // mLastModifyIdx, so no new undo point is saved.
            pushUndo = mCursorPos != mLastModifyIdx;
            mLastModifyIdx = mCursorPos - 1;
        }
    }
    else if (keyCode == KEYCODE_DELETE && length > 0)
    {
        if (HasSelection())
        {
            DeleteSelection();
            pushUndo = true;
        }
        else if (mCursorPos >= 0 && mCursorPos < length)
        {
            mText.erase(size_t(mCursorPos), 1);
            // Repeated Delete at the same cursor keeps matching mLastModifyIdx, so the whole run
            // undoes as one step.
            pushUndo = mCursorPos != mLastModifyIdx;
            mLastModifyIdx = mCursorPos;
        }
    }
    else if (keyCode == KEYCODE_HOME)
    {
        mCursorPos = 0;
    }
    else if (keyCode == KEYCODE_END)
    {
        mCursorPos = length;
    }
    else if (keyCode == KEYCODE_RETURN)
    {
        // Return only reports the text. Nothing is inserted, and the listener may destroy the
        // field.
        if (mListener != nullptr) mListener->EditWidgetText(mId, mText);
        if (!self) return;
    }
    else
    {
        unsigned char code = static_cast<unsigned char>(c);
        WidgetAppServices* app = GetApp();
        // Printable characters start at 32. Bytes above 127 are allowed only when the app permits
        // high characters, and the font must draw the character with some width.
        int highest = app != nullptr && app->AllowsHighCharacters() ? 255 : 127;
        bool accepted = code >= 32 && code <= highest && font != nullptr &&
                        font->StringWidth(std::string(1, c)) >= 1 &&
                        (mListener == nullptr || mListener->AllowChar(mId, c));
        if (!self) return;
        if (!accepted)
        {
            clearSelection = false;
        }
        else
        {
            if (HasSelection())
            {
                DeleteSelection();
                pushUndo = true;
            }
            else
            {
                mCursorPos = std::clamp(mCursorPos, 0, int(mText.size()));
                // Typing in sequence forms one undo step. After typing at 3, mLastModifyIdx is 3,
                // and the next character at 4 equals 3 + 1, so no new undo point is saved. A jump
                // elsewhere starts a new step.
                pushUndo = mCursorPos != mLastModifyIdx + 1;
                mLastModifyIdx = mCursorPos;
            }
            mText.insert(size_t(mCursorPos), 1, c);
            ++mCursorPos;
            mHilitePos = -1;
            FocusCursor(false);
        }
    }

    // The limits can shorten the text below the cursor, so the clamp must come after ApplyLimits.
    // A moved cursor shows the caret at once.
    ApplyLimits();
    mCursorPos = std::clamp(mCursorPos, 0, int(mText.size()));
    if (mCursorPos != oldCursor) mShowCaret = true;
    FocusCursor(true);
    // A selection collapsed to one point is cleared, as is any selection after a move without
    // Shift.
    if (clearSelection || mHilitePos == mCursorPos) mHilitePos = -1;

    bool allowed = mListener == nullptr || mListener->AllowText(mId, mText);
    if (!self) return;
    // A veto restores the text, cursor and anchor from before the key, and no undo point is
    // recorded.
    if (!allowed)
    {
        mText = oldText;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
    }
    else if (pushUndo)
    {
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoHilite = oldHilite;
    }
    MarkDirty();
}

// Uses the same alpha test as IsOpaque. A background that is not fully opaque takes MarkDirtyFull
// instead of the container's MarkDirty.
void EditWidget::MarkDirty()
{
    if (GetColor(COLOR_BKG).mAlpha == 255)
        WidgetContainer::MarkDirty();
    else
        MarkDirtyFull();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus) return;
    WidgetAppServices* app = GetApp();
    if (app != nullptr && app->UsesSystemCaret())
    {
        Point pos = GetAbsPos();
        // The system caret is kept at least 10 pixels inside each screen edge.
        int x = std::max(std::min(pos.mX, app->GetScreenWidth() - 10), 10);
        int y = std::max(std::min(pos.mY, app->GetScreenHeight() - 10), 10);
        app->SetSystemCaretPos(x, y);
    }
    // The caret toggles after mBlinkDelay + 1 updates. With mBlinkDelay 3 it flips on every fourth
    // update.
    if (++mBlinkTicks > mBlinkDelay)
    {
        MarkDirty();
        mBlinkTicks = 0;
        mShowCaret = !mShowCaret;
    }
}

bool EditWidget::IsOpaque()
{
    return GetColor(COLOR_BKG).mAlpha == 255;
}

void EditWidget::Draw(Graphics* g)
{
    Font* font = EnsureFont();
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);

    if (font != nullptr)
    {
        const std::string& display = GetDisplayString();
        // Only the text from mLeftPos on is drawn. The clip rectangle hides what runs past the
        // right margin.
        std::string shown = Slice(display, mLeftPos, int(display.size()));
        int fontHeight = font->GetHeight();
        int top = (mHeight - fontHeight) / 2;
        int baseline = top + font->GetAscent();
        g->SetFont(font);

        Graphics text(*g);
        text.ClipRect(kMargin, 0, mWidth - 2 * kMargin, mHeight);
        text.SetColor(GetColor(COLOR_TEXT));
        text.DrawString(shown, kMargin, baseline);

        // The selection, or the caret: a band from the cursor to the other end.
        auto xOf = [&](int position)
        { return std::clamp(DisplayWidth(mLeftPos, position) + kMargin, 0, mWidth - 2 * kMargin); };
        // Band edges are clamped into the clip area, so a selection end scrolled out of view is
        // drawn at the field edge.
        int cursorX = xOf(mCursorPos);
        int otherX = cursorX;
        // A selection spans to its other end. With no selection, a visible caret is a band 2
        // pixels wide.
        if (HasSelection())
            otherX = xOf(mHilitePos);
        else if (mShowCaret)
            otherX = cursorX + 2;
        int left = std::min(cursorX, otherX);
        int right = std::max(cursorX, otherX);
        if (right > left)
        {
            // The band redraws the same string clipped to itself, so the highlight text color
            // replaces the plain text only inside the band.
            Graphics band(text);
            band.ClipRect(left, top, right - left, fontHeight);
            // Without focus, and without mAlwaysShowSelection, the band gets no fill, and its text
            // is redrawn in the plain text color.
            if (mHasFocus || mAlwaysShowSelection)
            {
                band.SetColor(GetColor(COLOR_HILITE));
                band.FillRect(left, top, right - left, fontHeight);
                band.SetColor(GetColor(COLOR_HILITE_TEXT));
            }
            band.DrawString(shown, kMargin, baseline);
        }
    }

    g->SetColor(GetColor(COLOR_OUTLINE));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // A new width can push the cursor out of view, so the view is scrolled in single steps to
    // follow it.
    FocusCursor(false);
}

bool EditWidget::WantsFocus()
{
    return true;
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    WidgetAppServices* app = GetApp();
    if (app != nullptr && app->UsesSystemCaret())
    {
        app->ShowSystemCaret();
        Point pos = GetAbsPos();
        app->SetSystemCaretPos(pos.mX, pos.mY);
    }
    mShowCaret = true;
    mBlinkTicks = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    WidgetAppServices* app = GetApp();
    if (app != nullptr && app->UsesSystemCaret()) app->HideSystemCaret();
    mShowCaret = false;
    MarkDirty();
}

void EditWidget::KeyChar(char c)
{
    ProcessKey(0, c);
}

void EditWidget::KeyDown(int keyCode)
{
    // Key codes from KEYCODE_A to KEYCODE_Y do not reach ProcessKey; they go only to the base
    // class. Other keys reach ProcessKey when the listener allows them.
    if (keyCode < KEYCODE_A || keyCode > KEYCODE_Y)
    {
        WidgetRef<EditWidget> self(this);
        if (mListener == nullptr || mListener->AllowKey(mId, keyCode)) ProcessKey(keyCode, 0);
        if (!self) return;
    }
    Widget::KeyDown(keyCode);
}

void EditWidget::MouseEnter()
{
    Widget::MouseEnter();
    SetAppCursor(kCursorIBeam);
}

void EditWidget::MouseLeave()
{
    Widget::MouseLeave();
    SetAppCursor(kCursorArrow);
}

void EditWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    // A click places the cursor and drops any selection. A double click selects the word, and
    // mSelectingWords makes the release pick the word again at the release point.
    mHilitePos = -1;
    mCursorPos = GetCharAt(x, y);
    if (clickCount > 1)
    {
        mSelectingWords = true;
        HiliteWord();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUp(int x, int y, int button, int clickCount)
{
    Widget::MouseUp(x, y, button, clickCount);
    // A press and release at the same spot leave the anchor equal to the cursor, so the empty
    // selection is cleared.
    if (mHilitePos == mCursorPos) mHilitePos = -1;
    if (mSelectingWords)
    {
        mHilitePos = -1;
        mCursorPos = GetCharAt(x, y);
        mSelectingWords = false;
        HiliteWord();
    }
    MarkDirty();
}

void EditWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    // The first drag event anchors the selection at the press position. Later events move only the
    // cursor.
    if (!HasSelection()) mHilitePos = mCursorPos;
    mCursorPos = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

} // namespace Kavo
