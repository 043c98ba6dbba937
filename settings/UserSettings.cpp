#include "settings/UserSettings.h"

#include "settings/PackedPoint.h"
#include "toolkit/common/DateTime.h"
#include "toolkit/ini/IniDocument.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

using Corvex::Common::IniDocument;
using Corvex::Common::IniFile;
using Corvex::Common::WriteRoot;

namespace Pellavo::Settings {

namespace {

const QString kApp = QStringLiteral("App");
const QString kMainForm = QStringLiteral("MainForm");
const QString kStartButtonForm = QStringLiteral("StartButtonForm");
const QString kEdgeForm = QStringLiteral("EdgeForm");
const QString kWebHosts = QStringLiteral("WebHosts");
const QString kKeyboard = QStringLiteral("Keyboard");

const QString kWindowPos = QStringLiteral("WindowPos");
const QString kWindowSize = QStringLiteral("WindowSize");
const QString kStartButtonPos = QStringLiteral("StartButtonPos");
const QString kIsDrawingReflectionEnabled = QStringLiteral("IsDrawingReflectionEnabled");
const QString kVisbleHeight = QStringLiteral("VisbleHeight");
const QString kIsAutoStartEnabled = QStringLiteral("IsAutoStartEnabled");
const QString kFirstRunDate = QStringLiteral("FirstRunDate");
const QString kUpdateHost = QStringLiteral("UpdateHost");
const QString kAdHost = QStringLiteral("AdHost");
const QString kHotkey = QStringLiteral("Hotkey");

constexpr QPoint kDefaultWindowPos(100, 0);
constexpr QPoint kDefaultWindowSize(1000, 600);
constexpr QPoint kDefaultStartButtonPos(300, 200);
constexpr bool kDefaultIsDrawingReflectionEnabled = false;
constexpr int kDefaultVisbleHeight = 5;
constexpr bool kDefaultIsAutoStartEnabled = true;
constexpr int kNoFirstRunDate = -1;

QString XKey(const QString& key)
{
    return key + QLatin1Char('X');
}

QString YKey(const QString& key)
{
    return key + QLatin1Char('Y');
}

bool ReadExactInteger(const IniDocument& document, const QString& section, const QString& key,
                      int& value)
{
    return document.ValueExists(section, key) &&
           IniDocument::ParseInteger(document.ReadString(section, key, QString()), value);
}

bool IsModifierKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

QString HotkeyText(const QKeySequence& hotkey)
{
    return hotkey.toString(QKeySequence::PortableText);
}

QPoint ClampPoint(QPoint point, int low, int high)
{
    return {std::clamp(point.x(), low, high), std::clamp(point.y(), low, high)};
}

} // namespace

UserSettings::UserSettings() = default;

QString UserSettings::DefaultUpdateWebHost()
{
    return QStringLiteral("www.example.com");
}

QString UserSettings::DefaultAdWebHost()
{
    return QStringLiteral("apps.example.org");
}

QString UserSettings::ReadWebHost(const IniDocument& document, const QString& key,
                                  const QString& builtIn)
{
    const QString value = document.ReadString(kWebHosts, key, QString());
    if (value.isEmpty())
        return builtIn;
    // The host ends up in addresses the browser opens: only a bare host name is taken, so
    // the file cannot slip in another scheme, a path, a user name or a port.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        Corvex::Common::Logging::LogErr("UserSettings::Load", "Not a host name in [", kWebHosts,
                                        "] ", key, ", using ", builtIn);
        return builtIn;
    }
    return url.host();
}

QKeySequence UserSettings::DefaultHotkey()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space);
}

std::optional<QKeySequence> UserSettings::ParseHotkey(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QKeySequence();
    const QKeySequence sequence = QKeySequence::fromString(trimmed, QKeySequence::PortableText);
    // A global grab takes one combination; a sequence of several is not a hotkey.
    if (sequence.count() != 1)
        return std::nullopt;
    const Qt::Key key = sequence[0].key();
    if (key == Qt::Key_unknown || key == 0 || IsModifierKey(key))
        return std::nullopt;
    return sequence;
}

QKeySequence UserSettings::ReadHotkey(const IniDocument& document)
{
    if (!document.ValueExists(kKeyboard, kHotkey))
        return DefaultHotkey();
    const QString text = document.ReadString(kKeyboard, kHotkey, QString());
    if (const std::optional<QKeySequence> hotkey = ParseHotkey(text))
        return *hotkey;
    Corvex::Common::Logging::LogErr("UserSettings::Load", "Not a key combination in [", kKeyboard,
                                    "] ", kHotkey, ": \"", text, "\", using ",
                                    HotkeyText(DefaultHotkey()));
    return DefaultHotkey();
}

UserSettings::~UserSettings() = default;

bool UserSettings::IsUsableWindowSize(QPoint size)
{
    return size.x() >= kMinWindowWidth && size.y() >= kMinWindowHeight;
}

QPoint UserSettings::GetMainWindowSize()
{
    // A smaller panel would be stored back as it is at exit and come back at every start.
    if (!IsUsableWindowSize(mMainWindowSize))
        return kDefaultWindowSize;
    // One far beyond any screen only costs memory.
    return ClampPoint(mMainWindowSize, 1, kMaxCoordinate);
}

QPoint UserSettings::GetMainWindowPos()
{
    return ClampPoint(mMainWindowPos, -kMaxCoordinate, kMaxCoordinate);
}

QPoint UserSettings::GetStartButtonPos()
{
    return ClampPoint(mStartButtonPos, -kMaxCoordinate, kMaxCoordinate);
}

int UserSettings::GetFloatingButtonVisibleHeight()
{
    // The range the Options dialog offers.
    return std::clamp(mFloatingButtonVisibleHeight, kMinVisibleHeight, kMaxVisibleHeight);
}

QString UserSettings::FilePath() const
{
    return mFolder + QStringLiteral("/Settings.ini");
}

QPoint UserSettings::ReadPoint(const IniDocument& document, const QString& section,
                               const QString& key, QPoint def)
{
    const int packed = document.ReadInteger(section, key, PackedPoint::Encode(def));
    QPoint exact;
    int x = 0;
    int y = 0;
    if (ReadExactInteger(document, section, XKey(key), x) &&
        ReadExactInteger(document, section, YKey(key), y)) {
        exact = QPoint(x, y);
        if (PackedPoint::StoredValue(exact) == packed)
            return exact;
    }
    return PackedPoint::Decode(packed);
}

bool UserSettings::WritePoint(IniDocument& document, const QString& section, const QString& key,
                              QPoint point)
{
    if (!document.WriteInteger(section, key, PackedPoint::StoredValue(point)))
        return false;
    // Companion keys are written when the packed value cannot hold the point, and kept in
    // step once they exist, so that stale ones never pair with a new packed value.
    const bool needed = !PackedPoint::IsExact(point) || document.ValueExists(section, XKey(key)) ||
                        document.ValueExists(section, YKey(key));
    if (!needed)
        return true;
    return document.WriteInteger(section, XKey(key), point.x()) &&
           document.WriteInteger(section, YKey(key), point.y());
}

bool UserSettings::IsWriteAdmitted(const char* function) const
{
    // Settings.ini that is a link (or a folder that leads out of the application folder) is
    // read but never written: the values of this run stay in memory. Anything else in its
    // place (a folder, a pipe) is a write that fails, reported as such by the caller.
    const WriteRoot::Verdict verdict = mIniFile->Root().Check(mIniFile->FileName());
    if (verdict == WriteRoot::Verdict::Admitted ||
        (!QFileInfo(mIniFile->FileName()).isSymLink() &&
         verdict == WriteRoot::Verdict::NotRegular))
        return true;
    Corvex::Common::Logging::LogErr(function, "refused to write ", mIniFile->FileName(), ": ",
                                    WriteRoot::Describe(verdict));
    return false;
}

void UserSettings::ThrowUnableToWrite() const
{
    throw std::runtime_error(
        QStringLiteral("Unable to write to %1").arg(mIniFile->FileName()).toUtf8().toStdString());
}

void UserSettings::Load()
{
    mIniFile = std::make_unique<IniFile>(FilePath(), WriteRoot(mFolder));
    IniDocument::RemoveStaleSaves(mIniFile->FileName(), mIniFile->Root());
    // One read for all keys: a damaged file is reported once, not once per key.
    IniDocument document = IniDocument::Load(mIniFile->FileName());

    mMainWindowPos = ReadPoint(document, kMainForm, kWindowPos, kDefaultWindowPos);
    mMainWindowSize = ReadPoint(document, kMainForm, kWindowSize, kDefaultWindowSize);
    if (!IsUsableWindowSize(mMainWindowSize))
        Corvex::Common::Logging::LogErr(
            "UserSettings::Load", "Panel size ", mMainWindowSize.x(), " x ", mMainWindowSize.y(),
            " in ", mIniFile->FileName(), " is below ", kMinWindowWidth, " x ", kMinWindowHeight,
            ", using ", kDefaultWindowSize.x(), " x ", kDefaultWindowSize.y());
    mStartButtonPos =
        ReadPoint(document, kStartButtonForm, kStartButtonPos, kDefaultStartButtonPos);
    mIsDrawingReflectionEnabled = document.ReadBool(kMainForm, kIsDrawingReflectionEnabled,
                                                    kDefaultIsDrawingReflectionEnabled);
    mFloatingButtonVisibleHeight =
        document.ReadInteger(kEdgeForm, kVisbleHeight, kDefaultVisbleHeight);
    mIsAutoStartEnabled =
        document.ReadBool(kMainForm, kIsAutoStartEnabled, kDefaultIsAutoStartEnabled);
    mFirstRunDate = document.ReadInteger(kApp, kFirstRunDate, kNoFirstRunDate);
    mUpdateWebHost = ReadWebHost(document, kUpdateHost, DefaultUpdateWebHost());
    mAdWebHost = ReadWebHost(document, kAdHost, DefaultAdWebHost());
    mHotkey = ReadHotkey(document);
    mStoredHotkey = mHotkey;

    if (mFirstRunDate == kNoFirstRunDate) {
        const int today = Corvex::Common::DateTime::DayNumber();
        // A file too damaged to read whole is kept for the user to look at (its loading
        // logged it); this run goes on with the defaults instead of ending at start-up.
        if (document.IsWritable() && IsWriteAdmitted("UserSettings::Load")) {
            if (!document.WriteInteger(kApp, kFirstRunDate, today) ||
                !document.Save(mIniFile->FileName(), mIniFile->Root()))
                ThrowUnableToWrite();
        }
        mFirstRunDate = today;
    }
}

void UserSettings::Save()
{
    if (!mIniFile)
        return;
    if (IsWriteAdmitted("UserSettings::Save")) {
        // All values go to the file in one replacement: a refused write leaves it as it was.
        IniDocument document = IniDocument::Load(mIniFile->FileName());
        const bool written =
            WritePoint(document, kMainForm, kWindowPos, mMainWindowPos) &&
            WritePoint(document, kMainForm, kWindowSize, mMainWindowSize) &&
            WritePoint(document, kStartButtonForm, kStartButtonPos, mStartButtonPos) &&
            document.WriteBool(kMainForm, kIsDrawingReflectionEnabled,
                               mIsDrawingReflectionEnabled) &&
            document.WriteInteger(kEdgeForm, kVisbleHeight, mFloatingButtonVisibleHeight) &&
            document.WriteBool(kMainForm, kIsAutoStartEnabled, mIsAutoStartEnabled) &&
            (mHotkey == mStoredHotkey ||
             document.WriteString(kKeyboard, kHotkey, HotkeyText(mHotkey)));
        if (!written || !document.Save(mIniFile->FileName(), mIniFile->Root()))
            ThrowUnableToWrite();
        mStoredHotkey = mHotkey;
    }

    FloatingButtonVisibleHeightChanged.Raise(this, nullptr);
    AutoStartEnabledChanged.Raise(this, nullptr);
    HotkeyChanged.Raise(this, nullptr);
}

} // namespace Pellavo::Settings
