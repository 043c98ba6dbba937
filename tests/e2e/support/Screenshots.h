#pragma once

// Screenshots of the whole X screen, kept for a person to look at, and what the tests measure
// on their pixels.

#include <QImage>
#include <QRect>
#include <QString>

namespace Pellavo::Testing {

/** The whole screen, saved as folder/<test>-<step>.png; a failed shot fails the test and
    answers a null image. */
QImage Screenshot(const QString& folder, const QString& step);

/** Pixels of the square that differ between two screenshots. */
int DifferingPixels(const QImage& a, const QImage& b, QRect square);

/** How much the square's pixels differ among themselves (the spread of their gray): an icon
    faded into its background has less of it. */
double Contrast(const QImage& image, QRect square);

} // namespace Pellavo::Testing
