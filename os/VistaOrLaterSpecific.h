#pragma once

// The variant that answers "link" where the drag source offers it: a drop makes a shortcut, it
// never moves the dropped file. A source without link gets "copy", one without either is
// refused.

#include "os/IOsSpecific.h"

namespace Pellavo::Os {

class VistaOrLaterSpecific final : public IOsSpecific
{
public:
    /** Sets the effect to link if offered, else to copy if offered, else to none. */
    void AdjustDropEffect(Qt::DropActions offered, Qt::DropAction* effect) override;
};

} // namespace Pellavo::Os
