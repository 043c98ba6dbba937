// The notification the panel speaks through.

#include "views/AccessibleAnnouncer.h"

#include "views/AccessiblePanelClient.h"

namespace Pellavo::Views {

AccessibleAnnouncer::AccessibleAnnouncer(const AccessiblePanelClient& panel)
    : AccessiblePaintedItem(QAccessible::Notification), mPanel(panel)
{}

QWindow* AccessibleAnnouncer::window() const
{
    return mPanel.window();
}

QAccessibleInterface* AccessibleAnnouncer::parent() const
{
    return const_cast<AccessiblePanelClient*>(&mPanel);
}

QString AccessibleAnnouncer::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? mText : QString();
}

QAccessible::State AccessibleAnnouncer::state() const
{
    // A screen reader drops events of an object without any state.
    QAccessible::State state;
    state.readOnly = true;
    return state;
}

void AccessibleAnnouncer::Say(const QString& text)
{
    if (text.isEmpty())
        return;
    mText = text;
    AccessiblePanelClient::Announce(this, QAccessible::ObjectShow);
}

} // namespace Pellavo::Views
