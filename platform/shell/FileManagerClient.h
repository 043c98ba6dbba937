#pragma once

// The file manager's D-Bus interface org.freedesktop.FileManager1 on the session bus.

#include <QString>
#include <QStringList>

namespace Pellavo::Platform {

class FileManagerClient final
{
public:
    static constexpr const char* kService = "org.freedesktop.FileManager1";
    static constexpr const char* kPath = "/org/freedesktop/FileManager1";
    static constexpr const char* kInterface = "org.freedesktop.FileManager1";

    /** Shows the folders of the files with the files selected; false when no file manager
        answered (no session bus, no such service, an error reply, or no reply in time). */
    bool ShowItems(const QStringList& localPaths) const;
    /** Shows the files' properties; false as for ShowItems. */
    bool ShowItemProperties(const QStringList& localPaths) const;

private:
    bool Call(const char* method, const QStringList& localPaths) const;
};

} // namespace Pellavo::Platform
