// The viewer's page: runs lensview (lensview.js, started by program.js) on
// the page's canvas, its console text in #console. The program gives the
// canvas its text alternative as it draws (platform/vcl/web/Page.js).
'use strict';

(function () {
  document.addEventListener('DOMContentLoaded', () => {
    const output = new window.LensConsoleText(document.getElementById('console'));
    const encoder = new TextEncoder();
    window.lensRun('lensview', 'LensView', {
      canvas: document.getElementById('image'),
      thisProgram: 'lensview',
      arguments: [],
      lensConsole: {write: (fd, bytes) => output.write(bytes)},
      // What the C library itself writes, line by line.
      print: (line) => output.write(encoder.encode(line + '\n')),
      printErr: (line) => output.write(encoder.encode(line + '\n')),
    });
  });
})();
