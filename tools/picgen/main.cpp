// Writes the panel's built-in pictures as PNG files: the nine frame pieces, the panel and group
// background gradients and the button glyphs. The output depends on nothing but this file, so
// running it again gives the same bytes.
//
//     pellavo-picgen OUTPUT_FOLDER

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QImage NewArgb(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void SetPixel(QImage& image, int x, int y, int gray, int alpha)
{
    image.setPixelColor(x, y, QColor(gray, gray, gray, alpha));
}

// Shadow strengths outside the group's edge, nearest pixel first. They are the outer pixels
// of the edge pieces, so the corners join the edges without a seam.
constexpr std::array<int, 3> kSideShadow = {45, 23, 8};
constexpr std::array<int, 2> kTopShadow = {21, 7};
constexpr std::array<int, 5> kBottomShadow = {105, 70, 42, 20, 6};

// Alpha of a shadow profile at a distance (in pixels, 0 = touching the edge) outside the shape,
// interpolated between the profile's pixels and fading to nothing past its end.
double ProfileAlpha(const int* profile, int count, double distance)
{
    if (distance <= 0)
        return profile[0];
    const double position = distance;
    const int index = static_cast<int>(std::floor(position));
    const double fraction = position - index;
    const double a = index < count ? profile[index] : 0.0;
    const double b = index + 1 < count ? profile[index + 1] : 0.0;
    return a + (b - a) * fraction;
}

/**
 * A 15 x 15 corner piece. The group's edge lies at column `edgeX` and row `edgeY` of the
 * piece; the outline turns through a quarter circle of radius 5 in the corner, so the white
 * interior's curve starts 5 pixels in. `left` and `top` say which corner it is. At scale 2 the
 * same shape is sampled on a 30 x 30 grid, for screens of twice the pixel density: scaling the
 * 15-pixel piece up would smear its edge line over the shadow beside it.
 */
QImage MakeCorner(bool left, bool top, int scale = 1)
{
    constexpr int kSize = 15;
    constexpr double kRadius = 5.0;
    QImage image = NewArgb(kSize * scale, kSize * scale);
    // Edge of the group in piece coordinates: 3 pixels in from the outer side, 2 from the top
    // and 5 from the bottom, matching where the pieces are placed around the inner rectangle.
    const double edgeX = left ? 3.0 : kSize - 3.0;
    const double edgeY = top ? 2.0 : kSize - 5.0;
    const double centreX = left ? edgeX + kRadius : edgeX - kRadius;
    const double centreY = top ? edgeY + kRadius : edgeY - kRadius;
    const auto& vertical = top ? std::vector<int>(kTopShadow.begin(), kTopShadow.end())
                               : std::vector<int>(kBottomShadow.begin(), kBottomShadow.end());

    // Each pixel averages 4 x 4 samples (premultiplied), so the curve is smooth.
    constexpr int kSamples = 4;
    for (int y = 0; y < kSize * scale; ++y) {
        for (int x = 0; x < kSize * scale; ++x) {
            double sumAlpha = 0.0;
            double sumGray = 0.0; // premultiplied
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample positions in the 15-pixel piece's own units.
                    const double px = (x + (sx + 0.5) / kSamples) / scale;
                    const double py = (y + (sy + 0.5) / kSamples) / scale;
                    // Offsets outward from the corner's centre, positive away from the group.
                    const double ox = left ? centreX - px : px - centreX;
                    const double oy = top ? centreY - py : py - centreY;
                    double distance;
                    double weightVertical;
                    if (ox > 0 && oy > 0) {
                        distance = std::hypot(ox, oy) - kRadius;
                        weightVertical = std::atan2(oy, ox) / (M_PI / 2);
                    } else if (ox > 0) {
                        distance = ox - kRadius;
                        weightVertical = 0.0;
                    } else if (oy > 0) {
                        distance = oy - kRadius;
                        weightVertical = 1.0;
                    } else {
                        distance = std::max(ox, oy) - kRadius;
                        weightVertical = ox > oy ? 0.0 : 1.0;
                    }
                    if (distance < -1.0) {
                        sumAlpha += 1.0;
                        sumGray += 1.0;
                    } else if (distance < 0.0) {
                        // The edge line: its gray at half opacity over the white interior.
                        sumAlpha += 1.0;
                        sumGray += (60.0 * 128 + 255.0 * 127) / 255.0 / 255.0;
                    } else {
                        // Pixel centres sit half a pixel out; sample the profile there.
                        const double d = distance - 0.5;
                        const double side = ProfileAlpha(kSideShadow.data(),
                                                         static_cast<int>(kSideShadow.size()), d);
                        const double vert =
                            ProfileAlpha(vertical.data(), static_cast<int>(vertical.size()), d);
                        sumAlpha += (side * (1.0 - weightVertical) + vert * weightVertical) / 255.0;
                    }
                }
            }
            constexpr double kCount = kSamples * kSamples;
            const double alpha = sumAlpha / kCount;
            const double gray = alpha > 0 ? sumGray / kCount / alpha : 0.0;
            SetPixel(image, x, y, static_cast<int>(std::lround(gray * 255)),
                     static_cast<int>(std::lround(alpha * 255)));
        }
    }
    return image;
}

QImage MakeColumn(const std::vector<int>& alphas)
{
    QImage image = NewArgb(1, static_cast<int>(alphas.size()));
    for (int y = 0; y < image.height(); ++y)
        SetPixel(image, 0, y, 0, alphas[y]);
    return image;
}

QImage MakeReflection()
{
    constexpr int kHeight = 56;
    QImage image = NewArgb(1, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const double t = static_cast<double>(y) / (kHeight - 1);
        const int gray = static_cast<int>(std::lround(255 + (73 - 255) * t));
        const int alpha = static_cast<int>(std::lround(69 + (2 - 69) * t));
        SetPixel(image, 0, y, gray, alpha);
    }
    return image;
}

/** A 24-bit vertical gradient through the given stops (position 0..1, colour). */
QImage MakeGradient(int width, int height, const std::vector<std::pair<double, QColor>>& stops)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
        auto upper = stops.begin();
        while (upper + 1 != stops.end() && (upper + 1)->first < t)
            ++upper;
        const auto lower = upper;
        const auto next = upper + 1 == stops.end() ? upper : upper + 1;
        const double span = next->first - lower->first;
        const double f = span > 0 ? (t - lower->first) / span : 0.0;
        const auto mix = [f](int a, int b) {
            return static_cast<int>(std::lround(a + (b - a) * f));
        };
        const QColor colour(mix(lower->second.red(), next->second.red()),
                            mix(lower->second.green(), next->second.green()),
                            mix(lower->second.blue(), next->second.blue()));
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colour);
    }
    return image;
}

QImage MakeLightGradient(int width, int height, QColor top, QColor bottom)
{
    // A soft sheen in the upper third keeps the light backgrounds from looking flat.
    const QColor sheen = QColor::fromRgbF(std::min(1.0, top.redF() * 0.5 + 0.5),
                                          std::min(1.0, top.greenF() * 0.5 + 0.5),
                                          std::min(1.0, top.blueF() * 0.5 + 0.5));
    return MakeGradient(width, height, {{0.0, sheen}, {0.12, top}, {1.0, bottom}});
}

// Glyphs are drawn on a 14- or 16-unit grid and rendered at 1x and 2x.
using GlyphPainter = void (*)(QPainter&, const QColor&);

QImage RenderGlyph(int size, int scale, GlyphPainter paint, const QColor& colour)
{
    QImage image = NewArgb(size * scale, size * scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paint(painter, colour);
    return image;
}

void PaintPin(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Pin head, collar and needle, standing upright.
    p.drawRoundedRect(QRectF(4.0, 1.0, 6.0, 5.0), 1.2, 1.2);
    p.drawRect(QRectF(2.5, 6.0, 9.0, 1.8));
    QPainterPath needle;
    needle.moveTo(6.2, 7.8);
    needle.lineTo(7.8, 7.8);
    needle.lineTo(7.0, 13.2);
    needle.closeSubpath();
    p.drawPath(needle);
}

void PaintPinDown(QPainter& p, const QColor& colour)
{
    // The same pin, tilted into the board: head to the upper right, a narrower collar, so
    // that the two states read as one object in two positions.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.translate(7.0, 7.0);
    p.rotate(45.0);
    p.translate(-7.0, -7.0);
    p.drawRoundedRect(QRectF(4.0, 1.0, 6.0, 5.0), 1.2, 1.2);
    p.drawRoundedRect(QRectF(3.2, 6.0, 7.6, 1.8), 0.6, 0.6);
    QPainterPath needle;
    needle.moveTo(6.1, 7.8);
    needle.lineTo(7.9, 7.8);
    needle.lineTo(7.0, 12.8);
    needle.closeSubpath();
    p.drawPath(needle);
}

void PaintPlus(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(6.0, 2.0, 2.0, 10.0), 0.6, 0.6);
    p.drawRoundedRect(QRectF(2.0, 6.0, 10.0, 2.0), 0.6, 0.6);
}

void PaintStar(QPainter& p, const QColor& colour)
{
    // A five-pointed star in a 16-unit box, for the promotional menu button.
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? 7.0 : 3.0;
        const QPointF point(8.0 + radius * std::cos(angle), 8.4 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(star);
}

bool Save(const QDir& folder, const QString& name, const QImage& image)
{
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    // Compression level fixed so that the files are byte-identical from run to run.
    if (!image.save(path, "PNG", 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool SaveGlyph(const QDir& folder, const QString& name, int size, GlyphPainter paint,
               const QColor& colour)
{
    return Save(folder, name, RenderGlyph(size, 1, paint, colour)) &&
           Save(folder, name + QStringLiteral("@2x"), RenderGlyph(size, 2, paint, colour));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pellavo-picgen OUTPUT_FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    ok &= Save(folder, "PngTop", MakeColumn({7, 21, 42, 70}));
    ok &= Save(folder, "PngBottom", MakeColumn({147, 105, 70, 42, 20, 6}));
    QImage left = NewArgb(5, 1);
    QImage right = NewArgb(5, 1);
    constexpr std::array<int, 4> kLeftAlpha = {8, 23, 45, 75};
    for (int x = 0; x < 4; ++x) {
        SetPixel(left, x, 0, 0, kLeftAlpha[x]);
        SetPixel(right, 4 - x, 0, 0, x == 3 ? 74 : kLeftAlpha[x]);
    }
    left.setPixelColor(4, 0, QColor(60, 60, 60, 128));
    right.setPixelColor(0, 0, QColor(60, 60, 60, 128));
    ok &= Save(folder, "PngLeft", left);
    ok &= Save(folder, "PngRight", right);
    ok &= Save(folder, "PngTopLeft", MakeCorner(true, true));
    ok &= Save(folder, "PngTopRight", MakeCorner(false, true));
    ok &= Save(folder, "PngBottomLeft", MakeCorner(true, false));
    ok &= Save(folder, "PngBottomRight", MakeCorner(false, false));
    ok &= Save(folder, "PngTopLeft@2x", MakeCorner(true, true, 2));
    ok &= Save(folder, "PngTopRight@2x", MakeCorner(false, true, 2));
    ok &= Save(folder, "PngBottomLeft@2x", MakeCorner(true, false, 2));
    ok &= Save(folder, "PngBottomRight@2x", MakeCorner(false, false, 2));
    ok &= Save(folder, "PngReflection", MakeReflection());

    ok &= Save(
        folder, "gradient_black_dark",
        MakeGradient(
            7, 696,
            {{0.0, QColor(74, 78, 86)}, {0.08, QColor(52, 55, 62)}, {1.0, QColor(20, 21, 25)}}));
    ok &= Save(folder, "gradient_green_light",
               MakeLightGradient(31, 436, QColor(236, 247, 230), QColor(196, 228, 184)));
    ok &= Save(folder, "gradient_purple_light",
               MakeLightGradient(21, 547, QColor(243, 236, 250), QColor(214, 198, 234)));
    ok &= Save(folder, "gradient_red_light",
               MakeLightGradient(25, 547, QColor(251, 235, 233), QColor(238, 196, 192)));
    ok &= Save(folder, "gradient_black_light",
               MakeLightGradient(32, 404, QColor(242, 243, 245), QColor(206, 209, 214)));
    ok &= Save(folder, "gradient_blue_light",
               MakeLightGradient(48, 634, QColor(234, 243, 252), QColor(190, 214, 240)));
    ok &= Save(folder, "gradient_jade_light",
               MakeLightGradient(16, 583, QColor(230, 246, 242), QColor(184, 226, 214)));
    ok &= Save(folder, "gradient_orange_light",
               MakeLightGradient(19, 580, QColor(253, 241, 226), QColor(244, 212, 170)));

    // Loaded by the panel with the others but drawn by no view.
    ok &= Save(folder, "dropShadowBottomBitmap",
               MakeGradient(1, 8, {{0.0, QColor(96, 96, 96)}, {1.0, QColor(20, 21, 25)}}));

    const QColor light(235, 235, 235);
    const QColor disabled(130, 130, 130);
    const QColor pressed(255, 255, 255);
    const QColor accent(255, 214, 90);
    ok &= SaveGlyph(folder, "GlyphStickUp", 14, PaintPin, light);
    ok &= SaveGlyph(folder, "GlyphStickDisabled", 14, PaintPin, disabled);
    ok &= SaveGlyph(folder, "GlyphStickPressed", 14, PaintPinDown, pressed);
    ok &= SaveGlyph(folder, "GlyphStickDown", 14, PaintPinDown, accent);
    ok &= SaveGlyph(folder, "GlyphAdd", 14, PaintPlus, light);
    ok &= SaveGlyph(folder, "GlyphAd", 16, PaintStar, accent);
    return ok ? 0 : 1;
}
