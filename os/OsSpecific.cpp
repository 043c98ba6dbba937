// The two drop-effect variants.

#include "os/VistaOrLaterSpecific.h"
#include "os/WinXPSpecific.h"

namespace Pellavo::Os {

Qt::DropAction DropEffect(IOsSpecific* osSpecific, Qt::DropActions offered, Qt::DropAction proposed)
{
    Qt::DropAction effect = proposed;
    if (osSpecific != nullptr)
        osSpecific->AdjustDropEffect(offered, &effect);
    return effect;
}

void WinXPSpecific::AdjustDropEffect(Qt::DropActions /*offered*/, Qt::DropAction* /*effect*/) {}

void VistaOrLaterSpecific::AdjustDropEffect(Qt::DropActions offered, Qt::DropAction* effect)
{
    if (effect == nullptr)
        return;
    // An action the source did not offer is no answer: Qt would put the proposed one, move
    // perhaps, in its place. Move itself has the source delete its file after the drop.
    if (offered.testFlag(Qt::LinkAction))
        *effect = Qt::LinkAction;
    else if (offered.testFlag(Qt::CopyAction))
        *effect = Qt::CopyAction;
    else
        *effect = Qt::IgnoreAction;
}

} // namespace Pellavo::Os
