// The synced list's save loop against another writer that never stops replacing the file.

#include "model/SyncedList.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

using Pellavo::Testing::LogCapture;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::ReplaceAll;
using Pellavo::Testing::WriteAll;

/** An owner whose members are names alone, every one of them here. */
class NamesOwner final : public SyncedList::Owner
{
public:
    // The list is configured for the "Group" section and orders a set of names by plain sort, so
    // {"ours", "a", "theirs8"} comes out as a, ours, theirs8.
    NamesOwner()
        : mList(*this, {.section = QStringLiteral("Group"),
                        .memberKind = QStringLiteral("folder"),
                        .plainNameKind = QStringLiteral("folder name"),
                        .nameOrder = [](const QSet<QString>& names) {
                            QStringList sorted(names.begin(), names.end());
                            sorted.sort();
                            return sorted;
                        }})
    {}

    // Every name counts as shown: the flag list is all true and as long as mNames.
    SyncedList::Entries Shown() const override
    {
        return {mNames, QList<bool>(mNames.size(), true)};
    }

    // Save calls this with the stamp of the list it found on disk; mTakenIn counts those calls so
    // the test can match them against the replacements.
    void TakeInBeforeSave(const Platform::FileStamp& stamp) override
    {
        ++mTakenIn;
        const auto here = [this](const QString& name) { return mNames.contains(name); };
        // A name is "here" only if it is already in mNames; the merged result is then read back
        // through Arrange and replaces mNames.
        mList.TakeIn(stamp, Shown(), here);
        mNames = mList.Arrange(QSet<QString>(mNames.begin(), mNames.end()), Shown(), true, false, 0)
                     .shown.names;
    }

    SyncedList mList;
    QStringList mNames;
    int mTakenIn = 0;
};

// The replace callback lets the other writer swap the file during Save; the test expects it to run
// 8 times, with 7 take-ins, before Save returns false.
TEST(SyncedListTest, SaveGivesUpWhenAnotherWriterReplacesTheListEveryTimeAndLosesNothing)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("groups.txt");
    WriteAll(path, "[Group]\nCount=1\n0=a\n");
    NamesOwner owner;
    owner.mList.SetFile(dir.path(), "groups.txt", Corvex::Common::WriteRoot(dir.path()));
    owner.mList.Load();
    owner.mNames = {"a", "ours"};

    int replaced = 0;
    QByteArray theirs;
    // Each call writes a different list because the counter is part of the second name: the first
    // call writes theirs1, the eighth writes theirs8.
    const auto replace = [&] {
        theirs = "[Group]\nCount=2\n0=a\n1=theirs" + QByteArray::number(++replaced) + "\n";
        ReplaceAll(path, theirs);
    };
    {
        const LogCapture log;
        EXPECT_FALSE(owner.mList.Save(replace));
        EXPECT_NE(log.Text().find(("gave up writing " + path).toStdString()), std::string::npos)
            << log.Text();
    }
    // The save loop must stop after a fixed number of rounds rather than chase a writer that never
    // rests.
    EXPECT_EQ(replaced, 8) << "a bounded number of attempts";
    // One fewer take-in than replacements: the last replacement happens after the final take-in,
    // so that list is never merged.
    EXPECT_EQ(owner.mTakenIn, 7) << "each list found in place taken in";
    // The last replacement stays on disk untouched, because the loop gave up instead of renaming
    // over a list it had not merged.
    EXPECT_EQ(ReadAll(path), theirs) << "never renamed over a list it did not take in";

    // Once the other writer rests, the next save writes ours with what it took in.
    ASSERT_TRUE(owner.mList.Save());
    // theirs1 through theirs7 are gone because each replacement dropped the previous one from the
    // file; theirs8 is merged ahead of ours, giving Count=3.
    EXPECT_EQ(ReadAll(path), QByteArray("[Group]\nCount=3\n0=a\n1=theirs8\n2=ours\n"));
    EXPECT_EQ(owner.mList.Order(), (QStringList{"a", "theirs8", "ours"}));
}

} // namespace
} // namespace Pellavo::Model
