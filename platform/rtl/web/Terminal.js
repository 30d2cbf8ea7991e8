// The console of a console program's page: #console behaves as the terminal
// the program was written for. What the program writes appears as it
// writes it (a prompt before its answer is read); typed text echoes in an
// input line at the end, Backspace and the arrows edit it, Enter ends it;
// a pasted block of lines counts as that many typed lines; Ctrl+D on an
// empty line ends the input, as on a terminal. A line reaches the program
// when it reads, and shows in the console then, after its prompt. When the
// run has ended its text stays, and a new run (#again) starts below it, as
// a terminal keeps what scrolled by.
//
// A terminal emulator (xterm.js) does not serve here: the program wants a
// line-editing console, not a screen of cells driven by escape codes, so its
// line discipline, echo and paste handling would have to be written on top
// of it all the same, and it renders only the visible rows where screen
// readers and tests need the whole session's text in the page. A text
// element and an input line do all of that with what the browser has.
//
// A page names its program on the console element:
//   <div id="console" data-program="LensFind" data-name="lensfind"
//        data-inputmode="numeric"></div>
// where LensFind is the factory of an emscripten module built with
// platform/rtl/web/System.js, lensfind its name (program.js loads its
// WebAssembly from lensfind.wasm.js), and data-inputmode (optional) is the keyboard
// a phone shows for the input line; the page's #status tells when the run
// has ended, and #again starts another.
//
// A page whose program only writes (the viewer's) shows what it writes
// with LensConsoleText, the terminal's output half.
'use strict';

(function () {
  // The text is kept in blocks of whole lines, each a block of its own on
  // the page: a write lays out only the newest block, the tail, however much
  // text there is above it. A block is closed once it holds this many
  // characters; shorter lines keep their columns and the console scrolls
  // sideways, while a longer line wraps in the console's width (a line of
  // millions of digits would otherwise be millions of pixels wide), in
  // blocks of whole rows of about LongBlockSize characters that the page
  // lays out only when they come into view.
  const BlockSize = 2048;
  const LongBlockSize = 16384;
  // Closed blocks are kept in groups of this many, each group laid out as
  // a whole as well: the page then looks at a few dozen groups a frame
  // rather than thousands of blocks.
  const GroupSize = 64;
  // How long the program may go on reading lines that wait already before
  // the page gets its turn (input, drawing a frame), in ms.
  const ReadSlice = 20;
  // The most characters the input line holds, as a terminal's line does
  // (Linux's holds 4095): a browser lays out an input's whole text at every
  // change, and millions of characters would hold the page for seconds.
  // Lines pasted whole (with their line ends) are not cut.
  const InputLimit = 4095;

  // What a program writes, to standard output or error alike, as a terminal
  // shows it: CR LF line ends as one line end, every line kept, the newest
  // in view.
  class ConsoleText {
    constructor(element) {
      this.element = element;
      this.tail = document.createElement('div');
      this.tail.className = 'console-tail';
      this.tailText = document.createTextNode('');
      this.tail.append(this.tailText);
      element.replaceChildren(this.tail);
      // The group closed blocks go into, and how many it holds.
      this.group = null;
      this.grouped = 0;
      // Text not on the page yet, and whether a frame will put it there.
      this.pending = '';
      this.due = false;
      this.restart();
      // What is copied is the text as written: a browser would end a line
      // where a long line's blocks meet.
      element.addEventListener('copy', (event) => {
        const selection = window.getSelection();
        if (!event.clipboardData || selection.rangeCount === 0) return;
        const ranges = Array.from({length: selection.rangeCount}, (_, k) => selection.getRangeAt(k));
        event.clipboardData.setData('text/plain', ranges.map((range) => range.toString()).join(''));
        event.preventDefault();
      });
    }

    // A new program's output follows; what is there stays.
    restart() {
      this.decoder = new TextDecoder('utf-8');
      this.afterCr = false;
    }

    write(bytes) {
      let text = this.decoder.decode(bytes, {stream: true});
      if (this.afterCr && text.startsWith('\n')) text = text.slice(1);
      this.afterCr = text.endsWith('\r');
      this.show(text.replace(/\r\n?/g, '\n'));
    }

    // Text goes onto the page once a frame: each change of the page's text
    // costs as much as one of any size, and a program may write many times
    // between two frames.
    show(text) {
      if (text.length === 0) return;
      this.pending += text;
      if (this.due) return;
      this.due = true;
      requestAnimationFrame(() => {
        this.due = false;
        this.flush();
      });
    }

    // What was written since the last frame onto the page now, the newest
    // text in view.
    flush() {
      if (this.pending.length > 0) {
        if (this.tailText.length + this.pending.length < BlockSize) this.tailText.appendData(this.pending);
        else this.tailText.data = this.seal(this.tailText.data + this.pending);
        this.pending = '';
      }
      this.follow();
    }

    follow() {
      this.element.scrollTop = this.element.scrollHeight;
    }

    // Puts the whole lines of `data` into closed blocks before the tail,
    // BlockSize characters at most unless a single line is longer; returns
    // the line still open.
    seal(data) {
      const end = data.lastIndexOf('\n') + 1;
      let from = 0;
      for (let start = 0; start < end;) {
        const stop = data.indexOf('\n', start) + 1;
        if (stop - from > BlockSize && start > from) {
          this.block(data.slice(from, start));
          from = start;
        }
        if (stop - start > BlockSize) {
          this.longLine(data.slice(start, stop));
          from = stop;
        }
        start = stop;
      }
      this.block(data.slice(from, end));
      return data.slice(end);
    }

    // A line too long for its columns, in blocks of whole rows of the
    // console's width, each as high as its rows until it is laid out.
    longLine(line) {
      const probe = document.createElement('span');
      probe.textContent = '0'.repeat(64);
      this.tail.append(probe);
      const box = probe.getBoundingClientRect();
      probe.remove();
      const style = getComputedStyle(this.element);
      const width = this.element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      // A console not laid out (hidden) is taken as 80 columns of 8 pixels.
      const advance = box.width / 64 || 8;
      const perRow = Math.max(1, Math.floor((width || 640) / advance));
      const rows = Math.max(1, Math.floor(LongBlockSize / perRow));
      for (let start = 0; start < line.length; start += rows * perRow) {
        const part = line.slice(start, start + rows * perRow);
        const block = this.block(part, true);
        block.style.containIntrinsicBlockSize = 'auto ' + Math.ceil(part.length / perRow) * (box.height || 16) + 'px';
      }
    }

    // Returns the block made.
    block(text, long = false) {
      if (text.length === 0) return null;
      const block = document.createElement('div');
      block.className = long ? 'console-block console-long' : 'console-block';
      block.textContent = text;
      // A long line's block is as wide as the console, not as its line:
      // it stands between groups.
      if (long) {
        this.tail.before(block);
        this.group = null;
        return block;
      }
      if (this.group === null || this.grouped === GroupSize) {
        this.group = document.createElement('div');
        this.group.className = 'console-group';
        this.grouped = 0;
        this.tail.before(this.group);
      }
      this.group.append(block);
      this.grouped++;
      return block;
    }

    // Whether what is shown ends a line (or nothing is shown).
    atLineStart() {
      if (this.pending.length > 0) return this.pending.endsWith('\n');
      const last = this.tailText.length > 0 ? this.tailText.data : this.tail.previousSibling &&
                   (this.tail.previousSibling.lastChild || this.tail.previousSibling).textContent;
      return !last || last.endsWith('\n');
    }
  }

  class Terminal extends ConsoleText {
    constructor(element) {
      super(element);
      this.input = document.createElement('input');
      this.input.type = 'text';
      this.input.className = 'console-line';
      this.input.setAttribute('aria-label', 'Console input');
      this.input.autocomplete = 'off';
      this.input.spellcheck = false;
      this.input.setAttribute('autocapitalize', 'off');
      this.input.maxLength = InputLimit;
      if (element.dataset.inputmode) this.input.setAttribute('inputmode', element.dataset.inputmode);
      // Enter ends a line, as the page's instructions say.
      this.input.setAttribute('enterkeyhint', 'enter');
      this.tail.append(this.input);
      // The console takes the focus when the run ends, so the keys that
      // ended it go nowhere.
      if (!element.hasAttribute('tabindex')) element.tabIndex = -1;
      this.encoder = new TextEncoder();
      // When the program began its run of reads of lines that were there.
      this.sliceStart = null;
      // The page's turn: a task of its own, which a timer's would not be
      // at once (timers set from timers wait a while).
      this.turns = new MessageChannel();
      this.turns.port1.onmessage = () => this.give();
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

    // A fresh run: no lines waiting, input open, on a line of its own below
    // what the runs before wrote.
    reset() {
      this.restart();
      if (!this.atLineStart()) this.show('\n');
      this.lines = [];     // typed lines not read yet, without their line ends, from lines[first] on
      this.first = 0;
      this.rest = null;    // the bytes of lines[first] not read yet, once the program has begun to read it
      this.ended = false;  // Ctrl+D was typed
      this.waiting = null; // the program's read, while it waits for a line: {size, resolve}
      this.turn = null;    // the program's read, while the page has its turn
      // A key held down since before the run began (Enter on Run again)
      // answers nothing: its repeats count once a key has been pressed anew.
      this.heldOver = true;
      this.input.value = '';
      this.input.readOnly = false;
      this.fitInput();
    }

    // The program's read: at most `size` bytes of the next line, or none
    // once the input has ended. A line that is there already is given at
    // once (the program goes on without a pause), but a run of such reads
    // lets the page take its turn every ReadSlice ms, so a pasted megabyte
    // leaves it answering; without a line the program waits for one.
    read(size) {
      if (this.ready()) {
        const now = performance.now();
        if (this.sliceStart === null) this.sliceStart = now;
        if (now - this.sliceStart < ReadSlice) return this.take(size);
      }
      this.sliceStart = null;
      return new Promise((resolve) => {
        const read = {size, resolve};
        if (this.ready()) {
          this.turn = read;
          this.turns.port2.postMessage(null);
          return;
        }
        // A program that waits for a line has its prompt on the page.
        this.flush();
        this.waiting = read;
        if (document.activeElement === document.body || document.activeElement === null)
          this.input.focus({preventScroll: true});
      });
    }

    ready() {
      return this.first < this.lines.length || this.ended;
    }

    // After the page's turn, the program goes on reading.
    give() {
      const read = this.turn;
      this.turn = null;
      if (!read) return;
      this.sliceStart = performance.now();
      read.resolve(this.take(read.size));
    }

    take(size) {
      if (this.first === this.lines.length) return new Uint8Array(0);
      if (this.rest === null) {
        // The line shows when the program begins to read it, after its prompt.
        const line = this.lines[this.first] + '\n';
        this.show(line);
        this.rest = this.encoder.encode(line);
      }
      const piece = this.rest.subarray(0, size);
      if (piece.length < this.rest.length) {
        this.rest = this.rest.subarray(size);
      } else {
        this.rest = null;
        this.lines[this.first] = undefined;
        if (++this.first === this.lines.length) {
          this.lines = [];
          this.first = 0;
        }
      }
      return piece;
    }

    // Answers the program's read, if it waits and a line (or the end) is there.
    serve() {
      if (!this.waiting || !this.ready()) return;
      const read = this.waiting;
      this.waiting = null;
      read.resolve(this.take(read.size));
    }

    type(line) {
      this.lines.push(line);
      this.typed = true;
    }

    keyDown(event) {
      // While an input method composes, its keys are its own: Enter commits
      // the composition and ends no line.
      if (this.input.readOnly || event.isComposing || event.keyCode === 229) return;
      if (!event.repeat) this.heldOver = false;
      if (event.repeat && this.heldOver) {
        event.preventDefault();
        return;
      }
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
      const text = value.slice(0, start) + pasted + value.slice(end);
      const parts = text.includes('\r') ? text.split(/\r\n|\r|\n/) : text.split('\n');
      this.input.value = parts.pop().slice(0, InputLimit);
      for (const part of parts) this.type(part);
      this.fitInput();
      this.serve();
    }

    // As wide as its text, up to the console's width (site.css); a longer
    // line scrolls inside it.
    fitInput() {
      this.input.style.width = this.input.value.length + 2 + 'ch';
    }

    // The newest text and, while the user types in it, the input line in
    // view: on a small screen the console may reach below it. Before the
    // first line is typed the page stays where it is, its heading on the
    // screen.
    follow() {
      super.follow();
      if (this.typed && document.activeElement === this.input)
        this.input.scrollIntoView({block: 'nearest', inline: 'nearest'});
    }

    // The run has ended: no more input. The line stays focusable, so the
    // console's text can still be scrolled from the keyboard; the focus, if
    // it was there, moves to the console itself, where Enter does nothing.
    end() {
      this.flush();
      this.input.readOnly = true;
      if (document.activeElement === this.input) this.element.focus({preventScroll: true});
    }
  }

  // Runs the page's program in its console, again whenever #again asks.
  function start(element) {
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
        terminal.end();
        status.textContent = message;
        again.hidden = false;
      };
      window.lensRun(element.dataset.name, element.dataset.program, {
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
    // A key held down repeats: only a fresh press runs the program again.
    again.addEventListener('keydown', (event) => {
      if (event.repeat) event.preventDefault();
    });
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
