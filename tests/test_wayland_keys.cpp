// The Wayland backend's keyboard (wayland/Keys.h) with keymaps as a
// compositor sends them, made here by xkbcommon from layout names: the
// keysym, text and modifiers of each press, AltGr's characters and compose
// sequences included, as the key rule takes them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include "vcl/Input.h"
#include "vcl/wayland/Keys.h"

namespace {

using vcl::TKey;
using vcl::TKeyStroke;
using vcl::wayland::TKeys;

// evdev codes (linux/input-event-codes.h) of the keys the cases press.
constexpr std::uint32_t KeyEqual = 13, KeyQ = 16, KeyE = 18, KeyA = 30, KeyEnter = 28, KeyLeftShift = 42,
                        KeyLeftCtrl = 29, KeyLeftAlt = 56, KeyRightAlt = 100, KeyDelete = 111;

// A compositor's side: the keymap of `layout` and the modifier state of the
// keys held.
class TCompositor {
 public:
  explicit TCompositor(const char* layout) {
    FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    FKeymap = xkb_keymap_new_from_names(FContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  ~TCompositor() {
    xkb_keymap_unref(FKeymap);
    xkb_context_unref(FContext);
  }
  bool Ready() const { return FKeymap != nullptr; }

  // Sends the keymap as Wayland does: its text in a file, zero included.
  bool SendKeymap(TKeys& keys) {
    char* text = xkb_keymap_get_as_string(FKeymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    const bool taken = written && keys.SetKeymap(fd, static_cast<std::uint32_t>(size));
    if (fd >= 0) close(fd);
    return taken;
  }

  // The modifiers with `held` down, sent as Wayland's modifiers event.
  void Hold(TKeys& keys, const std::vector<std::uint32_t>& held) {
    xkb_state* state = xkb_state_new(FKeymap);
    for (const std::uint32_t key : held) xkb_state_update_key(state, key + 8, XKB_KEY_DOWN);
    keys.SetModifiers(xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
    xkb_state_unref(state);
  }

 private:
  xkb_context* FContext = nullptr;
  xkb_keymap* FKeymap = nullptr;
};

// What a run of presses typed: for each press that made a stroke, its key
// ("L" letter, "E" Enter, "O" other), its text, and "+alt", "+ctrl".
std::string Typed(TKeys& keys, TCompositor& compositor, const std::vector<std::uint32_t>& held,
                  const std::vector<std::uint32_t>& presses) {
  compositor.Hold(keys, held);
  std::string typed;
  for (const std::uint32_t key : presses) {
    std::uint32_t sym = 0;
    TKeyStroke stroke;
    if (!keys.Press(key, sym, stroke)) {
      typed += "[none]";
      continue;
    }
    typed += "[";
    typed += stroke.Key == TKey::Letter ? "L" : stroke.Key == TKey::Enter ? "E" : "O";
    typed += stroke.Text;
    if (stroke.Alt) typed += "+alt";
    if (stroke.Ctrl) typed += "+ctrl";
    typed += "]";
  }
  return typed;
}

TEST(WaylandKeys, TypeWhatTheLayoutAndItsComposeSequencesType) {
  // The compose table follows the locale, read when the first key comes.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  const struct {
    const char* name;
    const char* layout;
    std::vector<std::uint32_t> held, presses;
    std::string typed;
  } cases[] = {
      {"a letter", "us", {}, {KeyA}, "[La]"},
      {"a shifted letter", "us", {KeyLeftShift}, {KeyA}, "[LA]"},
      {"Ctrl with a letter: its control character", "us", {KeyLeftCtrl}, {KeyA}, "[L\x01+ctrl]"},
      {"Alt with a letter", "us", {KeyLeftAlt}, {KeyA}, "[La+alt]"},
      {"Enter", "us", {}, {KeyEnter}, "[E]"},
      {"Delete: no character", "us", {}, {KeyDelete}, "[O]"},
      {"the German layout's z where the US y is", "de", {}, {21}, "[Lz]"},
      {"AltGr+q on the German layout: @, not Alt", "de", {KeyRightAlt}, {KeyQ}, "[O@]"},
      {"AltGr+e on the German layout: the euro sign", "de", {KeyRightAlt}, {KeyE}, "[O\xE2\x82\xAC]"},
      {"a dead acute, then e: é, its own keysym", "de", {}, {KeyEqual, KeyE}, "[none][O\xC3\xA9]"},
  };
  for (const auto& c : cases) {
    TCompositor compositor(c.layout);
    ASSERT_TRUE(compositor.Ready()) << "xkbcommon has no layout " << c.layout;
    TKeys keys;
    ASSERT_TRUE(compositor.SendKeymap(keys)) << c.name;
    EXPECT_EQ(Typed(keys, compositor, c.held, c.presses), c.typed) << c.name;
  }
}

TEST(WaylandKeys, WithoutAKeymapNothingIsTyped) {
  TKeys keys;
  std::uint32_t sym = 1;
  TKeyStroke stroke;
  EXPECT_FALSE(keys.Press(KeyA, sym, stroke));
  EXPECT_EQ(keys.Sym(KeyA), 0U);
  EXPECT_FALSE(keys.Repeats(KeyA));
  // A keymap that is not one is refused, and leaves none; xkbcommon says
  // nothing of it on standard error, which is the program's.
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "xkb_keymap { nonsense", 22), 22);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(keys.SetKeymap(fd, 22));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  close(fd);
  EXPECT_FALSE(keys.Press(KeyA, sym, stroke));
}

}  // namespace
