// Page.js's tables of the event record it writes (TPageEvent) and of the
// values its fields take, against the C++ side as the web build lays it
// out: a field moved, resized, added or retyped on either side, or a kind
// or bit renumbered, fails here.
//
// Usage: node page-layout-test.js PAGE_JS LAYOUT_PROGRAM
// (LAYOUT_PROGRAM: the web build's page_event_layout.js, run under node.)
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const {test} = require('node:test');
const vm = require('node:vm');

const [pageJs, layoutProgram] = process.argv.slice(2);

// Page.js is an emscripten library: it hands its object to mergeInto.
function pageLibrary() {
  let library = null;
  vm.runInNewContext(fs.readFileSync(pageJs, 'utf8'), {
    LibraryManager: {library: {}},
    mergeInto: (target, added) => { library = added; },
  }, {filename: pageJs});
  return library.$LensPage;
}

const page = pageLibrary();
const native = JSON.parse(childProcess.execFileSync(process.execPath, [layoutProgram], {timeout: 30000}).toString());

for (const table of ['record', 'kinds', 'modifiers', 'pointers']) {
  test('Page.js\'s table "' + table + '" is the C++ side\'s', () => {
    // Through JSON, as the program's are: the library's objects come from
    // another context.
    assert.deepStrictEqual(JSON.parse(JSON.stringify(page[table])), native[table]);
  });
}
