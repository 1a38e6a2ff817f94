// The browser benchmark: bench.html?soldiers=N in Debian's headless Chromium at a 540x960 page
// for each N, and the game page's load time and module size.
//   node web/bench.js [--lists-only] [N ...]   (default 100 1000 5000 10000; scripts/build web
//                                              first)
// --lists-only builds the draw lists but draws nothing: without a GPU, SwiftShader needs
// minutes a frame for 5,000 soldiers and more.
// For each N: the median frame time the page measures from inside (step; draw lists and GL
// calls), and the browser's own script time per frame (DevTools' ScriptDuration over the
// same timed frames).
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const browsers = require("./tests/browser");

const listsOnly = process.argv.includes("--lists-only");
const counts = process.argv.slice(2).map(Number).filter((n) => n > 0);
const page540 = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };

async function crowd(session, soldiers) {
  const game = await session.open(page540, `?soldiers=${soldiers}${listsOnly ? "&lists-only" : ""}`, { pageName: "bench.html", waitForGame: false });
  const cdp = await game.page.context().newCDPSession(game.page);
  await cdp.send("Performance.enable");
  const scriptSeconds = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ScriptDuration").value;
  let before = 0;
  const started = new Promise((resolve) => game.page.on("console", async (message) => {
    if (message.text() === '{"bench":"start"}') {
      before = await scriptSeconds();
      resolve();
    }
  }));
  const result = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no result for ${soldiers} soldiers in 15 minutes`)), 900000);
    game.page.on("console", async (message) => {
      if (message.text().startsWith('{"bench":"crowd"')) {
        clearTimeout(timer);
        const after = await scriptSeconds();
        await started;
        const figures = JSON.parse(message.text());
        figures.script_ms = ((after - before) * 1000) / figures.frames;
        resolve(figures);
      }
    });
  });
  await game.close();
  return result;
}

async function load(session) {
  const started = Date.now();
  const game = await session.open({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const loadMs = Date.now() - started;
  await game.close();
  return loadMs;
}

(async () => {
  const session = await browsers.start();
  try {
    const size = (name) => fs.statSync(path.join(browsers.buildFolder, name)).size;
    const loads = [];
    for (let i = 0; i < 3; i++) loads.push(await load(session));
    loads.sort((a, b) => a - b);
    console.log(`squadrush.wasm ${(size("squadrush.wasm") / 1e6).toFixed(2)} MB, squadrush.js ` +
                `${(size("squadrush.js") / 1e3).toFixed(0)} kB, squadrush.data ${(size("squadrush.data") / 1e6).toFixed(2)} MB; ` +
                `page ready (loaded, content read, first frame) in ${loads[1]} ms (median of 3, from 127.0.0.1)`);
    if (listsOnly) console.log("(draw lists built, nothing drawn)");
    console.log("soldiers  script ms/frame (DevTools)  frame ms (inside)  step ms  draw ms (lists)  bullets");
    for (const n of counts.length ? counts : [100, 1000, 5000, 10000]) {
      const r = await crowd(session, n);
      console.log(`${String(r.soldiers).padStart(8)}  ${r.script_ms.toFixed(2).padStart(26)}  ` +
                  `${r.frame_ms.toFixed(2).padStart(17)}  ${r.step_ms.toFixed(2).padStart(7)}  ` +
                  `${r.draw_ms.toFixed(2).padStart(7)} (${(r.lists_ms || 0).toFixed(2)})  ${String(r.bullets).padStart(7)}`);
    }
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
