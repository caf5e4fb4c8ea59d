// The VS Code extension's package and grammar: the package holds every file
// the manifest names and the language client it needs at run time, and the
// grammar gives a script's pieces the scopes a theme colours.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const extension = join(dirname(fileURLToPath(import.meta.url)), '..');
const manifest = JSON.parse(readFileSync(join(extension, 'package.json'), 'utf8'));
const grammar = JSON.parse(readFileSync(join(extension, 'syntaxes/quillpath.tmLanguage.json'), 'utf8'));

test('the package holds what the manifest names and the language client', () => {
  const vsce = join(extension, 'node_modules/.bin/vsce');
  const listed = execFileSync(vsce, ['ls'], { cwd: extension, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })
    .split('\n').filter(Boolean);
  const wanted = [
    manifest.main, ...manifest.contributes.grammars.map((g) => g.path),
    ...manifest.contributes.languages.map((l) => l.configuration),
  ].map((path) => path.replace(/^\.\//, ''));
  for (const path of wanted) assert.ok(listed.includes(path), `${path} is packaged`);
  assert.ok(listed.includes('node_modules/vscode-languageclient/node.js'));
  assert.ok(!listed.some((path) => path.startsWith('node_modules/@vscode/vsce/')), 'no packaging tools inside');
});

// The first match leftmost, the earlier pattern on a tie: how a TextMate
// grammar's top-level patterns share out one line (begin/end patterns are
// matched by their begin here, enough for a one-line string).
function scopes(line) {
  const rules = grammar.patterns.flatMap(({ include }) => {
    const rule = grammar.repository[include.slice(1)];
    return rule.patterns ?? [rule];
  });
  const found = [];
  for (let at = 0; at < line.length;) {
    let best = null;
    for (const rule of rules) {
      const regex = new RegExp(rule.match ?? `${rule.begin}[^"]*${rule.end}`, 'g');
      regex.lastIndex = at;
      const match = regex.exec(line);
      if (match && match[0] && (!best || match.index < best.match.index)) best = { rule, match };
    }
    if (!best) break;
    const { rule, match } = best;
    if (rule.captures) {
      for (const [group, { name }] of Object.entries(rule.captures)) found.push([match[group], name]);
    } else {
      found.push([match[0], rule.name]);
    }
    at = match.index + match[0].length;
  }
  return found.map(([text, name]) => `${text}:${name.replace(/\.quillpath$/, '')}`);
}

test('the grammar scopes a script', () => {
  const cases = [
    ['@tree(arg len) {', ['@:keyword.other.definition', 'tree:entity.name.function', 'arg:storage.modifier']],
    ['  if(retValue == 0) { print(x2, "a//b"); } // done', [
      'if:keyword.control', 'retValue:variable.language', '==:keyword.operator', '0:constant.numeric',
      'print:support.function.builtin', '"a//b":string.quoted.double', '// done:comment.line.double-slash']],
    ['  x = 1.5e3 - printer;', ['=:keyword.operator', '1.5e3:constant.numeric', '-:keyword.operator']],
  ];
  for (const [line, expected] of cases) assert.deepEqual(scopes(line), expected, line);
});
