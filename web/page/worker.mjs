// worker.mjs: the Worker that runs scripts, so that the page never waits for
// a script. It holds one core and at most one run; a Stop message ends the
// run between two slices, and the page ends the whole Worker if that does
// not come soon enough.
import { loadPageCore } from './core-options.mjs';
import { joystickAnswers } from './joysticks.mjs';
import { RunSession } from './session.mjs';

let pads = null;
let session = null;

// Zero-delay continuations through a message channel: unlike a chain of
// zero timeouts they are not slowed down to 4 ms each, and the Worker's own
// messages (Stop) still get their turn in between.
const channel = new MessageChannel();
const queued = new Map();
let nextToken = 0;
channel.port1.onmessage = (event) => {
  const run = queued.get(event.data);
  queued.delete(event.data);
  if (run) run();
};
const timers = {
  now: () => performance.now(),
  soon(run) {
    const token = `s${++nextToken}`;
    queued.set(token, run);
    channel.port2.postMessage(token);
    return token;
  },
  later: (run, ms) => setTimeout(run, ms),
  cancel: (timer) => (typeof timer === 'string' ? queued.delete(timer) : clearTimeout(timer)),
};

const corePromise = loadPageCore().then((core) => {
  core.setJoysticks(joystickAnswers(() => pads));
  return core;
});
corePromise.then(
  () => postMessage({ type: 'ready' }),
  (error) => postMessage({ type: 'failed', message: String(error && error.message ? error.message : error) }),
);

async function start(request) {
  const core = await corePromise;
  if (session) session.stop();
  const post = (message, transfer) => postMessage({ ...message, run: request.run }, transfer || []);
  try {
    session = new RunSession(core, request, post, timers);
  } catch (error) {
    post({ type: 'failed', message: String(error && error.message ? error.message : error) });
  }
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'pads') pads = message.pads;
  else if (message.type === 'stop') session?.stop();
  else if (message.type === 'outputShown') session?.outputShown();
  else if (message.type === 'start') start(message);
};
