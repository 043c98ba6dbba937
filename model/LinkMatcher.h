#pragma once

// Type-to-find matching: texts folded once (case, accents, width) and compared by substring,
// so a keystroke over thousands of shortcuts only compares strings already folded.

#include <QString>
#include <QStringList>

namespace Pellavo::Model {

class LinkMatcher final
{
public:
    /** Case folded, compatibility-decomposed (NFKD) with the combining marks dropped, blanks
        made single spaces. Ideographs and kana stay as they are. */
    static QString Fold(const QString& text);

    /** The folded fields joined by a line break, which no folded query contains, so a query
        never matches across two fields. */
    static QString Haystack(const QStringList& fields);

    /** Sets the query; answers whether its folded form changed. */
    bool SetQuery(const QString& query);
    /** The query as typed. */
    const QString& Query() const { return mQuery; }
    /** Whether there is nothing to find: no word in the query. */
    bool IsEmpty() const { return mWords.isEmpty(); }
    /** Counts the changes of the folded query, so that cached answers know they are old. */
    quint64 Generation() const { return mGeneration; }

    /** How the last change of the query relates to the one before: narrower (typing on:
        whatever matches now matched before), wider (taking back: whatever matched before
        matches now), or neither. */
    enum class Change
    {
        Narrower,
        Wider,
        Other,
    };
    Change LastChange() const { return mLastChange; }

    /** Whether every word of the query occurs in the folded haystack; true for an empty
        query. */
    bool Matches(const QString& haystack) const;
    /** Whether every word of the query occurs in one haystack or the other (a shortcut's
        texts and its group's name); true for an empty query. */
    bool Matches(const QString& haystack, const QString& other) const;

private:
    QString mQuery;
    QStringList mWords;
    quint64 mGeneration = 0;
    Change mLastChange = Change::Other;
};

} // namespace Pellavo::Model
