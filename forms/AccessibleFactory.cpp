// Interfaces of the edge button, the panel, its stick button and its query field, and the
// factory that hands them to Qt.

#include "forms/AccessibleFactory.h"

#include "forms/FindField.h"
#include "forms/PanelAccessibility.h"
#include "forms/PanelClient.h"
#include "forms/TEdgeForm.h"
#include "forms/TMainForm.h"
#include "views/AccessiblePanelClient.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolButton>

namespace Pellavo::Forms {

namespace {

const QString kProductName = QStringLiteral("Pellavo");

/** The edge button: a push button whose press slides the panel the other way. */
class EdgeButtonAccessible final : public QAccessibleWidget
{
public:
    explicit EdgeButtonAccessible(TEdgeForm* edge)
        : QAccessibleWidget(edge, QAccessible::Button, kProductName), mEdge(edge)
    {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // What the hotkey does, which is what a click on the button does.
        if (actionName == pressAction())
            mEdge->OnHotkeyActivated();
    }

private:
    TEdgeForm* mEdge;
};

/** The stick button: a button that stays pressed while it holds the panel. */
class StickButtonAccessible final : public QAccessibleWidget
{
public:
    explicit StickButtonAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::Button), mButton(button)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = mButton->isChecked();
        state.pressed = mButton->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() || actionName == toggleAction())
            mButton->click();
    }

private:
    QToolButton* mButton;
};

/** The panel window: named by the program and the number of groups it holds, which is what a
    screen reader says when it opens. */
class PanelWindowAccessible final : public QAccessibleWidget
{
public:
    explicit PanelWindowAccessible(TMainForm* panel)
        : QAccessibleWidget(panel, QAccessible::Window), mPanel(panel)
    {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? mPanel->Accessibility().WindowName()
                                      : QAccessibleWidget::text(t);
    }

private:
    TMainForm* mPanel;
};

/** The type-to-find field: an editable text holding the query. */
class FindFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    FindFieldAccessible(FindField* field, TMainForm* panel)
        : QAccessibleWidget(field, QAccessible::EditableText), mField(field), mPanel(panel)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && mPanel != nullptr)
            return mPanel->Accessibility().QueryFieldName();
        return t == QAccessible::Value ? mField->Query() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return mField->Query().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(mField->Query().size()); }
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int /*position*/) override {}
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    FindField* mField;
    TMainForm* mPanel;
};

TMainForm* PanelOf(QWidget* widget)
{
    // The panel's controls are children of its client area, itself a child of the panel.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* panel = dynamic_cast<TMainForm*>(w))
            return panel;
    }
    return nullptr;
}

QAccessibleInterface* MakeAccessible(const QString& key, QObject* object)
{
    // The program's widgets declare no class of their own to Qt: they come as plain widgets
    // or tool buttons, and anything else is Qt's.
    if (!object->isWidgetType() || (key != u"QWidget" && key != u"QToolButton"))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        TMainForm* panel = PanelOf(button);
        return panel != nullptr && panel->StickButton() == button
                   ? new StickButtonAccessible(button)
                   : nullptr;
    }
    if (auto* edge = dynamic_cast<TEdgeForm*>(widget))
        return new EdgeButtonAccessible(edge);
    if (auto* panel = dynamic_cast<TMainForm*>(widget))
        return new PanelWindowAccessible(panel);
    if (auto* field = dynamic_cast<FindField*>(widget))
        return new FindFieldAccessible(field, PanelOf(field));
    if (dynamic_cast<PanelClient*>(widget) != nullptr) {
        if (TMainForm* panel = PanelOf(widget))
            return new Views::AccessiblePanelClient(widget, panel->Accessibility());
    }
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    QAccessible::installFactory(MakeAccessible);
}

} // namespace Pellavo::Forms
