#pragma once
// Whether the browser is online (navigator.onLine): the web's network reachability, for the
// offline watcher to ask once it is wired to a reachability interface. Browsers say false only
// when there is certainly no network; true may still mean a network without the internet.

namespace app {

bool BrowserIsOnline();

}  // namespace app
