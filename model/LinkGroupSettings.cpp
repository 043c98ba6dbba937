#include "model/LinkGroupSettings.h"

#include "toolkit/ini/IniFile.h"

#include <QRandomGenerator>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;

namespace {

const QString kRect = QStringLiteral("Rect");
const QString kIconStyle = QStringLiteral("IconStyle");
const QString kBackground = QStringLiteral("Background");

} // namespace

void LinkGroupSettings::Load()
{
    // Taken before the read: a write that comes between shows as a change the next time.
    Stamp = Platform::FileStamp::Of(FilePath);
    const IniDocument document = IniDocument::Load(FilePath);
    X = document.ReadInteger(kRect, QStringLiteral("X"), 0);
    Y = document.ReadInteger(kRect, QStringLiteral("Y"), 0);
    Column = document.ReadInteger(kRect, QStringLiteral("Column"), 0);
    IsLarge = document.ReadBool(kIconStyle, QStringLiteral("IsLarge"), true);
    IsTitleVisible = document.ReadBool(kIconStyle, QStringLiteral("IsTitleVisible"), false);

    // A value that is no whole number counts as missing; two defaults tell it apart from a
    // stored number.
    const QString index = QStringLiteral("Index");
    const int stored = document.ReadInteger(kBackground, index, 0);
    if (stored == document.ReadInteger(kBackground, index, 1))
        BackgroundIndex = stored;
    else
        BackgroundIndex = static_cast<int>(QRandomGenerator::global()->bounded(kBackgroundCount));
}

bool LinkGroupSettings::SameValues(const LinkGroupSettings& other) const
{
    return X == other.X && Y == other.Y && Column == other.Column && IsLarge == other.IsLarge &&
           IsTitleVisible == other.IsTitleVisible && BackgroundIndex == other.BackgroundIndex;
}

bool LinkGroupSettings::Save()
{
    IniDocument document = IniDocument::Load(FilePath);
    document.WriteInteger(kRect, QStringLiteral("X"), X);
    document.WriteInteger(kRect, QStringLiteral("Y"), Y);
    document.WriteInteger(kRect, QStringLiteral("Column"), Column);
    document.WriteBool(kIconStyle, QStringLiteral("IsLarge"), IsLarge);
    document.WriteBool(kIconStyle, QStringLiteral("IsTitleVisible"), IsTitleVisible);
    document.WriteInteger(kBackground, QStringLiteral("Index"), BackgroundIndex);
    const bool saved = document.Save(FilePath, Root);
    if (saved)
        Stamp = Platform::FileStamp::Of(FilePath);
    return saved;
}

} // namespace Pellavo::Model
