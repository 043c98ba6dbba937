#pragma once

// The adjustment of the drop effect that a drop target answers, chosen by the edge window for
// the running system and handed to both drop targets.

#include <Qt>

namespace Pellavo::Os {

class IOsSpecific
{
public:
    virtual ~IOsSpecific() = default;

    /** Changes the effect the drop target is about to answer, or leaves it as it is. */
    virtual void AdjustDropEffect(Qt::DropAction* effect) = 0;
};

} // namespace Pellavo::Os
