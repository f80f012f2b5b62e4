/*
 * Implements a slider whose value runs from 0 to 1, drawn as a three-part track image with a thumb
 * image along the horizontal or vertical axis. Pressing on the thumb starts a drag that keeps the
 * grab offset and reports each change of value to the listener. Pressing elsewhere jumps the value
 * to the point, and every release reports the current value.
 */
#include "widgets/Slider.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/SliderListener.h"
#include "widgets/WidgetAppServices.h"

#include <algorithm>

namespace Kavo
{

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{
}

Slider::~Slider()
{
    // Leave the tree while this is still a slider, so that a drag in progress ends with the
    // arrow cursor.
    if (mParent != nullptr) mParent->RemoveWidget(this);
}

void Slider::SetValue(double value)
{
    // Values outside [0, 1] are clamped, and the listener is not told.
    mValue = std::clamp(value, 0.0, 1.0);
    MarkDirtyFull();
}

int Slider::ThumbLength() const
{
    if (mThumbImage == nullptr) return 0;
    return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbStart() const
{
    // The thumb travels over the slider length less its own length. With Length() 100 and a
    // 20-pixel thumb, value 0.5 puts it at 40.
    return int(mValue * (Length() - ThumbLength()));
}

bool Slider::OnThumb(int x, int y) const
{
    int pos = mHorizontal ? x : y;
    int start = ThumbStart();
    return pos >= start && pos < start + ThumbLength();
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr)
    {
        int trackWidth = mTrackImage->GetWidth();
        int trackHeight = mTrackImage->GetHeight();
        if (mHorizontal)
        {
            // The track image is cut into thirds: the left end, a middle tile repeated across, and
            // the right end. With a 30-pixel image and mWidth 100, eight 10-pixel tiles fill 10 to
            // 90 between the ends.
            int piece = trackWidth / 3;
            int y = (mHeight - trackHeight) / 2;
            g->DrawImageSrc(mTrackImage, 0, y, Rect(0, 0, piece, trackHeight));
            if (piece > 0)
            {
                // The middle band is clipped in the row the ends are drawn in.
                Graphics middle(*g);
                middle.ClipRect(piece, y, mWidth - 2 * piece, trackHeight);
                int count = (mWidth - piece - 1) / piece;
                for (int i = 0; i < count; ++i)
                    middle.DrawImageSrc(mTrackImage, piece + i * piece, y,
                                        Rect(piece, 0, piece, trackHeight));
            }
            g->DrawImageSrc(mTrackImage, mWidth - piece, y, Rect(trackWidth - piece, 0, piece, trackHeight));
        }
        else
        {
            int piece = trackHeight / 3;
            g->DrawImageSrc(mTrackImage, 0, 0, Rect(0, 0, trackWidth, piece));
            if (piece > 0)
            {
                Graphics middle(*g);
                middle.ClipRect(0, piece, trackWidth, mHeight - 2 * piece);
                int count = (mHeight - piece - 1) / piece;
                for (int i = 0; i < count; ++i)
                    middle.DrawImageSrc(mTrackImage, 0, piece + i * piece, Rect(0, piece, trackWidth, piece));
            }
            g->DrawImageSrc(mTrackImage, 0, mHeight - piece, Rect(0, trackHeight - piece, trackWidth, piece));
        }
    }
    if (mThumbImage != nullptr)
    {
        int thumbWidth = mThumbImage->GetWidth();
        int thumbHeight = mThumbImage->GetHeight();
        if (mHorizontal)
            g->DrawImage(mThumbImage, int(mValue * (mWidth - thumbWidth)), (mHeight - thumbHeight) / 2);
        else
            g->DrawImage(mThumbImage, (mWidth - thumbWidth) / 2, int(mValue * (mHeight - thumbHeight)));
    }
}

void Slider::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    SetAppCursor(OnThumb(x, y) ? kCursorDrag : kCursorArrow);
}

void Slider::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    if (OnThumb(x, y))
    {
        SetAppCursor(kCursorDrag);
        mDragging = true;
        int start = ThumbStart();
        // Only the offset along the axis is relative to the thumb. The other offset keeps the raw
        // coordinate and is not read by MouseDrag for this axis.
        mDragOffsetX = mHorizontal ? x - start : x;
        mDragOffsetY = mHorizontal ? y : y - start;
        return;
    }
    // The value jumps to the point; the listener hears of it on release. A slider without
    // length has only the value 0.
    int length = Length();
    // The press position is divided by the full length, not the thumb's room, so a press near the
    // end can give a value close to 1.
    SetValue(length > 0 ? double(mHorizontal ? x : y) / length : 0.0);
}

void Slider::MouseUp(int x, int y)
{
    Widget::MouseUp(x, y);
    mDragging = false;
    SetAppCursor(kCursorArrow);
    if (mListener != nullptr) mListener->SliderVal(mId, mValue);
}

void Slider::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    if (!mDragging) return;
    // With the thumb as long as the slider there is no room to move: the value stays 0.
    int room = Length() - ThumbLength();
    int pos = mHorizontal ? x - mDragOffsetX : y - mDragOffsetY;
    // Example: with 80 pixels of room, a grab 5 pixels into the thumb, and x=45, pos is 40 and the
    // value is 0.5.
    double value = room > 0 ? std::clamp(double(pos) / room, 0.0, 1.0) : 0.0;
    if (value == mValue) return;
    mValue = value;
    // The listener may delete the slider, so it is redrawn only if it still exists.
    WidgetRef<Slider> self(this);
    if (mListener != nullptr) mListener->SliderVal(mId, mValue);
    if (self) MarkDirtyFull();
}

void Slider::MouseLeave()
{
    Widget::MouseLeave();
    // While dragging, the drag cursor stays after the pointer leaves the slider. MouseUp restores
    // the arrow.
    if (!mDragging) SetAppCursor(kCursorArrow);
}

} // namespace Kavo
