// stand-in-core.mjs: a stand-in for the core's JavaScript API, used by the
// browser tests only until the real core is built. It understands a few
// lines, enough to drive the page: `message(TEXT)`, `wait(N)`, `while(1) {`
// (computes for ever), `fail` (an error at that line), and for the check
// any line with `!=`.
const kWidth = 692;
const kHeight = 479;

function linesOf(bytes) {
  return new TextDecoder().decode(bytes).split('\n');
}

class StandInRun {
  constructor(lines, ticks) {
    this.lines = lines;
    this.at = 0;
    this.clock = 0;
    this.stepCount = 0;
    this.ticks = ticks;
    this.output = '';
  }

  slice() {
    while (this.at < this.lines.length) {
      const line = this.lines[this.at].trim();
      this.at += 1;
      let found;
      if ((found = /^message\((.*)\)$/.exec(line))) this.output += `${found[1]}\n`;
      else if ((found = /^wait\((\d+)\)$/.exec(line))) return { kind: 'wait', ms: Number(found[1]) };
      else if (line === 'while(1) {') {
        this.at -= 1;
        return { kind: 'budget' };
      } else if (line === 'fail') return { kind: 'error', report: `構文が間違っています:  行数=${this.at}`, line: this.at };
    }
    return { kind: 'returned' };
  }

  advanceClock(ms) {
    this.clock += ms;
    this.stepCount = Math.floor(this.clock / 10);
    if (this.ticks !== null && this.stepCount >= this.ticks) this.stepCount = this.ticks;
    return this.limitReached();
  }

  takeSteps(n) {
    this.stepCount += n;
  }

  steps() {
    return this.stepCount;
  }

  limitReached() {
    return this.ticks !== null && this.stepCount >= this.ticks;
  }

  takeOutput() {
    const text = this.output;
    this.output = '';
    return text;
  }

  frame() {
    const pixels = new Uint8ClampedArray(kWidth * kHeight * 4).fill(255);
    for (let i = 0; i < Math.min(this.stepCount, kWidth); i += 1) pixels.fill(0, i * 4, i * 4 + 3);
    return pixels;
  }

  dispose() {}
}

export async function loadCore() {
  return {
    prepare: ({ bytes, ticks }) => new StandInRun(linesOf(bytes), ticks),
    check(files) {
      let stdout = '';
      for (const { name, bytes } of files) {
        linesOf(bytes).forEach((line, index) => {
          if (line.includes('!=')) stdout += `${name}:${index + 1}: error: 一項演算子は未対応です\n`;
        });
      }
      return { stdout, exitCode: stdout ? 1 : 0 };
    },
    detectEncoding(bytes) {
      try {
        new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        return bytes.some((b) => b >= 0x80) ? 'utf-8' : 'cp932';
      } catch {
        return 'cp932';
      }
    },
    decodeText: (bytes, encoding) => new TextDecoder(encoding === 'cp932' ? 'shift_jis' : 'utf-8').decode(bytes),
    setJoysticks() {},
  };
}
