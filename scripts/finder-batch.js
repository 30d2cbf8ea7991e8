// Runs the web site's lensfind (site/lensfind.js) once for each input of a
// file, all in one node process, and writes each run's exit code and
// transcript: the way to compare many thousands of runs with the Linux
// lensfind, which a node start per run would make slow. The module is
// instantiated afresh for every run, as a page or bin/lensfind runs it,
// from its WebAssembly decoded once.
//
// Usage: node scripts/finder-batch.js SITE/lensfind.js INPUTS OUTPUT
// INPUTS holds one run's input per line, its answers separated by spaces;
// OUTPUT gets, per run, "=== N EXITCODE" and a line end, then the transcript.
'use strict';

const fs = require('fs');
const path = require('path');

const [moduleFile, inputFile, outputFile] = process.argv.slice(2);
const LensFind = require(path.resolve(moduleFile));
// The module's WebAssembly, decoded once from the script beside it that
// holds it in base64.
require(path.resolve(moduleFile.replace(/\.js$/, '.wasm.js')));
const wasmBinary = Buffer.from(globalThis.lensWasm.lensfind, 'base64');
// Every instance listens for the process's errors, as emscripten's node
// support does.
process.setMaxListeners(0);

function runOnce(input) {
  return new Promise((resolve, reject) => {
    let offset = 0;
    const written = [];
    LensFind({
      lensConsole: {
        read: (fd, size) => {
          const piece = input.subarray(offset, offset + size);
          offset += piece.length;
          return new Uint8Array(piece);
        },
        write: (fd, bytes) => written.push(Buffer.from(bytes)),
      },
      wasmBinary,
      thisProgram: 'lensfind',
      arguments: [],
      // The run ends, not the process.
      quit: (status, toThrow) => {
        throw toThrow;
      },
      onExit: (code) => resolve({code, transcript: Buffer.concat(written)}),
      onAbort: (what) => reject(new Error(String(what))),
    }).catch(reject);
  });
}

async function main() {
  const lines = fs.readFileSync(inputFile, 'latin1').split('\n').filter((line) => line !== '');
  const out = fs.openSync(outputFile, 'w');
  for (let k = 0; k < lines.length; ++k) {
    const input = Buffer.from(lines[k].split(' ').map((answer) => answer + '\n').join(''), 'latin1');
    const {code, transcript} = await runOnce(input);
    fs.writeSync(out, '=== ' + k + ' ' + code + '\n');
    fs.writeSync(out, transcript);
  }
  fs.closeSync(out);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
