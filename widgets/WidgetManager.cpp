/*
 * Root of the widget tree and hub for input and drawing. It is itself a container (its own
 * mManager) and routes window mouse, key and focus events to the widget under the pointer, the
 * pressed widget or the focused widget. Hover, press and focus live in mOverWidget, mDownWidget
 * and mFocusWidget; each is cleared before the widget's callback runs, and callbacks that may
 * delete widgets are followed by WidgetRef checks, so handlers can change the tree re-entrantly.
 * Modal layers form a stack of records that keep the previous base widget, focus and below-modal
 * modifiers for restoring. Drawing takes the dirty region, merges it when little is wasted, draws
 * each area upward from the topmost opaque cover, then flushes deferred overlays by priority.
 */
#include "widgets/WidgetManager.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/KeyCodes.h"
#include "widgets/MouseButton.h"
#include "widgets/Widget.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetRef.h"

#include <algorithm>
#include <cstdint>

namespace Kavo
{

WidgetManager::WidgetManager(WidgetAppServices* app) : mApp(app)
{
    mManager = this; // top-level widgets find the manager through their parent's link
}

WidgetManager::~WidgetManager()
{
    RemoveAllWidgets(false, false);
    mModalStack.clear();
    mDeferredOverlays.clear();
}

void WidgetManager::Resize(const Rect& mouseRect, const Rect& drawRect)
{
    mMouseRect = mouseRect;
    mDrawRect = drawRect;
    // The manager size assumes the draw rect is centred with equal margins: drawRect (80, 0, 640,
    // 480) gives an 800 by 480 manager.
    mWidth = drawRect.mWidth + 2 * drawRect.mX;
    mHeight = drawRect.mHeight + 2 * drawRect.mY;
}

// Scales a point from the mouse rectangle into the draw rectangle, using 64-bit arithmetic so the
// product cannot overflow. With mouse rect (0, 0, 1600, 960) and draw rect (80, 0, 800, 480), x
// 800 maps to 800 * 800 / 1600 + 80 = 480.
void WidgetManager::RemapMouse(int& x, int& y)
{
    // Before the first Resize there is no mapping; the point is left as it is rather than divided
    // by a zero-sized rectangle.
    if (mMouseRect.mWidth > 0)
        x = int(int64_t(x - mMouseRect.mX) * mDrawRect.mWidth / mMouseRect.mWidth + mDrawRect.mX);
    if (mMouseRect.mHeight > 0)
        y = int(int64_t(y - mMouseRect.mY) * mDrawRect.mHeight / mMouseRect.mHeight + mDrawRect.mY);
}

int WidgetManager::GetWidgetFlags() const
{
    // While the application lacks focus, mNoFocusFlagMods adjusts the default flags for the whole
    // tree.
    return mAppHasFocus ? mDefaultFlags : mNoFocusFlagMods.Apply(mDefaultFlags);
}

ModalFlags WidgetManager::BuildModalFlags() const
{
    ModalFlags flags;
    flags.mAboveFlags = GetWidgetFlags();
    flags.mBelowFlags = mBelowModalFlagMods.Apply(flags.mAboveFlags);
    // With no base modal widget, every widget counts as above it, so only mAboveFlags apply.
    flags.mReachedModal = mBaseModalWidget == nullptr;
    return flags;
}

bool WidgetManager::UpdateFrame()
{
    ModalFlags flags = BuildModalFlags();
    ++mUpdateCount;
    // mLastManagerTick follows the update count. The return value tells the caller whether
    // anything is marked for DrawScreen.
    mLastManagerTick = mUpdateCount;
    UpdateAll(flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction)
{
    ModalFlags flags = BuildModalFlags();
    UpdateFAll(flags, fraction);
    return mDirty;
}

void WidgetManager::PrepareWidgetGraphics(Graphics& g, Widget* widget) const
{
    Point pos = widget->GetAbsPos();
    // Moves the origin to the widget's absolute position in screen-image coordinates, which start
    // at the draw rect's corner. Linear blending is used only under 3D acceleration, fast
    // stretching otherwise.
    g.Translate(pos.mX - mDrawRect.mX, pos.mY - mDrawRect.mY);
    bool is3D = mApp != nullptr && mApp->Is3DAccelerated();
    g.SetFastStretch(!is3D);
    g.SetLinearBlend(is3D);
}

Rect WidgetManager::ScreenRectOf(Widget* widget) const
{
    // mX and mY are manager coordinates only for top-level widgets, which are the only ones
    // DrawArea passes in.
    return Rect(widget->mX - mDrawRect.mX, widget->mY - mDrawRect.mY, widget->mWidth, widget->mHeight);
}

void WidgetManager::AddDirtyRect(const Rect& rect)
{
    Rect area = rect;
    // The rect is clipped to the manager's bounds once they are known, and empty results are
    // dropped. The rest is stored in screen-image coordinates: with the draw rect at x 80, (100,
    // 0, 50, 50) is stored as (20, 0, 50, 50).
    if (mWidth > 0 && mHeight > 0) area = area.Intersection(Rect(0, 0, mWidth, mHeight));
    if (area.mWidth <= 0 || area.mHeight <= 0) return;
    mDirtyRegion.Add(Rect(area.mX - mDrawRect.mX, area.mY - mDrawRect.mY, area.mWidth, area.mHeight));
    mDirty = true;
}

void WidgetManager::NoteDrawn(WidgetContainer* node)
{
    // Records each node once per frame, with a life token, so that DrawScreen calls FrameDrawn
    // only on nodes still alive afterwards. The duplicate check is a linear scan.
    if (mDrawGraphics == nullptr) return; // a draw outside DrawScreen
    for (const auto& drawn : mDrawnNodes)
        if (drawn.first == node) return;
    mDrawnNodes.emplace_back(node, node->GetLifeToken());
}

bool WidgetManager::DrawArea(Graphics& g, const Rect& area)
{
    ModalFlags flags = BuildModalFlags();
    std::vector<Widget*> topLevel(mChildren.begin(), mChildren.end()); // drawing must not change the tree
    const size_t modal =
        size_t(std::find(topLevel.begin(), topLevel.end(), mBaseModalWidget) - topLevel.begin());

    // The topmost widget that hides everything below it in the area starts the drawing.
    size_t start = 0;
    for (size_t i = topLevel.size(); i-- > 0;)
    {
        Widget* widget = topLevel[i];
        // Widgets at or above the base modal index get the above flags and those beneath get the
        // below-modal flags; each widget's own modifiers are then applied.
        int inForce = widget->mFlagMods.Apply(flags.mReachedModal || i >= modal ? flags.mAboveFlags
                                                                                : flags.mBelowFlags);
        if (widget->mVisible && (inForce & WIDGETFLAGS_DRAW) &&
            DirtyRegion::Holds(ScreenRectOf(widget), area) && widget->IsOpaque())
        {
            start = i;
            break;
        }
    }

    Graphics areaGraphics(g);
    areaGraphics.ClipRect(area.mX, area.mY, area.mWidth, area.mHeight);
    // mDrawGraphics marks a draw in progress; NoteDrawn and FlushDeferredOverlays do nothing while
    // it is null.
    mDrawGraphics = &areaGraphics;
    bool drawn = false;
    for (size_t i = 0; i < topLevel.size(); ++i)
    {
        Widget* widget = topLevel[i];
        // Skips widgets that an earlier widget's draw removed.
        if (!HasWidget(widget)) continue;
        // Runs before the start check, so widgets that are skipped still switch the later ones to
        // the above flags.
        if (widget == mBaseModalWidget) flags.mReachedModal = true;
        if (i < start || !widget->mVisible) continue;
        Rect met = ScreenRectOf(widget).Intersection(area);
        if (met.mWidth <= 0 || met.mHeight <= 0) continue;
        Graphics widgetGraphics(areaGraphics);
        PrepareWidgetGraphics(widgetGraphics, widget);
        widget->DrawAll(flags, &widgetGraphics);
        drawn = true;
    }
    // Every overlay deferred while drawing this area is drawn after all widgets, whatever its
    // priority, and the list is then reset for the next area.
    FlushDeferredOverlays(INT_MAX);
    mDeferredOverlays.clear();
    mMinOverlayPriority = INT_MAX;
    mDrawGraphics = nullptr;
    return drawn;
}

bool WidgetManager::DrawScreen()
{
    mDrawnRects.clear();
    mMinOverlayPriority = INT_MAX;
    mDeferredOverlays.clear();
    // What is marked from here on (by a draw, or by what a draw finishes) waits for the next frame.
    std::vector<Rect> region = mDirtyRegion.Take();
    if (mScreenImage != nullptr)
    {
        // Areas are trimmed to the screen image, and those left empty are dropped.
        const Rect bounds(0, 0, mScreenImage->GetWidth(), mScreenImage->GetHeight());
        for (Rect& area : region)
            area = area.Intersection(bounds);
        std::erase_if(region, [](const Rect& area) { return area.mWidth <= 0 || area.mHeight <= 0; });
    }
    // Rectangles that nearly fill their bounding box are drawn as that box, in one pass: at most
    // what the region lets two rectangles waste when it joins them.
    if (region.size() > 1)
    {
        Rect box = region.front();
        int64_t area = 0;
        for (const Rect& part : region)
        {
            box = DirtyRegion::BoundingBox(box, part);
            area += DirtyRegion::Area(part);
        }
        // Example: (0, 0, 100, 10) and (0, 10, 100, 10) cover 2000 pixels and so does their box,
        // so they are drawn as one rectangle.
        if (DirtyRegion::Area(box) <= area + DirtyRegion::kMergeSlack) region.assign(1, box);
    }
    bool drawn = false;
    if (!region.empty())
    {
        Graphics g(mScreenImage);
        // Drawing goes ahead even when the lock is refused; EndScreenDraw follows only a
        // successful BeginScreenDraw.
        bool locked = mApp != nullptr && mScreenImage != nullptr && mApp->BeginScreenDraw(mScreenImage);
        for (const Rect& area : region)
            if (DrawArea(g, area))
            {
                // mDrawnRects lists only the areas where some widget actually drew.
                drawn = true;
                mDrawnRects.push_back(area);
            }
        if (locked) mApp->EndScreenDraw(mScreenImage);
    }
    // Nothing else needs drawing for the marks made before this frame.
    for (Widget* widget : mChildren)
        if (widget->mVisible) widget->mDirty = false;

    std::vector<std::pair<WidgetContainer*, std::weak_ptr<const void>>> nodes;
    // Swapped out first, so the FrameDrawn callbacks iterate a private list. The weak token skips
    // nodes destroyed during the frame.
    nodes.swap(mDrawnNodes);
    for (const auto& [node, alive] : nodes)
        if (!alive.expired()) node->FrameDrawn();
    // Marks made during this frame keep the manager dirty for the next one.
    mDirty = !mDirtyRegion.Empty();
    return drawn;
}

void WidgetManager::DeferOverlay(Widget* widget, int priority)
{
    // The overlay is drawn later by FlushDeferredOverlays. The tracked minimum lets flushing start
    // at the lowest pending priority.
    mDeferredOverlays.push_back({widget, priority});
    mMinOverlayPriority = std::min(mMinOverlayPriority, priority);
}

void WidgetManager::FlushDeferredOverlays(int bound)
{
    // Draws pending overlays in rising priority, one priority per pass. Each pass draws the
    // entries at the current lowest priority, nulls them so they are not drawn twice, and finds
    // the next lowest. It stops when none remain, clearing the list, or when the next priority is
    // at or above bound. Priorities 1, 3, 1 with bound 2 draw both 1s and leave the 3.
    if (mDrawGraphics == nullptr) return;
    for (;;)
    {
        int current = mMinOverlayPriority;
        int nextMin = INT_MAX;
        // By index: an overlay may defer another one, which grows the array.
        for (size_t i = 0; i < mDeferredOverlays.size(); ++i)
        {
            Widget* widget = mDeferredOverlays[i].mWidget;
            int priority = mDeferredOverlays[i].mPriority;
            // Null entries were drawn in an earlier pass or belong to a widget that has left the
            // manager.
            if (widget == nullptr) continue;
            if (priority != current)
            {
                nextMin = std::min(nextMin, priority);
                continue;
            }
            mDeferredOverlays[i].mWidget = nullptr;
            Graphics g(*mDrawGraphics);
            PrepareWidgetGraphics(g, widget);
            widget->DrawOverlay(&g, priority);
        }
        mMinOverlayPriority = nextMin;
        if (nextMin == INT_MAX)
        {
            mDeferredOverlays.clear();
            return;
        }
        if (nextMin >= bound) return;
    }
}

// --- Hit testing ---

Widget* WidgetManager::FindWidgetAt(WidgetContainer* container, int x, int y, int flags, bool& claimed,
                                    int& widgetX, int& widgetY)
{
    // Children are tested topmost first (the list is walked backwards), and each child's subtree
    // is searched before the child itself, so a descendant lying over its parent wins. Coordinates
    // passed down are relative to each child. Once the scan passes the base modal widget, the
    // lower children also get the below-modal modifiers.
    flags = container->mFlagMods.Apply(flags);
    bool belowModal = false;
    for (auto it = container->mChildren.rbegin(); it != container->mChildren.rend(); ++it)
    {
        Widget* child = *it;
        int childFlags = child->mFlagMods.Apply(flags);
        if (belowModal) childFlags = mBelowModalFlagMods.Apply(childFlags);

        if ((childFlags & WIDGETFLAGS_ALLOW_MOUSE) && child->mVisible)
        {
            Widget* found =
                FindWidgetAt(child, x - child->mX, y - child->mY, childFlags, claimed, widgetX, widgetY);
            if (found != nullptr) return found;
            // A deeper widget that claimed the point but refused it ends the whole search, so the
            // point does not fall through to widgets beneath.
            if (claimed) return nullptr;

            // With mMouseVisible false the point passes through this widget, while its children
            // still take part. A widget whose inset rect holds the point claims it even if
            // IsPointVisible then refuses.
            if (child->mMouseVisible && child->GetInsetRect().Contains(x, y))
            {
                claimed = true;
                if (!child->IsPointVisible(x - child->mX, y - child->mY)) return nullptr;
                widgetX = x - child->mX;
                widgetY = y - child->mY;
                return child;
            }
        }
        if (child == mBaseModalWidget) belowModal = true;
    }
    return nullptr;
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY)
{
    bool claimed = false;
    int relX = 0, relY = 0;
    Widget* widget = FindWidgetAt(this, x, y, GetWidgetFlags(), claimed, relX, relY);
    // A disabled hit gives null rather than the widget beneath it, and the relative coordinates
    // are then 0.
    if (widget != nullptr && widget->mDisabled) widget = nullptr;
    if (widgetX != nullptr) *widgetX = widget ? relX : 0;
    if (widgetY != nullptr) *widgetY = widget ? relY : 0;
    return widget;
}

// --- Mouse ---

void WidgetManager::EnterWidget(Widget* widget)
{
    WidgetRef<Widget> ref(widget);
    widget->mIsOver = true;
    widget->MouseEnter();
    // The finger shows only if the enter handler neither deleted the widget nor moved the hover
    // elsewhere.
    if (ref && mOverWidget == widget && widget->mHandCursor) widget->ShowFinger(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    WidgetRef<Widget> ref(widget);
    widget->mIsOver = false;
    widget->MouseLeave();
    if (ref && widget->mHandCursor) widget->ShowFinger(false);
}

void WidgetManager::MouseMove(int x, int y)
{
    int oldX = mLastMouseX;
    int oldY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int widgetX, widgetY;
    Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);

    // When the same widget stays hovered, a move is forwarded only if the position changed. On a
    // switch, mOverWidget is cleared before the old widget's leave handler runs; the new widget is
    // then entered and gets the move if it is still hovered.
    if (widget == mOverWidget)
    {
        if (widget != nullptr && (x != oldX || y != oldY)) widget->MouseMove(widgetX, widgetY);
        return;
    }

    WidgetRef<Widget> ref(widget);
    if (Widget* old = mOverWidget)
    {
        mOverWidget = nullptr;
        LeaveWidget(old);
        // The leave handler may have changed the tree, or handled the move itself.
        if (mOverWidget != nullptr || (widget != nullptr && (!ref || widget->mManager != this))) return;
    }
    mOverWidget = widget;
    if (widget == nullptr) return;
    EnterWidget(widget);
    if (ref && mOverWidget == widget) widget->MouseMove(widgetX, widgetY);
}

bool WidgetManager::MousePosition(int x, int y)
{
    mLastInputTick = mUpdateCount;
    // While any button is held, movement is a drag for the pressed widget rather than a hover
    // move.
    if (mHeldButtons != 0)
    {
        MouseDrag(x, y);
        return true;
    }
    mMouseInWindow = true;
    MouseMove(x, y);
    return true;
}

void WidgetManager::MouseDrag(int x, int y)
{
    mLastInputTick = mUpdateCount;
    mMouseInWindow = true;
    mLastMouseX = x;
    mLastMouseY = y;

    // During a drag only the pressed widget may stay hovered.
    if (mOverWidget != mDownWidget) ForgetOverWidget();
    Widget* down = mDownWidget;
    if (down == nullptr) return;

    WidgetRef<Widget> ref(down);
    Point pos = down->GetAbsPos();
    // Drag coordinates are relative to the pressed widget, even when the pointer has left it.
    down->MouseDrag(x - pos.mX, y - pos.mY);
    if (!ref || mDownWidget != down) return;
    HoverWhileHeld(x, y);
}

void WidgetManager::HoverWhileHeld(int x, int y)
{
    mLastMouseX = x;
    mLastMouseY = y;
    Widget* down = mDownWidget;
    // The pressed widget is entered again when the pointer returns to it and left when the pointer
    // leaves it. No other widget is entered until release.
    if (GetWidgetAt(x, y) == down)
    {
        if (mOverWidget != down)
        {
            mOverWidget = down;
            EnterWidget(down);
        }
    }
    else
    {
        ForgetOverWidget();
    }
}

bool WidgetManager::MouseDown(int x, int y, int clickCount)
{
    mLastInputTick = mUpdateCount;
    const MouseButton button = ButtonOfClick(clickCount);
    // mPressedButtons follows the physical buttons, while mHeldButtons follows those delivered to
    // the current press. The hover is updated first, and an open popup is removed when the click
    // lands outside it.
    mPressedButtons |= button.bit;

    MouseMove(x, y);
    if (mPopupWidget != nullptr)
    {
        Point pos = mPopupWidget->GetAbsPos();
        if (!Rect(pos.mX, pos.mY, mPopupWidget->mWidth, mPopupWidget->mHeight).Contains(x, y)) RemovePopup();
    }

    int widgetX, widgetY;
    Widget* target = GetWidgetAt(x, y, &widgetX, &widgetY);
    if (mDownWidget != nullptr)
    {
        // A further button while one is held goes to the held widget, at the point relative to it.
        target = mDownWidget;
        Point pos = target->GetAbsPos();
        widgetX = x - pos.mX;
        widgetY = y - pos.mY;
    }

    // The bit is recorded even when nothing is hit. Later moves then go to MouseDrag, which with
    // no pressed widget only clears the hover until release.
    mHeldButtons |= button.bit;
    mLastDownButton = button.code;
    mDownWidget = target;
    if (target == nullptr) return true;

    WidgetRef<Widget> ref(target);
    // Focus moves before MouseDown is sent. If the focus change deletes the target or replaces the
    // press, MouseDown is skipped.
    if (target->WantsFocus()) SetFocus(target);
    if (!ref || mDownWidget != target) return true;
    target->mIsDown = true;
    target->MouseDown(widgetX, widgetY, clickCount);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount)
{
    mLastInputTick = mUpdateCount;
    const int bit = ButtonOfClick(clickCount).bit;
    mPressedButtons &= ~bit;

    // The pressed widget gets MouseUp only for a button it holds, and stays pressed until all its
    // held buttons are up. The final MouseMove recomputes the hover from the release point.
    if (mDownWidget != nullptr && (mHeldButtons & bit))
    {
        Widget* widget = mDownWidget;
        mHeldButtons &= ~bit;
        if (mHeldButtons == 0) mDownWidget = nullptr;
        widget->mIsDown = false;
        Point pos = widget->GetAbsPos();
        widget->MouseUp(x - pos.mX, y - pos.mY, clickCount);
    }
    else
    {
        mHeldButtons &= ~bit;
    }
    MouseMove(x, y);
    return true;
}

bool WidgetManager::MouseExit(int x, int y)
{
    (void)x;
    (void)y;
    mLastInputTick = mUpdateCount;
    mMouseInWindow = false;
    ForgetOverWidget();
    return true;
}

bool WidgetManager::MouseWheel(int delta)
{
    mLastInputTick = mUpdateCount;
    // The wheel goes to the focused widget, not to the widget under the pointer.
    if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(delta);
    return true;
}

void WidgetManager::ReleaseButtons(Widget* widget, int buttons)
{
    WidgetRef<Widget> ref(widget);
    // Sends one MouseUp per held button at the last mouse position, in kMouseButtons order, and
    // stops if a handler deletes the widget.
    for (const MouseButton& button : kMouseButtons)
    {
        if (!(buttons & button.bit)) continue;
        if (!ref) return;
        widget->mIsDown = false;
        Point pos = widget->GetAbsPos();
        widget->MouseUp(mLastMouseX - pos.mX, mLastMouseY - pos.mY, button.clickCount);
    }
}

void WidgetManager::ClearDownWidget()
{
    if (mHeldButtons != 0) ForgetDownWidget();
}

void WidgetManager::ForgetOverWidget()
{
    Widget* old = mOverWidget;
    if (old == nullptr) return;
    mOverWidget = nullptr;
    LeaveWidget(old);
}

void WidgetManager::ForgetDownWidget()
{
    Widget* down = mDownWidget;
    if (down == nullptr) return;
    // State is cleared before ReleaseButtons, so handlers see no press in progress and a
    // re-entrant call finds nothing to release.
    int held = mHeldButtons;
    mDownWidget = nullptr;
    mHeldButtons = 0;
    ReleaseButtons(down, held);
}

void WidgetManager::RecheckMouse()
{
    // Without a press, the last move is replayed to refresh the hover, but only while the pointer
    // is in the window. During a press, the hover is dropped only when the pointer no longer lies
    // over the pressed widget.
    if (mDownWidget == nullptr)
    {
        if (mMouseInWindow) MouseMove(mLastMouseX, mLastMouseY);
        return;
    }
    if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY) != mDownWidget) ForgetOverWidget();
}

// --- Keys and focus ---

bool WidgetManager::IsKeyDown(int keyCode) const
{
    // Only codes 0 to 254 are tracked; any other code reads as up.
    return keyCode >= 0 && keyCode < 255 && mKeyDown[keyCode] != 0;
}

bool WidgetManager::KeyChar(char c)
{
    mLastInputTick = mUpdateCount;
    // Tab typed while Control is held goes to mCtrlTabWidget, if there is one, instead of the
    // focused widget.
    if (c == KEYCODE_TAB && IsKeyDown(KEYCODE_CONTROL))
    {
        if (mCtrlTabWidget != nullptr) mCtrlTabWidget->KeyChar(c);
        return true;
    }
    if (mFocusWidget != nullptr) mFocusWidget->KeyChar(c);
    return true;
}

bool WidgetManager::KeyDown(int keyCode)
{
    mLastInputTick = mUpdateCount;
    if (keyCode >= 0 && keyCode < 255) mKeyDown[keyCode] = 1;
    if (mFocusWidget != nullptr) mFocusWidget->KeyDown(keyCode);
    return true;
}

bool WidgetManager::KeyUp(int keyCode)
{
    mLastInputTick = mUpdateCount;
    if (keyCode >= 0 && keyCode < 255) mKeyDown[keyCode] = 0;
    // The key-up of Tab is not forwarded while Control is held; KeyDown still forwards the
    // key-down.
    if (keyCode == KEYCODE_TAB && IsKeyDown(KEYCODE_CONTROL)) return true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyUp(keyCode);
    return true;
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget) return;
    // Below a modal layer that keeps the focus to itself, the widget takes it once the layer
    // closes (a screen shown while a dialog is open), and the dialog's focus stays.
    if (widget != nullptr && widget->mManager == this && mBaseModalWidget != nullptr &&
        !mModalStack.empty() && (mBelowModalFlagMods.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) &&
        IsBelow(widget, mBaseModalWidget))
    {
        mModalStack.front().mPrevFocus = widget;
        return;
    }
    // The old widget loses focus first, with mFocusWidget already cleared. If its handler focused
    // something else, deleted the new widget or detached it, that outcome stands.
    WidgetRef<Widget> ref(widget);
    if (Widget* old = mFocusWidget)
    {
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    if (widget == nullptr || !ref || widget->mManager != this || mFocusWidget != nullptr) return;
    mFocusWidget = widget;
    // While the application is unfocused, GotFocus waits for GotAppFocus.
    if (mAppHasFocus) widget->GotFocus();
}

void WidgetManager::GotAppFocus()
{
    if (mAppHasFocus) return;
    mAppHasFocus = true;
    if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::LostAppFocus()
{
    if (!mAppHasFocus) return;
    mPressedButtons = 0;
    // Every key still marked down gets a KeyUp, so widgets do not keep held keys across the focus
    // loss. mHeldButtons and the pressed widget are left as they are.
    for (int key = 0; key < 255; ++key)
        if (mKeyDown[key]) KeyUp(key);
    mAppHasFocus = false;
    if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

// --- Widgets leaving ---

void WidgetManager::WidgetRemoved(Widget* widget)
{
    // Each reference is dropped through the path that sends the matching leave, release or
    // lost-focus callback.
    if (widget == mOverWidget) ForgetOverWidget();
    if (widget == mDownWidget) ForgetDownWidget();
    if (widget == mFocusWidget)
    {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == mBaseModalWidget) mBaseModalWidget = nullptr;
}

void WidgetManager::ForgetWidget(Widget* widget)
{
    // Pointers are cleared without callbacks. Nulled overlays are skipped by
    // FlushDeferredOverlays, and nulled modal records are unwound by RemoveBaseModal.
    for (ModalRecord& record : mModalStack)
    {
        if (record.mPrevBaseModal == widget) record.mPrevBaseModal = nullptr;
        if (record.mPrevFocus == widget) record.mPrevFocus = nullptr;
    }
    // The manager's other references to a widget that leaves it.
    if (widget == mCtrlTabWidget) mCtrlTabWidget = nullptr;
    if (widget == mPopupWidget) mPopupWidget = nullptr;
    for (DeferredOverlay& overlay : mDeferredOverlays)
        if (overlay.mWidget == widget) overlay.mWidget = nullptr;
}

// --- Modal layers ---

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowFlagsMod)
{
    mBaseModalWidget = widget;
    mBelowModalFlagMods = belowFlagsMod;
    if (widget == nullptr) return;

    // Widgets beneath the new base lose hover and press when the modifiers remove mouse input, and
    // lose focus when they remove focus. The focus is dropped without choosing a new one.
    if (belowFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE)
    {
        if (mOverWidget != nullptr && IsBelow(mOverWidget, widget)) ForgetOverWidget();
        if (mDownWidget != nullptr && IsBelow(mDownWidget, widget)) ForgetDownWidget();
    }
    if ((belowFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) && mFocusWidget != nullptr &&
        IsBelow(mFocusWidget, widget))
    {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

Widget* WidgetManager::LowestModalWidget()
{
    // The base modal widget and the earlier ones its layers lie over (each record keeps the base
    // before it, cleared when that one leaves).
    auto modal = [this](Widget* child)
    {
        if (child == mBaseModalWidget) return true;
        for (const ModalRecord& record : mModalStack)
            if (record.mPrevBaseModal == child) return true;
        return false;
    };
    if (mBaseModalWidget == nullptr) return nullptr;
    // Children run from bottom to top, so the result is the lowest of these in the list.
    for (Widget* child : mChildren)
        if (modal(child)) return child;
    return nullptr;
}

void WidgetManager::AddWidgetBelowModal(Widget* widget)
{
    // Places the widget behind every open modal layer.
    AddWidgetBehind(widget, LowestModalWidget());
}

void WidgetManager::AddBaseModal(Widget* widget)
{
    AddBaseModalWithFlags(widget, mDefaultBelowModalFlagMods);
}

void WidgetManager::AddBaseModalWithFlags(Widget* widget, const FlagsMod& belowFlagsMod)
{
    // The record is pushed before SetBaseModal can clear the focus, so it keeps the focus to
    // restore when this layer closes.
    mModalStack.push_back({widget, mBaseModalWidget, mFocusWidget, mBelowModalFlagMods});
    SetBaseModal(widget, belowFlagsMod);
}

void WidgetManager::RemoveBaseModal(Widget* widget)
{
    // Only the top layer can be removed; any other widget is ignored.
    if (mModalStack.empty() || mModalStack.back().mWidget != widget) return;
    while (!mModalStack.empty())
    {
        ModalRecord record = mModalStack.back();
        mModalStack.pop_back();
        // Records whose previous base has already left (nulled by ForgetWidget) are unwound too,
        // because popping continues while the restored base is null and records remain. Example:
        // with layers A then B where A has left, removing B restores a null base and then pops A's
        // record as well.
        bool last = record.mPrevBaseModal != nullptr || mModalStack.empty();
        SetBaseModal(record.mPrevBaseModal, record.mPrevBelowModalFlagsMod);
        // Focus returns to the widget saved with the layer only if nothing has taken the focus
        // since and that widget is still in this manager.
        if (mFocusWidget == nullptr && record.mPrevFocus != nullptr && record.mPrevFocus->mManager == this)
        {
            mFocusWidget = record.mPrevFocus;
            mFocusWidget->GotFocus();
        }
        if (last) break;
    }
}

void WidgetManager::RemovePopup()
{
    Widget* popup = mPopupWidget;
    if (popup == nullptr) return;
    // Cleared before removal, so handlers that run during removal see no popup.
    mPopupWidget = nullptr;
    if (popup->mParent != nullptr) popup->mParent->RemoveWidget(popup);
}

} // namespace Kavo
