/*
 * Implements a scrolling list of text rows that can be linked with other lists into side-by-side
 * columns through mParentList and mChildList. GetChain gathers the whole column set from the
 * topmost list down. The calls that add, remove, recolor, clear, select, hover or sort rows walk
 * that set so that row i stays aligned across the columns. ScrollPosition passes the scroll
 * position down to the child lists, and the attached scrollbar is kept in step with the row count
 * and page size. Hover, click and close events go to the ListListener.
 */
#include "widgets/ListWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/ListListener.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{
constexpr int kMargin = 4; // between the edge and the rows
}

// The row height follows the font given at construction. With no font it is -1, which GetRowHeight
// reads as "use the current font".
ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListener(listener), mItemHeight(font != nullptr ? font->GetHeight() : -1)
{
    static const int kColors[NUM_COLORS][3] = {
        {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
    };
    SetColors(kColors, NUM_COLORS);
}

ListWidget::~ListWidget()
{
    // Leave the tree while this is still a list (the listener hears ListClosed), and close the
    // chain over the gap.
    if (mParent != nullptr) mParent->RemoveWidget(this);
    // Unlinks this list so that the parent and child now point at each other.
    if (mParentList != nullptr) mParentList->mChildList = mChildList;
    if (mChildList != nullptr) mChildList->mParentList = mParentList;
}

// Row height is never below 1, so the divisions in Resize and MouseMove never divide by zero.
int ListWidget::GetRowHeight()
{
    int height = mItemHeight;
    if (height == -1) height = mFont != nullptr ? mFont->GetHeight() : 0;
    return std::max(height, 1);
}

// First climbs mParentList links to the topmost list, then collects it and its mChildList
// successors in order. The first pass only finds the top and is discarded.
std::vector<ListWidget*> ListWidget::GetChain()
{
    // Owners link the columns by hand; a loop in the links ends the walk instead of hanging it.
    std::vector<ListWidget*> chain{this};
    ListWidget* top = this;
    while (top->mParentList != nullptr &&
           std::find(chain.begin(), chain.end(), top->mParentList) == chain.end())
    {
        top = top->mParentList;
        chain.push_back(top);
    }
    chain.clear();
    for (ListWidget* list = top; list != nullptr; list = list->mChildList)
    {
        if (std::find(chain.begin(), chain.end(), list) != chain.end()) break; // a loop
        chain.push_back(list);
    }
    return chain;
}

std::string ListWidget::GetSortKey(int index)
{
    std::string key = GetLine(index);
    // Keys shorter than mMaxNumericPlaces are left-padded with '0', so numbers compare by value.
    // With 3 places, "7" becomes "007" and sorts before "010".
    if (int(key.size()) < mMaxNumericPlaces) key.insert(0, size_t(mMaxNumericPlaces) - key.size(), '0');
    if (mChildList != nullptr)
    {
        std::string childKey = mChildList->GetSortKey(index);
        // The child's key is appended, or put first when mSortFromChild is set, so ties or the
        // whole order can be decided by the column to the right.
        key = mSortFromChild ? childKey + key : key + childKey;
    }
    return key;
}

void ListWidget::Sort(bool ascending)
{
    int count = int(mLines.size());
    std::vector<std::string> keys;
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
    {
        keys.push_back(GetSortKey(i));
        order.push_back(i);
    }
    // A bubble sort: equal keys keep their order.
    for (int pass = count - 1; pass >= 1; --pass)
    {
        for (int j = 0; j < pass; ++j)
        {
            int cmp = keys[size_t(j)].compare(keys[size_t(j) + 1]);
            if ((ascending && cmp > 0) || (!ascending && cmp < 0))
            {
                std::swap(keys[size_t(j)], keys[size_t(j) + 1]);
                std::swap(order[size_t(j)], order[size_t(j) + 1]);
            }
        }
    }
    // The order found here is applied to every list in the chain. A list whose row or color count
    // differs from this one is left unsorted.
    for (ListWidget* list : GetChain())
    {
        if (int(list->mLines.size()) != count || int(list->mLineColors.size()) != count) continue;
        std::vector<std::string> lines;
        std::vector<Color> colors;
        for (int index : order)
        {
            lines.push_back(list->mLines[size_t(index)]);
            colors.push_back(list->mLineColors[size_t(index)]);
        }
        list->mLines.swap(lines);
        list->mLineColors.swap(colors);
        list->MarkDirty();
    }
}

std::string ListWidget::GetLine(int index)
{
    if (index < 0 || index >= int(mLines.size())) return std::string();
    return mLines[size_t(index)];
}

int ListWidget::AddLine(const std::string& text, bool sorted)
{
    int index = int(mLines.size());
    if (sorted)
    {
        // A sorted insert goes before the first line greater than text, so equal lines keep their
        // insertion order.
        auto greater =
            std::find_if(mLines.begin(), mLines.end(), [&](const std::string& line) { return line > text; });
        index = int(greater - mLines.begin());
    }
    Color color = GetColor(COLOR_TEXT);
    for (ListWidget* list : GetChain())
    {
        size_t at = std::min(size_t(index), list->mLines.size());
        // The other columns get a "-" placeholder row at the same index. The index is clamped to
        // each list's own size.
        list->mLines.insert(list->mLines.begin() + long(at), list == this ? text : std::string("-"));
        at = std::min(size_t(index), list->mLineColors.size());
        list->mLineColors.insert(list->mLineColors.begin() + long(at), color);
        list->MarkDirty();
    }
    // The scrollbar range is the row count.
    if (ScrollbarWidget* scrollbar = mScrollbar.Get()) scrollbar->SetMaxValue(double(mLines.size()));
    return index;
}

void ListWidget::SetLine(int index, const std::string& text)
{
    if (index < 0 || index >= int(mLines.size())) return;
    mLines[size_t(index)] = text;
    MarkDirty();
}

int ListWidget::GetLineCount()
{
    return int(mLines.size());
}

int ListWidget::GetLineIdx(const std::string& text)
{
    auto it = std::find(mLines.begin(), mLines.end(), text);
    return it == mLines.end() ? -1 : int(it - mLines.begin());
}

void ListWidget::SetLineColor(const std::string& text, const Color& color)
{
    // Only the first row with this text is recolored. A text not in the list gives -1 and changes
    // nothing.
    SetLineColor(GetLineIdx(text), color);
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (index < 0 || index >= int(mLines.size())) return;
    for (ListWidget* list : GetChain())
    {
        if (size_t(index) < list->mLineColors.size()) list->mLineColors[size_t(index)] = color;
        list->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index)
{
    if (index < 0 || index >= int(mLines.size())) return;
    for (ListWidget* list : GetChain())
    {
        // Each list is checked against its own size, so a shorter column skips the erase instead
        // of failing.
        if (size_t(index) < list->mLines.size()) list->mLines.erase(list->mLines.begin() + index);
        if (size_t(index) < list->mLineColors.size())
            list->mLineColors.erase(list->mLineColors.begin() + index);
        list->MarkDirty();
    }
    if (ScrollbarWidget* scrollbar = mScrollbar.Get()) scrollbar->SetMaxValue(double(mLines.size()));
}

void ListWidget::RemoveAll()
{
    for (ListWidget* list : GetChain())
    {
        list->mLines.clear();
        list->mLineColors.clear();
        list->mHiliteIdx = -1;
        list->mSelectIdx = -1;
        list->MarkDirty();
    }
    if (ScrollbarWidget* scrollbar = mScrollbar.Get()) scrollbar->SetMaxValue(0.0);
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    if (mFont != nullptr)
        for (const std::string& line : mLines)
            widest = std::max(widest, mFont->StringWidth(line));
    // Widest line plus 16 pixels. Width is 16 when there is no font or no lines.
    return widest + 16;
}

int ListWidget::GetOptimalHeight()
{
    return int(mLines.size()) * GetRowHeight() + 8;
}

void ListWidget::SetSelect(int index)
{
    for (ListWidget* list : GetChain())
    {
        list->mSelectIdx = index;
        list->MarkDirty();
    }
}

void ListWidget::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mListener != nullptr) mListener->ListClosed(mId);
}

bool ListWidget::IsOpaque()
{
    return GetColor(COLOR_BKG).mAlpha == 255;
}

void ListWidget::Draw(Graphics* g)
{
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);

    int rowHeight = GetRowHeight();
    int count = int(mLines.size());
    // The first visible row is the whole part of mPosition. One row past the page is drawn so that
    // a partly scrolled row at the bottom still appears.
    int first = int(mPosition);
    int last = std::min(int(mPageSize) + 1 + first, count - 1);
    int fontHeight = mFont != nullptr ? mFont->GetHeight() : 0;
    int textOffset = mItemHeight != -1 ? (mItemHeight - fontHeight) / 2 : 0;

    Graphics rows(*g);
    rows.ClipRect(0, kMargin, mWidth, mHeight - 2 * kMargin);
    Graphics fills(*g);
    fills.ClipRect(kMargin, kMargin, mWidth - 2 * kMargin, mHeight - 2 * kMargin);
    if (mFont != nullptr) rows.SetFont(mFont);

    for (int i = std::max(first, 0); i <= last; ++i)
    {
        // A fractional mPosition shifts every row up. With mPosition 2.5, row 2 starts half a row
        // above the top margin and is clipped.
        int y = int((i - mPosition) * rowHeight) + kMargin;
        bool hilited = i == mHiliteIdx;
        if (i == mSelectIdx || (hilited && mDrawSelectWhenHilited))
        {
            fills.SetColor(GetColor(COLOR_SELECT));
            fills.FillRect(0, y, mWidth, rowHeight);
        }
        if (mFont == nullptr) continue;

        Color color = size_t(i) < mLineColors.size() ? mLineColors[size_t(i)] : GetColor(COLOR_TEXT);
        // Hover color wins over the selection text color. The selection text color is used only
        // when the color table has all NUM_COLORS slots.
        if (hilited)
            color = GetColor(COLOR_HILITE);
        else if (i == mSelectIdx && mColors.size() >= NUM_COLORS)
            color = GetColor(COLOR_SELECT_TEXT);
        const std::string& line = mLines[size_t(i)];
        int x = kMargin;
        // mJustify 0 is left-aligned at the margin, 1 is centered, and any other value is
        // right-aligned.
        if (mJustify == 1)
            x = (mWidth - mFont->StringWidth(line)) / 2;
        else if (mJustify != 0)
            x = mWidth - mFont->StringWidth(line) - kMargin;
        rows.SetColor(color);
        rows.DrawString(line, x, y + mFont->GetAscent() + textOffset);
    }

    if (mDrawOutline)
    {
        g->SetColor(GetColor(COLOR_OUTLINE));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

void ListWidget::OrderInManagerChanged()
{
    if (mParent == nullptr) return;
    // Keeps the next column and the scrollbar in front of this list whenever its order changes.
    if (mChildList != nullptr) mParent->PutInfront(mChildList, this);
    if (ScrollbarWidget* scrollbar = mScrollbar.Get()) mParent->PutInfront(scrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    int rowHeight = GetRowHeight();
    // The page size is the rows that fit between the margins. Height 108 with 20-pixel rows gives
    // 5.0. A list too short for one row gets 1.0.
    mPageSize = height > rowHeight + 2 * kMargin ? double(height - 2 * kMargin) / rowHeight : 1.0;
    if (ScrollbarWidget* scrollbar = mScrollbar.Get()) scrollbar->SetPageSize(mPageSize);
}

void ListWidget::SetChainHilite(int line)
{
    // The chain is held through WidgetRefs because a listener may delete lists during
    // ListHiliteChanged. A deleted list is skipped rather than touched.
    std::vector<WidgetRef<ListWidget>> chain;
    for (ListWidget* list : GetChain())
        chain.emplace_back(list);
    for (WidgetRef<ListWidget>& ref : chain)
    {
        ListWidget* list = ref.Get();
        if (list == nullptr) continue; // a listener deleted it
        int old = list->mHiliteIdx;
        list->mHiliteIdx = line;
        if (old != line && list->mListener != nullptr)
            list->mListener->ListHiliteChanged(list->mId, old, line);
        if (ref) list->MarkDirty();
    }
}

void ListWidget::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    // Maps y to a row index. With y=50, 20-pixel rows and mPosition 1.0, (50 - 4) / 20 + 1 = 3.3
    // gives row 3. Outside the rows the result is -1.
    int line = int(double(y - kMargin) / GetRowHeight() + mPosition);
    if (line < 0 || line >= int(mLines.size())) line = -1;
    if (line == mHiliteIdx) return;

    WidgetRef<ListWidget> self(this);
    SetChainHilite(line);
    // The hand cursor is shown over a row only when mHandOnHilite is set.
    if (self) SetAppCursor(mHiliteIdx != -1 && mHandOnHilite ? kCursorHand : kCursorArrow);
}

void ListWidget::MouseLeave()
{
    Widget::MouseLeave();
    WidgetRef<ListWidget> self(this);
    SetChainHilite(-1);
    if (self) SetAppCursor(kCursorArrow);
}

void ListWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    // Clicks report the hovered row, so a click with no row under the pointer is not reported.
    if (mHiliteIdx != -1 && mListener != nullptr) mListener->ListClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::MouseWheel(int delta)
{
    Widget::MouseWheel(delta);
    ScrollbarWidget* scrollbar = mScrollbar.Get();
    if (scrollbar == nullptr) return;
    // Each wheel event moves the scrollbar 5 units. A positive delta scrolls toward the top.
    if (delta > 0)
        scrollbar->SetValue(scrollbar->mValue - 5.0);
    else if (delta < 0)
        scrollbar->SetValue(scrollbar->mValue + 5.0);
}

void ListWidget::ScrollPosition(int id, double position)
{
    // The child hears the position first, so every column below this one scrolls with it.
    if (mChildList != nullptr) mChildList->ScrollPosition(id, position);
    mPosition = position;
    MarkDirty();
}

} // namespace Kavo
