// output.mjs: the output pane. It keeps the last part of a run's output (at
// least `limit` characters, whole blocks beyond) and says how much went
// before it. The text sits in blocks of whole lines, so that new output adds
// a block or grows the last one and the browser lays out only those, never
// the whole text again; the oldest blocks go as new ones come (and blocks
// out of view are not laid out at all, see style.css). New text still costs
// layout and painting, so at most kTurnChars go into the pane per turn, a
// turn every kTurnMs at most, and the rest waits: the page stays free to
// answer the user however fast a script prints.

import { TextTail } from './tail.mjs';

const kBlockChars = 4096;
const kTurnChars = 1 << 18;
const kTurnMs = 200;
const kSpareBlocks = 64;

export class OutputPane {
  // `pane`: the <pre> that shows the text; `note`: the line that tells how
  // much was dropped, through `describe(count)`; `drained()` is called when
  // everything appended is in the pane.
  constructor(pane, note, limit, describe, drained) {
    this.pane = pane;
    this.note = note;
    this.limit = limit;
    this.describe = describe;
    this.drained = drained;
    this.turnScheduled = false;
    this.blocks = [];
    this.spare = [];  // blocks let go, for reuse
    this.total = 0;
    this.dropped = 0;
    this.clear();
  }

  clear() {
    this.forgetShown();
    this.dropped = 0;
    this.waiting = new TextTail(this.limit); // appended, not yet in the pane
    this.budget = kTurnChars;
    this.pane.replaceChildren();
    delete this.pane.dataset.behind;
    this.showNote();
  }

  // `text` comes `dropped` characters after the text appended before: after
  // such a gap, everything before it goes, so that the pane always holds one
  // stretch of output without a hole.
  append(text, dropped = 0) {
    if (dropped > 0) {
      const { text: unshown, dropped: unkept } = this.waiting.take(Infinity);
      this.dropped += dropped + unshown.length + unkept;
      this.forgetShown();
    }
    this.waiting.append(text);
    this.showSome();
  }

  forgetShown() {
    this.dropped += this.total;
    this.total = 0;
    for (const block of this.blocks) this.letGo(block);
    this.blocks = [];
  }

  // Moves what this turn's budget allows into the pane; the rest waits for
  // the next turn.
  showSome() {
    const pane = this.pane;
    if (this.budget > 0 && this.waiting.length > 0) {
      const atBottom = pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 4;
      const { text, dropped } = this.waiting.take(this.budget);
      if (dropped > 0) this.forgetShown();
      this.dropped += dropped;
      this.budget -= text.length;
      this.addText(text);
      this.trim();
      if (atBottom) pane.scrollTop = pane.scrollHeight;
    }
    this.showNote();
    if (this.waiting.length > 0) {
      pane.dataset.behind = '';
      this.nextTurn();
    } else {
      delete pane.dataset.behind;
      this.drained();
    }
  }

  // The next turn, at a display frame (a hidden page gets none, and still
  // empties its queue).
  nextTurn() {
    if (this.turnScheduled) return;
    this.turnScheduled = true;
    const run = () => {
      this.turnScheduled = false;
      this.budget = kTurnChars;
      this.showSome();
    };
    setTimeout(() => (document.hidden ? run() : requestAnimationFrame(run)), kTurnMs);
  }

  addText(text) {
    let at = 0;
    while (at < text.length) {
      let block = this.blocks.at(-1);
      if (!block || (block.length >= kBlockChars && block.endsLine)) block = this.newBlock();
      const end = this.blockEnd(text, at, kBlockChars - block.length);
      const piece = text.slice(at, end);
      block.text.appendData(piece);
      block.length += piece.length;
      block.endsLine = piece.endsWith('\n');
      this.total += piece.length;
      at = end;
    }
  }

  // Where the piece of `text` from `at` that goes into a block with `room`
  // ends: at a line's end, so that no line is split between two blocks.
  blockEnd(text, at, room) {
    if (text.length - at <= room) return text.length;
    const lineEnd = room > 0 ? text.lastIndexOf('\n', at + room - 1) : -1;
    if (lineEnd >= at) return lineEnd + 1;
    const next = text.indexOf('\n', at + Math.max(room, 0));
    return next < 0 ? text.length : next + 1;
  }

  // A block at the end: one that scrolled out at the top if there is one.
  // Reused, the pane's elements are made once: elements let go wait for
  // the garbage collector with all they hold, and a script printing without
  // end would let go of thousands a minute.
  newBlock() {
    let block = this.spare.pop();
    if (block) {
      block.text.data = '';
      block.length = 0;
      block.endsLine = true;
    } else {
      const node = document.createElement('div');
      const text = document.createTextNode('');
      node.append(text);
      block = { node, text, length: 0, endsLine: true };
    }
    this.pane.append(block.node);
    this.blocks.push(block);
    return block;
  }

  letGo(block) {
    block.node.remove();
    block.text.data = '';
    if (this.spare.length < kSpareBlocks) this.spare.push(block);
  }

  trim() {
    while (this.blocks.length > 1 && this.total - this.blocks[0].length >= this.limit) {
      const first = this.blocks.shift();
      this.letGo(first);
      this.total -= first.length;
      this.dropped += first.length;
    }
    // One long line can make a block of any size: it is cut too.
    const excess = this.total - this.limit;
    if (excess > kBlockChars) {
      this.blocks[0].text.deleteData(0, excess);
      this.blocks[0].length -= excess;
      this.total -= excess;
      this.dropped += excess;
    }
  }

  showNote() {
    if (this.shownDropped === this.dropped) return;
    this.shownDropped = this.dropped;
    this.note.hidden = this.dropped === 0;
    this.note.textContent = this.dropped === 0 ? '' : this.describe(this.dropped);
  }
}
