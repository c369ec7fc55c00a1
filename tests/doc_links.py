#!/usr/bin/env python3
"""Checks the links of the project's Markdown: README.md, doc/*.md and the
text that the Windows zip ships as its README.md.

    doc_links.py SOURCE_DIR
    doc_links.py --alone DIR PAGE...

The zip's text (cmake/windows/README.md) must stand alone, as the zip holds
none of the pages and pictures beside it in the source: the first form
takes each of its links that leaves its own folder as broken. The second
checks pages as a package lays them out, PAGE relative to DIR (the unpacked
zip, say), with every link that leaves DIR broken.

Every relative link and image (inline, reference definition, or an HTML
href or src) must name a file or directory that exists, and every #anchor a
heading of the page it points into, as GitHub makes a heading's anchor: the
text as shown, in lower case, without punctuation, each space a hyphen, and
-1, -2, ... after a repeated one. Links in code are not links. Prints each
broken link with its file and line, and exits 1 when there is one.
"""
import glob
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
SETEXT = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
INLINE = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML = re.compile(r"""\b(?:href|src)\s*=\s*["']([^"']*)["']""")
HTML_ANCHOR = re.compile(r"""<a\s[^>]*\b(?:name|id)\s*=\s*["']([^"']+)["']""")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_lines(text):
    """(number, line) of the lines outside fenced and indented code blocks."""
    lines = text.split("\n")
    fence = None
    previous_blank = True
    in_indented = False
    for number, line in enumerate(lines, 1):
        m = FENCE.match(line)
        if fence:
            if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence):
                fence = None
            continue
        if m:
            fence = m.group(1)
            continue
        blank = not line.strip()
        indented = line.startswith("    ") or line.startswith("\t")
        # an indented block begins after a blank line; a list item's
        # continuation lines are indented less than four spaces here
        if indented and not blank and (previous_blank or in_indented):
            in_indented = True
            previous_blank = False
            continue
        if not blank:
            in_indented = False
        previous_blank = blank
        yield number, line


def without_code_spans(line):
    return CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def heading_text(raw):
    """A heading's text as GitHub shows it: code as written, the rest
    without its links' targets, HTML tags and emphasis marks."""
    parts = []
    end = 0
    for m in CODE_SPAN.finditer(raw):
        parts.append(shown(raw[end:m.start()]))
        parts.append(m.group(2).strip())
        end = m.end()
    parts.append(shown(raw[end:]))
    return "".join(parts).strip()


def shown(text):
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    return re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)


def slug(text):
    text = text.lower()
    text = "".join(c for c in text if c.isalnum() or c in "-_ ")
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path in cache:
        return cache[path]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = set()
    seen = {}
    previous = None
    for _, line in prose_lines(text):
        raw = None
        m = ATX.match(line)
        if m:
            raw = m.group(2)
        elif previous is not None and previous.strip() and SETEXT.match(line) \
                and not ATX.match(previous):
            raw = previous.strip()
        if raw is not None:
            base = slug(heading_text(raw))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else "%s-%d" % (base, n))
        for name in HTML_ANCHOR.findall(line):
            found.add(name)
        previous = line
    cache[path] = found
    return found


def targets(text):
    """(line number, target) of each link in the prose."""
    for number, line in prose_lines(text):
        prose = without_code_spans(line)
        for m in INLINE.finditer(prose):
            yield number, m.group(2)
        m = DEFINITION.match(prose)
        if m:
            yield number, m.group(1)
        for target in HTML.findall(prose):
            yield number, target


def check(source, page, alone=None):
    """The number of relative links in PAGE and the broken ones; with ALONE,
    a folder that no link may leave."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    name = os.path.relpath(page, source)
    broken = []
    count = 0
    for number, target in targets(text):
        if not target or SCHEME.match(target) or target.startswith("//"):
            continue
        count += 1
        path, _, anchor = target.partition("#")
        path = urllib.parse.unquote(path)
        where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if alone and os.path.commonpath([alone, where]) != alone:
            broken.append("%s:%d: %s: outside %s, which holds the page alone"
                          % (name, number, target, os.path.relpath(alone, source) or "."))
            continue
        if not os.path.exists(where):
            broken.append("%s:%d: %s: no such file or directory" % (name, number, target))
            continue
        if not anchor:
            continue
        anchor = urllib.parse.unquote(anchor)
        if os.path.isdir(where) or not where.endswith(".md"):
            broken.append("%s:%d: %s: an anchor into a page that is not Markdown" % (name, number, target))
        elif anchor not in anchors(where):
            broken.append("%s:%d: %s: no heading #%s in %s"
                          % (name, number, target, anchor, os.path.relpath(where, source)))
    return count, broken


def main():
    args = sys.argv[1:]
    if len(args) == 1 and not args[0].startswith("-"):
        source = os.path.abspath(args[0])
        pages = [(os.path.join(source, "README.md"), None)]
        pages += [(page, None) for page in sorted(glob.glob(os.path.join(source, "doc", "*.md")))]
        zip_text = os.path.join(source, "cmake", "windows", "README.md")
        pages.append((zip_text, os.path.dirname(zip_text)))
    elif len(args) >= 3 and args[0] == "--alone":
        source = os.path.abspath(args[1])
        pages = [(os.path.join(source, page), source) for page in args[2:]]
    else:
        print("usage: doc_links.py SOURCE_DIR | doc_links.py --alone DIR PAGE...", file=sys.stderr)
        return 2
    total = 0
    broken = []
    for page, alone in pages:
        if not os.path.exists(page):
            broken.append("%s: missing" % os.path.relpath(page, source))
            continue
        count, bad = check(source, page, alone)
        total += count
        broken += bad
    for line in broken:
        print("FAILED - " + line)
    print("%d relative links in %d pages, %d broken" % (total, len(pages), len(broken)))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
