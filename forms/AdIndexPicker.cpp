// Uniform draws of a promotional entry's index.

#include "forms/AdIndexPicker.h"

namespace Pellavo::Forms {

AdIndexPicker::AdIndexPicker() : mGenerator(std::random_device{}()) {}

AdIndexPicker::AdIndexPicker(std::uint32_t seed) : mGenerator(seed) {}

std::optional<std::size_t> AdIndexPicker::Pick(std::size_t count)
{
    if (count == 0)
        return std::nullopt;
    std::uniform_int_distribution<std::size_t> distribution(0, count - 1);
    return distribution(mGenerator);
}

} // namespace Pellavo::Forms
