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

// Each kind of token's colour on the light editor and on the dark one (dark
// mode), each readable against its background, and its style.
const kTokenColours = [
  [tags.keyword, '#7a1fa2', '#d7a6ff', { fontWeight: 'bold' }],
  [tags.standard(tags.variableName), '#0b5cad', '#8ec2ff'],
  [tags.definition(tags.function(tags.variableName)), '#a0521d', '#ffb86c', { fontWeight: 'bold' }],
  [tags.number, '#116644', '#7fdc9a'],
  [tags.string, '#aa1111', '#ff9e96'],
  [tags.comment, '#6b6b6b', '#a8a8a8', { fontStyle: 'italic' }],
  [tags.operator, '#555', '#c8c8c8'],
];

const highlightFor = (themeType, at) => HighlightStyle.define(
  kTokenColours.map((row) => ({ tag: row[0], color: row[at], ...row[3] })), { themeType });
const quillpathColours = highlightFor('light', 1);
const quillpathDarkColours = highlightFor('dark', 2);

export function quillpathHighlighting() {
  return [quillpathLanguage, syntaxHighlighting(quillpathColours), syntaxHighlighting(quillpathDarkColours)];
}

