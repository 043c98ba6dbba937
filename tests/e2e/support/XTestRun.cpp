#include "tests/e2e/support/XTestRun.h"

#include <QStandardPaths>
#include <QString>

namespace Pellavo::Testing {

std::optional<std::string> MissingXFixture(std::initializer_list<const char*> tools)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return "no X display; run this test through tests/e2e/run-under-x.sh";
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return std::string(tool) + " is not installed (scripts/install-deps.sh)";
    }
    return std::nullopt;
}

} // namespace Pellavo::Testing
