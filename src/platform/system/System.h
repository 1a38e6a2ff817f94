#pragma once
// What the game asks of the operating system (or the browser), with no window needed:
//
//   NetworkReachability.h  offline, carrier data link or local network, and their words
//   ReachabilityProbe.h    the platform's answer (interfaces natively, online state on the web)
//   Network.h              the cached reachability the game reads, with an override for tests
//   DataFolder.h           the user's data folder
//   Directories.h          whether a directory exists
//   HugePages.h            transparent huge pages for the heap
