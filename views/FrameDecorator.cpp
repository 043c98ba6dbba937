#include "views/FrameDecorator.h"

#include "views/Pictures.h"
#include "views/PixelRatio.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace Pellavo::Views {

namespace {

constexpr std::array<const char*, FrameDecorator::kPieceCount> kPieceNames = {
    "PngTopLeft", "PngTopRight",   "PngLeft",        "PngRight",      "PngTop",
    "PngBottom",  "PngBottomLeft", "PngBottomRight", "PngReflection",
};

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
    const auto draw = [&](Piece piece) {
        const TRect dest = PieceRect(piece, r);
        const QImage& image =
            dense && !mDensePieces[piece].isNull() ? mDensePieces[piece] : mPieces[piece];
        if (!dest.IsEmpty() && !image.isNull())
            canvas.drawImage(ToQRect(dest), image);
    };
    if (mIsReflectionEnabled && mIsReflectionEnabled())
        draw(kReflection);
    for (Piece piece :
         {kTop, kLeft, kRight, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight})
        draw(piece);

    QPainterPath fill;
    fill.addRoundedRect(ToQRect(r), kCornerSize / 2.0, kCornerSize / 2.0);
    // Without antialiasing: the group's background is filled over it with soft edges, and a
    // soft white edge below that would show through as a light fringe at the corners.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.fillPath(fill, Qt::white);
    canvas.restore();
}

} // namespace Pellavo::Views
