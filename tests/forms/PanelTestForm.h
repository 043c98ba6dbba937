#pragma once

// The panel window as the panel's tests make it: English culture texts, the settings and
// promotional entries given, on an application folder, sized and shown offscreen.

#include "forms/AdItem.h"
#include "forms/TMainForm.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

namespace Pellavo::Testing {

/** The parts outlive the panel; beforeShow (may be empty) sees it before its first show. */
inline std::unique_ptr<Forms::TMainForm>
ShowEnglishPanel(const QString& appFolder, Settings::UserSettings& settings,
                 Settings::CultureManager& culture, const std::vector<Forms::AdItem>& adItems,
                 Platform::IDesktopShell* shell, QSize size,
                 const std::function<void(Forms::TMainForm&)>& beforeShow = {})
{
    culture.SetCulture("en", "US");
    Settings::LoadCultureTexts(culture, QStringLiteral("CultureText"));
    auto form = std::make_unique<Forms::TMainForm>(
        Forms::PanelContext{appFolder, settings, culture, adItems, shell});
    form->resize(size);
    if (beforeShow)
        beforeShow(*form);
    form->show();
    QApplication::processEvents();
    return form;
}

} // namespace Pellavo::Testing
