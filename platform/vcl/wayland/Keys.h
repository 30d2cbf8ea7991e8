// The keyboard through xkbcommon: the compositor's keymap, the modifiers it
// reports, and the compose sequences of the user's locale (dead keys, the
// Compose key), so AltGr and composed characters type what they type on
// the desktop. What a press means is the core's (KeySyms.h): this only asks
// xkbcommon for the keysym, the text and the modifiers.
#pragma once

#include <cstdint>

#include "vcl/Input.h"

struct xkb_compose_state;
struct xkb_compose_table;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vcl::wayland {

class TKeys {
 public:
  TKeys();
  ~TKeys();
  TKeys(const TKeys&) = delete;
  TKeys& operator=(const TKeys&) = delete;

  // The keymap the compositor sent, `size` bytes of text in `fd` (which
  // stays the caller's). False, keeping no keymap, when it cannot be read.
  bool SetKeymap(int fd, std::uint32_t size);
  void SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

  // A press of the evdev key `key`: its keysym and stroke. False for a key
  // that makes nothing yet (a dead key, part of a compose sequence) or
  // while there is no keymap.
  bool Press(std::uint32_t key, std::uint32_t& sym, TKeyStroke& stroke);
  // The keysym of `key` now, for its release (0 without a keymap).
  std::uint32_t Sym(std::uint32_t key) const;
  // Whether the keymap says `key` repeats when held.
  bool Repeats(std::uint32_t key) const;

 private:
  void LoadCompose();

  xkb_context* FContext = nullptr;
  xkb_keymap* FKeymap = nullptr;
  xkb_state* FState = nullptr;
  xkb_compose_table* FComposeTable = nullptr;
  xkb_compose_state* FCompose = nullptr;
  bool FComposeLoaded = false;
};

}  // namespace vcl::wayland
