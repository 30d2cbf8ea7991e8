#include "vcl/Forms.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/Backend.h"

namespace vcl {

namespace {

std::string ExecutablePath() {
  const std::string path = rtl::ExecutablePath();
  return path.empty() ? std::string("application") : path;
}

TApplication TheApplication;

}  // namespace

TApplication* Application = &TheApplication;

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

bool TImage::Contains(int x, int y) const {
  return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
}

TRect TImage::VisiblePart() const {
  if (!FBitmap || FBitmap->Width() <= 0 || FBitmap->Height() <= 0 || Width <= 0 || Height <= 0)
    return {Left, Top, Left, Top};
  return {Left, Top, Left + std::min(FBitmap->Width(), Width), Top + std::min(FBitmap->Height(), Height)};
}

void TImage::Click() {
  if (OnClick) Application->Dispatch([this] { OnClick(this); });
}

// -------------------------------------------------------------------- TForm

TImage* TForm::ImageAt(int x, int y) const {
  for (auto it = FImages.rbegin(); it != FImages.rend(); ++it)
    if ((*it)->Contains(x, y)) return *it;
  return nullptr;
}

void TForm::KeyPress(char key) {
  if (OnKeyPress)
    Application->Dispatch([this, key] {
      char k = key;
      OnKeyPress(this, k);
    });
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
    TImage& image = *FImages[k];
    image.Left = scaled(design.Images[k].Left);
    image.Top = scaled(design.Images[k].Top);
    // The drawing on a canvas in use stays as it is, and the image at its size.
    if (image.Picture() != nullptr) continue;
    image.Width = scaled(design.Images[k].Width);
    image.Height = scaled(design.Images[k].Height);
  }
  PixelsPerInch = screenPixelsPerInch;
}

void TForm::DoCreate() {
  if (OnCreate) Application->Dispatch([this] { OnCreate(this); });
}

// ------------------------------------------------------------- TApplication

TApplication::TApplication() : Title(TitleFromPath(ExecutablePath())) {}

TApplication::~TApplication() = default;

void TApplication::Initialize(std::unique_ptr<TBackend> backend) {
  rtl::InitWindowedProgram();
  FBackend = std::move(backend);
  if (!FBackend->Open()) std::exit(EXIT_FAILURE);
}

TBackend& TApplication::Backend() {
  if (!FBackend) {
    // A program error, not a user's: say so rather than crash.
    std::cerr << "TApplication::Initialize was not called\n";
    std::abort();
  }
  return *FBackend;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  TForm* created = form.get();
  FForms.push_back(std::move(form));
  if (!FMainForm) FMainForm = created;
  created->ScaleToScreen(Backend().ScreenPixelsPerInch());
  created->DoCreate();
}

void TApplication::Run() {
  // The backend has said why on standard error; a user or a script then sees
  // the failure in the exit code too.
  if (FMainForm && !Backend().Run(*FMainForm)) std::exit(EXIT_FAILURE);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    rtl::Protect(handler);
  } catch (const std::exception& error) {
    ShowException(error.what());
  }
  if (FMainForm) Backend().Present(*FMainForm);
}

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  std::cerr << text << "\r\n" << std::flush;
  Backend().ShowErrorBox(Title, text);
}

}  // namespace vcl
