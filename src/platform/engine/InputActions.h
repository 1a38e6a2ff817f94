#pragma once
// InputActions: the player's actions by name ("play", "formation", "merge", "next", "retry",
// "tap", "press", "move", "release"), each bound to the handler that carries it out. Scripted
// input (the executable's --input file) dispatches through it; the game binds the handlers. An
// action nobody handles yet is logged as a warning once.
//
// Reached as Engine::Current().Service<InputActions>(). A handler outlives scene loads unless
// unbound, so it should reach game objects through Refs and test them for presence.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Log;

struct InputAction {
    std::string name;               // "formation"
    std::vector<std::string> args;  // {"SQUARE_LEFT"}; {"120", "480"} for tap, press, move
    double time = 0.0;              // game seconds it is due at

    // Argument `index` as a number (press X Y); 0 when it is missing or not a number.
    float Number(std::size_t index) const;
};

class InputActions {
public:
    using Handler = std::function<void(const InputAction&)>;

    // Replaces any handler bound to `name`.
    void Bind(const std::string& name, Handler handler);
    void Unbind(const std::string& name);
    bool IsBound(const std::string& name) const { return handlers_.count(name) != 0; }

    // Runs the action's handler. What escapes it is logged at error level; an action without
    // a handler is logged as a warning, once per name.
    void Dispatch(const InputAction& action, Log& log);

private:
    std::map<std::string, Handler> handlers_;
    std::set<std::string> warned_;
};

}  // namespace platform
