#pragma once
#include <exception>

namespace crv {

// Runs a step whose errors are ignored (the grids post, insert, delete and
// select columns this way): a refusal or an error only ends the step.
// False when it ended with an exception.
template <class F>
bool RunQuietly(F&& step) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace crv
