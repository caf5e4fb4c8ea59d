// lsp.mjs: hover, completion and go to definition in the page's editor,
// asked of the language server that quillpath --lsp runs, compiled into the
// page's core (core.lsp). The editor's offsets are UTF-16 code units, as the
// protocol's positions are, so a position is a line and an offset in it.
//
// The server gets the whole text before each question when it changed; a
// document of the page is one script, so that costs one copy of the text.
import { autocompletion } from '@codemirror/autocomplete';
import { EditorView, hoverTooltip, keymap } from '@codemirror/view';

const kUri = 'file:///page/script.qp';
// Characters that end a name, as the language reads them.
const kNameBefore = /[^\s(){};,=+\-*/<>!~&|"@]*$/;
const kCompletionTypes = { 3: 'function', 6: 'variable', 14: 'keyword' };

export class PageLanguageServer {
  // `core`: the page's loaded core; `locale`: 'ja' for Japanese hovers.
  constructor(core, locale) {
    this.core = core;
    this.nextId = 1;
    this.version = 0;
    this.text = null;
    this.request('initialize', {
      processId: null, rootUri: null, locale,
      capabilities: { textDocument: { completion: { completionItem: { snippetSupport: false } } } },
    });
    this.notify('initialized', {});
  }

  notify(method, params) {
    return this.core.lsp({ jsonrpc: '2.0', method, params });
  }

  request(method, params) {
    const id = this.nextId++;
    const answer = this.core.lsp({ jsonrpc: '2.0', id, method, params }).find((m) => m.id === id);
    return answer?.result ?? null;
  }

  sync(text) {
    if (text === this.text) return;
    this.version += 1;
    if (this.text === null) {
      this.notify('textDocument/didOpen',
        { textDocument: { uri: kUri, languageId: 'quillpath', version: this.version, text } });
    } else {
      this.notify('textDocument/didChange',
        { textDocument: { uri: kUri, version: this.version }, contentChanges: [{ text }] });
    }
    this.text = text;
  }

  // A question about the place `pos` of the editor's document.
  at(method, state, pos, extra = {}) {
    this.sync(state.doc.toString());
    const line = state.doc.lineAt(pos);
    return this.request(method,
      { textDocument: { uri: kUri }, position: { line: line.number - 1, character: pos - line.from }, ...extra });
  }
}

function offsetOf(doc, position) {
  const line = doc.line(Math.min(position.line + 1, doc.lines));
  return Math.min(line.from + position.character, line.to);
}

// The hover's Markdown as text: its code block in a <pre>, the rest as
// paragraphs. Nothing of it is read as HTML.
function hoverDom(markdown) {
  const dom = document.createElement('div');
  dom.className = 'cm-qp-hover';
  const code = markdown.match(/^```quillpath\n([\s\S]*?)\n```\n*/);
  if (code) {
    const pre = document.createElement('pre');
    pre.textContent = code[1];
    dom.append(pre);
  }
  for (const text of markdown.slice(code ? code[0].length : 0).split('\n\n').filter(Boolean)) {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    dom.append(paragraph);
  }
  return dom;
}

function goToDefinition(server, view, pos) {
  const found = server()?.at('textDocument/definition', view.state, pos);
  if (!found) return false;
  const anchor = offsetOf(view.state.doc, found.range.start);
  view.dispatch({ selection: { anchor }, scrollIntoView: true });
  return true;
}

// The editor's extensions; `server()` gives the PageLanguageServer, or null
// while the core is loading.
export function languageServerExtensions(server) {
  const hover = hoverTooltip((view, pos) => {
    const found = server()?.at('textDocument/hover', view.state, pos);
    if (!found) return null;
    const doc = view.state.doc;
    return {
      pos: offsetOf(doc, found.range.start), end: offsetOf(doc, found.range.end), above: true,
      create: () => ({ dom: hoverDom(found.contents.value) }),
    };
  });
  const complete = autocompletion({
    override: [(context) => {
      const word = context.matchBefore(kNameBefore);
      if (!server() || (word.from === word.to && !context.explicit)) return null;
      const items = server().at('textDocument/completion', context.state, context.pos) ?? [];
      return {
        from: word.from,
        options: items.map((item) => ({
          label: item.label, type: kCompletionTypes[item.kind], detail: item.detail, apply: item.insertText,
          info: item.documentation?.value,
        })),
      };
    }],
  });
  return [
    hover, complete,
    keymap.of([{ key: 'F12', run: (view) => goToDefinition(server, view, view.state.selection.main.head) }]),
    EditorView.domEventHandlers({
      mousedown(event, view) {
        if (!(event.ctrlKey || event.metaKey)) return false;
        const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
        return pos !== null && goToDefinition(server, view, pos) && (event.preventDefault(), true);
      },
    }),
    EditorView.theme({
      '.cm-qp-hover': { padding: '2px 8px', maxWidth: '40em' },
      '.cm-qp-hover pre': { margin: '4px 0', fontFamily: 'ui-monospace, monospace' },
      '.cm-qp-hover p': { margin: '4px 0' },
    }),
  ];
}
