#pragma once

// The pictures the panel hands its views: the panel background and the seven group
// backgrounds, chosen by a group's background index.

#include <QImage>
#include <QString>

#include <array>

namespace Pellavo::Views {

class PanelPictures final
{
public:
    static constexpr int kBackgroundCount = 7;

    /** Loads "gradient_black_dark" and the seven group backgrounds. */
    PanelPictures();

    /** True when every picture was found. */
    bool IsComplete() const;

    /** The entry of the background table for a stored index: the index modulo 7, a
        negative one (only possible in a hand-edited file) brought into range the same way. */
    static int BackgroundEntry(int backgroundIndex);
    /** The untranslated name of entry ("Green", ... "Orange"). */
    static QString BackgroundName(int entry);
    /** The resource name of entry ("gradient_green_light", ...). */
    static QString BackgroundResource(int entry);

    const QImage& PanelBackground() const { return mPanelBackground; }
    /** The picture for a stored background index. */
    const QImage& GroupBackground(int backgroundIndex) const;

private:
    QImage mPanelBackground;
    std::array<QImage, kBackgroundCount> mBackgrounds;
};

} // namespace Pellavo::Views
