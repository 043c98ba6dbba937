#pragma once

// A group as a screen reader sees it: a list named as the panel names the group, described
// by how many shortcuts it holds, whose items are its shortcuts and whose action opens the
// group menu. It finds its view again by its folder at every question, so it answers invalid
// once the group is gone.

#include "views/AccessiblePaintedItem.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace Pellavo::Views {

class AccessiblePanelClient;
class AccessibleShortcut;
class LinkGroupView;

class AccessibleGroup final : public AccessiblePaintedItem
{
public:
    AccessibleGroup(const AccessiblePanelClient& panel, const QString& folder);
    /** Drops the interfaces of its shortcuts from Qt's cache. */
    ~AccessibleGroup() override;

    AccessibleGroup(const AccessibleGroup&) = delete;
    AccessibleGroup& operator=(const AccessibleGroup&) = delete;

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    /** The live view, or null once the group is gone. */
    LinkGroupView* View() const;
    const AccessiblePanelClient& Panel() const { return mPanel; }
    const QString& Folder() const { return mFolder; }
    /** Shortcut index's interface, made when make is set and there is none yet. */
    AccessibleShortcut* ShortcutInterface(int index, bool make) const;
    /** The shortcuts were read again: the gone ones are announced and dropped, the new ones
        announced, a new order announced, and the others forget what they read. */
    void Reload();
    /** Announces that the group is gone; it stays valid until it is dropped. */
    void AnnounceGone();

private:
    void DropShortcut(const QString& path);
    QStringList Paths(const LinkGroupView& view) const;

    const AccessiblePanelClient& mPanel;
    const QString mFolder;
    bool mIsGoing = false;
    mutable LinkGroupView* mView = nullptr;
    mutable quint64 mViewChecked = 0;
    // Ids into Qt's cache by shortcut file, and the shortcut files at the last reload.
    mutable QHash<QString, QAccessible::Id> mShortcuts;
    mutable QStringList mOrder;
};

} // namespace Pellavo::Views
