// The text-resource reader: UTF-16LE bytes split into lines. Any input must split without
// a fault, and no line may hold a break or NUL or be longer than the text.

#include "platform/system/TextResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = Pellavo::Platform::SplitTextResource(bytes);
    qsizetype total = 0;
    for (const QString& line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0)))
            std::abort();
        total += line.size() + 1;
    }
    if (total > static_cast<qsizetype>(size / 2) + 1)
        std::abort();
    return 0;
}
