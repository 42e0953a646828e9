// SPDX-License-Identifier: GPL-2.0-or-later
// The one error of the renders and exports: the message names the file and
// the problem, ready for the command line to print.
#pragma once

#include <stdexcept>

namespace render {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace render
