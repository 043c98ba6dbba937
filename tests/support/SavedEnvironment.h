#pragma once

// Environment variables a test changes, given back as they were when it ends, however it ends.

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace Pellavo::Testing {

class SavedEnvironment final
{
public:
    /** Notes the variables' values now; the test may then set or unset them as it likes. */
    SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::optional<QByteArray> value;
            if (qEnvironmentVariableIsSet(name))
                value = qgetenv(name);
            mSaved.emplace_back(name, std::move(value));
        }
    }

    /** Sets each variable back to its noted value, or unsets it if it was not set. */
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : mSaved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> mSaved;
};

} // namespace Pellavo::Testing
