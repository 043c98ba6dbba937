#pragma once

// The panel's built-in pictures (frame pieces, backgrounds, button glyphs), found by name
// without regard to case: "PngTopLeft", "gradient_black_dark", "GlyphAdd", ...

#include <QImage>
#include <QString>

namespace Pellavo::Views {

/** The resource path of a built-in picture (for QIcon, which also finds its @2x twin), or
    an empty text when no picture has that name. */
QString FindPicturePath(const QString& name);

/** A built-in picture; a null image when no picture has that name. */
QImage LoadPicture(const QString& name);

} // namespace Pellavo::Views
