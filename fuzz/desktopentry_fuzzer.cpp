// Fuzz target for the `.desktop` reader and the Exec-line splitter: parse the bytes as an
// entry under a few locales, split and expand its Exec value and the raw text, and check that
// quoting the split arguments again gives back the same arguments.

#include "platform/shell/DesktopEntry.h"
#include "platform/shell/ExecLine.h"

#include <cstdint>
#include <cstdlib>

using Pellavo::Platform::DesktopEntry;
using Pellavo::Platform::ExecLine;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

/** One argument in double quotes, with the characters that are special inside quotes escaped. */
QString Quote(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

void CheckExec(const QString& exec, const DesktopEntry& entry)
{
    const std::optional<QStringList> split = ExecLine::Split(exec);
    if (split) {
        QStringList quoted;
        for (const QString& argument : *split)
            quoted << Quote(argument);
        const std::optional<QStringList> again = ExecLine::Split(quoted.join(u' '));
        Check(again.has_value() && *again == *split);
    }
    const std::optional<QStringList> expanded =
        ExecLine::Expand(exec, entry, QStringLiteral("/usr/share/applications/x.desktop"));
    Check(!expanded || (split && !expanded->isEmpty() && !expanded->first().isEmpty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    static const QString kLocales[] = {QString(), QStringLiteral("C"), QStringLiteral("zh_CN"),
                                       QStringLiteral("sr_RS.UTF-8@latin")};
    for (const QString& locale : kLocales) {
        const std::optional<DesktopEntry> entry = DesktopEntry::Parse(bytes, locale);
        if (entry)
            CheckExec(entry->exec, *entry);
    }

    const QString text = QString::fromUtf8(bytes);
    CheckExec(text, DesktopEntry{});
    CheckExec(DesktopEntry::UnescapeValue(text), DesktopEntry{});
    return 0;
}
