#pragma once

// The values that survive a restart: window positions and sizes, the edge button's visible
// height, the run-at-logon option, reflections, the first-run day and the global hotkey.
// Setters only store; Save writes the file and then announces the option changes, whether or
// not they changed.
// The two web hosts are read from the file only; the program never writes them.

#include "toolkit/lang/TkEvent.h"

#include <QKeySequence>
#include <QPoint>
#include <QString>

namespace Pellavo::Settings {

class IUserSettings
{
public:
    virtual ~IUserSettings() = default;

    /** Raised first by every Save with (the settings, null). */
    Corvex::Lang::TkEvent<IUserSettings*, void*> FloatingButtonVisibleHeightChanged;
    /** Raised second by every Save with (the settings, null). */
    Corvex::Lang::TkEvent<IUserSettings*, void*> AutoStartEnabledChanged;
    /** Raised third by every Save with (the settings, null). */
    Corvex::Lang::TkEvent<IUserSettings*, void*> HotkeyChanged;

    virtual QPoint GetMainWindowSize() = 0;
    virtual void SetMainWindowSize(QPoint size) = 0;
    virtual QPoint GetMainWindowPos() = 0;
    virtual void SetMainWindowPos(QPoint pos) = 0;
    virtual QPoint GetStartButtonPos() = 0;
    virtual void SetStartButtonPos(QPoint pos) = 0;
    virtual bool GetIsDrawingReflectionEnabled() = 0;
    virtual void SetIsDrawingReflectionEnabled(bool enabled) = 0;
    virtual int GetFloatingButtonVisibleHeight() = 0;
    virtual void SetFloatingButtonVisibleHeight(int height) = 0;
    virtual bool GetIsAutoStartEnabled() = 0;
    virtual void SetIsAutoStartEnabled(bool enabled) = 0;
    /** Reads Settings.ini; on the very first run fixes the first-run day in the file. */
    virtual void Load() = 0;
    /** Writes every value but the first-run day, then raises the three events. Throws
        std::runtime_error("Unable to write to <file>") when the file cannot be written. */
    virtual void Save() = 0;
    /** Day number (days since 30 December 1899) of the first run, or -1 before Load. */
    virtual int GetFirstRunDate() = 0;
    /** Host name of the update page: [WebHosts] UpdateHost, or the built-in one when the
        file names none or something that is not a plain host name. */
    virtual QString GetUpdateWebHost() = 0;
    /** Host name of the promotional pages: [WebHosts] AdHost, with the same fallback. */
    virtual QString GetAdWebHost() = 0;
    /** The combination that shows and hides the panel from anywhere: one key with its
        modifiers, or an empty sequence for none. */
    virtual QKeySequence GetHotkey() = 0;
    virtual void SetHotkey(const QKeySequence& hotkey) = 0;
};

} // namespace Pellavo::Settings
