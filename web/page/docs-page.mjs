// docs-page.mjs: builds docs/language.md into language.html, a page of the
// site that the header links to and that works offline like the rest. Each
// heading gets the id its table of contents links to, and each warning code
// named in a heading (W101...) an id of its own, so that the check's
// findings can link straight to their explanation.
import { Marked } from 'marked';

// The id a heading's text gets, as the contents list of the file spells its
// links: lower case, punctuation dropped, blanks as hyphens.
export function headingId(text) {
  return text.toLowerCase().replace(/<[^>]*>/g, '').replace(/[^\p{L}\p{N} _-]/gu, '').replace(/ /g, '-');
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function markdownToHtml(markdown) {
  const marked = new Marked({
    renderer: {
      heading({ tokens, depth }) {
        const inner = this.parser.parseInline(tokens);
        const codes = [...inner.matchAll(/\bW\d{3}\b/g)].map((m) => `<span id="${m[0]}"></span>`).join('');
        return `<h${depth} id="${headingId(inner)}">${codes}${inner}</h${depth}>\n`;
      },
      // The reference is text about the language: markup in it is shown.
      html({ text }) {
        return escapeHtml(text);
      },
    },
  });
  return marked.parse(markdown);
}

// The whole page; `title` from the file's first heading.
export function languagePage(markdown) {
  const title = /^# (.*)$/m.exec(markdown)?.[1] ?? 'Quillpath';
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'; script-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>${escapeHtml(title)}</title>
<link rel="stylesheet" href="style.css">
<link rel="manifest" href="manifest.json">
<link rel="icon" href="icon.svg" type="image/svg+xml">
<script type="module" src="offline.js"></script>
</head>
<body class="doc">
<header class="bar"><a href="./">Quillpath</a></header>
<main class="doc-text">
${markdownToHtml(markdown)}</main>
</body>
</html>
`;
}
