// tabs.mjs: two tabs of the page on the same script. Each tab says which
// script it has open when it starts and whenever it keeps an edit; a tab
// that hears of another tab on its script is told (the later one at once,
// the earlier one at the other's first edit), so that neither overwrites
// the other's text silently.
const kChannel = 'quillpath.tabs';

export class TabWatch {
  // `onOther()`: another tab has the same script open or has changed it.
  constructor(scriptId, onOther) {
    this.scriptId = scriptId;
    this.onOther = onOther;
    this.self = `${Date.now()}-${Math.random()}`;
    this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kChannel) : null;
    if (!this.channel) return;
    this.channel.onmessage = (event) => this.hear(event.data);
    this.say('hello');
  }

  say(kind) {
    this.channel?.postMessage({ kind, tab: this.self, script: this.scriptId });
  }

  hear(message) {
    if (message.tab === this.self || message.script !== this.scriptId) return;
    // An earlier tab answers a newcomer, which is told; the earlier one is
    // told once the newcomer changes the script.
    if (message.kind === 'hello') this.say('here');
    else this.onOther(message.kind);
  }

  // The script now open in this tab.
  switchTo(scriptId) {
    this.scriptId = scriptId;
    this.say('hello');
  }

  edited() {
    this.say('edited');
  }
}
