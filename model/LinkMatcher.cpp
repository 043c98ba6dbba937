// Folding and substring matching of type-to-find queries.

#include "model/LinkMatcher.h"

namespace Pellavo::Model {

namespace {

bool IsCombiningMark(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

/** Whether every word of wide occurs in some word of narrow: then a text holding all words of
    narrow holds all words of wide too. */
bool Implies(const QStringList& narrow, const QStringList& wide)
{
    for (const QString& w : wide) {
        bool found = false;
        for (const QString& n : narrow)
            found = found || n.contains(w);
        if (!found)
            return false;
    }
    return true;
}

} // namespace

QString LinkMatcher::Fold(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    bool pendingSpace = false;
    for (const QChar c : decomposed) {
        if (IsCombiningMark(c))
            continue;
        // Line breaks, tabs and other controls count as blanks: the haystack's field break
        // must never come from the text itself.
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            pendingSpace = !folded.isEmpty();
            continue;
        }
        if (pendingSpace) {
            folded.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        folded.append(c);
    }
    return folded.toCaseFolded();
}

QString LinkMatcher::Haystack(const QStringList& fields)
{
    QStringList folded;
    folded.reserve(fields.size());
    for (const QString& field : fields) {
        QString f = Fold(field);
        if (!f.isEmpty())
            folded.append(std::move(f));
    }
    return folded.join(QLatin1Char('\n'));
}

bool LinkMatcher::SetQuery(const QString& query)
{
    mQuery = query;
    // Words are found independently, so "editor text" finds "Text Editor".
    const QStringList words = Fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == mWords)
        return false;
    mLastChange = Implies(words, mWords)   ? Change::Narrower
                  : Implies(mWords, words) ? Change::Wider
                                           : Change::Other;
    mWords = words;
    ++mGeneration;
    return true;
}

bool LinkMatcher::Matches(const QString& haystack) const
{
    for (const QString& word : mWords) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

bool LinkMatcher::Matches(const QString& haystack, const QString& other) const
{
    for (const QString& word : mWords) {
        if (!haystack.contains(word) && !other.contains(word))
            return false;
    }
    return true;
}

} // namespace Pellavo::Model
