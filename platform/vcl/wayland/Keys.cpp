#include "vcl/wayland/Keys.h"

#include <sys/mman.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "vcl/KeySyms.h"

namespace vcl::wayland {

namespace {

// evdev key codes are the keymap's less 8.
constexpr std::uint32_t EvdevOffset = 8;

// The locale whose compose sequences apply, as the C library would choose
// it: the program itself runs in the C locale.
const char* ComposeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
  return "C";
}

std::string Utf8Of(xkb_state* state, xkb_keycode_t code) {
  char text[64] = {};
  xkb_state_key_get_utf8(state, code, text, sizeof text);
  return text;
}

}  // namespace

TKeys::TKeys() : FContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  // Standard error carries the program's words only: a keymap or compose
  // table xkbcommon cannot read leaves keys untyped or uncomposed, which
  // xkbcommon would otherwise complain of in its own.
  if (FContext != nullptr) xkb_context_set_log_fn(FContext, [](xkb_context*, xkb_log_level, const char*, va_list) {});
}

void TKeys::LoadCompose() {
  FComposeLoaded = true;
  if (FContext == nullptr) return;
  // Without a table for the locale (or any), keys still type, uncomposed.
  FComposeTable = xkb_compose_table_new_from_locale(FContext, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (FComposeTable != nullptr) FCompose = xkb_compose_state_new(FComposeTable, XKB_COMPOSE_STATE_NO_FLAGS);
}

TKeys::~TKeys() {
  xkb_compose_state_unref(FCompose);
  xkb_compose_table_unref(FComposeTable);
  xkb_state_unref(FState);
  xkb_keymap_unref(FKeymap);
  xkb_context_unref(FContext);
}

bool TKeys::SetKeymap(int fd, std::uint32_t size) {
  xkb_state_unref(FState);
  xkb_keymap_unref(FKeymap);
  FState = nullptr;
  FKeymap = nullptr;
  if (FContext == nullptr || size == 0) return false;
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return false;
  // The text ends with a zero byte; one without is not read past `size`.
  const char* chars = static_cast<const char*>(text);
  FKeymap = xkb_keymap_new_from_buffer(FContext, chars, strnlen(chars, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                       XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (FKeymap != nullptr) FState = xkb_state_new(FKeymap);
  return FState != nullptr;
}

void TKeys::SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  if (FState != nullptr) xkb_state_update_mask(FState, depressed, latched, locked, 0, 0, group);
}

bool TKeys::Press(std::uint32_t key, std::uint32_t& sym, TKeyStroke& stroke) {
  if (FState == nullptr) return false;
  // A locale's table takes a while to read: not before the first key.
  if (!FComposeLoaded) LoadCompose();
  const xkb_keycode_t code = key + EvdevOffset;
  sym = xkb_state_key_get_one_sym(FState, code);
  // AltGr is ISO_Level3_Shift, not Alt: its characters count.
  const bool alt = xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool ctrl = xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  std::string text;
  if (FCompose != nullptr && xkb_compose_state_feed(FCompose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(FCompose)) {
      case XKB_COMPOSE_COMPOSING:
        return false;
      case XKB_COMPOSE_CANCELLED:
        // A sequence that matched nothing types nothing, as on the desktop.
        xkb_compose_state_reset(FCompose);
        return false;
      case XKB_COMPOSE_COMPOSED: {
        char composed[64] = {};
        xkb_compose_state_get_utf8(FCompose, composed, sizeof composed);
        text = composed;
        sym = xkb_compose_state_get_one_sym(FCompose);
        xkb_compose_state_reset(FCompose);
        break;
      }
      case XKB_COMPOSE_NOTHING:
        text = Utf8Of(FState, code);
        break;
    }
  } else {
    text = Utf8Of(FState, code);
  }
  stroke = KeyStrokeOf(sym, text, alt, ctrl);
  return true;
}

std::uint32_t TKeys::Sym(std::uint32_t key) const {
  return FState != nullptr ? xkb_state_key_get_one_sym(FState, key + EvdevOffset) : 0;
}

bool TKeys::Repeats(std::uint32_t key) const {
  return FKeymap != nullptr && xkb_keymap_key_repeats(FKeymap, key + EvdevOffset) != 0;
}

}  // namespace vcl::wayland
