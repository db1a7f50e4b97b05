/*
 * Holds the fixed texts that go out with a site as literals in the program: a style sheet, a
 * search script and an SVG icon, handed out as views, and a German help text built anew on each
 * call. The constants live as long as the program, so the views stay valid and the functions can
 * be called in any order. The texts depend on one another: the script looks up form.find and gives
 * its button the class "more", both styled in the sheet, and the help text describes what sheet
 * and script do. Change one and the others may have to follow.
 */
#include "tools/helpexport/siteassets.h"

namespace helpexport {

namespace {

// Sizes in rem: 1rem is the reader's own text size (16 px unless they chose otherwise).
constexpr std::string_view kStyle =
    R"css(:root{--ink:#1b1b1b;--muted:#4f4f4f;--link:#0a4fb3;--line:#d4d4cf;--soft:#f5f4ef;--mark:#fff1a8}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;color:var(--ink);background:#fff;font:1.0625rem/1.6 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","DejaVu Sans",sans-serif;overflow-wrap:break-word}
.wrap{max-width:46rem;margin:0 auto;padding:0 1rem}
a{color:var(--link);text-underline-offset:.15em}
a:hover{text-decoration-thickness:2px}
a:focus-visible,input:focus-visible,button:focus-visible,pre:focus-visible{outline:3px solid #e07000;outline-offset:2px}
.skip{position:absolute;left:-100vw;top:.5rem;background:#fff;padding:.6rem 1rem;z-index:2}
.skip:focus{left:.5rem}
.vh{position:absolute;width:1px;height:1px;margin:-1px;padding:0;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap;border:0}
header.top{background:var(--soft);border-bottom:1px solid var(--line)}
header.top .wrap{display:flex;flex-wrap:wrap;align-items:center;gap:.25rem 1rem;padding-top:.35rem;padding-bottom:.35rem}
.brand{display:inline-flex;align-items:center;min-height:44px;font-weight:700;color:var(--ink);text-decoration:none;letter-spacing:.02em}
.brand span{font-weight:400;margin-left:.35em;color:var(--muted)}
form.find{display:flex;flex:1 1 15rem;gap:.4rem;margin:0}
form.find input{flex:1;min-width:0;min-height:44px;font:inherit;padding:.35rem .7rem;border:1px solid #767676;border-radius:.4rem;background:#fff;color:var(--ink)}
form.find button{min-height:44px;min-width:44px;font:inherit;padding:.35rem .9rem;border:1px solid var(--link);border-radius:.4rem;background:var(--link);color:#fff;cursor:pointer}
form.find.big{margin:1rem 0 1.5rem;max-width:34rem}
nav.crumbs ol{display:flex;flex-wrap:wrap;list-style:none;margin:.25rem 0 0;padding:0;color:var(--muted)}
nav.crumbs li{display:flex;align-items:center;min-height:44px}
nav.crumbs li+li::before{content:"\203A";padding:0 .5rem;color:var(--muted)}
nav.crumbs a{display:inline-flex;align-items:center;justify-content:center;min-height:44px;min-width:44px}
main{padding-bottom:1rem}
h1{font-size:2rem;line-height:1.2;margin:.75rem 0 1rem;letter-spacing:-.01em}
h2{font-size:1.3rem;line-height:1.3;margin:2rem 0 .75rem}
p{margin:0 0 1rem}
.lead{font-size:1.15rem;color:#333}
em{font-style:normal;font-weight:700}
pre{font:1rem/1.5 ui-monospace,"DejaVu Sans Mono","Cascadia Mono",Menlo,Consolas,monospace;background:var(--soft);border:1px solid var(--line);border-radius:.4rem;padding:.6rem .8rem;margin:0 0 1rem;overflow-x:auto;white-space:pre;max-width:100%}
pre em{font-weight:700}
pre{background:linear-gradient(to right,var(--soft) 40%,#f5f4ef00) left/2rem 100% no-repeat local,linear-gradient(to left,var(--soft) 40%,#f5f4ef00) right/2rem 100% no-repeat local,radial-gradient(farthest-side at 0 50%,#0003,#0000) left/.7rem 100% no-repeat scroll,radial-gradient(farthest-side at 100% 50%,#0003,#0000) right/.7rem 100% no-repeat scroll,var(--soft)}
ul.tips{list-style:none;margin:0 0 1rem;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(13rem,1fr));gap:0 1.5rem}
ul.tips a{display:flex;align-items:center;min-height:44px;padding:.2rem 0}
ul.groups{list-style:none;margin:0 0 1rem;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(5rem,1fr));gap:.5rem}
ul.groups a{display:flex;flex-direction:column;align-items:center;justify-content:center;min-height:4.5rem;border:1px solid var(--line);border-radius:.5rem;background:var(--soft);text-decoration:none}
ul.groups a:hover{border-color:var(--link)}
ul.groups b{font-size:1.5rem;line-height:1.2}
ul.groups small{font-size:.85rem;color:var(--muted)}
p.all a,p.app a{display:inline-flex;align-items:center;min-height:44px;font-weight:700}
nav.pager{display:grid;grid-template-columns:1fr 1fr;gap:.75rem;margin:1.5rem 0 2rem}
nav.pager a{display:block;min-height:44px;padding:.55rem .8rem;border:1px solid var(--line);border-radius:.5rem;text-decoration:none}
nav.pager a span{display:block;font-size:.85rem;color:var(--muted)}
nav.pager a.next{grid-column:2;text-align:right}
ol.hits{list-style:none;margin:0;padding:0}
ol.hits li{padding:.6rem 0;border-bottom:1px solid var(--line)}
ol.hits a{display:inline-flex;align-items:center;min-height:44px;font-size:1.15rem;font-weight:700}
ol.hits p{margin:0;color:#333}
mark{background:var(--mark);color:inherit}
button.more{display:block;min-height:44px;margin:1rem 0;padding:.35rem 1rem;font:inherit;color:var(--link);background:#fff;border:1px solid var(--link);border-radius:.4rem;cursor:pointer}
footer{border-top:1px solid var(--line);margin-top:1rem;color:var(--muted);font-size:1rem}
footer p{margin:.5rem 0 1.5rem}
footer a{display:inline-flex;align-items:center;min-height:44px;min-width:44px}
@media (max-width:30rem){h1{font-size:1.7rem}.brand span{display:none}nav.pager{grid-template-columns:1fr}nav.pager a.next{grid-column:1}}
@media print{@page{margin:1.6cm}
body{font-size:11pt;line-height:1.45;color:#000;background:#fff}
.wrap{max-width:none;padding:0}
header.top,nav,footer,.skip,form.find{display:none!important}
h1{font-size:18pt;margin:0 0 8pt}
a{color:#000;text-decoration:none}
pre{font-size:9.5pt;background:none;border:0;padding:0;overflow:visible;white-space:pre-wrap;break-inside:avoid}
p{orphans:3;widows:3}}
)css";

// Searches overlap because show() waits for the engine and the hits, so each call takes a number
// from latest and gives up once a newer one exists. Typing "ka" (run 1) and then "kal" (run 2)
// lets run 1 return late without touching the list. An empty query counts up too, so a pending
// search cannot refill the cleared list. next() takes 20 hits from rest at a time: 45 hits show as
// 20, 40 and 45, and the button goes away when rest is empty. data-query on the body is set last,
// when the hits are in place.
constexpr std::string_view kScript =
    R"js(// Volltextsuche: der Index, den pagefind beim Bauen der Seiten angelegt hat, läuft hier im
// Browser; die Treffer erscheinen beim Tippen.
const form = document.querySelector("form.find");
const field = document.getElementById("suchwort");
const status = document.getElementById("stand");
const list = document.getElementById("treffer");
const extraMark = "Suchhilfe";
let engine = null;
let latest = 0;

async function load() {
  if (!engine) {
    engine = import("./pagefind/pagefind.js").then(async (pf) => {
      await pf.options({ excerptLength: 26 });
      await pf.init();
      return pf;
    });
  }
  return engine;
}

// The snippet as elements: only its text and its <mark> stay.
function snippet(html) {
  const cut = html.indexOf(extraMark);
  if (cut >= 0) html = html.slice(0, cut);
  if (!html.includes("<mark>")) return null;
  const t = document.createElement("template");
  t.innerHTML = html;
  const p = document.createElement("p");
  for (const n of t.content.childNodes) {
    if (n.nodeType === Node.TEXT_NODE) p.append(n.textContent);
    else if (n.nodeName === "MARK") {
      const m = document.createElement("mark");
      m.textContent = n.textContent;
      p.append(m);
    } else p.append(n.textContent);
  }
  return p;
}

function page(url) {
  const name = new URL(url, location.href).pathname.split("/").pop();
  return name || "index.html";
}

const more = document.createElement("button");
more.type = "button";
more.className = "more";
more.textContent = "Weitere Treffer zeigen";
let shown = [];
let rest = [];

function item(d) {
  const li = document.createElement("li");
  const a = document.createElement("a");
  a.href = page(d.url);
  a.textContent = d.meta.title || page(d.url);
  li.append(a);
  const p = snippet(d.excerpt || "");
  if (p) li.append(p);
  else if (d.meta.beschreibung) {
    const q = document.createElement("p");
    q.textContent = d.meta.beschreibung;
    li.append(q);
  }
  return li;
}

// The next 20 hits of the current query below the ones shown.
async function next(run) {
  const data = await Promise.all(rest.slice(0, 20).map((r) => r.data()));
  if (run !== latest) return false;
  rest = rest.slice(20);
  shown.push(...data.map(item));
  list.replaceChildren(...shown);
  if (rest.length) list.after(more);
  else more.remove();
  return true;
}

async function show(query) {
  const run = ++latest;
  const q = query.trim();
  if (!q) {
    list.replaceChildren();
    more.remove();
    status.textContent = "";
    document.body.dataset.query = "";
    return;
  }
  const pf = await load();
  const found = await pf.search(q);
  if (run !== latest) return;
  shown = [];
  rest = found.results;
  if (!(await next(run))) return;
  const n = found.results.length;
  status.textContent =
    n === 0 ? `Kein Tipp gefunden für „${q}“.` : n === 1 ? "1 Tipp gefunden." : `${n} Tipps gefunden.`;
  document.body.dataset.query = q;
}

more.addEventListener("click", () => next(latest));
field.addEventListener("input", () => {
  const q = field.value;
  history.replaceState(null, "", q.trim() ? `?q=${encodeURIComponent(q)}` : location.pathname);
  show(q);
});
form.addEventListener("submit", (e) => {
  e.preventDefault();
  show(field.value);
});
const start = new URLSearchParams(location.search).get("q");
if (start) {
  field.value = start;
  show(start);
} else {
  load();
}
field.focus();
)js";

// An icon file of its own cannot see the style sheet's variables, so the blue of --link is written
// out here again; change both together. The viewBox gives the picture its own 32 by 32 units and
// lets it scale to whatever size is asked for. The white outline runs from 9 to 24 across and from
// 7 to 25 down, which leaves a margin of 7 to 9 units on each side.
constexpr std::string_view kIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect width="32" height="32" rx="6" fill="#0a4fb3"/><path d="M9 7h4v7l6-7h5l-7 8 7 10h-5l-5-7-1 1v6H9z" fill="#fff"/></svg>
)svg";

}  // namespace

// The print block has to stay last: a media query adds no weight, so its body, h1 and pre rules
// win over the earlier ones by order alone. Hiding needs !important, because nav.pager with its
// class would outrank the bare nav. The second pre rule replaces just the background: two covers
// scroll with the text (local) over two shadows that stay at the edges (scroll), so a shadow shows
// on a side where more text is hidden.
std::string_view stylesheet() {
  // In the pager, a.next is pinned to column 2 so that it keeps to the right even with no link
  // before it. The narrow layout has to set it back to column 1, or the grid would grow a second
  // column again.
  return kStyle;
}

// The page needs form.find and the ids suchwort, stand and treffer in place before the script
// runs, since it attaches its listeners at once. load() keeps the promise, not the finished
// module, so calls that come while the import is running share it. Typing replaces the address
// instead of adding to the history, and a "q" in the address starts that search on opening;
// without one the engine is loaded ahead of the first key.
std::string_view searchscript() {
  // A hit's address is cut to its last part, so "/a/kalk.html" links to "kalk.html" beside the
  // search page and "/" to "index.html". A snippet is cut at the word "Suchhilfe"; if no mark is
  // left before it, the hit shows its "beschreibung" instead, if it has one.
  return kScript;
}

std::string_view favicon() {
  return kIcon;
}

// Gives a fragment with no h1 and no html or body tag. The pieces are HTML already and are not
// escaped here, so a new "&" or "<" in the wording must be written as an entity.
std::string helptext(bool search) {
  // The "›" is the same sign that the style sheet puts between the breadcrumbs, and em comes out
  // bold and upright there. The boxes that slide sideways are its pre blocks with overflow-x.
  std::string out =
      "<p>Jeder Tipp hat eine eigene Seite. Die Startseite führt zu den Anfangsbuchstaben, "
      "jede Buchstabenseite zu ihren Tipps.</p>\n"
      "<h2>Lesen</h2>\n"
      "<p>Unterstrichene Wörter im Text sind Verweise auf verwandte Tipps, auch auf Tipps mit "
      "anderen Anfangsbuchstaben. Oben auf jeder Seite steht der Weg zurück (Startseite › "
      "Buchstabe › Tipp), unten führen <em>Voriger Tipp</em> und <em>Nächster Tipp</em> durch die "
      "Tipps eines Buchstabens. Tabellen und Zeitangaben stehen in Kästen mit fester "
      "Schrift; sind sie breiter als der Bildschirm, lassen sie sich für sich seitlich "
      "schieben.</p>\n";
  // Goes between reading and printing, so the order of the sections is the order of these appends.
  // Without a search the page must not speak of a search field.
  if (search) {
    out +=
        "<h2>Suchen</h2>\n"
        "<p>Das Suchfeld findet jedes Wort aus dem Text der Tipps, nicht nur ihre Namen. "
        "Andere Formen eines Wortes und Wortteile zählen mit: \u201EFlecken\u201C findet "
        "\u201EFleck\u201C und \u201ERostflecken\u201C, \u201EKalk\u201C findet "
        "\u201Everkalkt\u201C. Umlaute und \u00DF dürfen Sie als ae, oe, ue und ss schreiben, "
        "etwa \u201Ekuehlschrank\u201C. Die Treffer erscheinen schon beim Tippen.</p>\n";
  }
  // This promise is kept by the style sheet's print block, which hides the top header, nav, footer
  // and search form and sets the text in black.
  out +=
      "<h2>Drucken</h2>\n"
      "<p>Beim Drucken einer Tipp-Seite kommt nur der Tipp selbst aufs Papier, schwarz auf "
      "weiß und ohne die Navigation.</p>\n";
  return out;
}

}  // namespace helpexport
