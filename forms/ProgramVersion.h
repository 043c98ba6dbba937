#pragma once

// The version text the About page, the update check and the promotional links show.

#include <QString>

namespace Pellavo::Forms {

/** The running program's file version as four decimal parts joined by "." ("1.0.0.1");
    "0.0.0.0" when it has none. */
QString ProgramVersionText();

} // namespace Pellavo::Forms
