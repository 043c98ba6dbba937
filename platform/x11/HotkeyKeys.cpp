// Qt key combinations as X keysyms and modifier bits for a key grab.

#include "platform/x11/HotkeyKeys.h"

#include <QChar>

#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

namespace Pellavo::Platform {

namespace {

constexpr std::uint16_t kShiftMask = 1U << 0;
constexpr std::uint16_t kLockMask = 1U << 1;
constexpr std::uint16_t kControlMask = 1U << 2;
// Shift, Lock, Control and Mod1 to Mod5; above them the pointer buttons and the XKB group.
constexpr std::uint16_t kModifierBits = 0xff;

struct NamedKey
{
    int qtKey;
    std::uint32_t keysym;
    bool aloneIsUsable;
};

// Keys outside Latin-1 that a hotkey may use. Alone (without Ctrl, Alt or Meta) only those no
// program needs for typing or moving around.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, XK_Escape, false},       {Qt::Key_Tab, XK_Tab, false},
    {Qt::Key_Backspace, XK_BackSpace, false}, {Qt::Key_Return, XK_Return, false},
    {Qt::Key_Enter, XK_KP_Enter, false},      {Qt::Key_Insert, XK_Insert, false},
    {Qt::Key_Delete, XK_Delete, false},       {Qt::Key_Pause, XK_Pause, true},
    {Qt::Key_Print, XK_Print, true},          {Qt::Key_SysReq, XK_Sys_Req, true},
    {Qt::Key_Home, XK_Home, false},           {Qt::Key_End, XK_End, false},
    {Qt::Key_Left, XK_Left, false},           {Qt::Key_Up, XK_Up, false},
    {Qt::Key_Right, XK_Right, false},         {Qt::Key_Down, XK_Down, false},
    {Qt::Key_PageUp, XK_Page_Up, false},      {Qt::Key_PageDown, XK_Page_Down, false},
    {Qt::Key_Menu, XK_Menu, false},
};

constexpr int kFunctionKeys = 35;

} // namespace

std::optional<HotkeyChord> HotkeyKeys::ChordOf(const QKeySequence& sequence)
{
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    constexpr Qt::KeyboardModifiers kGrabbable =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // The keypad and the group switch have no fixed modifier bit to grab with.
    if ((modifiers & ~kGrabbable) != Qt::NoModifier)
        return std::nullopt;
    const bool held =
        (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != Qt::NoModifier;

    HotkeyChord chord;
    chord.modifiers = modifiers;
    bool aloneIsUsable = false;
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys) {
        chord.keysym = XK_F1 + static_cast<std::uint32_t>(key - Qt::Key_F1);
        aloneIsUsable = true;
    } else if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) ||
               (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis)) {
        // Latin-1 keysyms are the characters; Qt names letters by their capital, X finds a
        // key by its unshifted symbol.
        chord.keysym = QChar(static_cast<char16_t>(key)).toLower().unicode();
    } else {
        const auto named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                        [key](const NamedKey& k) { return k.qtKey == key; });
        if (named == std::end(kNamedKeys))
            return std::nullopt;
        chord.keysym = named->keysym;
        aloneIsUsable = named->aloneIsUsable;
    }
    if (!held && !aloneIsUsable)
        return std::nullopt;
    return chord;
}

std::uint16_t HotkeyKeys::MaskOf(Qt::KeyboardModifiers modifiers, const ModifierMasks& masks)
{
    std::uint16_t mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= kShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= kControlMask;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= masks.alt;
    if (modifiers.testFlag(Qt::MetaModifier))
        mask |= masks.super;
    return mask;
}

std::array<std::uint16_t, 4> HotkeyKeys::LockVariants(std::uint16_t mask,
                                                      const ModifierMasks& masks)
{
    return {mask, static_cast<std::uint16_t>(mask | kLockMask),
            static_cast<std::uint16_t>(mask | masks.numLock),
            static_cast<std::uint16_t>(mask | kLockMask | masks.numLock)};
}

std::uint16_t HotkeyKeys::GrabbedBits(std::uint16_t state, const ModifierMasks& masks)
{
    return static_cast<std::uint16_t>(state & kModifierBits & ~kLockMask & ~masks.numLock);
}

} // namespace Pellavo::Platform
