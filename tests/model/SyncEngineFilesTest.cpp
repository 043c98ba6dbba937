/*
 * Checks SyncEngineFile::Of against a table of file names, each row giving the kind expected and,
 * for a conflict copy, the name it stands for. One parameterized test runs every row and also
 * requires IsEngineFile to be true exactly when the kind is not None. Each instance is named from
 * its row index and the file name.
 */
#include "model/SyncEngineFiles.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

namespace Pellavo::Model {
namespace {

using Kind = SyncEngineFile::Kind;

// One row of the table; original stays empty for every kind but ConflictCopy.
struct NameCase
{
    const char* name;
    Kind kind;
    const char* original;
};

// Lets gtest print a failing parameter as its file name rather than as the raw bytes of the
// struct.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

// Near misses cover a seven-digit date, a lowercase or six-character device id, an empty base name
// and a Nextcloud-style copy without a date.
const NameCase kNameCases[] = {
    {"config.txt", Kind::None, ""},
    {"Tool.lnk", Kind::None, ""},
    {"20110225143005123", Kind::None, ""},
    // Syncthing's conflict copies: date, time and the short id of the device.
    {"config.sync-conflict-20240131-235959-ABCDEF7.txt", Kind::ConflictCopy, "config.txt"},
    {"groups.sync-conflict-20240131-101010-Q2W3E4R.txt", Kind::ConflictCopy, "groups.txt"},
    {"Tool copy0.sync-conflict-20240131-101010-Q2W3E4R.lnk", Kind::ConflictCopy, "Tool copy0.lnk"},
    {"README.sync-conflict-20240131-101010-Q2W3E4R", Kind::ConflictCopy, "README"},
    {"a.tar.sync-conflict-20240131-101010-Q2W3E4R.gz", Kind::ConflictCopy, "a.tar.gz"},
    // Near misses are ordinary names.
    {"config.sync-conflict-2024013-235959-ABCDEF7.txt", Kind::None, ""},
    {"config.sync-conflict-20240131-235959-abcdef7.txt", Kind::None, ""},
    {"config.sync-conflict-20240131-235959-ABCDEF.txt", Kind::None, ""},
    {".sync-conflict-20240131-235959-ABCDEF7.txt", Kind::None, ""},
    // Nextcloud's, with and without the user's name.
    {"config (conflicted copy 2024-01-31 235959).txt", Kind::ConflictCopy, "config.txt"},
    {"Tool (conflicted copy Anna Berg 2024-01-31 235959).lnk", Kind::ConflictCopy, "Tool.lnk"},
    {"Tool (conflicted copy 2024-01-31).lnk", Kind::ConflictCopy, "Tool.lnk"}, // Dropbox's
    {"Tool (Anna Berg's conflicted copy 2024-01-31).lnk", Kind::ConflictCopy, "Tool.lnk"},
    {"config (Anna's conflicted copy 2024-01-31 (1)).txt", Kind::ConflictCopy, "config.txt"},
    {"Tool (conflicted copy).lnk", Kind::None, ""},
    {".dropbox.cache", Kind::EngineOwn, ""},
    {"Tool (copy 2024-01-31 235959).lnk", Kind::None, ""},
    // Syncthing's downloads in progress and its own files.
    {".syncthing.Tool.lnk.tmp", Kind::Temporary, ""},
    {".syncthing.config.txt.tmp", Kind::Temporary, ""},
    {"~syncthing~Tool.lnk.tmp", Kind::Temporary, ""},
    {".syncthing.Tool.lnk", Kind::None, ""},
    {".stfolder", Kind::EngineOwn, ""},
    {".stversions", Kind::EngineOwn, ""},
    {".stignore", Kind::EngineOwn, ""},
    {"stfolder", Kind::None, ""},
};

class SyncEngineFileTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(SyncEngineFileTest, TellsTheKindAndTheOriginal)
{
    const NameCase& c = GetParam();
    const SyncEngineFile file = SyncEngineFile::Of(QString::fromUtf8(c.name));
    EXPECT_EQ(file.kind, c.kind) << c.name;
    EXPECT_EQ(file.original, QString::fromUtf8(c.original)) << c.name;
    // Ties IsEngineFile to Of: it must answer true for every kind except None.
    EXPECT_EQ(SyncEngineFile::IsEngineFile(QString::fromUtf8(c.name)), c.kind != Kind::None);
}

INSTANTIATE_TEST_SUITE_P(Names, SyncEngineFileTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             // The index prefix keeps names unique even where two file names would
                             // map to the same string; for example, "Tool.lnk" at index 1 becomes
                             // "1_Tool_lnk".
                             std::string name = std::to_string(info.index) + "_";
                             // gtest accepts only letters, digits and underscores in parameter
                             // names. The cast keeps UTF-8 bytes above 127 from reaching isalnum
                             // as negative values.
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
} // namespace Pellavo::Model
