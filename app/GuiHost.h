#pragma once

// The Qt application object, created only when something needs it (the monitors for the log,
// an error box, the windows). Without a reachable X display the program still starts: Qt then
// falls back to its offscreen platform, which counts as no display.

#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QString;

namespace Pellavo::App {

class GuiHost final
{
public:
    GuiHost(int& argc, char** argv);
    ~GuiHost();

    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    /** Creates the application object on the first call. */
    QApplication& Ensure();

    /** Whether a real screen is there to show windows on. */
    bool HasDisplay();
    /** Whether the environment names a screen and no platform without one: a guess, made
        before the application object exists. */
    static bool ExpectsDisplay();

    /** The size of each monitor; none without a display. */
    std::vector<QSize> Monitors();

    /** Shows the standard error box for an exception's message where a display exists. */
    void ShowErrorBox(const QString& message);

private:
    std::function<void(const QString&)> ShowErrorCallback();

    int& mArgc;
    char** mArgv;
    std::vector<char*> mPlatformArgv;
    int mPlatformArgc = 0;
    bool mPlatformChosen = false;
    std::unique_ptr<QApplication> mApplication;
};

} // namespace Pellavo::App
