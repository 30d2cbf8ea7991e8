// Prints the browser backend's event record as the compiler lays it out for
// the web build, and the values its fields take, as JSON in the shape of
// Page.js's tables, each field named as Page.js names it:
// tests/web/page-layout-test.js holds the two against each other.
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "vcl/web/Input.h"
#include "vcl/web/Page.h"

namespace {

using vcl::web::TPageEvent;

struct TField {
  const char* Name;
  std::size_t Offset, Size;
  // How Page.js stores it: "i32", "f64", or "utf8" into Size bytes.
  const char* Type;
};

template <class T>
constexpr TField Field(const char* name, std::size_t offset) {
  if constexpr (std::is_same_v<T, double>) {
    return {name, offset, sizeof(T), "f64"};
  } else if constexpr (std::is_array_v<T>) {
    static_assert(std::is_same_v<std::remove_extent_t<T>, char>, "Page.js writes text fields only as UTF-8");
    return {name, offset, sizeof(T), "utf8"};
  } else {
    static_assert((std::is_integral_v<T> || std::is_enum_v<T>) && sizeof(T) == 4,
                  "Page.js writes other fields as 32-bit integers");
    return {name, offset, sizeof(T), "i32"};
  }
}

constexpr TField Fields[] = {
    Field<decltype(TPageEvent::Kind)>("kind", offsetof(TPageEvent, Kind)),
    Field<decltype(TPageEvent::Detail)>("detail", offsetof(TPageEvent, Detail)),
    Field<decltype(TPageEvent::Modifiers)>("modifiers", offsetof(TPageEvent, Modifiers)),
    Field<decltype(TPageEvent::Pointer)>("pointer", offsetof(TPageEvent, Pointer)),
    Field<decltype(TPageEvent::X)>("x", offsetof(TPageEvent, X)),
    Field<decltype(TPageEvent::Y)>("y", offsetof(TPageEvent, Y)),
    Field<decltype(TPageEvent::ShownWidth)>("width", offsetof(TPageEvent, ShownWidth)),
    Field<decltype(TPageEvent::ShownHeight)>("height", offsetof(TPageEvent, ShownHeight)),
    Field<decltype(TPageEvent::PixelRatio)>("ratio", offsetof(TPageEvent, PixelRatio)),
    Field<decltype(TPageEvent::Key)>("key", offsetof(TPageEvent, Key)),
};

// A member added to the record and not listed here changes its size: the
// list is then no longer the whole record.
constexpr std::size_t ListedSize() {
  std::size_t size = 0;
  for (const TField& field : Fields) size += field.Size;
  return size;
}
static_assert(ListedSize() == sizeof(TPageEvent), "every member of TPageEvent is listed, and no padding lies between");

struct TValue {
  const char* Name;
  long long Value;
};

void PrintValues(const char* table, const TValue* values, std::size_t count) {
  std::printf(",\"%s\":{", table);
  for (std::size_t k = 0; k < count; ++k) std::printf("%s\"%s\":%lld", k > 0 ? "," : "", values[k].Name, values[k].Value);
  std::printf("}");
}

template <class T>
constexpr long long Of(T value) {
  return static_cast<long long>(value);
}

}  // namespace

int main() {
  using Kind = TPageEvent::TKind;
  using vcl::web::TPointer;
  std::printf("{\"record\":{");
  for (std::size_t k = 0; k < std::size(Fields); ++k) {
    const TField& field = Fields[k];
    std::printf("%s\"%s\":{\"offset\":%zu,\"type\":\"%s\"", k > 0 ? "," : "", field.Name, field.Offset, field.Type);
    if (field.Type == std::string_view("utf8")) std::printf(",\"bytes\":%zu", field.Size);
    std::printf("}");
  }
  std::printf("}");
  const TValue kinds[] = {{"press", Of(Kind::Press)},
                          {"release", Of(Kind::Release)},
                          {"cancelPress", Of(Kind::CancelPress)},
                          {"key", Of(Kind::Key)},
                          {"rescale", Of(Kind::Rescale)}};
  PrintValues("kinds", kinds, std::size(kinds));
  const TValue modifiers[] = {{"ctrl", Of(vcl::web::ModCtrl)},
                              {"alt", Of(vcl::web::ModAlt)},
                              {"meta", Of(vcl::web::ModMeta)},
                              {"altGraph", Of(vcl::web::ModAltGraph)}};
  PrintValues("modifiers", modifiers, std::size(modifiers));
  const TValue pointers[] = {
      {"mouse", Of(TPointer::Mouse)}, {"touch", Of(TPointer::Touch)}, {"pen", Of(TPointer::Pen)}};
  PrintValues("pointers", pointers, std::size(pointers));
  std::printf("}\n");
  return 0;
}
