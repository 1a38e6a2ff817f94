/*
 * Asks the page's navigator through inlined JavaScript and counts a missing navigator as online.
 */
#include "app/web/BrowserReachability.h"

#include <emscripten.h>

namespace app {
namespace {

EM_JS(int, NavigatorOnLine, (),
      { return (typeof navigator == "undefined" || navigator.onLine) ? 1 : 0; });

}  // namespace

bool BrowserIsOnline() {
    return NavigatorOnLine() != 0;
}

}  // namespace app
