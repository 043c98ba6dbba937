#pragma once

// One entry of the GlobalShortcuts portal's shortcut lists, a(sa{sv}) on the bus: the
// shortcut's id and its properties ("description", "preferred_trigger", and in answers
// "trigger_description").

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace Pellavo::Platform {

struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

/** Makes the list known to QtDBus; any number of calls. */
void RegisterPortalShortcutTypes();

/** The list held by a result entry (a QDBusArgument as it comes off the bus, or the list). */
PortalShortcutList PortalShortcutsOf(const QVariant& value);

} // namespace Pellavo::Platform

Q_DECLARE_METATYPE(Pellavo::Platform::PortalShortcut)
Q_DECLARE_METATYPE(Pellavo::Platform::PortalShortcutList)
