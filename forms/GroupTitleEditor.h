#pragma once

// The in-place editor of a group's name: a frameless line edit laid over the group's top
// strip. Enter keeps what it holds (empty removes the name), Esc gives up; leaving it for
// another place keeps, as a file manager's rename does.

#include "toolkit/lang/CallableSlot.h"

#include <QLineEdit>
#include <QString>

class QFocusEvent;
class QFont;
class QKeyEvent;
class QRect;

namespace Pellavo::Forms {

class GroupTitleEditor final : public QLineEdit
{
public:
    explicit GroupTitleEditor(QWidget* parent);

    /** Shows the editor over rect (the parent's coordinates) for the group in folder, holding
        title, all of it selected, with the keyboard's focus. */
    void Open(const QString& folder, const QString& title, const QRect& rect, const QFont& font);
    /** Hides the editor without keeping anything. */
    void Cancel();
    /** Hides the editor and hands its text on. */
    void Keep();
    bool IsOpen() const { return !mFolder.isEmpty(); }
    /** The folder of the group being named; empty when closed. */
    const QString& Folder() const { return mFolder; }

    /** What Keep hands on: the group's folder (it may be gone by now) and the text. */
    Corvex::Lang::CallableSlot<void(const QString& folder, const QString& title)> mOnKeep;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString mFolder;
};

} // namespace Pellavo::Forms
