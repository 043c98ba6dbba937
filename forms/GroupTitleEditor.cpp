// The group name's in-place editor: its keys and when it closes.

#include "forms/GroupTitleEditor.h"

#include "model/LinkGroupSettings.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace Pellavo::Forms {

GroupTitleEditor::GroupTitleEditor(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setMaxLength(Model::LinkGroupSettings::kMaxTitleLength);
    hide();
}

void GroupTitleEditor::Open(const QString& folder, const QString& title, const QRect& rect,
                            const QFont& font)
{
    mFolder = folder;
    setFont(font);
    setText(title);
    selectAll();
    setGeometry(rect);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void GroupTitleEditor::Cancel()
{
    mFolder.clear();
    hide();
}

void GroupTitleEditor::Keep()
{
    // Closed first: the call below may repaint or delete the group, and hiding moves the
    // focus, which must not keep a second time.
    const QString folder = std::exchange(mFolder, QString());
    hide();
    if (!folder.isEmpty() && mOnKeep)
        mOnKeep(folder, text());
}

void GroupTitleEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Keep();
        event->accept();
        return;
    case Qt::Key_Escape:
        // Taken here: the panel would clear its query or hide on it.
        Cancel();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void GroupTitleEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The editor's own context menu takes the focus for a while.
    if (IsOpen() && event->reason() != Qt::PopupFocusReason)
        Keep();
}

} // namespace Pellavo::Forms
