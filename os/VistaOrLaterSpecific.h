#pragma once

// The variant that always answers "link": a drop makes a shortcut, it never moves or copies
// the dropped file.

#include "os/IOsSpecific.h"

namespace Pellavo::Os {

class VistaOrLaterSpecific final : public IOsSpecific
{
public:
    /** Sets the effect to link. */
    void AdjustDropEffect(Qt::DropAction* effect) override;
};

} // namespace Pellavo::Os
