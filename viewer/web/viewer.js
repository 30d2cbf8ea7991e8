// The viewer's page: runs lensview (lensview.js, started by program.js) on
// the page's canvas, its console text in #console, and keeps the canvas's
// text alternative: the distance and the areas of the drawing it shows.
'use strict';

(function () {
  // The drawing a complete report (the counting line, the calculation line,
  // an empty line) stands for. The program draws at 300, 270, …, 0 and then
  // 300 again, one complete report per drawing; a drawing that fails leaves
  // its report incomplete and the distance where it was, so the n-th
  // complete report is the drawing at the n-th distance of that cycle. The
  // page reads this from the console rather than from the program, which
  // says it nowhere else.
  class DrawingDescription {
    constructor(canvas) {
      this.canvas = canvas;
      this.decoder = new TextDecoder('utf-8');
      this.partial = '';
      this.counted = null;
      this.calculated = null;
      this.drawings = 0;
    }

    take(bytes) {
      const lines = (this.partial + this.decoder.decode(bytes, {stream: true})).split('\n');
      this.partial = lines.pop();
      for (const line of lines) this.line(line.replace(/\r$/, ''));
    }

    line(line) {
      const areas = /^ *(-?\d+) +(-?\d+) +(-?\d+) : A2,A1,AO (by counting|calculation)$/.exec(line);
      if (areas && areas[4] === 'by counting') {
        this.counted = areas.slice(1, 4);
        this.calculated = null;
        return;
      }
      if (areas && this.counted && !this.calculated) {
        this.calculated = areas.slice(1, 4);
        return;
      }
      if (line === '' && this.calculated) {
        this.drawings++;
        this.describe();
      }
      this.counted = this.calculated = null;
    }

    describe() {
      const distance = 300 - 30 * ((this.drawings - 1) % 11);
      const [a2, a1, ao] = this.calculated;
      const [n2, n1, no] = this.counted;
      this.canvas.setAttribute('aria-label',
        `The circles ${distance} pixels apart. Calculated areas: larger circle ${a2}, smaller circle ${a1}, ` +
        `overlap ${ao} square pixels; counted on the pixel lattice: ${n2}, ${n1} and ${no}.`);
    }
  }

  document.addEventListener('DOMContentLoaded', () => {
    const canvas = document.getElementById('image');
    const output = new window.LensConsoleText(document.getElementById('console'));
    const description = new DrawingDescription(canvas);
    const encoder = new TextEncoder();
    const write = (bytes) => {
      output.write(bytes);
      description.take(bytes);
    };
    window.lensRun('lensview', 'LensView', {
      canvas,
      thisProgram: 'lensview',
      arguments: [],
      lensConsole: {write: (fd, bytes) => write(bytes)},
      // What the C library itself writes, line by line.
      print: (line) => write(encoder.encode(line + '\n')),
      printErr: (line) => write(encoder.encode(line + '\n')),
    });
  });
})();
