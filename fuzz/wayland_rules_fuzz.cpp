// Drives the rules a Wayland backend translates through (KeySyms.h, Input.h,
// Screen.h) with whatever a compositor could send: any keysym with any text
// and modifiers, pointer positions and scales of any size, repeat rates and
// delays, press times that wrap, outputs of any scale. Whatever comes:
//  - a key stroke is one the key rule knows: Enter, Escape, Backspace and Tab
//    carry no text, a letter its lower-case ASCII letter, any other key no
//    control character;
//  - a form pixel is the one the position lies in, never an overflow;
//  - a surface holds its picture in whole logical pixels at a scale between
//    1 and the bound;
//  - a held key's repeats only grow, and the next one is due when said;
//  - a press is numbered 1 to 255.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vcl/Input.h"
#include "vcl/KeySyms.h"
#include "vcl/Screen.h"

namespace {

using namespace vcl;

class TBytes {
 public:
  TBytes(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = std::min(sizeof value, FSize - FAt);
    std::memcpy(&value, FData + FAt, n);
    FAt += n;
    return value;
  }
  std::string Text(std::size_t most) {
    const std::size_t n = std::min<std::size_t>(Take<std::uint8_t>() % (most + 1), FSize - FAt);
    std::string text(reinterpret_cast<const char*>(FData + FAt), n);
    FAt += n;
    return text;
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize, FAt = 0;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

void Key(TBytes& bytes) {
  const auto sym = bytes.Take<std::uint32_t>();
  const auto flags = bytes.Take<std::uint8_t>();
  const std::string text = bytes.Text(8);
  const TKeyStroke stroke = KeyStrokeOf(sym, text, (flags & 1) != 0, (flags & 2) != 0);
  switch (stroke.Key) {
    case TKey::Enter:
    case TKey::Escape:
    case TKey::Backspace:
    case TKey::Tab:
      Check(stroke.Text.empty());
      break;
    case TKey::Letter:
      Check(stroke.Letter >= 'a' && stroke.Letter <= 'z');
      break;
    case TKey::Other:
      Check(stroke.Text.empty() || (static_cast<unsigned char>(stroke.Text[0]) >= 0x20 && stroke.Text[0] != '\x7F'));
      break;
  }
  KeyCharacter(stroke);
}

void Pointer(TBytes& bytes) {
  const auto fixed = bytes.Take<std::int32_t>();
  const int scale = 1 + bytes.Take<std::uint8_t>() % MostOutputScale;
  const std::int64_t pixel = PixelAtFixed(fixed, scale), scaled = static_cast<std::int64_t>(fixed) * scale;
  Check(pixel * 256 <= scaled && scaled < (pixel + 1) * 256);
}

void Surface(TBytes& bytes) {
  const auto width = bytes.Take<std::int16_t>(), height = bytes.Take<std::int16_t>();
  const auto scale = bytes.Take<std::int32_t>();
  const TSurfaceSize size = SurfaceSizeOf(width, height, scale);
  const int used = size.BufferWidth / size.Width;
  Check(used >= 1 && used <= MostOutputScale);
  Check(size.BufferWidth == size.Width * used && size.BufferHeight == size.Height * used);
  Check(size.BufferWidth >= width && size.BufferHeight >= height);
  Check(size.BufferWidth - std::max<int>(width, 1) < used && size.BufferHeight - std::max<int>(height, 1) < used);
  std::vector<int> scales;
  for (int k = bytes.Take<std::uint8_t>() % 4; k > 0; --k) scales.push_back(bytes.Take<std::int32_t>());
  const int surface = SurfaceScale(scales, scale);
  Check(surface >= 1 && surface <= MostOutputScale);
}

void Repeat(TBytes& bytes) {
  const TKeyRepeat repeat{bytes.Take<std::int32_t>(), bytes.Take<std::int32_t>()};
  const std::int64_t held = bytes.Take<std::uint32_t>();
  const std::int64_t due = repeat.Due(held);
  const int next = repeat.NextIn(held);
  Check(due >= 0 && repeat.Due(held + 1) >= due);
  if (next < 0) return;
  Check(next > 0 && repeat.Due(held + next) > due && repeat.Due(held + next - 1) == due);
}

void Presses(TBytes& bytes) {
  TPressCounter counter;
  for (int k = bytes.Take<std::uint8_t>() % 8; k > 0; --k) {
    const int count = counter.Press(bytes.Take<std::uint32_t>(), bytes.Take<std::int16_t>(), bytes.Take<std::int16_t>());
    Check(count >= 1 && count <= 255);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBytes bytes(data, size);
  for (int round = 0; round < 4; ++round) {
    Key(bytes);
    Pointer(bytes);
    Surface(bytes);
    Repeat(bytes);
    Presses(bytes);
  }
  return 0;
}
