// Qt key combinations as X keysyms and grab modifier bits, without a display.

#include "platform/x11/HotkeyKeys.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>
#include <optional>
#include <ostream>

namespace Pellavo::Platform {
namespace {

// These are the eight core X modifier bits in protocol order, Shift through Mod5, in bits 0 to 7.
constexpr std::uint16_t kShift = 1U << 0;
constexpr std::uint16_t kLock = 1U << 1;
constexpr std::uint16_t kControl = 1U << 2;
constexpr std::uint16_t kMod1 = 1U << 3;
constexpr std::uint16_t kMod2 = 1U << 4;
constexpr std::uint16_t kMod3 = 1U << 5;
constexpr std::uint16_t kMod4 = 1U << 6;
constexpr std::uint16_t kMod5 = 1U << 7;

// One row per key combination, given as a portable key-sequence string with the keysym and
// modifiers it should grab.
struct ChordCase
{
    const char* name;
    const char* portable;
    std::optional<std::uint32_t> keysym; // nothing: not a hotkey
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const ChordCase& c, std::ostream* out)
{
    *out << c.name;
}

class HotkeyChordTest : public ::testing::TestWithParam<ChordCase>
{
};

// Parses the portable text, then requires ChordOf to yield a chord exactly when the row expects
// one, and to yield that row's keysym and modifiers.
TEST_P(HotkeyChordTest, MapsWhatXCanGrab)
{
    const ChordCase& c = GetParam();
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromUtf8(c.portable), QKeySequence::PortableText);
    const std::optional<HotkeyChord> chord = HotkeyKeys::ChordOf(sequence);
    // Presence is compared first, so the dereferences below only run when both sides hold a value.
    ASSERT_EQ(chord.has_value(), c.keysym.has_value());
    if (!chord)
        return;
    EXPECT_EQ(chord->keysym, *c.keysym);
    EXPECT_EQ(chord->modifiers, c.modifiers);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Letters, Space, Escape and arrows need a modifier other than Shift to count, while function keys
// and Pause count alone. Two-chord sequences, keypad keys, media keys and letters outside the
// expected range give no chord.
INSTANTIATE_TEST_SUITE_P(
    Chords, HotkeyChordTest,
    ::testing::Values(
        ChordCase{"DefaultIsSpace", "Ctrl+Alt+Space", XK_space,
                  Qt::ControlModifier | Qt::AltModifier},
        ChordCase{"LetterByItsUnshiftedSymbol", "Meta+P", XK_p, Qt::MetaModifier},
        ChordCase{"ShiftedLetterKeepsShift", "Ctrl+Shift+K", XK_k,
                  Qt::ControlModifier | Qt::ShiftModifier},
        ChordCase{"LatinOneLetterLowered", "Alt+\xc3\x84", XK_adiaeresis, Qt::AltModifier},
        ChordCase{"Digit", "Ctrl+Alt+7", XK_7, Qt::ControlModifier | Qt::AltModifier},
        ChordCase{"Punctuation", "Ctrl+Alt+`", XK_grave, Qt::ControlModifier | Qt::AltModifier},
        ChordCase{"FunctionKey", "Ctrl+Shift+F12", XK_F12, Qt::ControlModifier | Qt::ShiftModifier},
        ChordCase{"FunctionKeyAlone", "F9", XK_F9, kNone},
        ChordCase{"LastFunctionKey", "F35", XK_F35, kNone},
        ChordCase{"PauseAlone", "Pause", XK_Pause, kNone},
        ChordCase{"Arrow", "Ctrl+Alt+Left", XK_Left, Qt::ControlModifier | Qt::AltModifier},
        ChordCase{"Return", "Meta+Return", XK_Return, Qt::MetaModifier},
        ChordCase{"PageDown", "Alt+PgDown", XK_Page_Down, Qt::AltModifier},
        ChordCase{"LetterAloneTypes", "A", std::nullopt, kNone},
        ChordCase{"ShiftIsNoHold", "Shift+A", std::nullopt, kNone},
        ChordCase{"SpaceAloneTypes", "Space", std::nullopt, kNone},
        ChordCase{"EscapeAloneIsEveryonesKey", "Esc", std::nullopt, kNone},
        ChordCase{"ArrowAloneMoves", "Left", std::nullopt, kNone},
        ChordCase{"Empty", "", std::nullopt, kNone},
        ChordCase{"TwoCombinations", "Ctrl+Alt+Space, Ctrl+X", std::nullopt, kNone},
        ChordCase{"Keypad", "Ctrl+Num+5", std::nullopt, kNone},
        ChordCase{"BeyondLatinOne", "Ctrl+Alt+\xe2\x82\xac", std::nullopt, kNone},
        ChordCase{"MediaKey", "Ctrl+Volume Up", std::nullopt, kNone}),
    [](const ::testing::TestParamInfo<ChordCase>& info) { return info.param.name; });

// Shift and Control always land on their fixed core bits. Alt and Meta land on whichever Mod bits
// the masks name for them: Mod1 and Mod4 in the usual layout, Mod5 and Mod2 in the moved one.
TEST(HotkeyKeysTest, ModifiersGoToTheBitsTheServerGivesThem)
{
    const ModifierMasks usual;
    const ModifierMasks moved{kMod5, kMod3, kMod2}; // Alt on Mod5, Num Lock on Mod3, Super Mod2
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        std::uint16_t usualBits;
        std::uint16_t movedBits;
    } cases[] = {
        {Qt::NoModifier, 0, 0},
        {Qt::ShiftModifier, kShift, kShift},
        {Qt::ControlModifier | Qt::AltModifier, kControl | kMod1, kControl | kMod5},
        {Qt::MetaModifier, kMod4, kMod2},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier,
         kShift | kControl | kMod1 | kMod4, kShift | kControl | kMod5 | kMod2},
    };
    for (const auto& c : cases) {
        // Labels each failure with the expected usual bits as a number.
        SCOPED_TRACE(c.usualBits);
        EXPECT_EQ(HotkeyKeys::MaskOf(c.modifiers, usual), c.usualBits);
        EXPECT_EQ(HotkeyKeys::MaskOf(c.modifiers, moved), c.movedBits);
    }
}

// LockVariants gives the grab mask without locks, with Caps Lock, with the Num Lock bit, and with
// both, in that order. GrabbedBits must reduce a press carrying any of them back to the bare mask.
TEST(HotkeyKeysTest, EveryLockVariantIsGrabbedAndIgnoredOnAPress)
{
    const ModifierMasks masks{kMod1, kMod3, kMod4}; // Num Lock on Mod3
    const std::uint16_t mask = kControl | kMod1;
    const auto variants = HotkeyKeys::LockVariants(mask, masks);
    // The array order is checked as well as its contents: plain, Lock, Num Lock, then both.
    EXPECT_EQ(variants, (std::array<std::uint16_t, 4>{mask, mask | kLock, mask | kMod3,
                                                      mask | kLock | kMod3}));
    for (const std::uint16_t variant : variants) {
        SCOPED_TRACE(variant);
        // Pointer buttons and the keyboard group ride along in a press's state.
        const auto state = static_cast<std::uint16_t>(variant | (1U << 8) | (1U << 13));
        EXPECT_EQ(HotkeyKeys::GrabbedBits(state, masks), mask);
    }
    // Mod2 is no lock on this server: it still counts.
    EXPECT_EQ(HotkeyKeys::GrabbedBits(mask | kMod2, masks), mask | kMod2);
}

} // namespace
} // namespace Pellavo::Platform
