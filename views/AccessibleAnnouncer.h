#pragma once

// The panel's voice: a notification without a place on screen whose name is the last thing
// said. Showing it again is what a screen reader speaks, whatever has the focus, so every
// announcement (a query's matches, Esc, a shortcut's place) goes through Say.

#include "views/AccessiblePaintedItem.h"

#include <QString>

namespace Pellavo::Views {

class AccessiblePanelClient;

class AccessibleAnnouncer final : public AccessiblePaintedItem
{
public:
    explicit AccessibleAnnouncer(const AccessiblePanelClient& panel);

    AccessibleAnnouncer(const AccessibleAnnouncer&) = delete;
    AccessibleAnnouncer& operator=(const AccessibleAnnouncer&) = delete;

    bool isValid() const override { return true; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override { return {}; }
    QAccessible::State state() const override;
    QStringList actionNames() const override { return {}; }
    void doAction(const QString& /*actionName*/) override {}

    /** Takes text as its name and shows itself again. */
    void Say(const QString& text);

private:
    const AccessiblePanelClient& mPanel;
    QString mText;
};

} // namespace Pellavo::Views
