// The program in a browser, as a user's browser runs it: the browser build served from
// 127.0.0.1 in headless Chromium, its canvas compared pixel by pixel with the start screen of
// the virtual console, then driven with keys, clicks, a drag and the wheel, reading the
// characters back off the canvas.
//   node browser_test.js WEBDIR WEBTESTDATA [DISKDIR]
// With the release folder DISKDIR, whose website links the program, that link is followed too.
// Ends with 77 (skipped) where the browser build, Chromium or playwright-core is missing.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('./serve.js');
const png = require('./png.js');

const [webdir, testdata, diskdir] = process.argv.slice(2);

function skip(why) {
  console.log(`Übersprungen: ${why}`);
  process.exit(77);
}
if (!webdir || !fs.existsSync(path.join(webdir, 'kelvmark.html'))) {
  skip(`kein Browser-Build in ${webdir} (emcmake cmake -S . -B build-web && cmake --build build-web)`);
}
function findchromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}
const chromiumpath = findchromium();
if (!chromiumpath) skip('Chromium fehlt (apt install chromium)');
let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch {
  skip('playwright-core fehlt (npm ci im Ordner des Projekts)');
}

// The start screen and the font, from the virtual console.
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kvweb-'));
execFileSync(testdata, [path.join(tmp, 'start.ppm'), path.join(tmp, 'font.json')]);
const ppm = fs.readFileSync(path.join(tmp, 'start.ppm'));
const start = ppm.subarray(ppm.length - 640 * 400 * 3);
const font = JSON.parse(fs.readFileSync(path.join(tmp, 'font.json'), 'utf8'));

let server, browser, origin;
const problems = [];

before(async () => {
  server = await serve(webdir);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: chromiumpath, args: ['--disable-gpu'] });
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

async function open(viewport = { width: 1280, height: 900 }, hasTouch = false) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1, hasTouch });
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('request', (r) => {
    if (new URL(r.url()).origin !== origin && !r.url().startsWith('data:')) {
      problems.push(`request to another host: ${r.url()}`);
    }
  });
  await page.goto(`${origin}/kelvmark.html`);
  await page.waitForFunction(() => window.kvFirstFrame);
  return { context, page };
}

// The 80 x 25 characters the canvas shows (its backing store, 640 x 400) as code page 437
// codes, read in the page: each cell's two colours, its pixels as a glyph of the font.
async function cells(page) {
  return page.evaluate((font) => {
    const glyphs = new Map();
    font.forEach((rows, ch) => {
      const k = rows.join(',');
      if (!glyphs.has(k)) glyphs.set(k, ch);
    });
    const c = document.getElementById('screen');
    const px = c.getContext('2d').getImageData(0, 0, 640, 400).data;
    const out = [];
    for (let r = 0; r < 25; ++r) {
      const row = [];
      for (let col = 0; col < 80; ++col) {
        const at = (x, y) => {
          const i = ((r * 16 + y) * 640 + col * 8 + x) * 4;
          return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
        };
        const colours = new Set();
        for (let y = 0; y < 16; ++y) for (let x = 0; x < 8; ++x) colours.add(at(x, y));
        let ch = 32;
        if (colours.size === 2) {
          for (const fg of colours) {
            const bits = [];
            for (let y = 0; y < 16; ++y) {
              let b = 0;
              for (let x = 0; x < 8; ++x) if (at(x, y) === fg) b |= 0x80 >> x;
              bits.push(b);
            }
            const g = glyphs.get(bits.join(','));
            if (g !== undefined) {
              ch = g;
              break;
            }
          }
        }
        row.push(ch);
      }
      out.push(row);
    }
    return out;
  }, font);
}
// The same as text: ASCII as it is, every other character as "?".
async function screen(page) {
  return (await cells(page)).map((row) =>
    row.map((ch) => (ch >= 32 && ch < 127 ? String.fromCharCode(ch) : '?')).join(''));
}

async function until(page, what, pred, ms = 5000) {
  const end = Date.now() + ms;
  let rows;
  for (;;) {
    rows = await screen(page);
    if (pred(rows)) return rows;
    if (Date.now() > end) assert.fail(`${what}: der Bildschirm zeigt\n${rows.join('\n')}`);
    await page.waitForTimeout(50);
  }
}
const shows = (text) => (rows) => rows.some((r) => r.includes(text));
// The title of the contents of tip group E ("Inhaltsverzeichnis - Tipps mit E").
const contentsE = (rows) => rows.some((r) => /Inhaltsverzeichnis - \w+ mit E\b/.test(r));
function where(rows, text) {
  for (let r = 0; r < rows.length; ++r) {
    const c = rows[r].indexOf(text);
    if (c >= 0) return { row: r + 1, col: c + 1 };
  }
  return null;
}

test('the start screen is the virtual console\'s, pixel for pixel, at a whole factor', async () => {
  const { context, page } = await open();
  await page.waitForTimeout(300);
  const box = await page.locator('#screen').boundingBox();
  const k = box.width / 640;
  assert.strictEqual(k, 2, 'the largest whole factor that fits 1280 x 900');
  assert.strictEqual(box.height, 400 * k);
  const shot = png.decode(await page.screenshot({ clip: box }));
  assert.strictEqual(shot.width, 640 * k);
  let wrong = 0, first = '';
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const i = (y * shot.width + x) * 4;
      const e = (Math.floor(y / k) * 640 + Math.floor(x / k)) * 3;
      if (shot.data[i] !== start[e] || shot.data[i + 1] !== start[e + 1] ||
          shot.data[i + 2] !== start[e + 2]) {
        if (!wrong++) first = `(${x}, ${y}) in cell ${Math.floor(y / (16 * k)) + 1}, ${Math.floor(x / (8 * k)) + 1}`;
      }
    }
  }
  assert.strictEqual(wrong, 0, `${wrong} pixels differ, the first at ${first}`);
  // The mouse cursor, the inverted cell under the pointer, goes away when the pointer leaves.
  const picture = async () => page.evaluate(() => Array.from(
      document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data).join());
  const still = await picture();
  await page.mouse.move(box.x + 100 * k, box.y + 200 * k);
  await page.waitForFunction((p) => Array.from(document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 640, 400).data).join() !== p, still);
  await page.mouse.move(box.x + 100 * k, box.y + box.height + 20);
  await page.waitForFunction((p) => Array.from(document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 640, 400).data).join() === p, still);
  await context.close();
});

test('keys: a tip group, a search, the contents, Esc and the end', async () => {
  const { context, page } = await open();
  await page.keyboard.press('t');
  await page.keyboard.press('e');
  await until(page, 'the viewer on group E', contentsE);
  await page.keyboard.press('Space');
  await page.keyboard.type('milch');
  await until(page, 'the search prompt', shows('milch'));
  await page.keyboard.press('Enter');
  await until(page, 'the tip MILCH', shows('Milch'));
  const url = page.url();
  await page.keyboard.press('F1');
  await until(page, 'the contents after F1', contentsE);
  assert.strictEqual(context.pages().length, 1, 'F1 opened no help of the browser');
  assert.strictEqual(page.url(), url);
  await page.keyboard.press('Escape');
  await until(page, 'the start screen after Esc', (rows) => !shows('Inhaltsverzeichnis')(rows) &&
      rows[24].includes('QZ-KELVMARK 2.0'));
  await page.keyboard.press('e');
  await page.keyboard.press('p');
  await page.waitForSelector('body[data-ended="1"]', { timeout: 5000 });
  assert.match(await page.textContent('#ended'), /Das Programm ist beendet/);
  assert.ok(await page.isVisible('#restart'), 'it offers to start again');
  await context.close();
});

test('mouse: a click follows a link, the thumb and the wheel scroll', async () => {
  const { context, page } = await open();
  const box = await page.locator('#screen').boundingBox();
  const k = box.width / 640;
  const at = (cell) => ({ x: box.x + (cell.col - 0.5) * 8 * k, y: box.y + (cell.row - 0.5) * 16 * k });
  await page.keyboard.press('t');
  await page.keyboard.press('e');
  let rows = await until(page, 'the viewer on group E', shows('Essig'));
  const link = at(where(rows, 'Essig'));
  await page.mouse.click(link.x, link.y);
  rows = await until(page, 'the tip after a click on its link', (r) => !shows('Inhaltsverzeichnis')(r));
  const before = rows.slice(6, 20).join('\n');
  // The wheel: three lines a notch.
  await page.mouse.move(box.x + 300 * k, box.y + 200 * k);
  await page.mouse.wheel(0, 100);
  rows = await until(page, 'the text after a notch of the wheel', (r) => r.slice(6, 20).join('\n') !== before);
  await page.mouse.wheel(0, -100);
  rows = await until(page, 'the text back after a notch up', (r) => r.slice(6, 20).join('\n') === before);
  // The thumb of the scroll bar (code page 437's up-down arrow, between the up arrow at the
  // top of the track and the down arrow at its foot), dragged towards the foot.
  const codes = await cells(page);
  let thumb = null, foot = null;
  for (let c = 0; c < 80 && !thumb; ++c) {
    const column = codes.map((row) => row[c]);
    const up = column.indexOf(0x18), down = column.lastIndexOf(0x19), t = column.indexOf(0x12);
    if (up >= 0 && down > up && t > up && t < down) {
      thumb = at({ row: t + 1, col: c + 1 });
      foot = at({ row: down, col: c + 1 });
    }
  }
  assert.ok(thumb, 'a scroll bar with its thumb');
  await page.mouse.move(thumb.x, thumb.y);
  await page.mouse.down();
  await page.mouse.move(foot.x, foot.y, { steps: 6 });
  await page.mouse.up();
  await until(page, 'the text after dragging the thumb', (r) => r.slice(6, 20).join('\n') !== before);
  await context.close();
});

// While Alt is held the mouse waits: a click made and let go meanwhile is gone; a button held
// until Alt goes up counts then.
test('a click while Alt is held counts only as the button is when Alt is let go', async () => {
  const { context, page } = await open();
  const box = await page.locator('#screen').boundingBox();
  const k = box.width / 640;
  const rows = await screen(page);
  const cell = where(rows, 'FARBEN');
  const x = box.x + (cell.col + 1.5) * 8 * k, y = box.y + (cell.row - 0.5) * 16 * k;
  const menus = (r) => r.slice(2, 12).join();
  await page.mouse.move(x, y);
  await page.keyboard.down('Alt');
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForTimeout(200);
  await page.keyboard.up('Alt');
  await page.waitForTimeout(300);
  assert.strictEqual(menus(await screen(page)), menus(rows), 'the click let go under Alt is gone');
  await page.keyboard.down('Alt');
  await page.mouse.down();
  await page.waitForTimeout(200);
  assert.strictEqual(menus(await screen(page)), menus(rows), 'nothing while Alt is held');
  await page.keyboard.up('Alt');
  await until(page, 'the pull-down of FARBEN once Alt is let go', (r) => menus(r) !== menus(rows));
  await page.mouse.up();
  await context.close();
});

test('touch: a tap on a link follows it', async () => {
  const { context, page } = await open({ width: 390, height: 844 }, true);
  const box = await page.locator('#screen').boundingBox();
  assert.ok(box.width <= 390, 'the canvas fits a phone held upright');
  const k = box.width / 640;
  await page.keyboard.press('t');
  await page.keyboard.press('e');
  const rows = await until(page, 'the viewer on group E', shows('Essig'));
  const cell = where(rows, 'Essig');
  await page.touchscreen.tap(box.x + (cell.col - 0.5) * 8 * k, box.y + (cell.row - 0.5) * 16 * k);
  await until(page, 'the tip after a tap on its link', (r) => !shows('Inhaltsverzeichnis')(r) &&
      shows('Essig')(r));
  await context.close();
});

test('the website\'s start page starts the program', { skip: !diskdir ||
    !fs.existsSync(path.join(diskdir, 'web', 'kelvmark.html')) && 'no website beside a browser build' }, async () => {
  const disk = await serve(diskdir);
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${disk.address().port}/site/index.html`);
    await page.click('text=Programm im Browser starten');
    await page.waitForFunction(() => window.kvFirstFrame, null, { timeout: 10000 });
    assert.match(page.url(), /\/web\/kelvmark\.html$/);
    await context.close();
  } finally {
    disk.close();
  }
});

test('no console error, no unhandled rejection, no request to another host', () => {
  assert.deepStrictEqual(problems, []);
});
