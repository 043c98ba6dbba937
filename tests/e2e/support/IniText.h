#pragma once

// An INI file as the program writes it, read back by a test: sections and keys without regard
// to case.

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace Pellavo::Testing {

class IniText final
{
public:
    /** The file's sections and keys; an empty text (Exists() false) when it cannot be read. */
    static IniText Read(const QString& path);

    bool Exists() const { return mExists; }

    std::optional<QString> Value(const QString& section, const QString& key) const;

    /** The numbered list of a section: Count, then the keys 0 to Count - 1. */
    QStringList List(const QString& section) const;

private:
    std::map<QString, std::map<QString, QString>> mValues;
    bool mExists = false;
};

} // namespace Pellavo::Testing
