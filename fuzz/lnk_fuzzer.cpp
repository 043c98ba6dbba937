// Fuzz target for the shortcut (.lnk) reader: parse the bytes as a whole file and as a bare
// identifier list, and check that whatever parses can be written and parsed again.

#include "platform/lnk/IdList.h"
#include "platform/lnk/ShellLink.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const Pellavo::Platform::IdListTarget bare = Pellavo::Platform::ParseIdListTarget(bytes);
    Check(bare.isValid || (bare.windowsPath.isEmpty() && bare.uri.isEmpty()));
    const int listSize = Pellavo::Platform::IdListSize(bytes);
    Check(listSize >= 0 && (size == 0 || listSize >= 2));
    Pellavo::Platform::WindowsPathToLocal(QString::fromUtf8(bytes.left(512)));

    const std::optional<Pellavo::Platform::ShellLink> link =
        Pellavo::Platform::ParseShellLink(bytes);
    if (!link)
        return 0;
    Check(link->localPath.isEmpty() || link->localPath.startsWith(u'/'));
    const QByteArray combined = Pellavo::Platform::CombineIdLists(link->idList, link->idList);
    Check(Pellavo::Platform::IdListSize(combined) <= combined.size());

    const QByteArray rebuilt = Pellavo::Platform::BuildShellLink(*link);
    if (!rebuilt.isEmpty()) {
        const std::optional<Pellavo::Platform::ShellLink> again =
            Pellavo::Platform::ParseShellLink(rebuilt);
        Check(again.has_value());
        Check(again->arguments == link->arguments);
        Check(again->workingDirectory == link->workingDirectory);
        Check(again->iconLocation == link->iconLocation);
    }
    return 0;
}
