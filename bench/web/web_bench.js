// The program in a browser, measured: what a plain static server with gzip sends for it, the
// time from the start of navigation to the first complete start screen, the time from a key
// to the picture it changed (to the next frame the browser paints), and the CPU the page uses
// while it waits (at the start screen, and in the search prompt, whose cursor blinks).
// Medians of REPEAT runs (5 unless said).
//   node bench/web/web_bench.js build-web/web
// Needs Chromium and the project's npm packages (npm ci).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { serve } = require('../../tests/web/serve.js');

const webdir = path.resolve(process.argv[2] || 'build-web/web');
const repeat = Number(process.env.REPEAT || 5);
const chromiumpath = process.env.CHROMIUM || '/usr/bin/chromium';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (x, d = 1) => x.toFixed(d);

// The page's main-thread time in `ms` of waiting, and how often the program woke up meanwhile.
async function cpu(page, cdp, ms, wakeups) {
  const get = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return m.find((x) => x.name === 'TaskDuration').value * 1000;
  };
  if (wakeups) {
    await page.evaluate(() => {
      if (!window.kvCounting) {
        const w = Module.kvWait;
        Module.kvWait = (t) => w(t).then(() => { ++window.kvWakeups; });
        window.kvCounting = true;
      }
      window.kvWakeups = 0;
    });
  }
  const a = await get();
  await page.waitForTimeout(ms);
  const used = (await get()) - a;
  if (wakeups) wakeups.push(await page.evaluate(() => window.kvWakeups));
  return used;
}

(async () => {
  let sent = 0;
  const files = fs.readdirSync(webdir);
  for (const f of files) sent += zlib.gzipSync(fs.readFileSync(path.join(webdir, f)), { level: 6 }).length;
  const server = await serve(webdir);
  const url = `http://127.0.0.1:${server.address().port}/kelvmark.html`;
  const browser = await chromium.launch({ executablePath: chromiumpath, args: ['--disable-gpu'] });
  const first = [], transfer = [], latency = [], idle = [], blink = [], idlewake = [], blinkwake = [];
  for (let i = 0; i < repeat; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await cdp.send('Network.enable');
    await page.goto(url);
    await page.waitForFunction(() => window.kvFirstFrame);
    first.push(await page.evaluate(() => window.kvFirstFrame));
    // The browser finishes its own work of the load (compiling the program's code further)
    // in the first seconds; the idle figure starts after that.
    await page.waitForTimeout(3000);
    transfer.push(bytes);
    idle.push(await cpu(page, cdp, 5000, idlewake));
    // Keys: into group E, page down and up in the viewer, out again.
    for (const k of ['t', 'e', 'PageDown', 'PageUp', 'PageDown', 'PageUp', 'Escape']) {
      await page.keyboard.press(k);
      await page.waitForTimeout(150);
    }
    latency.push(median(await page.evaluate(() => window.kvLatencies)));
    await page.keyboard.press('t');
    await page.keyboard.press('e');
    await page.waitForTimeout(200);
    await page.keyboard.press('Space');
    await page.waitForTimeout(200);
    blink.push(await cpu(page, cdp, 5000, blinkwake));
    await context.close();
  }
  // The same measure on an empty page: what the browser spends on its own.
  const empty = [];
  for (let i = 0; i < repeat; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await cdp.send('Network.enable');
    await page.goto('data:text/html,<!doctype html><title>leer</title>');
    await page.waitForTimeout(200);
    empty.push(await cpu(page, cdp, 5000));
    await context.close();
  }
  await browser.close();
  server.close();
  console.log(`| figure | median of ${repeat} | runs |`);
  console.log('|---|---|---|');
  console.log(`| files of ${path.basename(webdir)}/ as gzip sends them | ${fmt(sent / 1024)} KiB | ${files.join(', ')} |`);
  console.log(`| transfer of a page load (encoded bytes) | ${fmt(median(transfer) / 1024)} KiB | ${transfer.map((x) => fmt(x / 1024)).join(' ')} |`);
  console.log(`| navigation start to the first start screen | ${fmt(median(first))} ms | ${first.map((x) => fmt(x)).join(' ')} |`);
  console.log(`| key to the changed picture painted | ${fmt(median(latency), 2)} ms | ${latency.map((x) => fmt(x, 2)).join(' ')} |`);
  console.log(`| CPU idle at the start screen, 5 s | ${fmt(median(idle), 2)} ms | ${idle.map((x) => fmt(x, 2)).join(' ')} |`);
  console.log(`| program wake-ups at the start screen, 5 s | ${median(idlewake)} | ${idlewake.join(' ')} |`);
  console.log(`| CPU of an empty page, 5 s (the browser's own) | ${fmt(median(empty), 2)} ms | ${empty.map((x) => fmt(x, 2)).join(' ')} |`);
  console.log(`| CPU idle in the search prompt (cursor blinking), 5 s | ${fmt(median(blink), 2)} ms | ${blink.map((x) => fmt(x, 2)).join(' ')} |`);
  console.log(`| program wake-ups in the search prompt, 5 s (the blink) | ${median(blinkwake)} | ${blinkwake.join(' ')} |`);
})();
