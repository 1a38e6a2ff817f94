// A small static server for the web build: serves one folder on 127.0.0.1 only.
//   node web/serve.js FOLDER [PORT]     (PORT 0 or absent: a free port; a taken PORT: another)
// Prints "serving FOLDER at http://127.0.0.1:PORT/" once it listens. Paths outside the folder
// are refused; only GET and HEAD are answered.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

function serve(folder, port, onListening) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": stat.size,
        "Cache-Control": "no-cache",
      });
      if (request.method === "HEAD") {
        response.end();
      } else {
        fs.createReadStream(file).pipe(response);
      }
    });
  });
  server.on("error", (error) => {
    if (error.code === "EADDRINUSE" && port !== 0) {
      port = 0;
      server.listen(0, "127.0.0.1");
    } else {
      throw error;
    }
  });
  server.on("listening", () => onListening(server, server.address().port));
  server.listen(port, "127.0.0.1");
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 0);
  if (!folder || !fs.existsSync(folder) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node web/serve.js FOLDER [PORT]");
    process.exit(2);
  }
  serve(folder, port, (server, actual) => {
    console.log(`serving ${folder} at http://127.0.0.1:${actual}/`);
  });
}
