// The query, the selection and the focused group of the panel's keyboard.

#include "views/PanelFinder.h"

#include "views/LinkGroupView.h"
#include "views/PellavoView.h"

#include <algorithm>

namespace Pellavo::Views {

PanelFinder::PanelFinder(PellavoView& root) : mRoot(root) {}

std::vector<LinkGroupView*> PanelFinder::GroupsInReadingOrder() const
{
    std::vector<LinkGroupView*> groups;
    groups.reserve(mRoot.Children().size());
    for (IElementView* child : mRoot.Children())
        groups.push_back(static_cast<LinkGroupView*>(child));
    std::stable_sort(groups.begin(), groups.end(), [](LinkGroupView* a, LinkGroupView* b) {
        const TRect ra = a->GetRect();
        const TRect rb = b->GetRect();
        return ra.Top != rb.Top ? ra.Top < rb.Top : ra.Left < rb.Left;
    });
    return groups;
}

void PanelFinder::BindGroups()
{
    for (IElementView* child : mRoot.Children())
        static_cast<LinkGroupView*>(child)->mMatcher = &mMatcher;
}

namespace {

/** Whether the rectangle lies wholly in the region; one of the region's own rectangles
    holding it answers without making a region, as it does for most cells. */
bool IsCovered(const QRect& rect, const QRegion& region)
{
    if (!region.intersects(rect))
        return false;
    for (const QRect& part : region) {
        if (part.contains(rect))
            return true;
    }
    return QRegion(rect).subtracted(region).isEmpty();
}

} // namespace

void PanelFinder::SetQuery(const QString& query)
{
    BindGroups();
    if (!mMatcher.SetQuery(query))
        return;
    // One area for the whole keystroke, without the cells that the opaque part of a later
    // group hides: a crowded panel repaints only what can be seen to change.
    std::vector<QRegion> parts;
    QRegion cover;
    const std::vector<IElementView*>& children = mRoot.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
        auto* view = static_cast<LinkGroupView*>(children[i]);
        const std::vector<int> changed = view->UpdateMatches();
        if (!changed.empty()) {
            const QRegion hidden = cover.intersected(ToQRect(view->GetPaintRect()));
            // Dimming changes the icons and captions, not the rest of the cells. Neighbours
            // in a grid row go as one strip: few pieces paint far faster than many. The
            // strips of a row share their top and bottom, so they make the region's bands.
            std::vector<QRect> strips;
            int last = -2;
            for (const int index : changed) {
                const QRect bounds = view->GetCellInkBounds(index);
                if (IsCovered(bounds, hidden))
                    continue;
                if (!strips.empty() && index == last + 1 && bounds.top() == strips.back().top())
                    strips.back() |= bounds;
                else
                    strips.push_back(bounds);
                last = index;
            }
            QRegion cells;
            cells.setRects(strips.data(), static_cast<int>(strips.size()));
            // What lies under a later group would only make that group paint in vain.
            if (!hidden.isEmpty())
                cells -= hidden;
            if (!cells.isEmpty())
                parts.push_back(std::move(cells));
        }
        cover += view->GetOpaqueRegion();
    }
    // United in pairs: adding each group's cells to one growing area costs the square of
    // their number.
    while (parts.size() > 1) {
        std::vector<QRegion> united;
        united.reserve(parts.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            united.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2 != 0)
            united.push_back(std::move(parts.back()));
        parts = std::move(united);
    }
    const QRegion dirty = parts.empty() ? QRegion() : parts.front();
    if (mOnInvalidate && !dirty.isEmpty())
        mOnInvalidate(dirty);
    const Target selected = Selection();
    if (selected.view != nullptr && !selected.view->IsMatch(selected.index))
        Select({});
}

std::vector<PanelFinder::Target> PanelFinder::Matches()
{
    // Shortcuts that the query finds by their own texts come first, in reading order; those
    // lit only by their group's name follow: a shortcut's own name wins the selection.
    std::vector<Target> matches;
    std::vector<Target> byGroupName;
    for (LinkGroupView* view : GroupsInReadingOrder()) {
        for (int i = 0; i < view->GetLinkCount(); ++i) {
            if (!view->IsMatch(i))
                continue;
            if (view->IsOwnMatch(i))
                matches.push_back({view, i});
            else
                byGroupName.push_back({view, i});
        }
    }
    matches.insert(matches.end(), byGroupName.begin(), byGroupName.end());
    return matches;
}

bool PanelFinder::MoveSelection(Move move)
{
    BindGroups();
    const Target current = Selection();
    const bool forward = move == Move::Right || move == Move::Down;
    if (IsFinding()) {
        const std::vector<Target> matches = Matches();
        if (matches.empty())
            return false;
        const auto at = std::find_if(matches.begin(), matches.end(), [&](const Target& t) {
            return t.view == current.view && t.index == current.index;
        });
        std::size_t next = 0;
        if (at == matches.end()) {
            next = forward ? 0 : matches.size() - 1;
        } else {
            const auto position = static_cast<std::size_t>(at - matches.begin());
            if (forward ? position + 1 >= matches.size() : position == 0)
                return false;
            next = forward ? position + 1 : position - 1;
        }
        Select(matches[next]);
        return true;
    }

    LinkGroupView* group = current.view != nullptr ? current.view : FocusedGroup();
    if (group == nullptr) {
        const std::vector<LinkGroupView*> groups = GroupsInReadingOrder();
        if (groups.empty())
            return false;
        group = groups.front();
    }
    const int n = group->GetLinkCount();
    if (n == 0) {
        Focus(group);
        return false;
    }
    int index = 0;
    if (current.view != group) {
        index = forward ? 0 : n - 1;
    } else {
        int columns = 1;
        int rows = 1;
        group->GetGridSize(columns, rows);
        const int step = move == Move::Up || move == Move::Down ? columns : 1;
        index = current.index + (forward ? step : -step);
        if (index < 0 || index >= n)
            return false;
    }
    Select({group, index});
    return true;
}

void PanelFinder::MoveFocus(bool forward)
{
    BindGroups();
    const std::vector<LinkGroupView*> groups = GroupsInReadingOrder();
    if (groups.empty())
        return;
    // A ring: after the last group comes the first, so the focus never lands on nothing.
    const auto count = static_cast<int>(groups.size());
    const auto at = std::find(groups.begin(), groups.end(), FocusedGroup());
    const int position = static_cast<int>(at - groups.begin());
    const int next = at == groups.end() ? (forward ? 0 : count - 1)
                                        : (position + (forward ? 1 : count - 1)) % count;
    LinkGroupView* view = groups[static_cast<std::size_t>(next)];
    Select({});
    Focus(view);
    if (view != nullptr && IsFinding()) {
        for (int i = 0; i < view->GetLinkCount(); ++i) {
            if (view->IsMatch(i)) {
                Select({view, i});
                break;
            }
        }
    }
}

void PanelFinder::Reset()
{
    Select({});
    Focus(nullptr);
    SetQuery(QString());
}

PanelFinder::Target PanelFinder::Selection() const
{
    for (IElementView* child : mRoot.Children()) {
        auto* view = static_cast<LinkGroupView*>(child);
        if (view->mSelectedIndex >= 0 && view->mSelectedIndex < view->GetLinkCount())
            return {view, view->mSelectedIndex};
    }
    return {};
}

LinkGroupView* PanelFinder::FocusedGroup() const
{
    for (IElementView* child : mRoot.Children()) {
        auto* view = static_cast<LinkGroupView*>(child);
        if (view->mHasKeyboardFocus)
            return view;
    }
    return nullptr;
}

PanelFinder::Target PanelFinder::LaunchTarget()
{
    BindGroups();
    const Target selected = Selection();
    if (selected.view != nullptr && selected.view->IsMatch(selected.index))
        return selected;
    if (!IsFinding())
        return {};
    const std::vector<Target> matches = Matches();
    return matches.empty() ? Target{} : matches.front();
}

bool PanelFinder::HasMatch()
{
    BindGroups();
    if (!IsFinding())
        return true;
    for (LinkGroupView* view : GroupsInReadingOrder()) {
        for (int i = 0; i < view->GetLinkCount(); ++i) {
            if (view->IsMatch(i))
                return true;
        }
    }
    return false;
}

void PanelFinder::Select(Target target)
{
    const Target old = Selection();
    if (old.view == target.view && old.index == target.index)
        return;
    // One selection in the whole panel: clear every other group's mark.
    for (IElementView* child : mRoot.Children()) {
        auto* view = static_cast<LinkGroupView*>(child);
        if (view->mSelectedIndex >= 0) {
            InvalidateCell(view, view->mSelectedIndex);
            view->mSelectedIndex = -1;
        }
    }
    if (target.view == nullptr || target.index < 0)
        return;
    target.view->mSelectedIndex = target.index;
    InvalidateCell(target.view, target.index);
    // The focus follows the selection, so Tab goes on from its group.
    Focus(target.view);
}

void PanelFinder::Focus(LinkGroupView* view)
{
    for (IElementView* child : mRoot.Children()) {
        auto* group = static_cast<LinkGroupView*>(child);
        const bool focused = group == view;
        if (group->mHasKeyboardFocus != focused) {
            group->mHasKeyboardFocus = focused;
            InvalidateGroup(group);
        }
    }
}

void PanelFinder::InvalidateCell(LinkGroupView* view, int index)
{
    const TRect cell = view->GetCellRect(index);
    if (mOnInvalidate && !cell.IsEmpty())
        mOnInvalidate(QRegion(ToQRect(cell)));
}

void PanelFinder::InvalidateGroup(LinkGroupView* view)
{
    if (mOnInvalidate)
        mOnInvalidate(QRegion(ToQRect(view->GetPaintRect())));
}

} // namespace Pellavo::Views
