#pragma once

// User settings kept in "Settings.ini" in the application folder.
//
// Points are stored packed (see PackedPoint) so that existing files read as they always did.
// A point the packed form cannot hold (a y of 100000 or more, or coordinates of mixed signs,
// as a panel slid above the screen has) is written packed as its nearest exact point, with
// the exact coordinates beside it in <Key>X and <Key>Y. Those two keys count only while the
// packed value is the one written with them, so a hand edit of the packed key still wins.
//
// The hotkey lives in [Keyboard] Hotkey, in Qt's portable text ("Ctrl+Alt+Space"; empty for
// none). Save writes it only once it differs from what the file holds, so a file of an
// earlier version keeps its exact content while the hotkey stays at its default.

#include "settings/IUserSettings.h"

#include <QString>

#include <memory>
#include <optional>

namespace Corvex::Common {
class IniDocument;
class IniFile;
} // namespace Corvex::Common

namespace Pellavo::Settings {

class UserSettings final : public IUserSettings
{
public:
    UserSettings();
    ~UserSettings() override;

    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // The getters answer usable values: positions within +-kMaxCoordinate, window sizes of at
    // most kMaxCoordinate (one below kMinWindowWidth x kMinWindowHeight gives the default
    // size, logged at Load), a visible height from 1 to 500. The file may hold anything; what
    // it holds is kept and written back unchanged by Save.
    QPoint GetMainWindowSize() override;
    void SetMainWindowSize(QPoint size) override { mMainWindowSize = size; }
    QPoint GetMainWindowPos() override;
    void SetMainWindowPos(QPoint pos) override { mMainWindowPos = pos; }
    QPoint GetStartButtonPos() override;
    void SetStartButtonPos(QPoint pos) override { mStartButtonPos = pos; }
    bool GetIsDrawingReflectionEnabled() override { return mIsDrawingReflectionEnabled; }
    void SetIsDrawingReflectionEnabled(bool enabled) override
    {
        mIsDrawingReflectionEnabled = enabled;
    }
    int GetFloatingButtonVisibleHeight() override;
    void SetFloatingButtonVisibleHeight(int height) override
    {
        mFloatingButtonVisibleHeight = height;
    }
    bool GetIsAutoStartEnabled() override { return mIsAutoStartEnabled; }
    void SetIsAutoStartEnabled(bool enabled) override { mIsAutoStartEnabled = enabled; }
    void Load() override;
    void Save() override;
    int GetFirstRunDate() override { return mFirstRunDate; }
    QString GetUpdateWebHost() override { return mUpdateWebHost; }
    QString GetAdWebHost() override { return mAdWebHost; }
    QKeySequence GetHotkey() override { return mHotkey; }
    void SetHotkey(const QKeySequence& hotkey) override { mHotkey = hotkey; }

    /** The built-in host names, used when Settings.ini names none. */
    static QString DefaultUpdateWebHost();
    static QString DefaultAdWebHost();
    /** Ctrl+Alt+Space: none of the usual desktops (GNOME, KDE, Xfce, Cinnamon, MATE, openbox)
        nor the input methods bind it out of the box; Alt+Space (window menu, search),
        Super+Space and Ctrl+Space (keyboard layout, input method) and the Ctrl+Alt arrows
        (workspaces) are theirs. */
    static QKeySequence DefaultHotkey();
    /** The hotkey the text of [Keyboard] Hotkey stands for: empty text for none; nothing when
        the text is not one key with modifiers in portable form. */
    static std::optional<QKeySequence> ParseHotkey(const QString& text);

    /** The data folder, without a trailing separator. Settings.ini is written only inside
        it, links resolved, and never through a link; otherwise it is read and left as it
        is (logged at ERR). */
    QString GetFolder() const { return mFolder; }
    /** Sets the data folder; call before Load. */
    void SetFolder(QString folder) { mFolder = std::move(folder); }

    static constexpr int kMaxCoordinate = 1000000;
    /** The smallest panel that can be used: its bottom bar holds the menu button and the
        start of the link label on the left and the two buttons in its last 60 pixels side
        by side, with room above it for a group's title strip and a row of icons. A stored
        size below it is damaged input. */
    static constexpr int kMinWindowWidth = 200;
    static constexpr int kMinWindowHeight = 100;
    static constexpr int kMinVisibleHeight = 1;
    static constexpr int kMaxVisibleHeight = 500;

    /** "Settings.ini" in the data folder. */
    QString FilePath() const;

private:
    static bool IsUsableWindowSize(QPoint size);
    static QPoint ReadPoint(const Corvex::Common::IniDocument& document, const QString& section,
                            const QString& key, QPoint def);
    static bool WritePoint(Corvex::Common::IniDocument& document, const QString& section,
                           const QString& key, QPoint point);
    static QString ReadWebHost(const Corvex::Common::IniDocument& document, const QString& key,
                               const QString& builtIn);
    /** [Keyboard] Hotkey; the default, logged, when the file holds no usable combination. */
    static QKeySequence ReadHotkey(const Corvex::Common::IniDocument& document);
    [[noreturn]] void ThrowUnableToWrite() const;
    /** Whether the root (the data folder) admits writing Settings.ini; logs it when not. */
    bool IsWriteAdmitted(const char* function) const;

    QString mFolder;
    QPoint mMainWindowSize;
    QPoint mMainWindowPos;
    QPoint mStartButtonPos;
    bool mIsDrawingReflectionEnabled = false;
    int mFloatingButtonVisibleHeight = 0;
    bool mIsAutoStartEnabled = false;
    int mFirstRunDate = -1;
    QString mUpdateWebHost = DefaultUpdateWebHost();
    QString mAdWebHost = DefaultAdWebHost();
    QKeySequence mHotkey = DefaultHotkey();
    /** What the file holds for the hotkey, as read or last written; Save compares. */
    QKeySequence mStoredHotkey = DefaultHotkey();
    std::unique_ptr<Corvex::Common::IniFile> mIniFile;
};

} // namespace Pellavo::Settings
