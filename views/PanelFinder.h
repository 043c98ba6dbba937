#pragma once

// Type to find and the keyboard's way through the panel, without a window: the query that
// dims the shortcuts it does not match in every group, the selected shortcut, and the group
// that holds the keyboard's focus. It asks for a repaint of each cell whose look changed.

#include "model/LinkMatcher.h"
#include "toolkit/lang/CallableSlot.h"
#include "views/Rect.h"

#include <QRegion>

#include <functional>
#include <vector>

namespace Pellavo::Views {

class LinkGroupView;
class PellavoView;

class PanelFinder final
{
public:
    /** A shortcut of a group, or a group alone (index -1), or nothing (no view). */
    struct Target
    {
        LinkGroupView* view = nullptr;
        int index = -1;
    };

    /** The arrow keys. Without a query Up and Down move by a row of the focused group; with
        one, every arrow steps through the matches in the order of Matches. */
    enum class Move
    {
        Left,
        Right,
        Up,
        Down,
    };

    /** The root's children are the groups; not owned. */
    explicit PanelFinder(PellavoView& root);

    PanelFinder(const PanelFinder&) = delete;
    PanelFinder& operator=(const PanelFinder&) = delete;

    /** The query the group views hold a pointer to. */
    const Model::LinkMatcher& Matcher() const { return mMatcher; }
    const QString& Query() const { return mMatcher.Query(); }
    /** Whether the query has something to find. */
    bool IsFinding() const { return !mMatcher.IsEmpty(); }

    /** Sets the query and repaints the cells whose match changed. The selection stays while
        it still matches. */
    void SetQuery(const QString& query);
    /** Moves the selection; see Move. Answers whether it moved. */
    bool MoveSelection(Move move);
    /** Moves the focus to the next (or previous) group in reading order, the first after the
        last. With a query, the group's first match is selected. */
    void MoveFocus(bool forward);
    /** Clears the query, the selection and the focus. */
    void Reset();

    /** The selected shortcut, else nothing. */
    Target Selection() const;
    /** The group with the focus frame, or null. */
    LinkGroupView* FocusedGroup() const;
    /** What Enter starts: the selection, else the first match (Matches). */
    Target LaunchTarget();
    /** Whether any shortcut matches the query (true without one). */
    bool HasMatch();
    /** The groups in reading order: by their top, then their left edge. */
    std::vector<LinkGroupView*> GroupsInReadingOrder() const;

    /** Repaints an area of the panel; may be empty. */
    Corvex::Lang::CallableSlot<void(const QRegion& area)> mOnInvalidate;

    /** The shortcuts the query lights: those it finds by their own texts in reading order,
        then those lit by their group's name alone, in reading order. */
    std::vector<Target> Matches();

private:
    void Select(Target target);
    void Focus(LinkGroupView* view);
    void InvalidateCell(LinkGroupView* view, int index);
    void InvalidateGroup(LinkGroupView* view);
    /** Points every group at the query (a group added since gets it here too). */
    void BindGroups();

    PellavoView& mRoot;
    Model::LinkMatcher mMatcher;
};

} // namespace Pellavo::Views
