#include "vcl/Forms.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace vcl {

std::string TitleFromPath(const std::string& path) {
  // Both separators, so a Windows path gives its file name on any system.
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  name = name.substr(0, name.find('.'));
  for (std::size_t k = 0; k < name.size(); ++k) {
    const auto c = static_cast<unsigned char>(name[k]);
    name[k] = static_cast<char>(k == 0 ? std::toupper(c) : std::tolower(c));
  }
  return name;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = std::int64_t{number} * numerator, divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Adding half the divisor before the division rounds halves away from zero.
  const std::int64_t half = divisor / 2;
  const std::int64_t quotient = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  return quotient < INT_MIN || quotient > INT_MAX ? -1 : static_cast<int>(quotient);
}

// ------------------------------------------------------------------- TImage

TCanvas& TImage::Canvas() {
  if (!FCanvas) {
    FBitmap = std::make_unique<TBitmap>(Width, Height, clWhite);
    FCanvas = std::make_unique<TCanvas>(*FBitmap);
  }
  return *FCanvas;
}

TRect TImage::VisiblePart() const {
  if (!FBitmap) return {Left, Top, Left, Top};
  const TRect part = BoundsRect().Intersect(FBitmap->Bounds().MovedTo(Left, Top));
  return part.IsEmpty() ? TRect{Left, Top, Left, Top} : part;
}

void TImage::Click() {
  if (OnClick) OnClick(this);
}

void TImage::Rescale(const TRect& bounds) {
  Left = bounds.Left;
  Top = bounds.Top;
  Width = bounds.Width();
  Height = bounds.Height();
  if (!FBitmap || (FBitmap->Width() == Width && FBitmap->Height() == Height)) return;
  // The centre is the pixel a drawing of the control's size finds at half
  // its width and height, rounded down.
  const TBitmap& drawn = *FBitmap;
  TBitmap resized(Width, Height, clWhite);
  const int dx = Width / 2 - drawn.Width() / 2, dy = Height / 2 - drawn.Height() / 2;
  const TRect kept = resized.Bounds().Intersect(drawn.Bounds().MovedTo(dx, dy));
  for (int y = kept.Top; y < kept.Bottom; ++y)
    std::copy(drawn.Row(y - dy) + (kept.Left - dx), drawn.Row(y - dy) + (kept.Right - dx), resized.Row(y) + kept.Left);
  // The canvas draws on the same bitmap object, now of the new size.
  *FBitmap = std::move(resized);
}

// -------------------------------------------------------------------- TForm

TImage* TForm::ImageAt(int x, int y) const {
  for (auto it = FImages.rbegin(); it != FImages.rend(); ++it)
    if ((*it)->Contains(x, y)) return *it;
  return nullptr;
}

void TForm::KeyPress(char key) {
  // The handler may change its key; the form has no use for it.
  if (OnKeyPress) OnKeyPress(this, key);
}

void TForm::ScaleToScreen(int screenPixelsPerInch) {
  if (screenPixelsPerInch <= 0 || PixelsPerInch <= 0 || screenPixelsPerInch == PixelsPerInch) return;
  if (!FDesign) {
    FDesign = TDesign{PixelsPerInch, Left, Top, ClientWidth, ClientHeight, {}};
    for (const TImage* image : FImages)
      FDesign->Images.push_back({image->Left, image->Top, image->Width, image->Height});
  }
  const TDesign& design = *FDesign;
  const auto scaled = [&](int value) { return MulDiv(value, screenPixelsPerInch, design.PixelsPerInch); };
  Left = scaled(design.Left);
  Top = scaled(design.Top);
  ClientWidth = scaled(design.ClientWidth);
  ClientHeight = scaled(design.ClientHeight);
  // Images are registered by the form's constructor, before any scaling.
  for (std::size_t k = 0; k < FImages.size() && k < design.Images.size(); ++k) {
    const TImageDesign& image = design.Images[k];
    const int left = scaled(image.Left), top = scaled(image.Top);
    FImages[k]->Rescale({left, top, left + scaled(image.Width), top + scaled(image.Height)});
  }
  PixelsPerInch = screenPixelsPerInch;
}

int TForm::FittingPixelsPerInch(int wanted, const TRect& area) const {
  const int ppi = FDesign ? FDesign->PixelsPerInch : PixelsPerInch;
  const int width = FDesign ? FDesign->ClientWidth : ClientWidth;
  const int height = FDesign ? FDesign->ClientHeight : ClientHeight;
  return vcl::FittingPixelsPerInch(
      wanted, [&](int at) { return TRect{0, 0, MulDiv(width, at, ppi), MulDiv(height, at, ppi)}; }, area);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

}  // namespace vcl
