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

bool LinkGroupSettings::Save() const
{
    IniDocument document = IniDocument::Load(FilePath);
    document.WriteInteger(kRect, QStringLiteral("X"), X);
    document.WriteInteger(kRect, QStringLiteral("Y"), Y);
    document.WriteInteger(kRect, QStringLiteral("Column"), Column);
    document.WriteBool(kIconStyle, QStringLiteral("IsLarge"), IsLarge);
    document.WriteBool(kIconStyle, QStringLiteral("IsTitleVisible"), IsTitleVisible);
    document.WriteInteger(kBackground, QStringLiteral("Index"), BackgroundIndex);
    return document.Save(FilePath, Root);
}

} // namespace Pellavo::Model
