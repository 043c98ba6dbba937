#pragma once

// The X screen's RandR outputs and monitors, changed with xrandr as when a monitor is unplugged
// or the resolution drops.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Pellavo::Testing {

class ScreenLayout final
{
public:
    ScreenLayout() = default;
    /** Gives back the mode Read() found and removes the monitors added since. */
    ~ScreenLayout();

    /** Finds the connected output and its mode ("screen" and 1280x1024 under Xvfb). */
    bool Read();

    /** Switches the output to a mode of that size, adding the mode first if it has none. */
    bool SetMode(QSize size) const;

    bool RestoreMode() const;

    /** Defines a monitor on part of the screen, as a second plugged-in monitor shows up. */
    bool AddMonitor(const QString& name, QRect r, bool onOutput);

    bool RemoveMonitor(const QString& name);

private:
    Q_DISABLE_COPY(ScreenLayout)

    static bool Xrandr(const QStringList& arguments);

    QString mOutput;
    QString mMode;
    QStringList mMonitors;
};

} // namespace Pellavo::Testing
