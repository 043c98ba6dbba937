#pragma once

// A key combination that reaches this program from anywhere on the desktop.

#include <QKeySequence>
#include <QObject>

namespace Pellavo::Platform {

class IGlobalHotkey : public QObject
{
    Q_OBJECT

public:
    /** Where the hotkey stands after the last Grab. */
    enum class State
    {
        Off,          ///< no combination chosen
        Active,       ///< grabbed; Activated follows every press
        HeldByOther,  ///< another program holds the combination
        Unusable,     ///< the combination cannot be a hotkey (no such key here, or one that
                      ///< would be taken from typing in every program)
        NotAvailable, ///< this desktop gives no program a global hotkey
        Pending,      ///< asked of the desktop, which answers later (StateChanged follows)
        Declined,     ///< the desktop or its user declined to bind the combination
    };

    using QObject::QObject;
    ~IGlobalHotkey() override = default;

    IGlobalHotkey(const IGlobalHotkey&) = delete;
    IGlobalHotkey& operator=(const IGlobalHotkey&) = delete;

    /** Releases the combination held so far and takes this one (an empty sequence takes
        none). A failure is logged with the combination and its reason, and answered. */
    virtual State Grab(const QKeySequence& sequence) = 0;
    /** The combination of the last Grab, whether or not it was taken. */
    virtual QKeySequence Sequence() const = 0;
    /** The outcome of the last Grab; Off before the first. */
    virtual State GetState() const = 0;
    /** Whether presses reach the program only while an X window has the keyboard (an X grab
        in a Wayland session): the desktop's own keyboard settings then have to run the
        remote control for the rest. */
    virtual bool ReachesOnlyXWindows() const { return false; }
    /** Where the desktop binds the hotkey for the program: how it describes the trigger it
        bound, which its user may have chosen; empty elsewhere. */
    virtual QString BoundTrigger() const { return {}; }

signals:
    /** The combination was pressed (once per press; holding it down repeats nothing). */
    void Activated();
    /** The state changed without a Grab: a desktop answered later. */
    void StateChanged();
};

} // namespace Pellavo::Platform
