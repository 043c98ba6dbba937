#pragma once

// What the panel is given by the program's composition root when it is made: the services it
// calls and the lists it shows. The panel owns none of them; all outlive it.

#include <QString>

#include <vector>

namespace Pellavo::Os {
class IOsSpecific;
}

namespace Pellavo::Platform {
class IDesktopShell;
class IGlobalHotkey;
} // namespace Pellavo::Platform

namespace Pellavo::Settings {
class ICultureManager;
class IUserSettings;
} // namespace Pellavo::Settings

namespace Pellavo::Forms {

struct AdItem;

struct PanelContext
{
    /** The application folder; the model's data root is its "Data" subfolder. */
    QString appDataFolder;
    Settings::IUserSettings& userSettings;
    Settings::ICultureManager& cultureManager;
    /** The promotional entries of the label and the menu. */
    const std::vector<AdItem>& adItems;
    /** Reaches the desktop for every group and shortcut; none leaves the shortcuts inert. */
    Platform::IDesktopShell* shell = nullptr;
    /** Adjusts the answered drop effect; none leaves it as computed. */
    Os::IOsSpecific* osSpecific = nullptr;
    /** For the Options dialog, which tells whether the chosen hotkey was taken; may be none. */
    Platform::IGlobalHotkey* hotkey = nullptr;
};

} // namespace Pellavo::Forms
