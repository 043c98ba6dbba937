#pragma once

// The adjustment of the drop effect that a drop target answers, chosen by the edge window for
// the running system and handed to both drop targets.

#include <Qt>

namespace Pellavo::Os {

class IOsSpecific
{
public:
    virtual ~IOsSpecific() = default;

    /** Changes the effect the drop target is about to answer, given the actions the drag
        source offers, or leaves it as it is. */
    virtual void AdjustDropEffect(Qt::DropActions offered, Qt::DropAction* effect) = 0;
};

/** The effect a drop target answers: the source's proposed action as the variant adjusts it,
    unchanged without one. */
Qt::DropAction DropEffect(IOsSpecific* osSpecific, Qt::DropActions offered,
                          Qt::DropAction proposed);

} // namespace Pellavo::Os
