// Writes a program's WebAssembly as a script for its page: the bytes as
// base64 text between double quotes, which Program.js decodes as the file
// arrives over http(s) and which node and a page opened from file:// run.
//
// usage: node wasm-script.js NAME.wasm NAME.wasm.js NAME
'use strict';

const fs = require('fs');

const [wasm, script, name] = process.argv.slice(2);
const text = fs.readFileSync(wasm).toString('base64');
fs.writeFileSync(script, `(globalThis.lensWasm = globalThis.lensWasm || {}).${name} = "${text}";\n`);
