"""docs_links_test.py SOURCE_DIR

Every relative link and picture of the Markdown pages (README.md,
CONTRIBUTING.md, docs/) leads to a file or directory of the checkout, and a
link's #anchor to a heading of the page it names, as the repository's web
view makes anchors of headings. The manual moves between pages; this finds
the links it leaves behind."""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^(#{1,6}) (.*)$")


def prose(text):
    """The lines of a page outside its code blocks (fenced or indented)."""
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and not line.startswith("    "):
            yield line


def anchors(page):
    """The anchors of a page's headings: lower case, punctuation dropped,
    blanks made dashes, a repeated one numbered."""
    seen = {}
    for line in prose(page.read_text(encoding="utf-8")):
        match = HEADING.match(line)
        if not match:
            continue
        slug = re.sub(r"[^\w\- ]", "", match.group(2).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        yield slug if count == 0 else f"{slug}-{count}"


def broken_links(root):
    pages = [root / "README.md", root / "CONTRIBUTING.md", *sorted((root / "docs").rglob("*.md"))]
    for page in pages:
        for line in prose(page.read_text(encoding="utf-8")):
            # Code spans show link syntax without linking.
            for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, anchor = target.partition("#")
                linked = (page.parent / path).resolve() if path else page
                where = f"{page.relative_to(root)}: {target}"
                if not linked.exists():
                    yield f"{where}: no such file"
                elif anchor and linked.suffix == ".md" and anchor not in set(anchors(linked)):
                    yield f"{where}: no heading with that anchor"


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    if not LINK.search((root / "README.md").read_text(encoding="utf-8")):
        print("README.md links to nothing", file=sys.stderr)
        return 1
    broken = list(broken_links(root))
    for problem in broken:
        print(problem, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
