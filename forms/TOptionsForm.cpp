#include "forms/TOptionsForm.h"

#include "forms/ProgramVersion.h"
#include "forms/ScrambledText.h"
#include "platform/x11/IGlobalHotkey.h"
#include "settings/ICultureManager.h"
#include "settings/IUserSettings.h"
#include "toolkit/logging/Log.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>

#include <exception>
#include <optional>

namespace Pellavo::Forms {

namespace {

constexpr int kAppNamePixelSize = 35;

/** A global grab takes one combination: the first of what was typed. */
QKeySequence FirstCombination(const QKeySequence& typed)
{
    return typed.count() > 1 ? QKeySequence(typed[0]) : typed;
}

// Scrambled as ScrambledText describes.
constexpr unsigned char kCopyright[] = {
    0x19, 0x0E, 0x18, 0x16, 0x04, 0x14, 0xE3, 0xE3, 0xE6, 0xB9, 0x62, 0x0E, 0x8E, 0x87,
    0x8C, 0xF1, 0xFF, 0xF1, 0x8C, 0xB7, 0x83, 0xCD, 0xA4, 0x9E, 0x6E, 0x65, 0x71, 0x61,
    0x71, 0x05, 0x48, 0x56, 0x4C, 0x24, 0x24, 0x20, 0x26, 0x38, 0x16, 0x18,
};
constexpr unsigned char kHiddenMessage[] = {
    0x17, 0x00, 0x0C, 0x0A, 0x56, 0x0A, 0xED, 0xFF, 0xFA, 0xB9, 0xD0, 0xC6, 0xDA, 0xDC,
    0xD9, 0xAD, 0xA9, 0xB4, 0xF4, 0xFF, 0x89, 0x83, 0x91, 0xDB, 0x65, 0x7B, 0x7F, 0x62,
    0x6E, 0x05, 0x4D, 0x47, 0x1A, 0x20, 0x68, 0x3B, 0x3F, 0x30, 0x01, 0x45,
};

} // namespace

TOptionsForm::TOptionsForm(Settings::IUserSettings* userSettings,
                           Settings::ICultureManager* cultureManager, QWidget* parent)
    : QDialog(parent), mUserSettings(userSettings), mCultureManager(cultureManager)
{
    mUi.setupUi(this);
    QFont nameFont = mUi.mLbAppName->font();
    nameFont.setPixelSize(kAppNamePixelSize);
    mUi.mLbAppName->setFont(nameFont);
    mUi.mLbAppName->installEventFilter(this);

    mShowMessage = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, this);
        box.exec();
    };
    connect(mUi.mEditHotkey, &QKeySequenceEdit::editingFinished, this, [this] {
        const QKeySequence typed = mUi.mEditHotkey->keySequence();
        if (typed.count() > 1)
            mUi.mEditHotkey->setKeySequence(FirstCombination(typed));
    });
    connect(mUi.mEditHotkey, &QKeySequenceEdit::keySequenceChanged, this,
            [this] { ShowHotkeyState(); });
    connect(mUi.mBtnOk, &QPushButton::clicked, this, &TOptionsForm::mBtnOkClick);
    connect(mUi.mBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::SetHotkey(Platform::IGlobalHotkey* hotkey)
{
    if (mHotkey != nullptr)
        disconnect(mHotkey, nullptr, this, nullptr);
    mHotkey = hotkey;
    // A desktop's late answer to a binding shows while the dialog is open.
    if (mHotkey != nullptr)
        connect(mHotkey, &Platform::IGlobalHotkey::StateChanged, this,
                &TOptionsForm::ShowHotkeyState);
}

QString TOptionsForm::CopyrightLine()
{
    return Unscramble(kCopyright);
}

QString TOptionsForm::HiddenMessage()
{
    return Unscramble(kHiddenMessage);
}

void TOptionsForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TOptionsForm::FormShow()
{
    mUi.mLbAppVersion->setText(QStringLiteral("Version: ") + ProgramVersionText());
    mUi.mLbAppName->setText(QStringLiteral("Pellavo"));
    // The spin box keeps a stored value outside 1 to 500 at the nearer end of the range, so
    // OK always writes a value inside it.
    if (mUserSettings != nullptr) {
        mUi.mUpDownFloatingButtonVisibleHeight->setValue(
            mUserSettings->GetFloatingButtonVisibleHeight());
        mUi.mChkAutoStart->setChecked(mUserSettings->GetIsAutoStartEnabled());
        mUi.mEditHotkey->setKeySequence(mUserSettings->GetHotkey());
    }
    mUi.PageControl1->setCurrentWidget(mShowAboutPage ? mUi.mTabSheetAbout : mUi.mTabSheetGeneral);
    mUi.mLbCopyright->setText(CopyrightLine());
    ApplyCultureTexts();
}

void TOptionsForm::ApplyCultureTexts()
{
    if (mCultureManager == nullptr)
        return;
    Settings::ICultureManager& texts = *mCultureManager;
    QTabWidget& pages = *mUi.PageControl1;
    setWindowTitle(texts.GetText(QStringLiteral("Options_Form_Title")));
    pages.setTabText(pages.indexOf(mUi.mTabSheetGeneral),
                     texts.GetText(QStringLiteral("Options_Tab_General")));
    mUi.mLbFloatingButton->setText(
        texts.GetText(QStringLiteral("Options_Tab_General_LbFloatingButton")));
    mUi.mChkAutoStart->setText(texts.GetText(QStringLiteral("Options_Tab_General_ChkAutoStart")));
    pages.setTabText(pages.indexOf(mUi.mTabSheetAbout),
                     texts.GetText(QStringLiteral("Options_Tab_About")));
    mUi.mLbHotkey->setText(texts.GetText(QStringLiteral("Options_Tab_General_LbHotkey")));
    ShowHotkeyState();
    mUi.mBtnOk->setText(texts.GetText(QStringLiteral("Common_Ok")));
    mUi.mBtnCancel->setText(texts.GetText(QStringLiteral("Common_Cancel")));
}

void TOptionsForm::ShowHotkeyState()
{
    using State = Platform::IGlobalHotkey::State;
    const QKeySequence shown = mUi.mEditHotkey->keySequence();
    std::optional<State> state;
    if (mHotkey != nullptr && mHotkey->Sequence() == shown)
        state = mHotkey->GetState();
    else if (mRefusedHotkey && mRefusedHotkey->first == shown)
        state = mRefusedHotkey->second;
    QString key;
    switch (state.value_or(State::Off)) {
    case State::HeldByOther:
        key = QStringLiteral("Options_Tab_General_HotkeyHeld");
        break;
    case State::Unusable:
        key = QStringLiteral("Options_Tab_General_HotkeyUnusable");
        break;
    case State::NotAvailable:
        key = QStringLiteral("Options_Tab_General_HotkeyNotAvailable");
        break;
    case State::Pending:
        key = QStringLiteral("Options_Tab_General_HotkeyPending");
        break;
    case State::Declined:
        key = QStringLiteral("Options_Tab_General_HotkeyDeclined");
        break;
    case State::Active:
        // Where the desktop binds it, the trigger it bound, which its user may have changed.
        if (mHotkey != nullptr && !mHotkey->BoundTrigger().isEmpty())
            key = QStringLiteral("Options_Tab_General_HotkeyBoundAs");
        break;
    case State::Off:
        break;
    }
    const auto text = [this](const QString& textKey) {
        return textKey.isEmpty() || mCultureManager == nullptr ? QString()
                                                               : mCultureManager->GetText(textKey);
    };
    mUi.mLbHotkeyState->setText(key == QLatin1String("Options_Tab_General_HotkeyBoundAs")
                                    ? text(key).arg(mHotkey->BoundTrigger())
                                    : text(key));
    // Whatever the combination: under Wayland an X grab misses every native window.
    mUi.mLbHotkeyNote->setText(mHotkey != nullptr && mHotkey->ReachesOnlyXWindows()
                                   ? text(QStringLiteral("Options_Tab_General_HotkeyXOnly"))
                                   : QString());
    mUi.mLbHotkeyNote->setVisible(!mUi.mLbHotkeyNote->text().isEmpty());
}

bool TOptionsForm::TryHotkey(const QKeySequence& hotkey)
{
    using State = Platform::IGlobalHotkey::State;
    const QKeySequence held = mHotkey->Sequence();
    const State state = mHotkey->Grab(hotkey);
    // A desktop that answers later (Pending) is not waited for; its answer shows here.
    if (state != State::HeldByOther && state != State::Unusable)
        return true;
    mRefusedHotkey = std::make_pair(hotkey, state);
    mHotkey->Grab(held);
    return false;
}

void TOptionsForm::mBtnOkClick()
{
    // Text typed but not yet taken (a focus change takes it) counts as the value.
    mUi.mUpDownFloatingButtonVisibleHeight->interpretText();
    if (mUserSettings == nullptr) {
        accept();
        return;
    }
    // Every option is taken or none: a newly chosen combination that nobody can use, or a
    // save that fails, keeps the dialog open with the settings, the file and the held
    // combination as they were, so that Cancel really cancels.
    const QKeySequence hotkey = FirstCombination(mUi.mEditHotkey->keySequence());
    const QKeySequence heldBefore = mHotkey != nullptr ? mHotkey->Sequence() : QKeySequence();
    const bool hotkeyChosen = hotkey != mUserSettings->GetHotkey();
    if (hotkeyChosen && mHotkey != nullptr && !TryHotkey(hotkey)) {
        ShowHotkeyState();
        return;
    }
    const int heightBefore = mUserSettings->GetFloatingButtonVisibleHeight();
    const bool autoStartBefore = mUserSettings->GetIsAutoStartEnabled();
    const QKeySequence hotkeyBefore = mUserSettings->GetHotkey();
    mUserSettings->SetFloatingButtonVisibleHeight(mUi.mUpDownFloatingButtonVisibleHeight->value());
    mUserSettings->SetIsAutoStartEnabled(mUi.mChkAutoStart->isChecked());
    mUserSettings->SetHotkey(hotkey);
    try {
        mUserSettings->Save();
    } catch (const std::exception& error) {
        mUserSettings->SetFloatingButtonVisibleHeight(heightBefore);
        mUserSettings->SetIsAutoStartEnabled(autoStartBefore);
        mUserSettings->SetHotkey(hotkeyBefore);
        if (hotkeyChosen && mHotkey != nullptr)
            mHotkey->Grab(heldBefore);
        Corvex::Common::Logging::LogErr("TOptionsForm::mBtnOkClick", error.what());
        if (mShowMessage)
            mShowMessage(QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

void TOptionsForm::mLbAppNameDblClick(Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ControlModifier) && mShowMessage)
        mShowMessage(HiddenMessage());
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mUi.mLbAppName && event->type() == QEvent::MouseButtonDblClick) {
        // The modifiers the double-click came with: the Ctrl key's state at that moment.
        mLbAppNameDblClick(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Pellavo::Forms
