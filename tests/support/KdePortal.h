#pragma once

// Plasma's real GlobalShortcuts portal for a test inside a KWin session: the portal's front end
// (xdg-desktop-portal) and Plasma's backend (xdg-desktop-portal-kde) started as this process's
// children, on the session bus the test runs on, and ended by their process ids with this
// object. KWin itself serves org.kde.kglobalaccel, where the backend keeps its bindings; the
// desktop's side is driven there as Plasma does it: a trigger invoked, a binding changed as in
// its shortcut settings.

#include <QDBusConnection>
#include <QKeySequence>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace Pellavo::Testing {

class KdePortal final
{
public:
    /** Starts both; their output goes to logPath. IsReady says whether the portal answers. */
    explicit KdePortal(const QString& logPath);
    ~KdePortal();

    KdePortal(const KdePortal&) = delete;
    KdePortal& operator=(const KdePortal&) = delete;

    /** Whether the programs are installed; what is missing otherwise. */
    static QString Missing();

    bool IsReady() const { return mReady; }
    /** Why it is not ready, with the end of the portals' output. */
    QString Failure() const;

    /** The desktop triggers a component's shortcut, as a pressed key does. */
    static bool Invoke(const QString& component, const QString& shortcut);
    /** The keys the desktop has bound to a component's shortcut (empty: none, or no such). */
    static QKeySequence Bound(const QString& component, const QString& shortcut);
    /** Binds other keys, as the desktop's shortcut settings do. */
    static bool Rebind(const QString& component, const QString& shortcut, const QKeySequence& keys);

private:
    bool Start(QProcess& process, const QString& program, const QStringList& arguments);
    static void Stop(QProcess& process);

    QString mLogPath;
    /** What the front end's environment has besides the test's. */
    QProcessEnvironment mFrontEndEnvironment;
    QProcess mBackend;
    QProcess mFrontEnd;
    bool mReady = false;
    QString mFailure;
};

} // namespace Pellavo::Testing
