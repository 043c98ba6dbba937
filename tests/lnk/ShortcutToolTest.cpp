// pellavo-shortcut: its two commands, their output and their exit codes.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An exit code of -1 stands for a run that timed out or did not exit normally, so it matches
// neither success (0) nor a failure code (> 0).
struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

Result RunTool(const QStringList& arguments)
{
    QProcess process;
    // The tool's path comes from a macro; the arguments are passed as separate strings, so paths
    // with spaces need no quoting.
    process.start(QStringLiteral(PELLAVO_SHORTCUT_TOOL), arguments);
    Result result;
    // After 30 seconds without finishing, the result keeps exitCode -1 and empty output.
    if (!process.waitForFinished(30000))
        return result;
    // A crash is mapped to -1, so a crash is never taken for a clean exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

TEST(ShortcutTool, CreateThenInfo)
{
    QTemporaryDir dir;
    // The non-ASCII name checks that a path survives the command line and comes back unchanged in
    // the tool's UTF-8 output.
    const QString target = dir.filePath(QStringLiteral("Prüfung 报告.txt"));
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = dir.filePath(QStringLiteral("a.lnk"));
    const QString uriLink = dir.filePath(QStringLiteral("b.lnk"));
    // The options come before the shortcut path and the target, the order the tool is called with
    // here.
    ASSERT_EQ(
        RunTool({QStringLiteral("create"), QStringLiteral("--arguments"), QStringLiteral("-v"),
                 QStringLiteral("--working-folder"), QStringLiteral("Z:\\tmp"), link, target})
            .exitCode,
        0);
    ASSERT_EQ(RunTool({QStringLiteral("create"), uriLink, QStringLiteral("trash:///")}).exitCode,
              0);

    // One call reports on two files, so both targets are looked for in a single output.
    const Result info = RunTool({QStringLiteral("info"), link, uriLink});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Target: ") + target)) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Arguments: -v")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("Working folder: Z:\\tmp")));
    EXPECT_TRUE(
        info.out.contains(QStringLiteral("Structures: IDList LinkInfo StringData(Unicode)")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("Target: trash:///")));
}

TEST(ShortcutTool, FailuresExitNonZeroWithAMessage)
{
    QTemporaryDir dir;
    const QString notLink = dir.filePath(QStringLiteral("plain.txt"));
    QFile file(notLink);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shortcut");
    file.close();

    const struct
    {
        const char* label;
        QStringList arguments;
    } cases[] = {
        {"no_command", {}},
        {"unknown_command", {QStringLiteral("frobnicate")}},
        {"info_without_files", {QStringLiteral("info")}},
        {"info_of_no_shortcut", {QStringLiteral("info"), notLink}},
        {"info_of_missing_file", {QStringLiteral("info"), dir.filePath(QStringLiteral("absent"))}},
        {"create_without_target",
         {QStringLiteral("create"), dir.filePath(QStringLiteral("x.lnk"))}},
        {"create_in_missing_folder",
         {QStringLiteral("create"), dir.filePath(QStringLiteral("no/x.lnk")), notLink}},
        {"create_bad_icon_index",
         {QStringLiteral("create"), QStringLiteral("--icon-index"), QStringLiteral("x"),
          dir.filePath(QStringLiteral("x.lnk")), notLink}},
    };
    for (const auto& c : cases) {
        const Result result = RunTool(c.arguments);
        // Greater than zero rules out both success and the -1 of a timeout or crash; each case
        // must also explain itself on standard error.
        EXPECT_GT(result.exitCode, 0) << c.label;
        EXPECT_FALSE(result.err.isEmpty()) << c.label;
    }
}

} // namespace
