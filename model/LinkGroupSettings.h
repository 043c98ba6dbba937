#pragma once

// The display settings of one group, kept in the group folder's settings.txt.

#include "platform/shell/FileStamp.h"
#include "toolkit/common/WriteRoot.h"

#include <QString>

namespace Pellavo::Model {

struct LinkGroupSettings
{
    /** Reads all values from FilePath; missing or damaged values give the defaults, and a
        missing background index a random one from 0 to 6. */
    void Load();
    /** Writes all values to FilePath in one atomic write (an unnamed group has no [Title]
        section, as files written before names existed); false when refused (Root decides
        where it may write). */
    bool Save();
    /** Whether the values are those of other (the file and its stamp aside). */
    bool SameValues(const LinkGroupSettings& other) const;

    /** A name as it is kept: line breaks, tabs and other controls made blanks (an INI value
        holds one line), blanks trimmed and runs of them made one, at most kMaxTitleLength
        characters. Empty means unnamed. */
    static QString CleanTitle(const QString& title);
    static constexpr int kMaxTitleLength = 200;

    /** Number of group background pictures; the background index lies below it. */
    static constexpr int kBackgroundCount = 7;

    int X = 0;
    int Y = 0;
    QString FilePath;
    int Column = 0;
    bool IsLarge = true;
    bool IsTitleVisible = false;
    int BackgroundIndex = 0;
    /** The group's name, shown in its top strip; empty when unnamed. */
    QString Title;
    /** Where Save may write; not stored. The group hands its own on at Load. */
    Corvex::Common::WriteRoot Root;
    /** The file as it was when last read or written; not stored. Another stamp on disk means
        that someone else wrote it since. */
    Platform::FileStamp Stamp;
};

} // namespace Pellavo::Model
