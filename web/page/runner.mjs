// runner.mjs: the page's side of the run Worker. It starts runs, forwards
// the Worker's frames, output and states for the current run only, and makes
// Stop certain: the Worker is asked first, and if it has not answered within
// kStopGraceMs (a slice that takes too long) it is ended and a fresh one
// started, so that any run is over within 100 ms.

const kStopGraceMs = 40;

export class Runner {
  // `events`: { ready(), failed(message), frame(pixels, steps, turtle), output(text, dropped), state(message) }.
  constructor(workerUrl, events) {
    this.workerUrl = workerUrl;
    this.events = events;
    this.runId = 0;
    this.active = false; // a run is going on, as far as the page knows
    this.stopTimer = null;
    this.ready = false;
    this.pads = null;
    this.spawn();
  }

  spawn() {
    this.ready = false;
    this.worker = new Worker(this.workerUrl, { type: 'module' });
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => this.events.failed(event.message || 'worker error');
    if (this.pads) this.worker.postMessage({ type: 'pads', pads: this.pads });
  }

  receive(message) {
    if (message.type === 'ready') {
      this.ready = true;
      this.events.ready();
      return;
    }
    if (message.run !== undefined && message.run !== this.runId) return; // an earlier run's
    if (message.type === 'failed') {
      this.ended();
      this.events.failed(message.message);
    } else if (message.type === 'frame') {
      this.events.frame(message.pixels, message.steps, message.turtle);
    } else if (message.type === 'output') {
      this.events.output(message.text, message.dropped);
    } else if (message.type === 'state') {
      if (message.state !== 'running' && message.state !== 'returned') this.ended();
      this.events.state(message);
    }
  }

  // `request`: { bytes, encoding, args, speed, ticks }.
  start(request) {
    this.cancelStop();
    this.runId += 1;
    this.active = true;
    this.worker.postMessage({ type: 'start', run: this.runId, ...request });
  }

  stop() {
    if (!this.active) return;
    this.worker.postMessage({ type: 'stop' });
    const runId = this.runId;
    this.cancelStop();
    this.stopTimer = setTimeout(() => {
      if (!this.active || runId !== this.runId) return;
      // The Worker is stuck inside one slice: end it and start afresh.
      this.worker.terminate();
      this.ended();
      this.events.state({ type: 'state', state: 'stopped', run: runId });
      this.spawn();
    }, kStopGraceMs);
  }

  // The last output is on the page: the Worker may send more.
  outputShown() {
    this.worker.postMessage({ type: 'outputShown' });
  }

  sendPads(pads) {
    this.pads = pads;
    this.worker.postMessage({ type: 'pads', pads });
  }

  cancelStop() {
    if (this.stopTimer !== null) clearTimeout(this.stopTimer);
    this.stopTimer = null;
  }

  ended() {
    this.active = false;
    this.cancelStop();
  }
}
