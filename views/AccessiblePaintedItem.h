#pragma once

// What the interfaces of painted elements (groups, shortcuts) share: a fixed role, no object
// of their own, texts that only the panel sets, actions without keys of their own, and no
// children unless the element says otherwise.

#include <QAccessibleInterface>

namespace Pellavo::Views {

class AccessiblePaintedItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    QObject* object() const override { return nullptr; }
    QAccessible::Role role() const override { return mRole; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList keyBindingsForAction(const QString& /*actionName*/) const override { return {}; }

protected:
    explicit AccessiblePaintedItem(QAccessible::Role role) : mRole(role) {}

private:
    const QAccessible::Role mRole;
};

} // namespace Pellavo::Views
