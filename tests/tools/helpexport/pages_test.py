#!/usr/bin/env python3
"""The exported pages of the bundled tips, read with an HTML parser: every in-page link
leads to an element with that id, every page the index lists exists, and the pages are
self-contained (UTF-8, German, no scripts, nothing loaded from elsewhere).

usage: pages_test.py HELPEXPORT DISK WORK"""
import html.parser
import os
import shutil
import subprocess
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = {}
        self.hrefs = []
        self.tags = set()
        self.lang = None
        self.charset = None
        self.external = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.add(tag)
        if "id" in a:
            self.ids[a["id"]] = self.ids.get(a["id"], 0) + 1
        if tag == "a" and "href" in a:
            self.hrefs.append(a["href"])
        if tag == "html":
            self.lang = a.get("lang")
        if tag == "meta" and "charset" in a:
            self.charset = a["charset"].lower()
        for key in ("src", "srcset"):
            if key in a:
                self.external.append(a[key])
        if tag == "link":
            self.external.append(a.get("href", ""))


def main():
    exe, disk, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([exe, "--html", "--all", disk, "-o", work], check=True)
    pages = sorted(f for f in os.listdir(work) if f.endswith(".html"))
    helpfiles = sorted(f for f in os.listdir(disk) if f.lower().endswith(".hlp"))
    failures = []
    if len(pages) != len(helpfiles) + 1:
        failures.append(f"{len(pages)} pages for {len(helpfiles)} help files and the index")
    links = 0
    for name in pages:
        with open(os.path.join(work, name), encoding="utf-8") as f:
            text = f.read()
        page = Page()
        page.feed(text)
        page.close()
        if not text.startswith("<!DOCTYPE html>"):
            failures.append(f"{name}: no HTML5 doctype")
        if page.lang != "de" or page.charset != "utf-8":
            failures.append(f"{name}: lang={page.lang} charset={page.charset}")
        if "script" in page.tags or page.external:
            failures.append(f"{name}: not self-contained: {page.external}")
        for id_, n in page.ids.items():
            if n > 1:
                failures.append(f"{name}: id {id_} given {n} times")
        for href in page.hrefs:
            if href.startswith("#"):
                links += 1
                target = urllib.parse.unquote(href[1:])
                if target not in page.ids:
                    failures.append(f"{name}: link {href} leads nowhere")
            elif name == "index.html":
                if not os.path.exists(os.path.join(work, urllib.parse.unquote(href))):
                    failures.append(f"index.html lists {href}, which is missing")
            else:
                failures.append(f"{name}: link {href} leaves the page")
        if name != "index.html" and "section" not in page.tags:
            failures.append(f"{name}: no topic")
    if links == 0:
        failures.append("no links at all in the exported pages")
    for f in failures[:40]:
        print(f)
    print(f"{len(pages)} pages, {links} links checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
