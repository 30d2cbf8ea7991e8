// The form description of Form1: its sizes, caption, colours and the image.
#pragma once

class TForm1;

// Sets the properties of the form and of its image from the description.
void LoadForm1(TForm1& form);
