#pragma once

// STUB, to be replaced by the real Options dialog: the panel's Options and About commands are
// written against this name, constructor and page switch. It shows an empty modal dialog.

#include <QDialog>

class ICultureManager;
class IUserSettings;

namespace Pellavo::Forms {

class TOptionsForm : public QDialog
{
public:
    TOptionsForm(IUserSettings* userSettings, ICultureManager* cultureManager,
                 QWidget* parent = nullptr)
        : QDialog(parent), mUserSettings(userSettings), mCultureManager(cultureManager)
    {}

    /** Opens on the About page instead of the General page. */
    void ShowAboutPage() { mIsAboutPage = true; }

private:
    IUserSettings* mUserSettings;
    ICultureManager* mCultureManager;
    bool mIsAboutPage = false;
};

} // namespace Pellavo::Forms
