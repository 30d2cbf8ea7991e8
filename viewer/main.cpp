// lensview: two circles, their overlap, and their areas counted and
// calculated; every click or key steps the distance between the centres.
#include "Unit1.h"

int main() {
  vcl::Application->Initialize();
  vcl::Application->CreateForm(Form1);
  vcl::Application->Run();
  return 0;
}
