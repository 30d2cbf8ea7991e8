#include "vcl/Forms.h"

#include <algorithm>
#include <cctype>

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
    FDesign = TDesign{PixelsPerInch, WindowRect(), {}};
    for (const TImage* image : FImages) FDesign->Images.push_back(image->BoundsRect());
  }
  const TDesign& design = *FDesign;
  const TRect window = design.Window.Scaled(screenPixelsPerInch, design.PixelsPerInch);
  Left = window.Left;
  Top = window.Top;
  ClientWidth = window.Width();
  ClientHeight = window.Height();
  // Images are registered by the form's constructor, before any scaling.
  for (std::size_t k = 0; k < FImages.size() && k < design.Images.size(); ++k)
    FImages[k]->Rescale(design.Images[k].Scaled(screenPixelsPerInch, design.PixelsPerInch));
  PixelsPerInch = screenPixelsPerInch;
}

int TForm::FittingPixelsPerInch(int wanted, const TRect& area) const {
  const int ppi = FDesign ? FDesign->PixelsPerInch : PixelsPerInch;
  const TRect client = (FDesign ? FDesign->Window : WindowRect()).MovedTo(0, 0);
  return vcl::FittingPixelsPerInch(wanted, [&](int at) { return client.Scaled(at, ppi); }, area);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

}  // namespace vcl
