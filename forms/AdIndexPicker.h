#pragma once

// Draws which promotional entry the panel shows after a hide, uniformly among the entries.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>

namespace Pellavo::Forms {

class AdIndexPicker final
{
public:
    /** Seeded from the system's random device; the draws need not be reproducible. */
    AdIndexPicker();
    /** Seeded with the given value, for a repeatable sequence. */
    explicit AdIndexPicker(std::uint32_t seed);

    /** A uniform index in [0, count), or none when there is no entry. */
    std::optional<std::size_t> Pick(std::size_t count);

private:
    std::mt19937 mGenerator;
};

} // namespace Pellavo::Forms
