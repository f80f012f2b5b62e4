/*
 * Base widget behaviour: geometry, visibility, enabled state, a per-widget colour table,
 * do-nothing input handlers for subclasses, and helpers that draw centred, coloured or
 * word-wrapped text and numbers from a digit strip. Changes to geometry, visibility or enabled
 * state mark the widget for redrawing and, when a manager is attached, ask it to recheck which
 * widget is under the mouse. Handlers whose callbacks may delete the widget hold a WidgetRef and
 * stop once it reads null. Cursors and fonts come from the manager's application object, or the
 * global current one when there is none.
 */
#include "widgets/Widget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/KeyCodes.h"
#include "widgets/MouseButton.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>

namespace Kavo
{

namespace
{
const Color kDefaultColor; // opaque black, for indices past the end of a colour table
}

Widget::Widget() = default;

Widget::~Widget()
{
    // Detaching from the parent here keeps the parent's child list from holding a pointer to a
    // destroyed widget.
    if (mParent != nullptr) mParent->RemoveWidget(this);
}

void Widget::Update()
{
    ++mUpdateCount;
}

void Widget::OrderInManagerChanged() {}

void Widget::SetVisible(bool visible)
{
    // Setting the current value returns early, so no redraw and no hover recheck follow.
    if (mVisible == visible) return;
    mVisible = visible;
    // Showing marks the area with MarkDirty and hiding uses MarkDirtyFull. Either way the manager
    // rechecks the hover, because the widget under the pointer may change.
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    if (mManager != nullptr) mManager->RecheckMouse();
}

void Widget::SetColors(const int table[][4], int count)
{
    // Replaces the whole table, so entries at index count and beyond are dropped. Row i becomes
    // colour i, and its four components go straight to Color.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(table[i][0], table[i][1], table[i][2], table[i][3]));
    MarkDirty();
}

void Widget::SetColors(const int table[][3], int count)
{
    // Same as the four-column form, built with Color's three-argument constructor.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(table[i][0], table[i][1], table[i][2]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    // Negative indices are ignored. An index past the end grows the table and fills the gap with
    // default Colors; SetColor(3, c) on an empty table gives four entries, the first three
    // default.
    if (index < 0) return;
    if (size_t(index) >= mColors.size()) mColors.resize(size_t(index) + 1);
    mColors[size_t(index)] = color;
    MarkDirty();
}

const Color& Widget::GetColor(int index, const Color& fallback)
{
    // Out-of-range indices return a reference to fallback itself, so the caller's fallback must
    // outlive the returned reference.
    if (index < 0 || size_t(index) >= mColors.size()) return fallback;
    return mColors[size_t(index)];
}

const Color& Widget::GetColor(int index)
{
    return GetColor(index, kDefaultColor);
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled) return;
    mDisabled = disabled;
    WidgetRef<Widget> self(this);
    // Disabling makes the manager drop hover, press and focus on this widget. Those callbacks may
    // delete it, which the WidgetRef detects.
    if (disabled && mManager != nullptr) mManager->WidgetRemoved(this);
    if (!self) return;
    MarkDirty();
    // On re-enabling under the last mouse position, a mouse move is replayed so the widget is
    // entered at once rather than on the next real move.
    if (!disabled && mManager != nullptr)
    {
        Point abs = GetAbsPos();
        Rect area(abs.mX, abs.mY, mWidth, mHeight);
        if (area.Contains(mManager->mLastMouseX, mManager->mLastMouseY))
            mManager->MouseMove(mManager->mLastMouseX, mManager->mLastMouseY);
    }
}

void Widget::ShowFinger(bool on)
{
    if (mManager != nullptr) SetAppCursor(on ? kCursorHand : kCursorArrow);
}

void Widget::Resize(const Rect& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height)
{
    // Equal geometry returns early, with no redraw and no hover recheck.
    if (mX == x && mY == y && mWidth == width && mHeight == height) return;
    // Runs while the old position and size are still set, so the old rectangle is marked;
    // MarkDirty after the assignments marks the new one.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mManager != nullptr) mManager->RecheckMouse();
}

void Widget::Move(int x, int y)
{
    Resize(x, y, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return mWantsFocus;
}

void Widget::DrawOverlay(Graphics* g, int priority)
{
    (void)priority;
    DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics* g)
{
    (void)g;
}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyChar(char c)
{
    (void)c;
}

void Widget::KeyDown(int keyCode)
{
    // Tab moves focus along the tab links: to mTabPrev while Shift is held, otherwise to mTabNext.
    // A null link leaves the focus alone, and other keys are ignored here.
    if (keyCode != KEYCODE_TAB || mManager == nullptr) return;
    Widget* next = mManager->IsKeyDown(KEYCODE_SHIFT) ? mTabPrev.Get() : mTabNext.Get();
    if (next != nullptr) mManager->SetFocus(next);
}

void Widget::KeyUp(int keyCode)
{
    (void)keyCode;
}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::MouseDown(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::MouseDown(int x, int y, int clickCount)
{
    // clickCount carries both the button and the number of clicks. ButtonOfClick and ClicksOf
    // split it for the four-argument overload.
    MouseDown(x, y, ButtonOfClick(clickCount).index, ClicksOf(clickCount));
}

void Widget::MouseUp(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::MouseUp(int x, int y, int clickCount)
{
    WidgetRef<Widget> self(this);
    // The position-only overload runs first; the button-aware one is skipped if that call
    // destroyed the widget.
    MouseUp(x, y);
    if (!self) return;
    MouseUp(x, y, ButtonOfClick(clickCount).index, ClicksOf(clickCount));
}

void Widget::MouseUp(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::MouseDrag(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::MouseWheel(int delta)
{
    (void)delta;
}

bool Widget::IsPointVisible(int x, int y)
{
    (void)x;
    (void)y;
    return true;
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::string& s, const Color& colour1,
                               const Color& colour2, const Point& shadowOffset)
{
    // Centres s in the widget's width. The shadow copy is drawn first, in colour2 and displaced by
    // shadowOffset, then the main text in colour1 on top. With mWidth 200, text width 80 and
    // shadow (2, 2), x is 60 and the result is (60, y - ascent, 82, height + 2). A negative offset
    // moves the left or top edge out instead. Without a font, nothing is drawn and an empty Rect
    // is returned.
    Font* font = g->GetFont();
    if (font == nullptr) return Rect();
    int width = font->StringWidth(s);
    int x = (mWidth - width) / 2;
    g->SetColor(colour2);
    g->DrawString(s, x + shadowOffset.mX, y + shadowOffset.mY);
    g->SetColor(colour1);
    g->DrawString(s, x, y);
    return Rect(x + std::min(shadowOffset.mX, 0), y + std::min(shadowOffset.mY, 0) - font->GetAscent(),
                width + std::abs(shadowOffset.mX), font->GetHeight() + std::abs(shadowOffset.mY));
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::string& s)
{
    Font* font = g->GetFont();
    if (font == nullptr) return Rect();
    int width = font->StringWidth(s);
    int x = (mWidth - width) / 2;
    g->DrawString(s, x, y);
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

int Widget::WriteString(Graphics* g, const std::string& s, int x, int y, int width, int justification,
                        bool drawString, int offset, int length)
{
    // The Graphics flag is forced on only for this call and restored afterwards, so the caller's
    // setting is unchanged.
    bool colored = g->writeColoredString;
    g->writeColoredString = true;
    int result = g->WriteString(s, x, y, width, justification, drawString, offset, length, -1);
    g->writeColoredString = colored;
    return result;
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& s, int lineSpacing,
                             int justification)
{
    // Same save, force and restore of writeColoredString as in WriteString.
    bool colored = g->writeColoredString;
    g->writeColoredString = true;
    int result = g->WriteWordWrapped(rect, s, lineSpacing, justification);
    g->writeColoredString = colored;
    return result;
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& s, int lineSpacing)
{
    return g->GetWordWrappedHeight(width, s, lineSpacing);
}

int Widget::GetNumDigits(int n)
{
    // Counts digits by multiplying a divisor by ten while it is still at most n. For 305 the
    // divisors 1, 10 and 100 pass and 1000 stops, giving 3. The divisor is long long so it can
    // pass INT_MAX. Values below 10, negatives included, give 1.
    if (n < 10) return 1;
    int digits = 0;
    for (long long divisor = 1; n >= divisor; divisor *= 10)
        ++digits;
    return digits;
}

void Widget::WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing)
{
    // The strip is ten equal cells, digits 0 to 9 from left to right. Negative numbers and strips
    // narrower than ten pixels draw nothing.
    if (strip == nullptr || number < 0) return;
    int digitWidth = strip->GetWidth() / 10;
    if (digitWidth <= 0) return;

    int digits = GetNumDigits(number);
    int divisor = 1;
    for (int i = 1; i < digits; ++i)
        divisor *= 10;
    int pos = 0;
    // Each digit clips to one cell at the pen position and shifts the strip left by digit cells,
    // so only that digit shows. For 305 the divisor starts at 100 and yields 3, 0 and 5, each
    // placed digitWidth + spacing after the one before.
    for (; divisor > 0; divisor /= 10)
    {
        int digit = (number / divisor) % 10;
        // Each digit gets a fresh copy, so its clip starts from the caller's clip rather than from
        // the previous digit's.
        Graphics clipped(*g);
        clipped.ClipRect(x + pos, y, digitWidth, strip->GetHeight());
        clipped.DrawImage(strip, x + pos - digit * digitWidth, y);
        pos += digitWidth + spacing;
    }
}

bool Widget::Contains(int x, int y)
{
    // The test uses parent coordinates and is half-open: the right and bottom edges lie outside.
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInsetRect()
{
    // Also in parent coordinates. The manager hit-tests against this rectangle, so insets shrink
    // the area that takes the mouse.
    return Rect(mX + mInsets.mLeft, mY + mInsets.mTop, mWidth - mInsets.mLeft - mInsets.mRight,
                mHeight - mInsets.mTop - mInsets.mBottom);
}

void Widget::DeferOverlay(int priority)
{
    if (mManager != nullptr) mManager->DeferOverlay(this, priority);
}

void Widget::LayoutByFlags(int flags, Widget* reference, int left, int top, int width, int height)
{
    // Flags are applied in a fixed order and later ones overwrite earlier results; LAY_HCenter
    // beats LAY_SetLeft, for example. The left, top, width and height arguments are added as
    // offsets. Example: a reference at y 10 with height 20 and LAY_Below with top 5 gives newY 35.
    int refX = reference->mX;
    int refY = reference->mY;
    if (reference == mParent)
    {
        // Children are positioned relative to their parent, so a parent reference counts as origin
        // (0, 0) while its size still applies.
        refX = 0;
        refY = 0;
    }
    int refWidth = reference->mWidth;
    int refHeight = reference->mHeight;
    int refRight = refX + refWidth;
    int refBottom = refY + refHeight;

    int newX = mX;
    int newY = mY;
    int newWidth = mWidth;
    int newHeight = mHeight;

    if (flags & LAY_SetWidthFromRef) newWidth = refWidth + width;
    if (flags & LAY_SetHeightFromRef) newHeight = refHeight + height;
    if (flags & LAY_SetLeft) newX = left;
    if (flags & LAY_SetTop) newY = top;
    if (flags & LAY_SetWidth) newWidth = width;
    if (flags & LAY_SetHeight) newHeight = height;
    if (flags & LAY_Above) newY = refY - newHeight + top;
    if (flags & LAY_Below) newY = refBottom + top;
    if (flags & LAY_Right) newX = refRight + left;
    if (flags & LAY_Left) newX = refX - newWidth + left;
    if (flags & LAY_SameLeft) newX = refX + left;
    if (flags & LAY_SameRight) newX = refRight - newWidth + left;
    if (flags & LAY_SameTop) newY = refY + top;
    if (flags & LAY_SameBottom) newY = refBottom - newHeight + top;
    if (flags & LAY_GrowToRight) newWidth = refRight - newX + width;
    if (flags & LAY_GrowToLeft) newWidth = refX - newX + width;
    if (flags & LAY_GrowToTop) newHeight = refY - newY + height;
    if (flags & LAY_GrowToBottom) newHeight = refBottom - newY + height;
    if (flags & LAY_HCenter) newX = (refWidth - newWidth) / 2 + refX + left;
    if (flags & LAY_VCenter) newY = (refHeight - newHeight) / 2 + refY + top;

    Resize(newX, newY, newWidth, newHeight);
}

WidgetAppServices* Widget::GetApp()
{
    // Widgets not yet attached to a manager still reach services through the global current
    // object.
    if (mManager != nullptr && mManager->mApp != nullptr) return mManager->mApp;
    return WidgetAppServices::Current();
}

void Widget::SetAppCursor(int number)
{
    if (WidgetAppServices* app = GetApp()) app->SetCursor(number);
}

Font* Widget::CreateDefaultFont(int pointSize, bool bold)
{
    WidgetAppServices* app = GetApp();
    // Returns null when there is no application or it cannot make the font. Otherwise the caller
    // owns the new font.
    return app != nullptr ? app->CreateSysFont("Arial Unicode MS", pointSize, bold) : nullptr;
}

} // namespace Kavo
