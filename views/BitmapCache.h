#pragma once

#include <QImage>

class QPaintDevice;

namespace Pellavo::Views {

/**
 * An off-screen bitmap of a requested size, recreated lazily when it has to grow. The owner
 * draws into GetDc() when the content is missing or the bitmap stale, sets mIsPainted, and
 * copies from GetDc() at every paint.
 */
class BitmapCache final
{
public:
    BitmapCache() = default;
    ~BitmapCache();

    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    /** A size larger on either axis makes the bitmap stale; a smaller one keeps it. */
    void SetSize(int width, int height);
    /** The requested size. */
    void GetSize(int& width, int& height) const
    {
        width = mWidth;
        height = mHeight;
    }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    /** The cache's bitmap, recreated (empty) at the requested size when stale. It is made at
        the reference's pixel ratio; a reference of another ratio makes it stale too. */
    QImage& GetDc(const QPaintDevice* reference);
    void FreeBitmap();

    bool mIsStale = true;
    /** Set by the owner once it has drawn the content; never cleared. */
    bool mIsPainted = false;
    QImage mBitmap;
    int mWidth = 0;
    int mHeight = 0;
    /** How many times the bitmap was created; lets a caller see that a paint re-stretched. */
    int mCreateCount = 0;
};

} // namespace Pellavo::Views
