// The distance finder's single run: the dialogue, the search, the result.
#pragma once

#include <istream>
#include <ostream>

void RunFinder(std::istream& In, std::ostream& Out);
