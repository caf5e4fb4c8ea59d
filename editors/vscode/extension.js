// extension.js: starts `quillpath --lsp` for the Quillpath scripts VS Code
// opens, and hands it their text; the program's checker, hover, definitions
// and completion do the rest.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('quillpath').get('path') || 'quillpath';
  const server = { command, args: ['--lsp'] };
  client = new LanguageClient('quillpath', 'Quillpath', server, {
    documentSelector: [
      { scheme: 'file', language: 'quillpath' },
      { scheme: 'untitled', language: 'quillpath' },
    ],
  });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
