// language.mjs: highlighting of scripts in the editor: keywords, built-in
// commands and globals, numbers, quoted text, comments and the `@name` of a
// function definition; and indentation by the depth of braces, four spaces
// a level as the examples are written. A line-by-line tokenizer is enough: the language has
// no construct that spans lines except a comment swallowing a line feed in
// the code page, which the editor's Unicode text never shows.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

const kKeywords = new Set(['if', 'else', 'for', 'while', 'break', 'arg', 'var']);
const kBuiltins = new Set([
  'print', 'message', 'wait', 'penDown', 'penUp', 'setStepSize', 'addAngle', 'plim',
  'joyGetNumDevs', 'joyGetKeyCode', 'retValue', 'JOYERR_NOERROR', 'MMSYSERR_NODRIVER',
  'MMSYSERR_INVALPARAM', 'JOYERR_UNPLUGGED', 'sys_pendown_flg', 'sys_step_size', 'sys_angle',
]);
// Characters that end a name: blanks, brackets, separators, operators, quotes.
const kName = /^[^\s(){};,=+\-*/<>!~&|"@]+/;
const kNumber = /^[0-9]+(\.[0-9]*)?([eEdD][+-]?[0-9]+)?/;
const kOperator = /^[=+\-*/<>!~&|]/;

// The tokenizer's state: how many braces are open at this point.
const startState = () => ({ depth: 0 });
const copyState = (state) => ({ depth: state.depth });

function token(stream, state) {
  if (stream.eatSpace()) return null;
  if (stream.match('//')) {
    stream.skipToEnd();
    return 'comment';
  }
  if (stream.eat('"')) {
    while (!stream.eol() && stream.next() !== '"');
    return 'string';
  }
  if (stream.match(kNumber)) return 'number';
  if (stream.eat('@')) {
    stream.match(kName);
    return 'definition';
  }
  if (stream.match(kName)) {
    const word = stream.current();
    if (kKeywords.has(word)) return 'keyword';
    return kBuiltins.has(word) ? 'builtin' : 'variableName';
  }
  if (stream.match(kOperator)) return 'operator';
  const next = stream.next();
  if (next === '{') state.depth += 1;
  else if (next === '}') state.depth = Math.max(0, state.depth - 1);
  return null;
}

// A line goes one level in for every brace open before it, one level less
// when it starts with the closing brace.
function indent(state, textAfter, context) {
  return Math.max(0, state.depth - (/^\s*\}/.test(textAfter) ? 1 : 0)) * context.unit;
}

const quillpathLanguage = StreamLanguage.define({
  name: 'quillpath',
  startState,
  copyState,
  token,
  indent,
  // A line that becomes a lone "}" is indented again as it is typed.
  languageData: { commentTokens: { line: '//' }, indentOnInput: /^\s*\}$/ },
  tokenTable: {
    builtin: tags.standard(tags.variableName),
    definition: tags.definition(tags.function(tags.variableName)),
  },
});

// The colours on the light editor and on the dark one (dark mode); each
// keeps its text readable against its background.
const quillpathColours = HighlightStyle.define([
  { tag: tags.keyword, color: '#7a1fa2', fontWeight: 'bold' },
  { tag: tags.standard(tags.variableName), color: '#0b5cad' },
  { tag: tags.definition(tags.function(tags.variableName)), color: '#a0521d', fontWeight: 'bold' },
  { tag: tags.number, color: '#116644' },
  { tag: tags.string, color: '#aa1111' },
  { tag: tags.comment, color: '#6b6b6b', fontStyle: 'italic' },
  { tag: tags.operator, color: '#555' },
], { themeType: 'light' });

const quillpathDarkColours = HighlightStyle.define([
  { tag: tags.keyword, color: '#d7a6ff', fontWeight: 'bold' },
  { tag: tags.standard(tags.variableName), color: '#8ec2ff' },
  { tag: tags.definition(tags.function(tags.variableName)), color: '#ffb86c', fontWeight: 'bold' },
  { tag: tags.number, color: '#7fdc9a' },
  { tag: tags.string, color: '#ff9e96' },
  { tag: tags.comment, color: '#a8a8a8', fontStyle: 'italic' },
  { tag: tags.operator, color: '#c8c8c8' },
], { themeType: 'dark' });

export function quillpathHighlighting() {
  return [quillpathLanguage, syntaxHighlighting(quillpathColours), syntaxHighlighting(quillpathDarkColours)];
}

