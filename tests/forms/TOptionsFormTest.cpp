// The Options dialog over real settings in a temporary folder: what it shows, the range of
// its spin box, what OK, Cancel and Esc write, the hotkey field and what it says of a
// combination that could not be taken, the culture texts and the hidden message.

#include "forms/TOptionsForm.h"
#include "platform/x11/IGlobalHotkey.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/lnk/QStringPrinter.h"
#include "tests/support/TestFiles.h"
#include "toolkit/common/WindowsFileVersionInfoReader.h"
#include "toolkit/ini/IniDocument.h"
#include "toolkit/lang/Delegate2.h"

#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace Settings = Pellavo::Settings;

using Corvex::Lang::delegate2;
using Pellavo::Forms::TOptionsForm;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::WriteAll;

class EventRecorder
{
public:
    void OnHeight(Settings::IUserSettings* /*sender*/, void* /*arg*/)
    {
        mEvents.push_back("height");
    }
    void OnAutoStart(Settings::IUserSettings* /*sender*/, void* /*arg*/)
    {
        mEvents.push_back("autostart");
    }
    void Subscribe(Settings::IUserSettings& settings)
    {
        settings.FloatingButtonVisibleHeightChanged.Subscribe(
            delegate2<EventRecorder, EventRecorder, Settings::IUserSettings*, void*>(
                this, &EventRecorder::OnHeight));
        settings.AutoStartEnabledChanged.Subscribe(
            delegate2<EventRecorder, EventRecorder, Settings::IUserSettings*, void*>(
                this, &EventRecorder::OnAutoStart));
    }

    std::vector<std::string> mEvents;
};

using HotkeyState = Pellavo::Platform::IGlobalHotkey::State;

/** A hotkey that takes any combination but those another program is said to hold. */
class FakeHotkey final : public Pellavo::Platform::IGlobalHotkey
{
public:
    State Grab(const QKeySequence& sequence) override
    {
        mSequence = sequence;
        mState = sequence.isEmpty()         ? State::Off
                 : mHeld.contains(sequence) ? State::HeldByOther
                                            : State::Active;
        return mState;
    }
    QKeySequence Sequence() const override { return mSequence; }
    State GetState() const override { return mState; }
    bool ReachesOnlyXWindows() const override { return mOnlyXWindows; }
    QString BoundTrigger() const override { return mBound; }

    /** A desktop's late answer, as the portal's hotkey gives it, with the trigger it bound. */
    void Answer(State state, const QString& bound = {})
    {
        mState = state;
        mBound = bound;
        emit StateChanged();
    }

    /** Takes the settings' hotkey at every save, as the edge window does. */
    void OnHotkeyChanged(Settings::IUserSettings* sender, void* /*arg*/)
    {
        Grab(sender->GetHotkey());
    }

    std::set<QKeySequence> mHeld;
    QKeySequence mSequence;
    State mState = State::Off;
    bool mOnlyXWindows = false;
    QString mBound;
};

class TOptionsFormTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    /** Settings loaded from a file holding these lines after the first-run day. */
    void LoadSettings(const QByteArray& lines)
    {
        WriteAll(IniPath(), "[App]\nFirstRunDate=40599\n" + lines);
        mSettings.SetFolder(mDir.path());
        mSettings.Load();
        mRecorder.Subscribe(mSettings);
        mSettings.HotkeyChanged.Subscribe(
            delegate2<FakeHotkey, FakeHotkey, Settings::IUserSettings*, void*>(
                &mHotkey, &FakeHotkey::OnHotkeyChanged));
        mHotkey.Grab(mSettings.GetHotkey());
    }

    /** The dialog, shown without waiting, with the culture texts of language and country. */
    std::unique_ptr<TOptionsForm> Shown(bool aboutPage = false)
    {
        auto form = std::make_unique<TOptionsForm>(&mSettings, &mCulture);
        form->mShowMessage = [this](const QString& text) { mMessages.push_back(text); };
        form->SetShowAboutPage(aboutPage);
        form->SetHotkey(&mHotkey);
        form->show();
        return form;
    }

    void UseCulture(const QString& language, const QString& country)
    {
        mCulture.SetCulture(language, country);
        Settings::LoadCultureTexts(mCulture, "CultureText");
    }

    QString IniPath() const { return mDir.filePath("Settings.ini"); }
    int StoredHeight() const
    {
        return Corvex::Common::IniDocument::Load(IniPath()).ReadInteger("EdgeForm", "VisbleHeight",
                                                                        -1);
    }

    template <typename Widget> static Widget* Child(TOptionsForm& form, const char* name)
    {
        auto* widget = form.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QSpinBox* Spin(TOptionsForm& form)
    {
        return Child<QSpinBox>(form, "mUpDownFloatingButtonVisibleHeight");
    }
    static QCheckBox* Check(TOptionsForm& form) { return Child<QCheckBox>(form, "mChkAutoStart"); }
    static QKeySequenceEdit* HotkeyEdit(TOptionsForm& form)
    {
        return Child<QKeySequenceEdit>(form, "mEditHotkey");
    }
    static QString HotkeyStateText(TOptionsForm& form)
    {
        return Child<QLabel>(form, "mLbHotkeyState")->text();
    }
    QString StoredHotkey() const
    {
        return Corvex::Common::IniDocument::Load(IniPath()).ReadString("Keyboard", "Hotkey",
                                                                       "missing");
    }

    QTemporaryDir mDir;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    EventRecorder mRecorder;
    FakeHotkey mHotkey;
    std::vector<QString> mMessages;
};

TEST_F(TOptionsFormTest, OptionsOpensOnGeneralWithTheStoredValues)
{
    LoadSettings("[EdgeForm]\nVisbleHeight=40\n[MainForm]\nIsAutoStartEnabled=0\n");
    const auto form = Shown();

    auto* pages = Child<QTabWidget>(*form, "PageControl1");
    EXPECT_EQ(pages->currentWidget()->objectName(), "mTabSheetGeneral");
    EXPECT_EQ(Spin(*form)->value(), 40);
    EXPECT_FALSE(Check(*form)->isChecked());
    EXPECT_EQ(form->size(), QSize(464, 398));
}

TEST_F(TOptionsFormTest, AboutOpensOnAboutWithNameVersionAndCopyright)
{
    LoadSettings("");
    const auto form = Shown(true);

    auto* pages = Child<QTabWidget>(*form, "PageControl1");
    EXPECT_EQ(pages->currentWidget()->objectName(), "mTabSheetAbout");
    EXPECT_EQ(Child<QLabel>(*form, "mLbAppName")->text(), "Pellavo");
    EXPECT_EQ(Child<QLabel>(*form, "mLbAppName")->font().pixelSize(), 35);
    EXPECT_EQ(Child<QLabel>(*form, "mLbAppVersion")->text(),
              "Version: " +
                  Corvex::Common::WindowsFileVersionInfoReader::BuiltVersion().ToString());
    EXPECT_EQ(Child<QLabel>(*form, "mLbCopyright")->text(),
              QString::fromUtf8("Copyright © 2025 The Pellavo developers"));
}

struct ClampCase
{
    const char* stored;
    int shown;
};

void PrintTo(const ClampCase& c, std::ostream* out)
{
    *out << c.stored << " -> " << c.shown;
}

class TOptionsFormClampTest : public TOptionsFormTest,
                              public ::testing::WithParamInterface<ClampCase>
{
};

// A stored height outside 1 to 500 shows at the nearer end, and OK writes what is shown.
TEST_P(TOptionsFormClampTest, StoredHeightIsShownAndSavedInRange)
{
    LoadSettings(QByteArray("[EdgeForm]\nVisbleHeight=") + GetParam().stored + "\n");
    const auto form = Shown();
    EXPECT_EQ(Spin(*form)->value(), GetParam().shown);

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);

    EXPECT_EQ(StoredHeight(), GetParam().shown);
    EXPECT_EQ(mSettings.GetFloatingButtonVisibleHeight(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Heights, TOptionsFormClampTest,
                         ::testing::Values(ClampCase{"-7", 1}, ClampCase{"0", 1}, ClampCase{"1", 1},
                                           ClampCase{"5", 5}, ClampCase{"500", 500},
                                           ClampCase{"501", 500}, ClampCase{"2147483647", 500}));

TEST_F(TOptionsFormTest, SpinBoxNeverLeavesOneToFiveHundred)
{
    LoadSettings("");
    const auto form = Shown();
    QSpinBox* spin = Spin(*form);

    spin->stepBy(10000);
    EXPECT_EQ(spin->value(), 500);
    spin->stepBy(-10000);
    EXPECT_EQ(spin->value(), 1);
    // Typed digits beyond the maximum are refused as they are typed.
    spin->selectAll();
    QTest::keyClicks(spin, "9999");
    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);
    EXPECT_GE(StoredHeight(), 1);
    EXPECT_LE(StoredHeight(), 500);
}

TEST_F(TOptionsFormTest, OkWithoutAChangeSavesBothAndAnnouncesBoth)
{
    LoadSettings("[EdgeForm]\nVisbleHeight=12\n");
    const auto form = Shown();

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mRecorder.mEvents, (std::vector<std::string>{"height", "autostart"}));
    const Corvex::Common::IniDocument saved = Corvex::Common::IniDocument::Load(IniPath());
    EXPECT_EQ(saved.ReadInteger("EdgeForm", "VisbleHeight", -1), 12);
    EXPECT_EQ(saved.ReadString("MainForm", "IsAutoStartEnabled", "missing"), "1");
}

TEST_F(TOptionsFormTest, OkStoresTheEditedValues)
{
    LoadSettings("");
    const auto form = Shown();
    Spin(*form)->setValue(77);
    // On the box itself: the check box spans the page, its middle is empty.
    QTest::mouseClick(Check(*form), Qt::LeftButton, {}, QPoint(6, Check(*form)->height() / 2));
    ASSERT_FALSE(Check(*form)->isChecked());

    // Enter presses the default button.
    QTest::keyClick(form.get(), Qt::Key_Return);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(StoredHeight(), 77);
    EXPECT_FALSE(mSettings.GetIsAutoStartEnabled());
    EXPECT_EQ(Corvex::Common::IniDocument::Load(IniPath()).ReadString("MainForm",
                                                                      "IsAutoStartEnabled", ""),
              "0");
}

enum class Dismissal
{
    CancelButton,
    Escape,
    CloseWindow,
};

void PrintTo(Dismissal d, std::ostream* out)
{
    static const char* const names[] = {"CancelButton", "Escape", "CloseWindow"};
    *out << names[static_cast<int>(d)];
}

class TOptionsFormDismissTest : public TOptionsFormTest,
                                public ::testing::WithParamInterface<Dismissal>
{
};

TEST_P(TOptionsFormDismissTest, WritesNothing)
{
    LoadSettings("[EdgeForm]\nVisbleHeight=12\n");
    const QByteArray before = ReadAll(IniPath());
    const auto form = Shown();
    Spin(*form)->setValue(99);
    Check(*form)->setChecked(false);

    switch (GetParam()) {
    case Dismissal::CancelButton:
        QTest::mouseClick(Child<QPushButton>(*form, "mBtnCancel"), Qt::LeftButton);
        break;
    case Dismissal::Escape:
        QTest::keyClick(form.get(), Qt::Key_Escape);
        break;
    case Dismissal::CloseWindow:
        form->close();
        break;
    }

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(ReadAll(IniPath()), before);
    EXPECT_EQ(mSettings.GetFloatingButtonVisibleHeight(), 12);
    EXPECT_TRUE(mSettings.GetIsAutoStartEnabled());
    EXPECT_TRUE(mRecorder.mEvents.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, TOptionsFormDismissTest,
                         ::testing::Values(Dismissal::CancelButton, Dismissal::Escape,
                                           Dismissal::CloseWindow));

TEST_F(TOptionsFormTest, FailedSaveKeepsTheDialogOpenAndSaysWhy)
{
    LoadSettings("");
    const auto form = Shown();
    ASSERT_TRUE(QFile::remove(IniPath()));
    ASSERT_TRUE(QDir().mkdir(IniPath())); // a folder where the file should be

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);

    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_TRUE(mMessages[0].startsWith("Unable to write to ")) << mMessages[0].toStdString();
    EXPECT_TRUE(mRecorder.mEvents.empty());
}

enum class Refusal
{
    HotkeyHeldByOther,
    SettingsNotWritable,
};

void PrintTo(Refusal r, std::ostream* out)
{
    *out << (r == Refusal::HotkeyHeldByOther ? "HotkeyHeldByOther" : "SettingsNotWritable");
}

class TOptionsFormRefusedOkTest : public TOptionsFormTest,
                                  public ::testing::WithParamInterface<Refusal>
{
};

// OK applies every option or none: a refused OK followed by Cancel leaves the settings in
// memory, the file and the hotkey held as they were before the dialog opened.
TEST_P(TOptionsFormRefusedOkTest, ThenCancelLeavesEverythingAsBefore)
{
    const QKeySequence held(Qt::CTRL | Qt::ALT | Qt::Key_H);
    mHotkey.mHeld.insert(held);
    LoadSettings("[EdgeForm]\nVisbleHeight=12\n[Keyboard]\nHotkey=Ctrl+Alt+G\n");
    const QKeySequence before(Qt::CTRL | Qt::ALT | Qt::Key_G);
    const QByteArray fileBefore = ReadAll(IniPath());
    const auto form = Shown();
    Spin(*form)->setValue(99);
    Check(*form)->setChecked(false);
    if (GetParam() == Refusal::HotkeyHeldByOther) {
        HotkeyEdit(*form)->setKeySequence(held);
    } else {
        HotkeyEdit(*form)->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
        ASSERT_TRUE(QFile::remove(IniPath()));
        ASSERT_TRUE(QDir().mkdir(IniPath())); // a folder where the file should be
    }

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);
    ASSERT_TRUE(form->isVisible());
    QTest::mouseClick(Child<QPushButton>(*form, "mBtnCancel"), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(mSettings.GetFloatingButtonVisibleHeight(), 12);
    EXPECT_TRUE(mSettings.GetIsAutoStartEnabled());
    EXPECT_EQ(mSettings.GetHotkey(), before);
    EXPECT_TRUE(mRecorder.mEvents.empty());
    EXPECT_EQ(mHotkey.mSequence, before) << "the combination held before is held again";
    EXPECT_EQ(mHotkey.mState, HotkeyState::Active);
    if (GetParam() == Refusal::HotkeyHeldByOther)
        EXPECT_EQ(ReadAll(IniPath()), fileBefore);
    // What the program writes at exit is what memory holds: the values from before.
    ASSERT_TRUE(QDir().rmdir(IniPath()) || QFile::exists(IniPath()));
    mSettings.Save();
    EXPECT_EQ(StoredHeight(), 12);
}

INSTANTIATE_TEST_SUITE_P(Ways, TOptionsFormRefusedOkTest,
                         ::testing::Values(Refusal::HotkeyHeldByOther,
                                           Refusal::SettingsNotWritable));

struct CultureCase
{
    const char* language;
    const char* country;
    const char* title;
    const char* general;
    const char* label;
    const char* check;
    const char* about;
    const char* ok;
    const char* cancel;
    const char* hotkey;
    const char* held;
};

void PrintTo(const CultureCase& c, std::ostream* out)
{
    *out << c.language << '_' << c.country;
}

class TOptionsFormCultureTest : public TOptionsFormTest,
                                public ::testing::WithParamInterface<CultureCase>
{
};

TEST_P(TOptionsFormCultureTest, ShowsTheCultureTexts)
{
    const CultureCase& c = GetParam();
    UseCulture(c.language, c.country);
    mHotkey.mHeld.insert(Settings::UserSettings::DefaultHotkey());
    LoadSettings("");
    const auto form = Shown();

    auto* pages = Child<QTabWidget>(*form, "PageControl1");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(pages->tabText(0), QString::fromUtf8(c.general));
    EXPECT_EQ(Child<QLabel>(*form, "mLbFloatingButton")->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(Check(*form)->text(), QString::fromUtf8(c.check));
    EXPECT_EQ(pages->tabText(1), QString::fromUtf8(c.about));
    EXPECT_EQ(Child<QPushButton>(*form, "mBtnOk")->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(Child<QPushButton>(*form, "mBtnCancel")->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(Child<QLabel>(*form, "mLbHotkey")->text(), QString::fromUtf8(c.hotkey));
    EXPECT_EQ(HotkeyStateText(*form), QString::fromUtf8(c.held));
}

INSTANTIATE_TEST_SUITE_P(
    Cultures, TOptionsFormCultureTest,
    ::testing::Values(
        CultureCase{"en", "US", "Options", "General", "Floating Button's Visible Height",
                    "Auto start when user logs on Windows", "About", "&OK", "&Cancel",
                    "Hotkey to show the panel", "Another program already uses this hotkey."},
        CultureCase{"zh", "CN", "选项", "常用", "浮动按钮可见高度", "当用户登录到Windows时自动启动",
                    "关于", "确定", "取消", "显示面板的热键", "其他程序已在使用此热键。"}));

TEST_F(TOptionsFormTest, CtrlDoubleClickOnTheNameShowsTheHiddenMessage)
{
    LoadSettings("");
    const auto form = Shown(true);
    QLabel* name = Child<QLabel>(*form, "mLbAppName");

    QTest::mouseDClick(name, Qt::LeftButton);
    EXPECT_TRUE(mMessages.empty()) << "no message without Ctrl";
    QTest::mouseDClick(name, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseDClick(Child<QLabel>(*form, "mLbCopyright"), Qt::LeftButton, Qt::ControlModifier);

    EXPECT_EQ(mMessages, std::vector<QString>{"Made with patience, one group at a time."});
}

// What the field says follows the outcome of the last grab, for the combination it shows only.
TEST_F(TOptionsFormTest, HotkeyFieldShowsTheStoredCombinationAndWhyItIsNotHeld)
{
    UseCulture("en", "US");
    const struct
    {
        HotkeyState state;
        const char* text;
    } cases[] = {
        {HotkeyState::Active, ""},
        {HotkeyState::HeldByOther, "Another program already uses this hotkey."},
        {HotkeyState::Unusable, "This key cannot be a hotkey; add Ctrl, Alt or Meta."},
        {HotkeyState::NotAvailable, "Hotkeys are not available on this desktop."},
        {HotkeyState::Pending, "Waiting for the desktop to bind this hotkey."},
        {HotkeyState::Declined, "The desktop did not bind this hotkey."},
    };
    LoadSettings("[Keyboard]\nHotkey=Meta+F2\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        mHotkey.mState = c.state;
        const auto form = Shown();
        EXPECT_EQ(HotkeyEdit(*form)->keySequence(), QKeySequence(Qt::META | Qt::Key_F2));
        EXPECT_EQ(HotkeyStateText(*form), QString::fromUtf8(c.text));
        // Another combination in the field has not been tried yet.
        HotkeyEdit(*form)->setKeySequence(QKeySequence(Qt::META | Qt::Key_F3));
        EXPECT_EQ(HotkeyStateText(*form), QString());
    }
}

TEST_F(TOptionsFormTest, ADesktopsLateAnswerShowsWhileTheDialogIsOpen)
{
    UseCulture("en", "US");
    LoadSettings("");
    mHotkey.mState = HotkeyState::Pending;
    const auto form = Shown();
    EXPECT_EQ(HotkeyStateText(*form), "Waiting for the desktop to bind this hotkey.");
    mHotkey.Answer(HotkeyState::Declined);
    EXPECT_EQ(HotkeyStateText(*form), "The desktop did not bind this hotkey.");
    mHotkey.Answer(HotkeyState::Active);
    EXPECT_EQ(HotkeyStateText(*form), "");
}

// Where the desktop binds the hotkey, the field says which trigger it bound, also when its user
// changes it later in the desktop's settings.
TEST_F(TOptionsFormTest, TheTriggerTheDesktopBoundShowsNextToTheField)
{
    UseCulture("zh", "CN");
    LoadSettings("[Keyboard]\nHotkey=Ctrl+Alt+K\n");
    mHotkey.Answer(HotkeyState::Active, QStringLiteral("Ctrl+Alt+Space"));
    const auto form = Shown();
    EXPECT_EQ(HotkeyStateText(*form),
              QString::fromUtf8(
                  "桌面将 Ctrl+Alt+Space 绑定为显示面板的热键；可在桌面的快捷键设置中更改。"));
    UseCulture("en", "US");
    const auto english = Shown();
    mHotkey.Answer(HotkeyState::Active, QStringLiteral("Meta+F5"));
    EXPECT_EQ(HotkeyStateText(*english),
              "The desktop binds Meta+F5 to show the panel; its shortcut settings change it.");
    // Another combination in the field has not been asked for yet.
    HotkeyEdit(*english)->setKeySequence(QKeySequence(Qt::META | Qt::Key_F3));
    EXPECT_EQ(HotkeyStateText(*english), QString());
}

// An X grab in a Wayland session: the note under the field says what to bind instead, in the
// user's language, whatever the grab's outcome; elsewhere there is no note.
TEST_F(TOptionsFormTest, TheNoteUnderTheHotkeyNamesTheCommandWhereTheGrabSeesOnlyXWindows)
{
    const struct
    {
        const char* language;
        const char* country;
        bool onlyXWindows;
        const char* starts;
    } cases[] = {
        {"en", "US", true, "On Wayland this hotkey works only while an X11 window has the focus"},
        {"zh", "CN", true, "在 Wayland 下，此热键仅在 X11 窗口获得焦点时有效"},
        {"en", "US", false, ""},
    };
    LoadSettings("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        UseCulture(c.language, c.country);
        mHotkey.mOnlyXWindows = c.onlyXWindows;
        const auto form = Shown();
        const QLabel* note = Child<QLabel>(*form, "mLbHotkeyNote");
        const QString starts = QString::fromUtf8(c.starts);
        EXPECT_EQ(note->text().left(starts.size()), starts);
        EXPECT_EQ(note->text().isEmpty(), !c.onlyXWindows);
        EXPECT_EQ(note->text().contains("pellavo --toggle"), c.onlyXWindows);
        EXPECT_EQ(note->isVisible(), c.onlyXWindows);
    }
}

TEST_F(TOptionsFormTest, OkTakesANewHotkeyAndStoresIt)
{
    LoadSettings("");
    const auto form = Shown();
    EXPECT_EQ(HotkeyEdit(*form)->keySequence(), Settings::UserSettings::DefaultHotkey());
    HotkeyEdit(*form)->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(StoredHotkey(), "Ctrl+Alt+K");
    EXPECT_EQ(mHotkey.mSequence, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    EXPECT_EQ(mHotkey.mState, HotkeyState::Active);
}

TEST_F(TOptionsFormTest, OkWithAHeldHotkeyStaysOpenSaysWhyAndTakesTheNextChoice)
{
    UseCulture("en", "US");
    const QKeySequence held(Qt::CTRL | Qt::ALT | Qt::Key_H);
    mHotkey.mHeld.insert(held);
    LoadSettings("");
    const auto form = Shown();
    HotkeyEdit(*form)->setKeySequence(held);

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(HotkeyStateText(*form), "Another program already uses this hotkey.");
    EXPECT_EQ(StoredHotkey(), "missing") << "nothing is saved while the dialog stays open";
    EXPECT_TRUE(mMessages.empty()) << "said next to the field, not in a box";

    HotkeyEdit(*form)->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
    EXPECT_EQ(HotkeyStateText(*form), QString());
    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(StoredHotkey(), "Ctrl+Alt+J");
    EXPECT_EQ(mHotkey.mState, HotkeyState::Active);
}

TEST_F(TOptionsFormTest, OkLeavingAHeldHotkeyAsItWasCloses)
{
    mHotkey.mHeld.insert(Settings::UserSettings::DefaultHotkey());
    LoadSettings("");
    const auto form = Shown();
    ASSERT_EQ(mHotkey.mState, HotkeyState::HeldByOther);

    QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(StoredHotkey(), "missing") << "the default stays out of the file";
}

TEST_F(TOptionsFormTest, OkStoresOnlyTheFirstOfSeveralCombinationsAndNoneWhenCleared)
{
    LoadSettings("");
    {
        const auto form = Shown();
        HotkeyEdit(*form)->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_B));
        QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(StoredHotkey(), "Ctrl+A");
    }
    {
        const auto form = Shown();
        HotkeyEdit(*form)->clear();
        QTest::mouseClick(Child<QPushButton>(*form, "mBtnOk"), Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(StoredHotkey(), "");
        EXPECT_EQ(mHotkey.mState, HotkeyState::Off);
    }
}

} // namespace
