// embed.mjs: the embedded drawing (embed.html): the shared script of the
// address's #code= fragment, run in the same Worker as the full page when
// the reader presses Run, never before. What the script prints is not
// shown: the frame is for the drawing.
import { applyLabels, language, t, turtleText } from './i18n.mjs';
import { Runner } from './runner.mjs';
import { problemLabel, scriptFromFragment } from './share.mjs';
import { fillSpeeds, speedOf } from './speeds.mjs';

const kWidth = 692;
const kHeight = 479;
const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), stop: $('stop'), speed: $('speed'), status: $('status'), error: $('error'),
  canvas: $('canvas'), canvasText: $('canvas-text'), openFull: $('open-full'),
};
const context = ui.canvas.getContext('2d', { alpha: false });
let script = null;
let turtle = null;

fillSpeeds(ui.speed);
applyLabels(document);
context.fillStyle = '#fff';
context.fillRect(0, 0, kWidth, kHeight);
ui.canvasText.textContent = turtleText(null);

const kStates = { running: 'running', returned: 'returned', stopped: 'stopped' };

const runner = new Runner(new URL('worker.js', import.meta.url), {
  ready: () => update(),
  failed: (message) => {
    ui.error.textContent = message;
    update();
  },
  frame: (pixels, steps, at) => {
    context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
    ui.canvas.dataset.steps = String(steps);
    turtle = at ?? null;
  },
  // Not shown, but taken at once, so that the Worker sends on.
  output: () => runner.outputShown(),
  state: (message) => {
    ui.status.dataset.state = message.state;
    ui.status.textContent = message.state === 'limit' ? t('limit', message.steps)
      : message.state === 'error' ? t('failed') : t(kStates[message.state]);
    if (message.state === 'error') ui.error.textContent = message.report;
    if (message.state !== 'running') ui.canvasText.textContent = turtleText(turtle);
    update();
  },
});

function update() {
  ui.run.disabled = !runner.ready || script === null;
  ui.stop.disabled = !runner.active;
}

function run() {
  if (ui.run.disabled) return;
  ui.error.textContent = '';
  const speed = speedOf(ui.speed);
  runner.start({
    bytes: new TextEncoder().encode(script), encoding: 'utf-8', args: '', speed, ticks: null, language, file: 'script.txt',
  });
  update();
}

ui.run.addEventListener('click', run);
ui.stop.addEventListener('click', () => runner.stop());

async function load() {
  const shared = await scriptFromFragment(location.hash);
  script = shared?.text ?? null;
  ui.error.textContent = shared?.problem ? t(problemLabel(shared.problem)) : '';
  ui.openFull.href = `./${script === null ? '' : location.hash}`;
  update();
}
window.addEventListener('hashchange', load);
await load();
