/*
 * Makes the windowless backend the one that CreateDefaultBackend hands out.
 */
#include "vcl/HeadlessBackend.h"

namespace vcl {

std::unique_ptr<TBackend> CreateDefaultBackend() { return std::make_unique<THeadlessBackend>(); }

}  // namespace vcl
