#pragma once
// Input scripts: timed player actions for headless runs, one a line:
//
//   # comment            (also after an action)
//   0.5 play
//   2   formation SQUARE_LEFT     SQUARE | SQUARE_LEFT | SQUARE_RIGHT | TRIANGLE | SPLIT
//   3.25 merge
//   9   press 120 480             screen pixels
//   9.5 release
//   12  next                      also: retry
//   15  network offline           offline | wifi | carrier: how the device reaches the network
//
// Times are game seconds from the start, never decreasing.

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/InputActions.h"

namespace app {

// A line that cannot be used: "FILE:LINE: problem" (or "FILE: problem" for an unreadable file).
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The actions of `in`, in time order; `file` names it in errors.
std::vector<platform::InputAction> ParseInputScript(std::istream& in, const std::string& file);
std::vector<platform::InputAction> LoadInputScript(const std::string& file);

}  // namespace app
