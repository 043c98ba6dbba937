#pragma once

// The variant that leaves the drop effect as the drag source proposed it.

#include "os/IOsSpecific.h"

namespace Pellavo::Os {

class WinXPSpecific final : public IOsSpecific
{
public:
    /** Leaves the effect unchanged. */
    void AdjustDropEffect(Qt::DropActions offered, Qt::DropAction* effect) override;
};

} // namespace Pellavo::Os
