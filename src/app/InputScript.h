#pragma once
// Input scripts: timed player actions for headless runs, one a line:
//
//   # comment            (also after an action)
//   0.5 play
//   2   formation SQUARE_LEFT     SQUARE | SQUARE_LEFT | SQUARE_RIGHT | TRIANGLE | SPLIT
//   3.25 merge
//   9   tap 540 300               screen pixels from the lower-left corner, y up: a press
//                                 here, released in the next frame
//   9   press 120 480             the pointer goes down (and stays down)
//   9.2 move 300 480              and moves
//   9.5 release                   and comes up where it is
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
