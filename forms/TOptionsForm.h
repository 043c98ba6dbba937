#pragma once

// The Options dialog: the edge button's visible height, the auto-start option and the global
// hotkey on its General page; the program's name, version and copyright line on its About
// page.

#include "platform/x11/IGlobalHotkey.h"
#include "toolkit/lang/CallableSlot.h"
#include "ui_TOptionsForm.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

namespace Pellavo::Settings {
class ICultureManager;
class IUserSettings;
} // namespace Pellavo::Settings

namespace Pellavo::Forms {

class TOptionsForm final : public QDialog
{
public:
    /** Neither is owned; both outlive the dialog. exec() opens it on the General page. */
    TOptionsForm(Settings::IUserSettings* userSettings, Settings::ICultureManager* cultureManager,
                 QWidget* parent = nullptr);
    ~TOptionsForm() override;

    TOptionsForm(const TOptionsForm&) = delete;
    TOptionsForm& operator=(const TOptionsForm&) = delete;

    /** Opens on the About page instead; set before exec(). */
    void SetShowAboutPage(bool show) { mShowAboutPage = show; }
    /** The hotkey the program holds, asked whether the chosen combination was taken; not
        owned, may be none. Set before exec(). */
    void SetHotkey(Platform::IGlobalHotkey* hotkey);

    /** Shows a short text in a plain message box and waits; tests put a recorder here. */
    Corvex::Lang::CallableSlot<void(const QString& text)> mShowMessage;

    /** The copyright line of the About page. */
    static QString CopyrightLine();
    /** The text a Ctrl + double-click on the program's name shows. */
    static QString HiddenMessage();

    /** Fills the controls from the settings and the culture texts; runs at every show. */
    void FormShow();
    /** Stores the options, saves (which announces them and takes the hotkey), and closes
        with OK. Stays open with nothing changed, saying why, when the newly chosen hotkey
        cannot be taken or the save fails. */
    void mBtnOkClick();
    /** Shows the hidden message when Ctrl was held during the double-click. */
    void mLbAppNameDblClick(Qt::KeyboardModifiers modifiers);
    void ApplyCultureTexts();
    /** Next to the hotkey field: why the program could not take the combination it shows;
        nothing when it holds it, or for a combination not yet tried. */
    void ShowHotkeyState();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** Takes a newly chosen combination ahead of the save; one that is refused is noted for
        the hint and the combination held before is taken again. */
    bool TryHotkey(const QKeySequence& hotkey);

    Ui::TOptionsForm mUi;
    Settings::IUserSettings* mUserSettings;
    Settings::ICultureManager* mCultureManager;
    bool mShowAboutPage = false;
    Platform::IGlobalHotkey* mHotkey = nullptr;
    /** The last combination refused by TryHotkey, and why. */
    std::optional<std::pair<QKeySequence, Platform::IGlobalHotkey::State>> mRefusedHotkey;
};

} // namespace Pellavo::Forms
