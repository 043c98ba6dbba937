// The portal's shortcut entries on the bus.

#include "platform/session/PortalShortcut.h"

#include <QDBusMetaType>

namespace Pellavo::Platform {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void RegisterPortalShortcutTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

PortalShortcutList PortalShortcutsOf(const QVariant& value)
{
    if (value.canConvert<PortalShortcutList>() &&
        value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value.value<PortalShortcutList>();
    PortalShortcutList list;
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return list;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Anything but a(sa{sv}) would make the reader stop with a warning: nothing is read then.
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return list;
    argument >> list;
    return list;
}

} // namespace Pellavo::Platform
