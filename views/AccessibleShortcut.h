#pragma once

// A shortcut as a screen reader sees it: a list item named by its caption, described by the
// kind of its target, whose default action starts it as a click does, whose second action
// opens its menu and whose third says where its target is. It finds itself again by its file
// at every question, so it answers invalid once the shortcut is gone.

#include "views/AccessiblePaintedItem.h"

#include <QString>

namespace Pellavo::Views {

class AccessibleGroup;
class LinkGroupView;

class AccessibleShortcut final : public AccessiblePaintedItem
{
public:
    AccessibleShortcut(const AccessibleGroup& group, const QString& path);

    AccessibleShortcut(const AccessibleShortcut&) = delete;
    AccessibleShortcut& operator=(const AccessibleShortcut&) = delete;

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    /** Its index in the live view (set), or -1 once it is gone. */
    int Index(LinkGroupView*& view) const;
    /** Announces that the shortcut is gone; it stays valid until it is dropped. */
    void AnnounceGone();

    /** The action that says the target's path. */
    static QString WhereIsItAction();

private:
    const AccessibleGroup& mGroup;
    const QString mPath;
    bool mIsGoing = false;
    mutable int mIndex = -1;
};

} // namespace Pellavo::Views
