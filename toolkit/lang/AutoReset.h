#pragma once

// Stores 0 into an integer when the scope ends, also when an exception leaves it.

#include <cstdint>

namespace Corvex::Lang {

class AutoReset final
{
public:
    explicit AutoReset(std::int32_t* value) noexcept : mValue(value) {}
    ~AutoReset();

    AutoReset(const AutoReset&) = delete;
    AutoReset& operator=(const AutoReset&) = delete;

private:
    std::int32_t* mValue;
};

} // namespace Corvex::Lang
