#pragma once

// One promotional entry of the panel's link label and menu.

#include <QString>

namespace Pellavo::Forms {

struct AdItem
{
    QString Text;
    QString Tooltip;
    QString Url;
};

} // namespace Pellavo::Forms
