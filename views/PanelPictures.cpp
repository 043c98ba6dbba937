/*
 * Loads the panel's background picture and one picture per group background, then maps any stored
 * background index, negative ones included, onto a row of a fixed name and resource table. The
 * constructor fills each slot, and IsComplete then reports whether every loaded image is non-null.
 */
#include "views/PanelPictures.h"

#include "views/Pictures.h"

namespace Pellavo::Views {

namespace {

struct BackgroundEntryText
{
    const char* name;
    const char* resource;
};

// Entry 3 is called Gray but shows the light black picture.
constexpr std::array<BackgroundEntryText, PanelPictures::kBackgroundCount> kTable = {{
    {"Green", "gradient_green_light"},
    {"Purple", "gradient_purple_light"},
    {"Red", "gradient_red_light"},
    {"Gray", "gradient_black_light"},
    {"Blue", "gradient_blue_light"},
    {"Jade", "gradient_jade_light"},
    {"Orange", "gradient_orange_light"},
}};

} // namespace

PanelPictures::PanelPictures()
    : mPanelBackground(LoadPicture(QStringLiteral("gradient_black_dark")))
{
    // Each slot loads through BackgroundResource, so a slot and its table row share an index.
    for (int i = 0; i < kBackgroundCount; ++i)
        mBackgrounds[i] = LoadPicture(BackgroundResource(i));
}

bool PanelPictures::IsComplete() const
{
    if (mPanelBackground.isNull())
        return false;
    for (const QImage& background : mBackgrounds) {
        if (background.isNull())
            return false;
    }
    return true;
}

int PanelPictures::BackgroundEntry(int backgroundIndex)
{
    // C++ keeps the sign in %, so adding kBackgroundCount first is needed: -1 gives -1, then 6,
    // then 6; 9 gives 2.
    return ((backgroundIndex % kBackgroundCount) + kBackgroundCount) % kBackgroundCount;
}

QString PanelPictures::BackgroundName(int entry)
{
    return QString::fromLatin1(kTable[BackgroundEntry(entry)].name);
}

QString PanelPictures::BackgroundResource(int entry)
{
    return QString::fromLatin1(kTable[BackgroundEntry(entry)].resource);
}

const QImage& PanelPictures::GroupBackground(int backgroundIndex) const
{
    return mBackgrounds[BackgroundEntry(backgroundIndex)];
}

} // namespace Pellavo::Views
