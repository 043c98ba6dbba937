/*
 * Keeps one off-screen RGB32 image of the requested size times the reference device's pixel ratio.
 * It is rebuilt only when the size grows or the ratio changes, and each rebuild is counted and
 * prefaulted.
 */
#include "views/BitmapCache.h"

#include "toolkit/common/PagePrefault.h"
#include "views/PixelRatio.h"

#include <QPaintDevice>

namespace Pellavo::Views {

BitmapCache::~BitmapCache()
{
    FreeBitmap();
}

void BitmapCache::SetSize(int width, int height)
{
    const int oldWidth = mWidth;
    const int oldHeight = mHeight;
    mWidth = width;
    mHeight = height;
    // For example, going from 200x100 to 150x120 grows the height, so the bitmap turns stale;
    // shrinking alone keeps it.
    if (width > oldWidth || height > oldHeight)
        mIsStale = true;
}

QImage& BitmapCache::GetDc(const QPaintDevice* reference)
{
    const qreal ratio = PixelRatioOf(reference);
    if (!mIsStale && mBitmap.devicePixelRatio() == ratio)
        return mBitmap;
    FreeBitmap();
    mIsStale = false;
    // For example, 101x50 at ratio 1.5 gives 152x75 pixels, since 151.5 rounds up.
    mBitmap = QImage(qMax(0, qRound(mWidth * ratio)), qMax(0, qRound(mHeight * ratio)),
                     QImage::Format_RGB32);
    mBitmap.setDevicePixelRatio(ratio);
    // The owner fills the new bitmap whole at once: its pages are mapped in one go.
    Corvex::Common::PrefaultForWriting(mBitmap.constBits(),
                                       static_cast<std::size_t>(mBitmap.sizeInBytes()));
    ++mCreateCount;
    return mBitmap;
}

void BitmapCache::FreeBitmap()
{
    mBitmap = QImage();
}

} // namespace Pellavo::Views
