// Wine's shell, an independent implementation of IShellLinkW, reads the shortcuts we write and
// writes shortcuts that we read. One Wine process in a fresh prefix does all of its work from a
// batch file (see peers/lnk_peer.cpp).

#include "platform/lnk/ShellLink.h"
#include "tests/lnk/QStringPrinter.h"

#include "tests/lnk/LinkKinds.h"
#include "tests/support/PeerCheck.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Pellavo::Platform::LnkTest {
namespace {

// One shortcut made by Wine: the target handed over and the local path we must read back. For the
// UNC row that local path is empty.
struct WineMade
{
    const char* label;
    QString target;    // as handed to Wine's SetPath
    QString localPath; // what we must read back
    QString arguments;
    QString workingDirectory;
    QString iconLocation;
    int iconIndex = 0;
    QString description;
};

// Compares UTF-16 code units, so any non-Latin-1 character counts as non-ASCII. An empty string
// counts as ASCII.
bool IsAscii(const QString& text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

class WinePeer : public testing::Test
{
protected:
    // This runs once for the whole suite and only records why it stopped. SetUp turns the reason
    // into a failure or a skip for each test.
    static void SetUpTestSuite()
    {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        const QString helper = QStringLiteral(PELLAVO_LNK_PEER_EXE);
        if (wine.isEmpty() || helper.isEmpty() || !QFile::exists(helper)) {
            sSkipReason = "wine or the mingw-w64 helper is not available";
            return;
        }
        // The root lives until TearDownTestSuite, since both tests read the files and answers kept
        // under it.
        sDir = std::make_unique<QTemporaryDir>();
        const QString root = sDir->path();
        QDir(root).mkpath(QStringLiteral("home"));
        QDir(root).mkpath(QStringLiteral("ours"));
        QDir(root).mkpath(QStringLiteral("wine"));

        QString batch;
        // Each of our shortcuts becomes one tab-separated "read" line naming its Windows path.
        // That same path keys its answer later.
        for (const LinkKind& kind : MakeLinkKinds(root)) {
            const QString file = root + QStringLiteral("/ours/") + kind.label + ".lnk";
            if (!WriteShellLinkFile(file, kind.link)) {
                sFailReason = "could not write our shortcut of the kind ";
                sFailKind = kind.label;
                return;
            }
            sOurs.push_back({kind, LocalPathToWindows(file)});
            batch += QStringLiteral("read\t") + LocalPathToWindows(file) + u'\n';
        }

        const QString targets = root + QStringLiteral("/targets");
        const QString program = targets + QStringLiteral("/tool.exe");
        // Only the program row sets every field; its icon index is 3 so a nonzero value is
        // checked. The UNC row gives Wine a target with no local counterpart.
        sWineMade = {
            {"file",
             LocalPathToWindows(targets + "/plain.txt"),
             targets + "/plain.txt",
             {},
             {},
             {},
             0,
             {}},
            {"folder",
             LocalPathToWindows(targets + "/sub folder"),
             targets + "/sub folder",
             {},
             {},
             {},
             0,
             {}},
            {"program", LocalPathToWindows(program), program, QStringLiteral("-x \"a b\" --y=1"),
             LocalPathToWindows(targets), LocalPathToWindows(program), 3,
             QStringLiteral("Ein Werkzeug")},
            {"unc", QStringLiteral("\\\\server\\share\\dir\\x.txt"), {}, {}, {}, {}, 0, {}},
            {"non_ascii",
             LocalPathToWindows(targets + "/Ordner äöü/Prüfung 报告.txt"),
             targets + "/Ordner äöü/Prüfung 报告.txt",
             {},
             {},
             {},
             0,
             {}},
        };
        for (const WineMade& made : sWineMade) {
            const QString file = LocalPathToWindows(root + "/wine/" + made.label + ".lnk");
            // The eight fields are always written, empty ones included, so each field keeps a
            // fixed column for the helper.
            batch += QStringList{QStringLiteral("create"),
                                 file,
                                 made.target,
                                 made.arguments,
                                 made.workingDirectory,
                                 made.iconLocation,
                                 QString::number(made.iconIndex),
                                 made.description}
                         .join(u'\t') +
                     u'\n';
        }
        QFile batchFile(root + QStringLiteral("/batch.txt"));
        if (!batchFile.open(QIODevice::WriteOnly) || batchFile.write(batch.toUtf8()) < 0) {
            sFailReason = "could not write the batch file";
            return;
        }
        batchFile.close();

        // HOME and WINEPREFIX point under the root, so Wine builds a fresh prefix there and leaves
        // the user's own untouched. Debug output is silenced and the two named DLLs are disabled.
        // The display variables are removed so that no window is opened.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        environment.insert(QStringLiteral("WINEPREFIX"), root + QStringLiteral("/prefix"));
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // Merged channels put standard output and standard error into the single log shown when
        // the answers are missing.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(wine, {helper, LocalPathToWindows(batchFile.fileName()),
                             LocalPathToWindows(root + QStringLiteral("/answers.txt"))});
        // The wait is up to 8 minutes, since the same run also has to create the prefix.
        const bool finished = process.waitForFinished(480000);
        sWineLog = process.readAll();
        if (!finished)
            process.kill();

        // The prefix's server lingers after its last program; end it now, with the prefix.
        QProcess server;
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        server.waitForFinished(30000);

        QFile answers(root + QStringLiteral("/answers.txt"));
        if (!answers.open(QIODevice::ReadOnly))
            return; // the tests report the missing answers with Wine's output
        // Each line is split on tabs and keyed by its second field, the link path. Lines with
        // fewer than 3 fields, like the empty one after the final newline, are skipped, and a
        // later line for the same link replaces an earlier one.
        for (const QByteArray& line : answers.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(line).split(u'\t');
            if (fields.size() >= 3)
                sAnswers.insert(fields.at(1), fields);
        }
    }

    static void TearDownTestSuite() { sDir.reset(); }

    void SetUp() override
    {
        // Our own files that cannot be written are a fault here, not a missing peer.
        if (sFailReason)
            GTEST_FAIL() << sFailReason << sFailKind;
        if (sSkipReason)
            PELLAVO_PEER_MISSING(sSkipReason);
    }

    struct Ours
    {
        LinkKind kind;
        QString windowsFile;
    };

    static inline const char* sSkipReason = nullptr;
    static inline const char* sFailReason = nullptr;
    // This stays empty when the failure was the batch file, so the message then ends with the
    // reason.
    static inline const char* sFailKind = "";
    static inline std::unique_ptr<QTemporaryDir> sDir;
    static inline std::vector<Ours> sOurs;
    static inline std::vector<WineMade> sWineMade;
    static inline QMap<QString, QStringList> sAnswers;
    static inline QByteArray sWineLog;
};

// Answer fields: command, link, OK, GetPath, path of the IDList, arguments, working folder,
// icon, icon index, description.
TEST_F(WinePeer, WineReadsEveryKindWeWrite)
{
    // Empty answers mean the helper never wrote its file, so Wine's own output is shown instead.
    ASSERT_FALSE(sAnswers.isEmpty()) << sWineLog.toStdString();
    for (const Ours& ours : sOurs) {
        SCOPED_TRACE(ours.kind.label);
        // A link with no answer yields an empty list and fails the size check.
        const QStringList answer = sAnswers.value(ours.windowsFile);
        ASSERT_EQ(answer.size(), 10) << answer.join(u' ').toStdString();
        ASSERT_EQ(answer.at(2), QStringLiteral("OK"));
        // An empty Windows path marks a URI kind.
        if (ours.kind.windowsPath.isEmpty()) {
            EXPECT_TRUE(answer.at(3).isEmpty()); // a URI has no file-system path
        } else {
            // Wine takes the path from the list's long names; its GetPath reads only the
            // 8-bit LinkInfo path, which holds non-ASCII names only as far as its code page.
            if (ours.kind.hasIdList) {
                EXPECT_EQ(answer.at(4), ours.kind.windowsPath);
            }
            if (IsAscii(ours.kind.windowsPath)) {
                EXPECT_EQ(answer.at(3), ours.kind.windowsPath);
            }
        }
        EXPECT_EQ(answer.at(5), ours.kind.link.arguments);
        EXPECT_EQ(answer.at(6), ours.kind.link.workingDirectory);
        EXPECT_EQ(answer.at(7), ours.kind.link.iconLocation);
        // The icon index comes back as text, so ours is formatted the same way.
        EXPECT_EQ(answer.at(8), QString::number(ours.kind.link.iconIndex));
        EXPECT_EQ(answer.at(9), ours.kind.link.name);
    }
}

TEST_F(WinePeer, WeReadEveryShortcutWineWrites)
{
    ASSERT_FALSE(sAnswers.isEmpty()) << sWineLog.toStdString();
    for (const WineMade& made : sWineMade) {
        SCOPED_TRACE(made.label);
        const QString file = sDir->path() + "/wine/" + made.label + ".lnk";
        // The key is the Windows form of the file's path, built the same way as in the batch.
        const QStringList answer = sAnswers.value(LocalPathToWindows(file));
        // Only the first three fields are needed to know Wine succeeded; the contents are then
        // checked by our own reader.
        ASSERT_GE(answer.size(), 3);
        ASSERT_EQ(answer.at(2), QStringLiteral("OK")) << answer.join(u' ').toStdString();
        const std::optional<ShellLink> link = ReadShellLinkFile(file);
        ASSERT_TRUE(link.has_value());
        // The Windows path must equal exactly what Wine's SetPath was given.
        EXPECT_EQ(link->windowsPath, made.target);
        EXPECT_EQ(link->localPath, made.localPath);
        EXPECT_EQ(link->arguments, made.arguments);
        EXPECT_EQ(link->workingDirectory, made.workingDirectory);
        EXPECT_EQ(link->iconLocation, made.iconLocation);
        EXPECT_EQ(link->iconIndex, made.iconIndex);
        EXPECT_EQ(link->name, made.description);
    }
}

} // namespace
} // namespace Pellavo::Platform::LnkTest
