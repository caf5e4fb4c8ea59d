// tail.mjs: the last part of a stream of text, bounded. A script that prints
// without end produces far more than anyone reads; what is kept is the
// latest `limit` characters at most, and how many went before them unkept.
// The run's Worker holds its output in one until the page asks for more, and
// the page holds there what waits to be shown.

// How much of a run's output the page keeps, and so the most the Worker
// hands over at once.
export const kOutputLimit = 1 << 20;

export class TextTail {
  constructor(limit) {
    this.limit = limit;
    this.pieces = [];
    this.length = 0;
    this.dropped = 0; // characters appended and let go since the last take
  }

  append(text) {
    if (!text) return;
    this.pieces.push(text);
    this.length += text.length;
    // Whole pieces go first: cheap, and the rest is cut once, at take().
    while (this.length - this.pieces[0].length >= this.limit) {
      const first = this.pieces.shift();
      this.length -= first.length;
      this.dropped += first.length;
    }
  }

  // { text, dropped }: up to `count` characters of the kept text, oldest
  // first, ending at a line's end where one comes within `count`; and how
  // many characters before them were let go.
  take(count = this.limit) {
    this.cutToLimit();
    let text = '';
    while (this.pieces.length > 0 && text.length < count) {
      const first = this.pieces[0];
      const room = count - text.length;
      if (first.length <= room) {
        text += first;
        this.pieces.shift();
      } else {
        const lineEnd = first.lastIndexOf('\n', room - 1);
        const cut = lineEnd >= 0 ? lineEnd + 1 : room;
        text += first.slice(0, cut);
        this.pieces[0] = first.slice(cut);
        break;
      }
    }
    this.length -= text.length;
    const dropped = this.dropped;
    this.dropped = 0;
    return { text, dropped };
  }

  cutToLimit() {
    if (this.length <= this.limit) return;
    let cut = this.length - this.limit;
    const first = this.pieces[0];
    // Never half a surrogate pair: the character goes whole.
    if (cut < first.length && (first.charCodeAt(cut) & 0xfc00) === 0xdc00) cut += 1;
    this.pieces[0] = first.slice(cut);
    this.length -= cut;
    this.dropped += cut;
  }
}
