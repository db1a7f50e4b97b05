// The tips' website as a reader's browser sees it, served from 127.0.0.1:
//   links       every address in every page leads to a file of the site
//   browser     the pages load without an error; a link to a tip of another group opens it;
//               the search lists a tip for a word of its text; no page scrolls sideways at
//               1280 × 900 or 390 × 844; text and touch targets are large enough on a
//               phone; a printed tip is the tip alone on one sheet
//   axe         axe-core finds nothing on the start, group, tip, help and search pages
//   html        the Nu Html Checker finds no error in any page
//   lighthouse  Lighthouse scores a tip page at least 95 in all four categories
// A check whose tools are missing (Node packages from npm ci, Chromium, Java) is skipped
// with exit code 77 and says why.
//
// usage: node site_test.mjs CHECK SITE SOURCE WORK
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";

const [check, site, source, work] = process.argv.slice(2);
const require = createRequire(path.resolve(source, "package.json"));
const failures = [];

function skip(why) {
  console.log(`übersprungen: ${why}`);
  process.exit(77);
}

function fail(what) {
  failures.push(what);
  console.log(`FEHLER: ${what}`);
}

function need(module) {
  try {
    return require.resolve(module);
  } catch {
    skip(`${module} fehlt (npm ci im Quellordner installiert es)`);
  }
}

function onpath(name) {
  if (!name) return null;
  if (name.includes("/")) return fs.existsSync(name) ? name : null;
  for (const dir of (process.env.PATH || "").split(":")) {
    const p = path.join(dir, name);
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return p;
    } catch {}
  }
  return null;
}

function chromium() {
  for (const n of [process.env.KV_CHROMIUM, "chromium", "chromium-browser", "google-chrome"]) {
    const p = onpath(n);
    if (p) return p;
  }
  skip("kein Chromium installiert");
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".svg": "image/svg+xml",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
};

// A static server of the site folder, as any web server would serve it.
function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) file = root;
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    if (!fs.existsSync(file)) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("nicht gefunden");
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "max-age=31536000",
    });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () =>
      resolve({ server, base: `http://127.0.0.1:${server.address().port}/` })
    );
  });
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

// The pages every check looks at: the start page, a group page, a tip page with a fixed
// block (it must not widen the page), the help page, and the search page when there is one.
function pages() {
  const start = fs.readFileSync(path.join(site, "index.html"), "utf8");
  const group = /<ul class="groups">\s*<li><a href="([^"]+)"/.exec(start)?.[1];
  const tips = fs.readdirSync(site).filter((f) => f.endsWith(".html"));
  const tip =
    tips.find((f) => fs.readFileSync(path.join(site, f), "utf8").includes("<pre")) || tips[0];
  const list = ["index.html", group, tip, "hilfe.html"];
  if (fs.existsSync(path.join(site, "suche.html"))) list.push("suche.html");
  return { list, group, tip };
}

async function launch() {
  const pw = require(need("playwright-core")).chromium;
  return pw.launch({
    executablePath: chromium(),
    args: ["--disable-background-networking", "--disable-component-update", "--no-first-run"],
  });
}

// A page opened with everything that goes wrong on the way written down.
async function open(browser, base, name, viewport = { width: 1280, height: 900 }) {
  const page = await browser.newPage({ viewport });
  const problems = [];
  page.on("console", (m) => m.type() === "error" && problems.push(`Konsole: ${m.text()}`));
  page.on("pageerror", (e) => problems.push(`Skriptfehler: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`nicht geladen: ${r.url()}`));
  page.on("response", (r) => r.status() >= 400 && problems.push(`${r.status()}: ${r.url()}`));
  page.on("request", (r) => !r.url().startsWith(base) && !r.url().startsWith("data:") &&
    problems.push(`fremder Rechner: ${r.url()}`));
  await page.goto(base + name, { waitUntil: "networkidle" });
  return { page, problems };
}

async function search(page, query) {
  const t0 = Date.now();
  await page.fill("#suchwort", query);
  await page.waitForFunction((q) => document.body.dataset.query === q, query, { timeout: 10000 });
  const ms = Date.now() - t0;
  const hits = await page.$$eval("#treffer li a", (as) => as.map((a) => a.getAttribute("href")));
  return { ms, hits };
}

async function browsercheck(base) {
  const { list, tip } = pages();
  const browser = await launch();
  try {
    for (const name of list) {
      const { page, problems } = await open(browser, base, name);
      for (const p of problems) fail(`${name}: ${p}`);
      await page.close();
    }
    // A link from a tip to a tip of another group.
    const tipnames = fs.readdirSync(site).filter((f) => f.endsWith(".html"));
    let crossed = false;
    for (const name of tipnames) {
      const html = fs.readFileSync(path.join(site, name), "utf8");
      const group = /<nav class="crumbs"[^]*?<li><a href="[^"]+">[^<]+<\/a><\/li><li><a href="([^"]+)"/.exec(html)?.[1];
      const article = /<article[^]*?<\/article>/.exec(html)?.[0] || "";
      for (const m of article.matchAll(/<a href="([^"]+)">([^<]+)<\/a>/g)) {
        const target = fs.readFileSync(path.join(site, m[1]), "utf8");
        const tgroup = /<nav class="crumbs"[^]*?<li><a href="[^"]+">[^<]+<\/a><\/li><li><a href="([^"]+)"/.exec(target)?.[1];
        if (!group || !tgroup || tgroup === group) continue;
        const { page, problems } = await open(browser, base, name);
        await page.click(`article a[href="${m[1]}"]`);
        await page.waitForLoadState("networkidle");
        const url = page.url();
        const crumb = await page.getAttribute("nav.crumbs li:nth-child(2) a", "href");
        const h1 = await page.textContent("h1");
        if (!url.endsWith("/" + m[1])) fail(`${name}: der Verweis ${m[1]} öffnet ${url}`);
        if (crumb !== tgroup) fail(`${m[1]}: Gruppe ${crumb}, erwartet ${tgroup}`);
        if (!h1.trim()) fail(`${m[1]}: ohne Überschrift`);
        for (const p of problems) fail(`${name} → ${m[1]}: ${p}`);
        console.log(`Verweis über die Gruppe hinaus: ${name} (${group}) → ${m[1]} (${tgroup})`);
        crossed = true;
        await page.close();
        break;
      }
      if (crossed) break;
    }
    if (!crossed) fail("kein Verweis von einem Tipp zu einem Tipp einer anderen Gruppe gefunden");
    // The search: a word that stands only in the text of a tip, not in its names.
    if (list.includes("suche.html")) {
      const { page, problems } = await open(browser, base, "suche.html");
      const cases = [
        ["Stahlwolle", "edelstahl.html"],
        ["kuehlschrank", "kuehlschrank.html"],
        ["Flecken", "kaffeeflecken.html"],
        ["beugen", "abfluss-verstopft.html"],  // only inside "vorbeugen"
      ];
      for (const [query, want] of cases) {
        if (!fs.existsSync(path.join(site, want))) continue;
        const names = /<p hidden[^>]*>([^<]*)</.exec(fs.readFileSync(path.join(site, want), "utf8"));
        let { hits } = await search(page, query);
        while (!hits.includes(want) && (await page.$("button.more"))) {
          const before = hits.length;
          await page.click("button.more");
          await page.waitForFunction((n) => document.querySelectorAll("#treffer li").length > n, before);
          hits = await page.$$eval("#treffer li a", (as) => as.map((a) => a.getAttribute("href")));
        }
        if (!hits.includes(want)) fail(`Suche nach ${query}: ${want} fehlt unter ${hits.join(" ")}`);
        // The snippets show the tips' text, never the words kept for the search alone.
        if ((await page.textContent("#treffer")).includes("Suchhilfe"))
          fail(`Suche nach ${query}: ein Ausschnitt zeigt die Suchwörter`);
        else console.log(`Suche nach ${query}: ${hits.length} Treffer, darunter ${want}`);
        if (query === "Stahlwolle" && names && names[1].toLowerCase().includes("stahlwolle"))
          fail("Stahlwolle steht in den Namen des Tipps, nicht nur im Text");
      }
      // A query with many hits shows 20 of them and the rest on request.
      {
        const { hits } = await search(page, "Wasser");
        const total = parseInt(await page.textContent("#stand"), 10);
        if (total > 20) {
          await page.click("button.more");
          await page.waitForFunction(() => document.querySelectorAll("#treffer li").length > 20);
          const after = await page.$$eval("#treffer li", (l) => l.length);
          if (hits.length !== 20 || after !== Math.min(40, total))
            fail(`Suche nach Wasser: ${hits.length}, dann ${after} von ${total} Treffern gezeigt`);
        } else {
          fail(`Suche nach Wasser: nur ${total} Treffer`);
        }
      }
      const times = [];
      for (const q of ["Essig", "Kalk", "Wasser", "Fleck", "Backofen", "Zitrone", "Salz", "Rost"]) {
        await search(page, "");
        times.push((await search(page, q)).ms);
      }
      console.log(`Suche: vom Tippen bis zur Trefferliste im Median ${median(times)} ms (${times.join(", ")})`);
      await page.screenshot({ path: path.join(work, "suche.png") });
      for (const p of problems) fail(`suche.html: ${p}`);
      await page.close();
    } else {
      console.log("Suche nicht geprüft: die Website hat keine Suche (pagefind fehlte beim Bauen)");
    }
    // No sideways scrolling, on a desktop and on a phone.
    for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
      for (const name of list) {
        const { page } = await open(browser, base, name, viewport);
        if (name === "suche.html") await search(page, "Wasser");
        const w = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
        if (w[0] > w[1]) fail(`${name} bei ${viewport.width} × ${viewport.height}: ${w[0]} Pixel breit`);
        await page.screenshot({
          path: path.join(work, `${name.replace(".html", "")}-${viewport.width}x${viewport.height}.png`),
          fullPage: true,
        });
        await page.close();
      }
    }
    // A phone 360 pixels wide: text of at least 16 pixels, navigation of at least 44 × 44.
    for (const name of list) {
      const { page } = await open(browser, base, name, { width: 360, height: 740 });
      const small = await page.$$eval("main p, main li, main pre", (els) =>
        els.filter((e) => e.offsetParent && parseFloat(getComputedStyle(e).fontSize) < 16)
          .map((e) => e.textContent.slice(0, 30)));
      for (const s of small) fail(`${name}: Text unter 16 Pixel: ${s}`);
      const tiny = await page.$$eval(
        "header a, header input, header button, nav a, ul.groups a, ul.tips a, footer a, main form input, main form button, p.all a",
        (els) => els.filter((e) => e.offsetParent).map((e) => [e.textContent.trim(), e.getBoundingClientRect()])
          .filter(([, r]) => r.width < 44 || r.height < 44)
          .map(([t, r]) => `${t || "(Feld)"} ${Math.round(r.width)} × ${Math.round(r.height)}`));
      for (const t of tiny) fail(`${name}: Ziel kleiner als 44 × 44: ${t}`);
      await page.close();
    }
    // Printing a tip: the tip alone, black on white, on one sheet.
    {
      const { page } = await open(browser, base, tip);
      await page.emulateMedia({ media: "print" });
      const shown = await page.$$eval("header.top, nav, footer, form", (els) =>
        els.filter((e) => getComputedStyle(e).display !== "none").map((e) => e.tagName));
      if (shown.length) fail(`${tip} gedruckt zeigt ${shown.join(", ")}`);
      const colours = await page.evaluate(() => [getComputedStyle(document.body).color,
        getComputedStyle(document.querySelector("article a") || document.body).color]);
      for (const c of colours) if (c !== "rgb(0, 0, 0)") fail(`${tip} gedruckt in der Farbe ${c}`);
      const pdf = await page.pdf({ format: "A4" });
      const sheets = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) || []).length;
      console.log(`${tip} gedruckt: ${sheets} Seite(n)`);
      if (sheets !== 1) fail(`${tip} gedruckt auf ${sheets} Seiten`);
      fs.writeFileSync(path.join(work, "druck.pdf"), pdf);
      await page.close();
    }
  } finally {
    await browser.close();
  }
}

async function axecheck(base) {
  const axe = need("axe-core/axe.min.js");
  const { list } = pages();
  const browser = await launch();
  try {
    for (const name of list) {
      const { page } = await open(browser, base, name, { width: 390, height: 844 });
      if (name === "suche.html") await search(page, "Essig");
      for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 900 }]) {
        await page.setViewportSize(viewport);
        await page.addScriptTag({ path: axe });
        const result = await page.evaluate(() => window.axe.run(document));
        for (const v of result.violations)
          fail(`${name} (${viewport.width}): ${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join("; ")})`);
        console.log(`${name} bei ${viewport.width}: ${result.violations.length} Verstöße, ${result.passes.length} Regeln erfüllt`);
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
}

// Every address in every page leads to a file of the site, and nothing to another host.
function linkscheck() {
  const names = fs.readdirSync(site).filter((f) => f.endsWith(".html"));
  let count = 0;
  for (const name of names) {
    const html = fs.readFileSync(path.join(site, name), "utf8");
    for (const m of html.matchAll(/\s(?:href|src|action)="([^"]*)"/g)) {
      const url = m[1].replace(/&amp;/g, "&");
      ++count;
      if (/^[a-z]+:/i.test(url) || url.startsWith("//")) {
        fail(`${name}: Adresse außerhalb der Website: ${url}`);
        continue;
      }
      const file = decodeURIComponent(url.split("#")[0].split("?")[0]);
      if (file && !fs.existsSync(path.join(site, file))) fail(`${name}: ${url} fehlt`);
    }
  }
  console.log(`${names.length} Seiten, ${count} Adressen`);
}

function htmlcheck() {
  const jar = need("vnu-jar/build/dist/vnu.jar");
  const java = onpath(process.env.KV_JAVA || "java");
  if (!java) skip("kein Java installiert (default-jre-headless)");
  const files = fs.readdirSync(site).filter((f) => f.endsWith(".html")).map((f) => path.join(site, f));
  const run = spawnSync(java, ["-jar", jar, "--errors-only", "--format", "json", ...files], {
    encoding: "utf8",
    maxBuffer: 64 << 20,
  });
  if (run.error) skip(`Java läuft nicht: ${run.error.message}`);
  let messages = [];
  try {
    messages = JSON.parse(run.stderr || run.stdout || "{}").messages || [];
  } catch {
    fail(`der Nu Html Checker gab keine Antwort: ${run.stderr.slice(0, 300)}`);
  }
  const errors = messages.filter((m) => m.type === "error" || m.subType === "fatal");
  for (const e of errors.slice(0, 30)) fail(`${path.basename(e.url || "")}:${e.lastLine}: ${e.message}`);
  console.log(`Nu Html Checker: ${files.length} Seiten, ${errors.length} Fehler`);
}

async function lighthousecheck(base) {
  need("lighthouse/package.json");
  const cli = path.join(path.dirname(need("lighthouse/package.json")), "cli", "index.js");
  const { tip } = pages();
  const flags = ["--headless=new", "--disable-gpu", "--disable-background-networking",
    "--disable-component-update", "--no-first-run"];
  if (process.getuid?.() === 0) flags.push("--no-sandbox");  // Chromium refuses root without it
  const out = path.join(work, "lighthouse.json");
  const args = [cli, base + tip, `--chrome-path=${chromium()}`, `--chrome-flags=${flags.join(" ")}`,
    "--only-categories=performance,accessibility,best-practices,seo", "--output=json",
    `--output-path=${out}`, "--quiet"];
  // Lighthouse runs as its own process while this one serves the pages.
  const child = await import("node:child_process");
  const code = await new Promise((resolve) => {
    const p = child.spawn(process.execPath, args, { stdio: ["ignore", "inherit", "inherit"] });
    p.on("exit", resolve);
  });
  if (code !== 0 || !fs.existsSync(out)) {
    fail(`Lighthouse endete mit ${code}`);
    return;
  }
  const report = JSON.parse(fs.readFileSync(out, "utf8"));
  const scores = Object.values(report.categories).map((c) => [c.title, Math.round(c.score * 100)]);
  console.log(`Lighthouse ${report.lighthouseVersion}, ${tip}: ${scores.map(([t, s]) => `${t} ${s}`).join(", ")}`);
  for (const [t, s] of scores) if (s < 95) fail(`Lighthouse ${t}: ${s} (mindestens 95)`);
  for (const a of Object.values(report.audits))
    if (a.score !== null && a.score < 1 && a.scoreDisplayMode === "binary") console.log(`  nicht erfüllt: ${a.id}`);
}

if (!fs.existsSync(path.join(site, "index.html"))) {
  console.log(`keine Website in ${site}`);
  process.exit(1);
}
fs.mkdirSync(work, { recursive: true });
const checks = { links: linkscheck, browser: browsercheck, axe: axecheck, html: htmlcheck, lighthouse: lighthousecheck };
if (!checks[check]) {
  console.log(`unbekannte Prüfung: ${check}`);
  process.exit(2);
}
const { server, base } = await serve(site);
try {
  await checks[check](base);
} finally {
  server.close();
}
console.log(failures.length ? `${failures.length} Fehler` : "in Ordnung");
process.exit(failures.length ? 1 : 0);
