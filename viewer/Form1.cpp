/*
 * Gives the form and its image their fixed sizes and connects creation, key presses and image
 * clicks to the form's own methods.
 */
#include "Form1.h"

#include "Unit1.h"

using namespace vcl;

void LoadForm1(TForm1& form) {
  form.Left = 463;
  form.Top = 183;
  form.BorderIcons = {biSystemMenu, biMinimize};
  form.BorderStyle = bsSingle;
  form.Caption = "Circle-Circle Intersection";
  form.ClientWidth = 602;
  form.ClientHeight = 401;
  form.Color = clBtnFace;
  form.PixelsPerInch = 96;
  // The handlers hold the form by reference, so it must outlive them.
  form.OnCreate = [&form](TObject* Sender) { form.starten(Sender); };
  form.OnKeyPress = [&form](TObject* Sender, char& Key) { form.nogmaals(Sender, Key); };

  TImage& image = form.Image1;
  image.Left = 0;
  image.Top = 0;
  image.Width = 600;
  image.Height = 400;
  image.OnClick = [&form](TObject* Sender) { form.tekenen(Sender); };
}
