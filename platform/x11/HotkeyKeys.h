#pragma once

// How a Qt key combination is named to the X server: the key's keysym and the modifier bits
// of the grab, with the Caps Lock and Num Lock variants that must be grabbed alongside.

#include <QKeySequence>

#include <array>
#include <cstdint>
#include <optional>

namespace Pellavo::Platform {

/** One key and its modifiers, as X names them. */
struct HotkeyChord
{
    std::uint32_t keysym = 0;
    Qt::KeyboardModifiers modifiers;
};

/** Which of Mod1 to Mod5 carry Alt, Super and Num Lock on the server; the usual ones unless
    the server's modifier map says otherwise. */
struct ModifierMasks
{
    std::uint16_t alt = 1U << 3;     // Mod1
    std::uint16_t numLock = 1U << 4; // Mod2
    std::uint16_t super = 1U << 6;   // Mod4
};

class HotkeyKeys final
{
public:
    HotkeyKeys() = delete;

    /** The keysym and modifiers of a sequence of exactly one combination; nothing for one X
        cannot grab as a hotkey: an unknown or keypad key, a lone modifier, or a key that
        types text (letters, digits, punctuation, Space, Return) without Ctrl, Alt or Meta,
        which would be taken from every program. */
    static std::optional<HotkeyChord> ChordOf(const QKeySequence& sequence);

    /** The modifier bits of Shift, Ctrl, Alt and Meta (Super) on a server with these masks. */
    static std::uint16_t MaskOf(Qt::KeyboardModifiers modifiers, const ModifierMasks& masks);

    /** The combination's bits with neither, either and both of Caps Lock and Num Lock: a grab
        counts only for the exact bits, and either lock may be on when the keys are pressed. */
    static std::array<std::uint16_t, 4> LockVariants(std::uint16_t mask,
                                                     const ModifierMasks& masks);

    /** A key event's state reduced to the bits a grab compares, the locks left out. */
    static std::uint16_t GrabbedBits(std::uint16_t state, const ModifierMasks& masks);
};

} // namespace Pellavo::Platform
