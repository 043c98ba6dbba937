#pragma once

// Whether a picture painted at a higher pixel ratio is the same picture as one painted at ratio
// 1, larger: the tests of scaling compare the two once the larger is brought down to its size.

#include <QImage>

namespace Pellavo::Testing {

struct PictureDifference
{
    /** The mean difference per colour channel, 0 to 255. */
    double mean = 0;
    /** The share of pixels whose channels differ by more than a glyph's moved edge makes. */
    double farShare = 0;
};

/** Brings the larger picture down to the size of the one at ratio 1 and compares the two. */
PictureDifference CompareScaled(const QImage& one, const QImage& higher);

} // namespace Pellavo::Testing
