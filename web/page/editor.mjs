// editor.mjs: the script editor (CodeMirror 6): line numbers, highlighting,
// undo, search, the check's findings in the gutter, and the line of a run's
// error marked with the error's exact report; Enter and "}" indent by the
// braces (four spaces a level), Ctrl+/ comments a line out or back in.
//
// The editor lives in a shadow root: there CodeMirror gives its styles to
// the browser as constructed style sheets, which the page's security policy
// allows, where in the document itself it would add <style> elements, which
// the policy forbids (the page takes styles from its own files only).
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching, indentOnInput, indentUnit } from '@codemirror/language';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { Compartment, EditorState, Prec, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration, EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars, keymap,
  lineNumbers,
} from '@codemirror/view';
import { quillpathHighlighting } from './language.mjs';

// Characters that show nothing or reorder a line, beyond those the editor
// marks already: `x\u200d` reads as `x` and is another variable, and a
// direction override makes a line read otherwise than it runs. Each shows as
// a visible mark, its code point in the mark's title.
const kInvisibleChars = /[\u115f\u1160\u180e\u200c\u200d\u202a-\u202c\u2060-\u2064\u2068\u3164\uffa0]/;

const setRunError = StateEffect.define();
const runErrorLine = Decoration.line({ class: 'cm-runError' });

// The lint package draws its marks with data: images, which the page's
// policy refuses (images come from the page's own origin only); these draw
// the same marks with plain CSS.
const kMarkColours = { error: '#e33', warning: '#e90', info: '#88e', hint: '#66d' };
const markRules = {};
for (const [severity, colour] of Object.entries(kMarkColours)) {
  markRules[`.cm-lint-marker-${severity}`] = {
    content: 'none', background: `radial-gradient(circle, ${colour} 0 45%, transparent 50%)`,
  };
  markRules[`.cm-lintRange-${severity}`] = {
    backgroundImage: 'none', textDecoration: `underline wavy ${colour}`, textDecorationSkipInk: 'none',
  };
}

const editorTheme = EditorView.theme({
  '&': { height: '100%', color: '#222', backgroundColor: '#fff' },
  '.cm-scroller': { fontFamily: 'ui-monospace, monospace' },
  '.cm-runError': { backgroundColor: '#ffd6d6' },
  ...markRules,
});

// Typing over a selection that spans lines would let the browser's own
// editing delete across the line elements, and it keeps the look of what it
// deletes in a style attribute, which the page's policy refuses. The editor
// makes such a change itself instead.
const typedOverSelection = EditorView.domEventHandlers({
  beforeinput(event, view) {
    const replacing = event.inputType === 'insertText' || event.inputType.startsWith('delete');
    if (!replacing || view.state.selection.main.empty || view.composing) return false;
    event.preventDefault();
    view.dispatch(view.state.replaceSelection(event.inputType === 'insertText' ? event.data ?? '' : ''),
      { scrollIntoView: true, userEvent: event.inputType === 'insertText' ? 'input.type' : 'delete' });
    return true;
  },
});

// Dark mode: the editor follows the system's preference, as the page does.
const darkEditorTheme = EditorView.theme({
  '&': { color: '#e0e0e0', backgroundColor: '#1e1f21' },
  '.cm-gutters': { color: '#a0a0a0', backgroundColor: '#26282b', borderColor: '#444' },
  '.cm-activeLine': { backgroundColor: '#ffffff0d' },
  '.cm-activeLineGutter': { backgroundColor: '#ffffff14' },
  '.cm-cursor': { borderLeftColor: '#e0e0e0' },
  '.cm-runError': { backgroundColor: '#5a1f1f' },
}, { dark: true });
const kDarkQuery = '(prefers-color-scheme: dark)';

// The line a run stopped at; cleared by the next edit.
const runErrorField = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    for (const effect of transaction.effects) {
      if (effect.is(setRunError)) {
        if (effect.value === null) return Decoration.none;
        const line = transaction.state.doc.line(effect.value);
        return Decoration.set([runErrorLine.range(line.from)]);
      }
    }
    return transaction.docChanged ? Decoration.none : marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// A finding at 1-based `line` (clamped into the text), as the gutter shows it.
function diagnosticAt(doc, line, severity, message) {
  const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
  return { from: at.from, to: at.to, severity, message };
}

export class ScriptEditor {
  // `onChange(text)` is called after every edit; `more`: further extensions
  // (the language server's, lsp.mjs).
  constructor(host, text, onChange, more = []) {
    this.findings = [];
    this.runError = null;
    this.label = new Compartment();
    this.scheme = new Compartment();
    const darkQuery = globalThis.matchMedia?.(kDarkQuery);
    // Above the light theme, whose colours it replaces.
    const schemeOf = (dark) => (dark ? Prec.high(darkEditorTheme) : []);
    const root = host.attachShadow({ mode: 'open' });
    this.view = new EditorView({
      parent: root,
      root,
      state: EditorState.create({
        doc: text,
        extensions: [
          lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars({ addSpecialChars: kInvisibleChars }),
          history(), drawSelection(), bracketMatching(),
          highlightActiveLine(), highlightSelectionMatches(), search({ top: true }), lintGutter(),
          runErrorField, quillpathHighlighting(), editorTheme, typedOverSelection,
          indentUnit.of('    '), EditorState.tabSize.of(4), indentOnInput(), this.scheme.of(schemeOf(darkQuery?.matches)),
          keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, indentWithTab]),
          this.label.of(EditorView.contentAttributes.of({ 'aria-label': 'script', spellcheck: 'false' })),
          more,
          EditorView.updateListener.of((update) => {
            if (!update.docChanged) return;
            // The error's line mark went with the edit; its finding goes at
            // the next check.
            this.runError = null;
            onChange(update.state.doc.toString());
          }),
        ],
      }),
    });
    darkQuery?.addEventListener('change', (event) => {
      this.view.dispatch({ effects: this.scheme.reconfigure(schemeOf(event.matches)) });
    });
  }

  text() {
    return this.view.state.doc.toString();
  }

  // The editor's name for screen readers, in the page's language.
  setLabel(label) {
    this.view.dispatch({
      effects: this.label.reconfigure(EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false' })),
    });
  }

  // Replaces the whole text (a file opened, an example, a shared link).
  setText(text) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: text } });
  }

  // `findings`: [{ line, severity: 'error'|'warning', text }] from the check.
  setFindings(findings) {
    this.findings = findings;
    this.showDiagnostics();
  }

  // Marks the line of a run's error (0: none) with the report; null clears.
  setRunError(error) {
    this.runError = error && error.line > 0 && error.line <= this.view.state.doc.lines ? error : null;
    this.view.dispatch({ effects: setRunError.of(this.runError ? this.runError.line : null) });
    this.showDiagnostics();
    if (this.runError) {
      const line = this.view.state.doc.line(this.runError.line);
      this.view.dispatch({ effects: EditorView.scrollIntoView(line.from, { y: 'center' }) });
    }
  }

  showDiagnostics() {
    const doc = this.view.state.doc;
    const list = this.findings.map((f) => diagnosticAt(doc, f.line, f.severity, f.text));
    if (this.runError) list.push(diagnosticAt(doc, this.runError.line, 'error', this.runError.report));
    this.view.dispatch(setDiagnostics(this.view.state, list));
  }

  // Puts the cursor on 1-based `line` and shows it.
  goToLine(line) {
    const at = this.view.state.doc.line(Math.min(Math.max(line, 1), this.view.state.doc.lines));
    this.view.dispatch({ selection: { anchor: at.from }, scrollIntoView: true });
    this.view.focus();
  }
}
