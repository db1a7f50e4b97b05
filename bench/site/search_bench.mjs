// How long the website's search takes in headless Chromium, from typing a query into the
// search page to its list of hits on screen: every query several times, each time from an
// empty field, with the median and the slowest of each and of all.
//
// usage: node bench/site/search_bench.mjs [SITE] [ROUNDS]   (default build/disk/site, 7)
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";

const site = path.resolve(process.argv[2] || "build/disk/site");
const rounds = Number(process.argv[3] || 7);
const require = createRequire(path.resolve("package.json"));
const { chromium } = require("playwright-core");
const queries = ["Essig", "Kalk", "Flecken", "kuehlschrank", "Stahlwolle", "Wasser", "Backofen",
  "Zitrone", "Rost", "Schimmel"];

if (!fs.existsSync(path.join(site, "pagefind"))) {
  console.log(`${site} hat keine Suche (pagefind fehlte beim Bauen)`);
  process.exit(1);
}
const types = { ".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "text/javascript",
  ".svg": "image/svg+xml", ".json": "application/json", ".wasm": "application/wasm" };
const server = http.createServer((req, res) => {
  let file = path.join(site, decodeURIComponent(new URL(req.url, "http://x").pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  res.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const browserpath = (process.env.PATH || "").split(":").map((d) => path.join(d, "chromium"))
  .find((p) => fs.existsSync(p));
const browser = await chromium.launch({ executablePath: process.env.KV_CHROMIUM || browserpath,
  args: ["--disable-background-networking", "--disable-component-update", "--no-first-run"] });
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/suche.html`, { waitUntil: "networkidle" });

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const all = [];
for (const q of queries) {
  const times = [];
  for (let r = 0; r < rounds; ++r) {
    await page.fill("#suchwort", "");
    await page.waitForFunction(() => (document.body.dataset.query || "") === "");
    const ms = await page.evaluate(async (query) => {
      const field = document.getElementById("suchwort");
      const t0 = performance.now();
      field.value = query;
      field.dispatchEvent(new Event("input"));
      while (document.body.dataset.query !== query) await new Promise(requestAnimationFrame);
      return performance.now() - t0;
    }, q);
    times.push(ms);
  }
  all.push(...times);
  console.log(`${q.padEnd(14)} Median ${median(times).toFixed(1)} ms, höchstens ${Math.max(...times).toFixed(1)} ms`);
}
console.log(`alle ${all.length} Suchen: Median ${median(all).toFixed(1)} ms, höchstens ${Math.max(...all).toFixed(1)} ms`);
await browser.close();
server.close();
