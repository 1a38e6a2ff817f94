// Unit tests under node: they see the environment they were started with (emscripten's own
// is a fixed set of defaults), and their .wasm is read from the disk up front (node's fetch
// does not take file paths).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Object.assign(ENV, process.env);
});
Module.wasmBinary = require("fs").readFileSync(process.argv[1].replace(/\.js$/, ".wasm"));
