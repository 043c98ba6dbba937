#pragma once

// What the interfaces of painted elements (groups, shortcuts) share: no object of their own,
// texts that only the panel sets, and actions without keys of their own.

#include <QAccessibleInterface>

namespace Pellavo::Views {

class AccessiblePaintedItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    QObject* object() const override { return nullptr; }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList keyBindingsForAction(const QString& /*actionName*/) const override { return {}; }

protected:
    AccessiblePaintedItem() = default;
};

} // namespace Pellavo::Views
