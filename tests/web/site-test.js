// The web site as a person uses it, in headless Chromium (Debian's chromium,
// driven by puppeteer-core): the finder typed into its page, edited, pasted
// into and ended early, its transcript against the Linux lensfind's; the
// viewer clicked and typed at through its whole cycle, its reports against
// the Linux build's expected ones and its picture probed at device pixel
// ratios 1 and 2, its error box; the pages from a static server, from
// file:// out of the unpacked zip, and offline once visited; the manifest an
// installed app needs; axe-core's WCAG 2 A and AA rules on every page. A failed check ends the script within
// seconds (every wait has a limit), and the browser ends with it.
//
// Usage: node site-test.js SITE_DIR ZIP LINUX_LENSFIND LINUX_EXPECTED_REPORT [SCREENSHOT_DIR]
// (NODE_PATH names the folder holding puppeteer-core and axe-core.)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [siteDir, zipFile, linuxFinder, expectedReport, shotDir] = process.argv.slice(2);
const chromium = process.env.LENS_CHROMIUM || '/usr/lib/chromium/chromium';
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const waitLimit = 10000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lens-web-'));

let passed = 0;
let failed = 0;
function pass(what) {
  passed++;
  console.log('ok: ' + what);
}
function fail(what) {
  failed++;
  console.log('FAIL: ' + what);
}
function check(condition, what, detail) {
  if (condition) pass(what);
  else fail(what + (detail === undefined ? '' : ': ' + detail));
}

// ------------------------------------------------------------- the server

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// A plain static host on the loopback interface, as any static host serves
// the folder.
function serve(root) {
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({
      url: 'http://127.0.0.1:' + server.address().port + '/',
      stop: () => {
        for (const socket of sockets) socket.destroy();
        return new Promise((done) => server.close(done));
      },
    });
  }));
}

// ------------------------------------------------------------ the browser

let browser = null;

async function openPage(context, url) {
  const page = await context.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(message.text());
  });
  page.on('pageerror', (error) => page.problems.push(error.message));
  await page.goto(url, {timeout: waitLimit});
  return page;
}

function noProblems(page, what) {
  check(page.problems.length === 0, what + ': no errors in the page', page.problems.join(' | '));
}

const consoleText = (page) => page.$eval('#console', (element) => element.textContent);

// A check whose failure leaves the rest of its scenario nothing to check.
class Abandoned extends Error {}

// Passes `what` once `condition` holds in the page; when it has not within
// the limit, fails it (saying what the console reads) and abandons the
// scenario.
async function passWhen(page, what, condition, ...args) {
  try {
    await page.waitForFunction(condition, {timeout: waitLimit}, ...args);
  } catch (error) {
    fail(what + ': the console reads ' + JSON.stringify(await consoleText(page).catch(() => '?')) +
         (page.problems.length > 0 ? '; the page says: ' + page.problems.join(' | ') : ''));
    throw new Abandoned();
  }
  pass(what);
}

// Until the finder waits for a line and its console reads `text` (a string
// or a RegExp).
function waitForRead(page, text, what) {
  return passWhen(page, what, (source, flags) => {
    const terminal = window.lensTerminal;
    const shown = document.getElementById('console').textContent;
    const wanted = flags === null ? shown === source : new RegExp(source, flags).test(shown);
    return terminal && terminal.waiting !== null && wanted;
  }, text instanceof RegExp ? text.source : text, text instanceof RegExp ? text.flags : null);
}

// Until the page says the run has ended and offers another.
function waitForEnd(page, what) {
  return passWhen(page, what, () => document.getElementById('status').textContent !== '' &&
                                    !document.getElementById('again').hidden);
}

// Without preloading style sheets, which only WCAG 2.1's rules need and
// which a page opened from a file may not fetch.
async function axe(page, what) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, {runOnly: ['wcag2a', 'wcag2aa'], preload: false}));
  check(result.violations.length === 0, what + ': axe-core finds no WCAG 2 A or AA violation',
        result.violations.map((v) => v.id + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')').join('; '));
}

async function paste(page, text) {
  await page.$eval('.console-line', (input, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    input.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

// ----------------------------------------------------- the expected texts

// What the Linux lensfind writes for `lines`, as the page shows it: every
// line end one LF, each line echoed where the program reads it (after a
// prompt, and after each step's second line). `reads` holds how much of the
// text stands before each read.
function expectedSession(lines) {
  const output = childProcess.execFileSync(linuxFinder, {input: lines.map((l) => l + '\n').join('')})
    .toString('latin1').replace(/\r\n/g, '\n');
  let text = '';
  const reads = [];
  for (const piece of output.split(/(?<= := )|(?<=\n)/)) {
    text += piece;
    if (piece.endsWith(' := ') || / : .*\n$/.test(piece)) {
      reads.push(text.length);
      if (reads.length <= lines.length) text += lines[reads.length - 1] + '\n';
    }
  }
  return {text, reads};
}

const workedAnswers = ['70686', '31416', '4974'];
// Set once the finder has asked its first question in a page: every other
// scenario depends on that.
let finderStarts = false;
const workedSteps = 16;


// ------------------------------------------------------------- the viewer

// The viewer's reports as the Linux build works them out, one line end
// each: report(d) is the drawing at distance d.
const reportOf = new Map();
function report(d) {
  if (!reportOf.has(d)) {
    reportOf.set(d, childProcess.execFileSync(expectedReport, [String(d)]).toString('latin1').replace(/\r\n/g, '\n'));
  }
  return reportOf.get(d);
}
// The distances of the first `count` drawings: 300, 270, ..., 0, 300, ...
const cycle = (count) => Array.from({length: count}, (_, k) => 300 - 30 * (k % 11));
const cycleText = (count) => cycle(count).map(report).join('');

// Until the viewer's console reads exactly `text`.
function waitForConsole(page, text, what) {
  return passWhen(page, what, (wanted) => document.getElementById('console').textContent === wanted, text);
}

// The colours at `points` ([x, y] in device pixels from the canvas's top
// left) of what the page shows, from a screenshot of the canvas: what a
// person sees, scaled as the screen shows it. "RRGGBB" each.
async function shownColours(page, points) {
  const shot = await (await page.$('#image')).screenshot({encoding: 'base64'});
  return page.evaluate(async (png, where) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    return where.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3))
      .map((c) => c.toString(16).padStart(2, '0').toUpperCase()).join(''));
  }, shot, points);
}

// The colours the picture of distance d has at ratio s where the geometry
// leaves no doubt (as tests/e2e/wayland-lib.sh's viewer_probes, less the
// form's grey strips, which the page has not): the image is 600 × 400 per
// ratio with the drawing, at its own size in device pixels, in its middle.
function probes(d, s) {
  const ox = 300 * (s - 1), oy = 200 * (s - 1), w = 600 * s, h = 400 * s;
  const red = 'FF0000', lime = '00FF00', yellow = 'FFFF00', white = 'FFFFFF';
  const list = [[ox + 425, oy + 200, lime], [ox + 175, oy + 200, d > 30 ? red : lime]];
  if (d >= 60 && d <= 240) list.push([ox + 300 + Math.round((100 ** 2 - 150 ** 2) / (2 * d)), oy + 200, yellow]);
  else if (d <= 30) list.push([ox + 300 - Math.floor(d / 2), oy + 200, yellow]);
  else list.push([ox + 275, oy + 200, white]);
  list.push([1, 1, white], [w - 2, 1, white], [1, h - 2, white], [w - 2, h - 2, white]);
  // The smaller circle's outline on its middle row, where it borders white
  // (d of 60 or more): one device pixel black, then red.
  if (d >= 60) {
    const edge = 300 * s - Math.floor(d / 2) - 100;
    list.push([edge - 1, 200 * s, white], [edge, 200 * s, '000000'], [edge + 1, 200 * s, red], [edge + 2, 200 * s, red]);
  }
  return list;
}

async function expectPicture(page, d, s, what) {
  const list = probes(d, s);
  const seen = await shownColours(page, list.map(([x, y]) => [x, y]));
  const wanted = list.map(([x, y, colour]) => x + ',' + y + '=' + colour).join(' ');
  const got = list.map(([x, y], k) => x + ',' + y + '=' + seen[k]).join(' ');
  check(got === wanted, what + ': the picture of distance ' + d + ' at ratio ' + s + ', sharp outlines: ' + wanted,
        'seen ' + got);
}

// The canvas's backing store and its size on the page.
const canvasSize = (page) => page.$eval('#image', (canvas) => {
  const rect = canvas.getBoundingClientRect();
  return [canvas.width, canvas.height, rect.width, rect.height].join(' ');
});

const canvasFocused = (page) => page.evaluate(() => document.activeElement === document.getElementById('image'));

// Opens the viewer's page at `ratio` and waits for its first drawing.
async function openViewer(context, url, ratio, what) {
  const page = await context.newPage();
  await page.setViewport({width: 1280, height: 1000, deviceScaleFactor: ratio});
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(message.text());
  });
  page.on('pageerror', (error) => page.problems.push(error.message));
  await page.goto(url, {timeout: waitLimit});
  await waitForConsole(page, cycleText(1), what + ': the viewer writes its first report, as the Linux build does');
  return page;
}

// Clicks the middle of the picture `count` times, as a person does.
async function clickPicture(page, count = 1) {
  const box = await (await page.$('#image')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, {count});
}

let viewerStarts = false;

async function viewerCycle(context, base) {
  const page = await openViewer(context, base + 'index.html', 1, 'ratio 1');
  viewerStarts = true;
  check(await page.title() === 'Circle-Circle Intersection', 'the viewer page has its title');
  check(await page.$eval('h1', (e) => e.textContent) === 'Circle-Circle Intersection', 'and its heading');
  check(await canvasFocused(page), 'the picture has the focus at load');
  check(await canvasSize(page) === '600 400 600 400', 'at ratio 1 the canvas is 600 × 400, on the page too',
        await canvasSize(page));
  await expectPicture(page, 300, 1, 'at load');
  const calculated = report(300).split('\n')[1].trim().split(/ +/).slice(0, 3);
  const label = await page.$eval('#image', (e) => e.getAttribute('aria-label'));
  check(label.includes('300 pixels apart') && calculated.every((area) => label.includes(' ' + area)),
        'the picture\'s text alternative says the distance and the calculated areas', label);
  check(await page.$eval('#console', (e) => e.getAttribute('role') === 'log' && e.getAttribute('aria-live') === 'polite'),
        'the console is a polite live region, a log');
  await axe(page, 'the viewer page after its first drawing');

  // Through the whole cycle: clicks, keys that type characters, a double
  // click, and keys that type nothing between them.
  let drawn = 1;
  const step = async (how, act) => {
    await act();
    drawn++;
    await waitForConsole(page, cycleText(drawn), how + ' draws distance ' + cycle(drawn)[drawn - 1]);
    // Some neighbours' reports are alike (300 and 270, 30 and 0): the
    // picture tells them apart.
    await expectPicture(page, cycle(drawn)[drawn - 1], 1, how);
  };
  await step('a click', () => clickPicture(page));
  await step('a typed character', () => page.keyboard.press('a'));
  await step('Space', () => page.keyboard.press(' '));
  await step('Enter', () => page.keyboard.press('Enter'));
  // Shift, the arrows and Escape's neighbours type nothing: the next
  // character's drawing is the next distance, not one further.
  await step('a capital after Shift and the arrows alone', async () => {
    for (const key of ['Shift', 'ArrowLeft', 'ArrowDown', 'Control', 'Alt']) await page.keyboard.press(key);
    await page.keyboard.down('Shift');
    await page.keyboard.press('B');
    await page.keyboard.up('Shift');
  });
  if (shotDir) await (await page.$('main')).screenshot({path: path.join(shotDir, 'lensview.png')});
  // Tab moves the focus to the console, as a page's Tab does, and draws
  // nothing; Shift+Tab brings it back.
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement === document.getElementById('console')),
        'Tab moves the focus from the picture to the console');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  check(await canvasFocused(page), 'Shift+Tab brings it back to the picture');
  await step('a character after Tab and Shift+Tab', () => page.keyboard.press('7'));
  await step('a double click, counted once,', () => clickPicture(page, 2));
  await step('a click after it', () => clickPicture(page));
  await step('a key', () => page.keyboard.press('x'));
  await step('a click', () => clickPicture(page));
  await step('a click after 0', () => clickPicture(page));
  const shown = await consoleText(page);
  check(shown === cycleText(12), 'the whole cycle reads byte for byte as the Linux build writes it');
  // Every report stays in the page and can be selected and copied.
  const selected = await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('console'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return getSelection().toString();
  });
  // A selection's text ends at its last line's end: the empty line after
  // it is no line of text.
  check(selected === cycleText(12).replace(/\n$/, ''),
        'the console\'s whole text can be selected for copying, a line per line', JSON.stringify(selected.slice(-120)));
  check(await page.$eval('#console', (e) => e.scrollTop > 0 && e.scrollTop + e.clientHeight >= e.scrollHeight - 1),
        'the console is scrolled to the newest report');

  // The ratio changes under the page, as a zoom to 200 % changes it (the
  // viewport, in CSS pixels, halves): the picture follows, at twice the
  // pixels in the same CSS size.
  await page.setViewport({width: 640, height: 500, deviceScaleFactor: 2});
  await passWhen(page, 'when the ratio becomes 2, the canvas takes 1200 × 800 pixels',
                 () => document.getElementById('image').width === 1200 && document.getElementById('image').height === 800);
  check(await canvasSize(page) === '1200 800 600 400', 'in the same 600 × 400 on the page', await canvasSize(page));
  await expectPicture(page, 300, 2, 'after the change of ratio');
  await clickPicture(page);
  await waitForConsole(page, cycleText(13), 'a click after the change draws 270');
  await expectPicture(page, 270, 2, 'after the change of ratio and a click');
  noProblems(page, 'the viewer\'s cycle');
  await page.close();
}

async function viewerAtRatio2(context, base) {
  const page = await openViewer(context, base + 'index.html', 2, 'ratio 2');
  check(await canvasSize(page) === '1200 800 600 400', 'at ratio 2 the canvas has 1200 × 800 pixels in 600 × 400',
        await canvasSize(page));
  await expectPicture(page, 300, 2, 'at load');
  if (shotDir) await page.screenshot({path: path.join(shotDir, 'lensview-ratio2.png')});
  await clickPicture(page);
  await waitForConsole(page, cycleText(2), 'ratio 2: a click draws the next distance');
  await expectPicture(page, 270, 2, 'after a click');
  noProblems(page, 'the viewer at ratio 2');
  await page.close();
}

// The page's console fails its writes to standard output while the test
// says so (window.lensFailWrites), as a full disk would: the viewer's own
// console handed to lensview.js is wrapped before the page starts it.
async function viewerErrorBox(context, base) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(error.message));
  await page.evaluateOnNewDocument(() => {
    let factory;
    Object.defineProperty(window, 'LensView', {
      configurable: true,
      get: () => factory,
      set: (made) => {
        factory = (options) => {
          const write = options.lensConsole.write;
          options.lensConsole.write = (fd, bytes) => {
            if (fd === 1 && window.lensFailWrites) {
              const error = new Error('no space left on device');
              error.code = 'ENOSPC';
              throw error;
            }
            return write(fd, bytes);
          };
          return made(options);
        };
      },
    });
  });
  await page.goto(base + 'index.html', {timeout: waitLimit});
  await waitForConsole(page, cycleText(1), 'error box: the viewer starts');
  await page.evaluate(() => { window.lensFailWrites = true; });
  await clickPicture(page);
  await passWhen(page, 'a drawing whose report cannot be written shows the error box, a modal dialog',
                 () => document.querySelector('dialog.error-box[open]') !== null &&
                       document.querySelector('dialog.error-box').matches(':modal'));
  const box = await page.$eval('dialog.error-box', (dialog) => ({
    caption: dialog.querySelector('h2').textContent,
    text: dialog.querySelector('p').textContent,
    sign: dialog.querySelector('svg.error-box-sign') !== null,
    button: dialog.querySelector('button').textContent,
    focused: document.activeElement === dialog.querySelector('button'),
  }));
  check(box.caption === 'Lensview' && box.text === 'I/O error 28.' && box.sign && box.button === 'OK',
        'the box has the application\'s title, the stop sign, the message with its full stop, and OK',
        JSON.stringify(box));
  check(box.focused, 'OK has the focus');
  if (shotDir) await page.screenshot({path: path.join(shotDir, 'lensview-error.png')});
  await axe(page, 'the viewer page with its error box');
  await page.evaluate(() => { window.lensFailWrites = false; });
  await page.keyboard.press('Enter');
  await passWhen(page, 'OK dismisses the box', () => document.querySelector('dialog') === null);
  check(await canvasFocused(page), 'the picture has the focus again');
  await waitForConsole(page, cycleText(1) + 'I/O error 28.\n', 'the console says what failed, once');
  // The failed drawing was of 270: the next is 270 again, then 240.
  await page.keyboard.press('x');
  await waitForConsole(page, cycleText(1) + 'I/O error 28.\n' + report(270), 'the page goes on: a key draws 270 again');
  await clickPicture(page);
  await waitForConsole(page, cycleText(1) + 'I/O error 28.\n' + report(270) + report(240), 'and a click 240');
  noProblems(page, 'the error box');
  await page.close();
}

// ------------------------------------------------------------------ tests

async function typedSession(context, base) {
  const {text, reads} = expectedSession(['70686', 'abc', '31416', '4974', ...Array(workedSteps).fill('')]);
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page shows the first prompt and waits');
  finderStarts = true;
  await axe(page, 'the finder page at its first prompt');
  // Typed, with a mistake mended by Backspace.
  await page.keyboard.type('7068x');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('6');
  await page.keyboard.press('Enter');
  await waitForRead(page, text.slice(0, reads[1]), 'the answer is echoed after its prompt, Backspace edits it');
  await page.keyboard.type('abc\n');
  await waitForRead(page, text.slice(0, reads[2]), 'a wrong answer is refused, and the question comes again');
  await page.keyboard.type('31416\n4974\n');
  await waitForRead(page, text.slice(0, reads[4]), 'the search waits after its first step');
  for (let step = 2; step <= workedSteps; ++step) {
    await page.keyboard.press('Enter');
    await waitForRead(page, text.slice(0, reads[3 + step]), 'step ' + step + ' comes after Enter, and waits');
  }
  await page.keyboard.press('Enter');
  await waitForEnd(page, 'the run ends after the last step');
  const shown = await consoleText(page);
  check(shown === text, 'the whole session reads as the Linux lensfind writes it, with the typed lines',
        JSON.stringify(shown.slice(-300)) + ' instead of ' + JSON.stringify(text.slice(-300)));
  check(shown.endsWith('End result d =  2.00003615807121E+0002\n'), 'the result line is the documented one');
  check(await page.$eval('#status', (e) => e.textContent) === 'The run has ended.', 'the page says the run has ended');
  check(await page.evaluate(() => document.activeElement === document.getElementById('again')),
        'the page offers to run again, with the focus on it');
  if (shotDir) await page.screenshot({path: path.join(shotDir, 'lensfind.png')});
  await axe(page, 'the finder page after a run');
  // Enter on the focused button runs the finder again, from the keyboard.
  await page.keyboard.press('Enter');
  await waitForRead(page, 'A2 := ', 'Run again starts a fresh run');
  check(await page.evaluate(() => document.activeElement === document.querySelector('.console-line')),
        'the fresh run has the focus in its input line');
  noProblems(page, 'the typed session');
  await page.close();
}

async function pastedLines(context, base) {
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  // Three answers and two pause lines in one paste, and the start of a third.
  await paste(page, '70686\r\n31416\r\n4974\r\n\r\n\r\n1');
  const {text, reads} = expectedSession([...workedAnswers, '', '']);
  await waitForRead(page, text.slice(0, reads[5]), 'a pasted block of lines counts as typed lines');
  check(await page.$eval('.console-line', (input) => input.value) === '1',
        'the pasted text after the last line end stays in the input line');
  // Ctrl+D on an empty line in a pause ends the input: the search runs through.
  await page.keyboard.press('Backspace');
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
  await waitForEnd(page, 'Ctrl+D in a pause ends the input');
  const shown = await consoleText(page);
  check(shown.endsWith('End result d =  2.00003615807121E+0002\n'), 'the search runs through to its result',
        JSON.stringify(shown.slice(-120)));
  noProblems(page, 'the pasted session');
  await page.close();
}

// An answer far longer than any buffer, pasted: judged as it streams in,
// refused, and the question comes again.
async function hugeAnswer(context, base) {
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  const digits = '7'.repeat(300000);
  await paste(page, digits + '\n');
  await waitForRead(page, 'A2 := ' + digits + '\n0 < A2 < 125663\nA2 := ',
                    'a pasted answer of 300,000 digits is refused with the range line');
  await page.keyboard.type('70686\n');
  await waitForRead(page, new RegExp('\nA2 := 70686\nA1 := $'), 'and the next answer is taken');
  noProblems(page, 'the huge answer');
  await page.close();
}

async function inputEndsAtAPrompt(context, base) {
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
  await waitForEnd(page, 'Ctrl+D at a prompt ends the run');
  const shown = await consoleText(page);
  check(/^A2 := Runtime error 100 at [0-9A-F]{8}\n$/.test(shown), 'the run ends with runtime error 100, as on Linux',
        JSON.stringify(shown));
  check(await page.$eval('#status', (e) => e.textContent) === 'The run has ended with exit code 100.',
        'the page names the exit code');
  noProblems(page, 'the ended session');
  await page.close();
}

async function frontPage(context, base, how) {
  const page = await openViewer(context, base + 'index.html', 1, how);
  check(await page.title() === 'Circle-Circle Intersection', how + ': the front page is the viewer\'s');
  await clickPicture(page);
  await waitForConsole(page, cycleText(2), how + ': a click draws the next distance');
  await expectPicture(page, 270, 1, how);
  noProblems(page, how + ': the viewer');
  await Promise.all([page.waitForNavigation({timeout: waitLimit}), page.click('a[href="lensfind.html"]')]);
  await waitForRead(page, 'A2 := ', how + ': its link opens the finder, which asks');
  await page.keyboard.type(workedAnswers.join('\n') + '\n');
  await waitForRead(page, new RegExp('^A2 := 70686\nA1 := 31416\nAO := 4974\nOK\n'), how + ': the finder answers');
  noProblems(page, how);
  await page.close();
}

// Over http the site is an installable app, and once visited it works with
// the server gone.
async function installedAndOffline(context, server) {
  const page = await openPage(context, server.url + 'index.html');
  const session = await page.createCDPSession();
  let manifest = null;
  try {
    await Promise.race([
      page.evaluate(() => navigator.serviceWorker.ready.then(() => true)),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('not ready in time')), waitLimit)),
    ]);
    pass('the service worker is installed');
    manifest = await session.send('Page.getAppManifest');
  } catch (error) {
    fail('the service worker is installed: ' + error.message);
  }
  if (manifest) {
    check(manifest.errors.length === 0 && manifest.url.endsWith('/manifest.webmanifest'),
          'the page has a valid web app manifest', JSON.stringify(manifest.errors));
    const icons = JSON.parse(manifest.data).icons.map((icon) => icon.sizes);
    check(icons.includes('192x192') && icons.includes('512x512'), 'the manifest names icons of 192 and 512 pixels',
          icons.join(' '));
  }
  for (const size of [192, 512]) {
    const png = fs.readFileSync(path.join(siteDir, 'icon-' + size + '.png'));
    check(png.readUInt32BE(16) === size && png.readUInt32BE(20) === size, 'icon-' + size + '.png is ' + size + ' × ' + size);
  }
  await page.close();
  await server.stop();
  const offline = await openPage(context, server.url + 'lensfind.html').catch((error) => {
    fail('the finder page opens offline: ' + error.message);
    return null;
  });
  if (!offline) return;
  await waitForRead(offline, 'A2 := ', 'offline, the finder page still runs');
  const viewer = await openViewer(context, server.url + 'index.html', 1, 'offline').catch((error) => {
    if (!(error instanceof Abandoned)) fail('the viewer page opens offline: ' + error.message);
    return null;
  });
  if (viewer) {
    await clickPicture(viewer);
    await waitForConsole(viewer, cycleText(2), 'offline, the viewer still steps');
    noProblems(viewer, 'the viewer offline');
    await viewer.close();
  }
  await offline.keyboard.type(workedAnswers.join('\n') + '\n');
  await waitForRead(offline, /OK\n[^\n]*\n[^\n]* : [^\n]*\n$/, 'offline, the finder still answers');
  noProblems(offline, 'offline');
  await offline.close();
}

function zipHoldsTheSite(unpacked) {
  const top = fs.readdirSync(unpacked);
  check(top.length === 1, 'the zip holds one folder', top.join(' '));
  const folder = path.join(unpacked, top[0]);
  const inZip = fs.readdirSync(folder).sort();
  const inSite = fs.readdirSync(siteDir).sort();
  check(JSON.stringify(inZip) === JSON.stringify(inSite), 'the zip holds every file of the site',
        inZip.join(' ') + ' instead of ' + inSite.join(' '));
  check(inSite.every((name) => !inZip.includes(name) ||
                               fs.readFileSync(path.join(folder, name)).equals(fs.readFileSync(path.join(siteDir, name)))),
        'each as the site has it');
  return folder;
}

async function main() {
  const watchdog = setTimeout(() => {
    fail('the tests did not end within 300 s');
    end();
  }, 300000);
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args: ['--no-sandbox', '--no-first-run', '--disable-gpu'],
  });
  const server = await serve(siteDir);
  const tests = [
    ['typed session', (c) => typedSession(c, server.url)],
    ['pasted lines', (c) => pastedLines(c, server.url)],
    ['huge answer', (c) => hugeAnswer(c, server.url)],
    ['input ended at a prompt', (c) => inputEndsAtAPrompt(c, server.url)],
    ['viewer cycle', (c) => viewerCycle(c, server.url)],
    ['viewer at ratio 2', (c) => viewerAtRatio2(c, server.url)],
    ['viewer error box', (c) => viewerErrorBox(c, server.url)],
    ['front page served', (c) => frontPage(c, server.url, 'served')],
    ['front page from the zip', async (c) => {
      const unpacked = path.join(work, 'zip');
      fs.mkdirSync(unpacked);
      childProcess.execFileSync('cmake', ['-E', 'tar', 'xf', zipFile], {cwd: unpacked});
      const folder = zipHoldsTheSite(unpacked);
      await frontPage(c, 'file://' + folder + '/', 'from file://');
    }],
    ['installed and offline', (c) => installedAndOffline(c, server)],
  ];
  for (const [name, test] of tests) {
    const context = await browser.createBrowserContext();
    try {
      await test(context);
    } catch (error) {
      if (!(error instanceof Abandoned)) fail(name + ': ' + error.message);
    } finally {
      await context.close().catch(() => {});
    }
    if (!finderStarts) {
      fail('the finder does not start in its page: nothing else is tried');
      break;
    }
    if (name === 'viewer cycle' && !viewerStarts) {
      fail('the viewer does not start in its page: nothing else is tried');
      break;
    }
  }
  clearTimeout(watchdog);
  await server.stop().catch(() => {});
}

function end() {
  const process_ = browser && browser.process();
  if (process_ && process_.exitCode === null) process_.kill('SIGKILL');
  fs.rmSync(work, {recursive: true, force: true});
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => fail('the tests: ' + error.stack)).finally(async () => {
  if (browser) await Promise.race([browser.close(), new Promise((r) => setTimeout(r, 3000))]).catch(() => {});
  end();
});
