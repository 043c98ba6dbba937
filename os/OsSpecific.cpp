// The two drop-effect variants.

#include "os/VistaOrLaterSpecific.h"
#include "os/WinXPSpecific.h"

namespace Pellavo::Os {

void WinXPSpecific::AdjustDropEffect(Qt::DropAction* /*effect*/) {}

void VistaOrLaterSpecific::AdjustDropEffect(Qt::DropAction* effect)
{
    if (effect != nullptr)
        *effect = Qt::LinkAction;
}

} // namespace Pellavo::Os
