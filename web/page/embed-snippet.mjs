// embed-snippet.mjs: the <iframe> markup the Share box offers for putting a
// drawing in another page (a course page, a blog). The frame keeps the
// canvas's 692 : 479 shape plus the bar of buttons below it.
const escapeAttribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

export function embedSnippet(url, title) {
  return `<iframe src="${escapeAttribute(url)}" title="${escapeAttribute(title)}" width="692" height="540" `
    + 'style="border:0;max-width:100%" loading="lazy"></iframe>';
}
