// The console of a console program's page: #console behaves as the terminal
// the program was written for. What the program writes appears as it
// writes it (a prompt before its answer is read); typed text echoes in an
// input line at the end, Backspace and the arrows edit it, Enter ends it;
// a pasted block of lines counts as that many typed lines; Ctrl+D on an
// empty line ends the input, as on a terminal. A line reaches the program
// when it reads, and shows in the console then, after its prompt.
//
// A terminal emulator (xterm.js) does not serve here: the program wants a
// line-editing console, not a screen of cells driven by escape codes, so its
// line discipline, echo and paste handling would have to be written on top
// of it all the same, and it renders only the visible rows where screen
// readers and tests need the whole session's text in the page. A text
// element and an input line do all of that with what the browser has.
//
// A page names its program on the console element:
//   <div id="console" data-program="LensFind"></div>
// where LensFind is the factory of an emscripten module built with
// platform/rtl/web/System.js; the page's #status tells when the run has
// ended, and #again starts it afresh.
//
// A page whose program only writes (the viewer's) shows what it writes
// with LensConsoleText, the terminal's output half.
'use strict';

(function () {
  // What a program writes, to standard output or error alike, as a terminal
  // shows it: CR LF line ends as one line end, every line kept in `text`
  // (an element inside `element`, or `element` itself), the newest in view.
  class ConsoleText {
    constructor(element, text) {
      this.element = element;
      this.text = text;
      this.clear();
    }

    clear() {
      this.text.textContent = '';
      this.decoder = new TextDecoder('utf-8');
      this.afterCr = false;
    }

    write(bytes) {
      let text = this.decoder.decode(bytes, {stream: true});
      if (this.afterCr && text.startsWith('\n')) text = text.slice(1);
      this.afterCr = text.endsWith('\r');
      this.show(text.replace(/\r\n?/g, '\n'));
    }

    show(text) {
      if (text.length === 0) return;
      const last = this.text.lastChild;
      if (last && last.nodeType === Node.TEXT_NODE) last.appendData(text);
      else this.text.append(text);
      // Scrolled once a frame: scrolling lays the text out, and a program
      // may write many times between two frames.
      if (this.scrollDue) return;
      this.scrollDue = true;
      requestAnimationFrame(() => {
        this.scrollDue = false;
        this.element.scrollTop = this.element.scrollHeight;
      });
    }
  }

  class Terminal extends ConsoleText {
    constructor(element) {
      const text = document.createElement('span');
      text.className = 'console-text';
      super(element, text);
      this.input = document.createElement('input');
      this.input.type = 'text';
      this.input.className = 'console-line';
      this.input.setAttribute('aria-label', 'Console input');
      this.input.autocomplete = 'off';
      this.input.spellcheck = false;
      this.input.setAttribute('autocapitalize', 'off');
      element.replaceChildren(this.text, this.input);
      this.encoder = new TextEncoder();
      this.reset();
      this.input.addEventListener('keydown', (event) => this.keyDown(event));
      this.input.addEventListener('paste', (event) => this.paste(event));
      this.input.addEventListener('input', () => this.fitInput());
      // A click anywhere in the console goes to its input line, unless it
      // selects text to copy.
      element.addEventListener('click', () => {
        if (!this.input.readOnly && String(window.getSelection()).length === 0) this.input.focus();
      });
    }

    // A fresh session: no text, no lines waiting, input open.
    reset() {
      this.clear();
      this.lines = [];     // typed lines not read yet: byte arrays with their line ends
      this.ended = false;  // Ctrl+D was typed
      this.waiting = null; // the program's read, while it waits: {size, resolve}
      this.input.value = '';
      this.input.readOnly = false;
      this.fitInput();
    }

    // The program's read: at most `size` bytes of the next line, or none
    // once the input has ended; waits while there is no line yet.
    read(size) {
      return new Promise((resolve) => {
        this.waiting = {size, resolve};
        this.serve();
        if (this.waiting && (document.activeElement === document.body || document.activeElement === null))
          this.input.focus();
      });
    }

    serve() {
      if (!this.waiting) return;
      const {size, resolve} = this.waiting;
      if (this.lines.length > 0) {
        let line = this.lines[0];
        if (!line.shown) {
          this.show(this.decoder.decode(line.bytes).replace(/\r\n?/g, '\n'));
          line.shown = true;
        }
        const piece = line.bytes.subarray(0, size);
        if (piece.length === line.bytes.length) this.lines.shift();
        else line.bytes = line.bytes.subarray(size);
        this.waiting = null;
        resolve(piece);
      } else if (this.ended) {
        this.waiting = null;
        resolve(new Uint8Array(0));
      }
    }

    type(line) {
      this.lines.push({bytes: this.encoder.encode(line + '\n'), shown: false});
    }

    keyDown(event) {
      if (this.input.readOnly) return;
      if (event.key === 'Enter') {
        event.preventDefault();
        this.type(this.input.value);
        this.input.value = '';
        this.fitInput();
        this.serve();
      } else if (event.key === 'd' && event.ctrlKey && !event.altKey && this.input.value === '') {
        event.preventDefault();
        this.ended = true;
        this.serve();
      }
    }

    // Pasted lines are typed lines; the part after the last line end stays
    // in the input line, to be edited and ended with Enter.
    paste(event) {
      const pasted = event.clipboardData ? event.clipboardData.getData('text') : '';
      if (this.input.readOnly || !/[\r\n]/.test(pasted)) return;
      event.preventDefault();
      const value = this.input.value;
      const start = this.input.selectionStart ?? value.length;
      const end = this.input.selectionEnd ?? value.length;
      const parts = (value.slice(0, start) + pasted + value.slice(end)).split(/\r\n|\r|\n/);
      this.input.value = parts.pop();
      for (const part of parts) this.type(part);
      this.fitInput();
      this.serve();
    }

    fitInput() {
      this.input.style.width = Math.max(2, this.input.value.length + 2) + 'ch';
    }

    // The run has ended: no more input. The line stays focusable, so the
    // console's text can still be scrolled from the keyboard.
    close() {
      this.input.readOnly = true;
      this.input.blur();
    }
  }

  // Runs the page's program in its console, again whenever #again asks.
  function start(element) {
    const factory = window[element.dataset.program];
    const status = document.getElementById('status');
    const again = document.getElementById('again');
    const terminal = new Terminal(element);
    const run = () => {
      terminal.reset();
      again.hidden = true;
      status.textContent = '';
      let over = false;
      const end = (message) => {
        if (over) return;
        over = true;
        terminal.close();
        status.textContent = message;
        again.hidden = false;
        if (document.activeElement === document.body || document.activeElement === null) again.focus();
      };
      factory({
        lensConsole: {
          read: (fd, size) => terminal.read(size),
          write: (fd, bytes) => terminal.write(bytes),
        },
        thisProgram: element.dataset.name || 'program',
        arguments: [],
        onExit: (code) => end(code === 0 ? 'The run has ended.' : 'The run has ended with exit code ' + code + '.'),
        onAbort: () => end('The program stopped unexpectedly.'),
      }).catch(() => end('The program could not be started.'));
    };
    again.addEventListener('click', () => {
      run();
      terminal.input.focus();
    });
    run();
    window.lensTerminal = terminal;
  }

  window.LensConsoleText = ConsoleText;

  document.addEventListener('DOMContentLoaded', () => {
    for (const element of document.querySelectorAll('[data-program]')) start(element);
  });
})();
