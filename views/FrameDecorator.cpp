#include "views/FrameDecorator.h"

#include "views/Pictures.h"
#include "views/PixelRatio.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Pellavo::Views {

namespace {

constexpr std::array<const char*, FrameDecorator::kPieceCount> kPieceNames = {
    "PngTopLeft", "PngTopRight",   "PngLeft",        "PngRight",      "PngTop",
    "PngBottom",  "PngBottomLeft", "PngBottomRight", "PngReflection",
};

// How long a piece is stretched before it is repeated into a strip.
constexpr int kStripSample = 4;

} // namespace

FrameDecorator::FrameDecorator(std::function<bool()> isReflectionEnabled)
    : mIsReflectionEnabled(std::move(isReflectionEnabled))
{
    for (int i = 0; i < kPieceCount; ++i)
        mPieces[i] = LoadPicture(QString::fromLatin1(kPieceNames[i]));
    for (Piece piece : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) {
        QImage dense = LoadPicture(QString::fromLatin1(kPieceNames[piece]) + QStringLiteral("@2x"));
        if (dense.size() == mPieces[piece].size() * 2) {
            dense.setDevicePixelRatio(2.0);
            mDensePieces[piece] = dense;
        }
    }
}

const QImage* FrameDecorator::Strip(Piece piece, QSize target) const
{
    const QImage& image = mPieces[piece];
    const bool across = piece == kTop || piece == kBottom || piece == kReflection;
    const bool down = piece == kLeft || piece == kRight;
    if (image.isNull() || (across && (image.width() != 1 || target.height() != image.height())) ||
        (down && (image.height() != 1 || target.width() != image.width())) || (!across && !down))
        return nullptr;
    const int length = across ? target.width() : target.height();
    QImage& strip = mStrips[piece];
    const int held = strip.isNull() ? 0 : (across ? strip.width() : strip.height());
    if (length > held) {
        // Stretching a piece one pixel long along its run gives the same pixels all along
        // it: the piece is stretched the way a paint stretches it over a few pixels only, and
        // those repeated over the strip; grown in steps, as longer groups come.
        const int grown = std::max(length, 2 * held);
        const QSize size = across ? QSize(grown, image.height()) : QSize(image.width(), grown);
        const QSize sample =
            across ? QSize(kStripSample, image.height()) : QSize(image.width(), kStripSample);
        QImage stretchedSample(sample, QImage::Format_ARGB32_Premultiplied);
        stretchedSample.fill(Qt::transparent);
        QPainter painter(&stretchedSample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(QPoint(0, 0), sample), image);
        painter.end();
        QImage stretched(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(stretched.scanLine(y));
            if (across) {
                const auto* from = reinterpret_cast<const QRgb*>(stretchedSample.constScanLine(y));
                std::fill_n(line, size.width(), from[kStripSample / 2]);
            } else {
                const auto* from =
                    reinterpret_cast<const QRgb*>(stretchedSample.constScanLine(kStripSample / 2));
                std::copy_n(from, size.width(), line);
            }
        }
        strip = stretched;
    }
    return &strip;
}

bool FrameDecorator::IsComplete() const
{
    for (const QImage& piece : mPieces) {
        if (piece.isNull())
            return false;
    }
    return true;
}

TRect FrameDecorator::PieceRect(Piece piece, const TRect& r) const
{
    const int w = mPieces[piece].width();
    const int h = mPieces[piece].height();
    const int L = r.Left;
    const int T = r.Top;
    const int R = r.Right;
    const int B = r.Bottom;
    // Every destination follows from the piece's own size, so pieces of other sizes move
    // along; the edges stretch between the corners, the corners keep their size.
    switch (piece) {
    case kReflection:
        return {L, B, R - 1, B + h};
    case kTop:
        return {L + 12, T - 2, R - 12, T - 2 + h};
    case kLeft:
        return {L - 3, T + 13, L - 3 + w, B - 10};
    case kRight:
        return {R - 2, T + 13, R - 2 + w, B - 10};
    case kBottom:
        return {L + 12, B - 1, R - 12, B - 1 + h};
    case kTopLeft:
        return {L - 3, T - 2, L - 3 + w, T - 2 + h};
    case kTopRight:
        return {R - 12, T - 2, R - 12 + w, T - 2 + h};
    case kBottomLeft:
        return {L - 3, B - 10, L - 3 + w, B - 10 + h};
    case kBottomRight:
        return {R - 12, B - 10, R - 12 + w, B - 10 + h};
    case kPieceCount:
        break;
    }
    return {};
}

void FrameDecorator::DecorateRect(QPainter& canvas, const TRect& r) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dense = PixelRatioOf(canvas) > 1.0;
    // A strip is copied only where a device pixel is a unit: elsewhere the piece is scaled
    // in both directions and its strip would not match.
    const bool copyStrips = !dense && canvas.transform().type() <= QTransform::TxTranslate &&
                            canvas.transform().dx() == std::floor(canvas.transform().dx()) &&
                            canvas.transform().dy() == std::floor(canvas.transform().dy());
    const auto draw = [&](Piece piece) {
        const TRect dest = PieceRect(piece, r);
        if (dest.IsEmpty())
            return;
        const QRect target = ToQRect(dest);
        if (copyStrips) {
            if (const QImage* strip = Strip(piece, target.size())) {
                canvas.drawImage(target.topLeft(), *strip, QRect(QPoint(0, 0), target.size()));
                return;
            }
        }
        const QImage& image =
            dense && !mDensePieces[piece].isNull() ? mDensePieces[piece] : mPieces[piece];
        if (!image.isNull())
            canvas.drawImage(target, image);
    };
    if (mIsReflectionEnabled && mIsReflectionEnabled())
        draw(kReflection);
    for (Piece piece :
         {kTop, kLeft, kRight, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight})
        draw(piece);

    // Without antialiasing: the group's background is filled over it with soft edges, and a
    // soft white edge below that would show through as a light fringe at the corners.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    const QRect rect = ToQRect(r);
    const int radius = static_cast<int>(std::ceil(kCornerSize / 2.0));
    // Outside the four corner squares the rounded shape is the rectangle, whose edges lie on
    // whole pixels: a repaint clipped away from the corners fills rectangles, the same
    // pixels without laying out the path through every piece of the clip.
    const std::array<QRect, 4> corners = {
        QRect(rect.left(), rect.top(), radius, radius),
        QRect(rect.right() - radius + 1, rect.top(), radius, radius),
        QRect(rect.left(), rect.bottom() - radius + 1, radius, radius),
        QRect(rect.right() - radius + 1, rect.bottom() - radius + 1, radius, radius)};
    bool cornersPainted =
        !canvas.hasClipping() || 2 * radius > rect.width() || 2 * radius > rect.height();
    if (!cornersPainted) {
        const QRegion clipped = canvas.clipRegion();
        for (const QRect& corner : corners)
            cornersPainted = cornersPainted || clipped.intersects(corner);
    }
    if (cornersPainted) {
        QPainterPath fill;
        fill.addRoundedRect(rect, kCornerSize / 2.0, kCornerSize / 2.0);
        canvas.fillPath(fill, Qt::white);
    } else {
        canvas.fillRect(rect.adjusted(radius, 0, -radius, 0), Qt::white);
        canvas.fillRect(rect.adjusted(0, radius, 0, -radius), Qt::white);
    }
    canvas.restore();
}

} // namespace Pellavo::Views
