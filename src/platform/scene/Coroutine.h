#pragma once
// <coroutine> where the standard library has it. emscripten's libc++ still ships the coroutine
// support as <experimental/coroutine> only; its names are brought into std so that the routines
// are written once against std::coroutine_handle and friends.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
