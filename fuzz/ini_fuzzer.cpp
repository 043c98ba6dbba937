// Fuzz target for the INI reader: parse, read, write, serialise, and check that what is
// written reads back the same.

#include "toolkit/ini/IniDocument.h"

#include <cstdint>
#include <cstdlib>

using Corvex::Common::IniDocument;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniDocument document = IniDocument::Parse(bytes);

    // Reads of every section and key found, then of names that may not exist.
    const QStringList sections = document.ReadSections();
    for (const QString& section : sections) {
        Check(document.SectionExists(section));
        for (const QString& key : document.ReadSection(section)) {
            Check(document.ValueExists(section, key));
            document.ReadInteger(section, key, 0);
            document.ReadBool(section, key, false);
        }
    }
    document.ReadString(QStringLiteral("Link"), QStringLiteral("Count"), QString());

    // Serialising an unchanged document and parsing it again gives the same text.
    const QByteArray once = document.Serialize();
    Check(IniDocument::Parse(once).Serialize() == once);

    // Writes with names and values taken from the input itself.
    const QString text = QString::fromUtf8(bytes.left(64));
    const QString section = sections.isEmpty() ? QStringLiteral("S") : sections.front();
    const QString key = text.left(8);
    const QString value = text.mid(8);
    if (document.WriteString(section, key, value)) {
        Check(document.ReadString(section, key, QStringLiteral("<none>")) == value.trimmed());
        const IniDocument reread = IniDocument::Parse(document.Serialize());
        Check(reread.ReadString(section, key, QStringLiteral("<none>")) == value.trimmed());
    }
    Check(document.WriteInteger(QStringLiteral("Group"), QStringLiteral("Count"),
                                static_cast<int>(size)));
    Check(IniDocument::Parse(document.Serialize())
              .ReadInteger(QStringLiteral("Group"), QStringLiteral("Count"), -1) ==
          static_cast<int>(size));
    document.EraseSection(section);
    Check(!document.SectionExists(section));
    Check(!IniDocument::Parse(document.Serialize()).SectionExists(section));
    return 0;
}
