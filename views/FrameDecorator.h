#pragma once

#include "toolkit/lang/CallableSlot.h"
#include "views/Rect.h"

#include <QImage>

#include <array>
#include <functional>

class QPainter;

namespace Pellavo::Views {

/**
 * Draws a group's frame around its inner rectangle from the nine built-in pieces: soft
 * shadows on every side, an optional fading reflection below, and a white rounded fill of the
 * rectangle. The panel window binds every group view's mOnDecorate to DecorateRect.
 */
class FrameDecorator final
{
public:
    /** Where the pieces are kept, in the order the panel loads them. */
    enum Piece
    {
        kTopLeft,
        kTopRight,
        kLeft,
        kRight,
        kTop,
        kBottom,
        kBottomLeft,
        kBottomRight,
        kReflection,
        kPieceCount
    };

    /** Loads the nine built-in pieces. isReflectionEnabled is asked at every DecorateRect
        (so a changed setting shows at the next paint); empty means off. */
    explicit FrameDecorator(std::function<bool()> isReflectionEnabled = {});

    /** True when all nine pieces were found. */
    bool IsComplete() const;

    /** Draws the frame around r, then fills r white with rounded corners; r is the group's
        inner rectangle and reaches 3 pixels further left and right, 2 up and 5 (or with the
        reflection 56) down. Not traced here: the panel window's own DecorateRect, which
        the group views' callbacks reach, calls this inside its "TMainForm::DecorateRect"
        trace. */
    void DecorateRect(QPainter& canvas, const TRect& r) const;

    /** Destination of a piece for the inner rectangle r (the table of the frame's layout). */
    TRect PieceRect(Piece piece, const TRect& r) const;

    /** Radius-giving corner size of the white fill and the group's rounded shape. */
    static constexpr int kCornerSize = 5;

private:
    std::array<QImage, kPieceCount> mPieces;
    /** The corner pieces drawn at twice the density, where there are any; a dense screen
        takes them instead of the 15-pixel pieces scaled up. Same places, same sizes. */
    std::array<QImage, kPieceCount> mDensePieces;
    /** The strip an edge piece or the reflection of target's size is copied from, or null
        where the piece is not one pixel long along its run. Stretching such a piece repeats
        its one column or row, so at one pixel per unit an edge is copied from a strip
        stretched once instead of being scaled at each paint. */
    const QImage* Strip(Piece piece, QSize target) const;

    Corvex::Lang::CallableSlot<bool()> mIsReflectionEnabled;
    mutable std::array<QImage, kPieceCount> mStrips;
};

} // namespace Pellavo::Views
