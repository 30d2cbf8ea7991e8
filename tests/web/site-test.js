// The web site as a person uses it, in headless Chromium (Debian's chromium,
// driven by puppeteer-core): the finder typed into its page, edited, pasted
// into and ended early, its transcript against the Linux lensfind's, its
// answer kept through Enters after the end, an input method's Enter; the
// viewer clicked and typed at through its whole cycle, its reports against
// the Linux build's expected ones and its picture probed at device pixel
// ratios 1 and 2, its error box; long sessions of both (thousands of
// drawings, a pasted block of thousands of lines, a line of millions of
// digits); both pages on the screens students have (a window zoomed from 50
// to 400 %, a phone and a tablet held either way, taps on a touch screen),
// each page fitting the screen and the picture shown pixel for pixel; the
// pages from a static server, from file:// out of the unpacked zip, offline
// once visited, and rebuilt between two visits to a host that sends old
// dates; the manifest an installed app needs; axe-core's WCAG 2 A and AA
// rules on every page. A failed check ends the script within seconds (every
// wait has a limit), and the browsers end with it.
//
// Each scenario is a test of node's runner (node:test), each of its checks a
// test within it. LENS_WEB_TESTS, a regular expression, runs only the
// scenarios it names (and the first, which every other needs).
//
// Usage: node site-test.js SITE_DIR ZIP LINUX_LENSFIND LINUX_EXPECTED_REPORT [SCREENSHOT_DIR]
// (NODE_PATH names the folder holding puppeteer-core and axe-core.)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {test} = require('node:test');
const puppeteer = require('puppeteer-core');

const [siteDir, zipFile, linuxFinder, expectedReport, shotDir] = process.argv.slice(2);
const chromium = process.env.LENS_CHROMIUM || '/usr/lib/chromium/chromium';
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const waitLimit = 10000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lens-web-'));

// The scenario that runs now (one runs at a time): its test, and its
// checks' tests, which it waits for before it ends.
let scenario = null;

// A failed check's test is named by what failed, and says what was seen
// instead; where in this script it failed would say nothing more.
class CheckFailed extends Error {
  constructor(message) {
    super(message);
    this.stack = message;
  }
}

// One check of the running scenario, a test of its own; the scenario goes
// on after a failed one.
function check(condition, what, detail) {
  scenario.checks.push(scenario.context.test(what, () => {
    if (!condition) throw new CheckFailed(detail === undefined ? 'it does not hold' : String(detail));
  }));
}
const pass = (what) => check(true, what);
const fail = (what, detail) => check(false, what, detail);

// ------------------------------------------------------------- the server

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// A plain static host on the loopback interface, as any static host serves
// the folder, with `headers` on every file; `requests` lists what it was
// asked for.
function serve(root, headers = {}) {
  const sockets = new Set();
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream', ...headers});
    response.end(fs.readFileSync(file));
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({
      url: 'http://127.0.0.1:' + server.address().port + '/',
      requests,
      stop: () => {
        for (const socket of sockets) socket.destroy();
        return new Promise((done) => server.close(done));
      },
    });
  }));
}

// ------------------------------------------------------------ the browser

let browser = null;

// Keeps what goes wrong in the page, the errors it logs and the exceptions
// it throws, in page.problems for noProblems to report.
function watchProblems(page) {
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(message.text());
  });
  page.on('pageerror', (error) => page.problems.push(error.message));
}

async function openPage(context, url) {
  const page = await context.newPage();
  watchProblems(page);
  await page.goto(url, {timeout: waitLimit});
  return page;
}

// Selects the console's whole text, as a user would to copy it, and gives
// the selection's text.
function selectedConsole(page) {
  return page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('console'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return getSelection().toString();
  });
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
    fail(what, 'the console reads ' + JSON.stringify(await consoleText(page).catch(() => '?')) +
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

// What the page shows of the picture, from a screenshot of the canvas with
// a margin around it: what a person sees, scaled as the screen shows it.
// Finds where in the screenshot the canvas's pixels are, and says whether
// the screen shows every one of them as the canvas holds it (none
// resampled, blended or lost) and the colours at `points` ([x, y] in the
// canvas's pixels from its top left), "RRGGBB" each.
async function shownPicture(page, points) {
  // Where the canvas lies on the page, as a screenshot's clip gives it.
  const box = await page.$eval('#image', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return {x: rect.left + scrollX, y: rect.top + scrollY, width: rect.width, height: rect.height};
  });
  const margin = 4;
  const shot = await page.screenshot({
    encoding: 'base64',
    clip: {x: box.x - margin, y: box.y - margin, width: box.width + 2 * margin, height: box.height + 2 * margin},
  });
  return page.evaluate(async (png, where, margin) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const width = image.naturalWidth, height = image.naturalHeight;
    const drawn = document.createElement('canvas');
    drawn.width = width;
    drawn.height = height;
    const context = drawn.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    const screen = new Uint32Array(context.getImageData(0, 0, width, height).data.buffer);
    const canvas = document.getElementById('image');
    const w = canvas.width, h = canvas.height;
    const own = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, w, h).data.buffer);
    // Where the canvas begins: the offset at which a scattered sample of
    // its pixels matches, then every pixel compared there.
    const sample = [];
    for (let k = 0, seed = 1; k < 4000; ++k) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      sample.push((seed >>> 8) % (w * h));
    }
    const reach = Math.ceil(2 * margin * devicePixelRatio) + 2;
    let at = null;
    for (let oy = 0; oy <= reach && !at; ++oy) {
      for (let ox = 0; ox <= reach && !at; ++ox) {
        if (ox + w > width || oy + h > height) continue;
        if (sample.every((k) => screen[(oy + Math.floor(k / w)) * width + ox + k % w] === own[k])) at = [ox, oy];
      }
    }
    const hex = (pixel) => [pixel & 255, (pixel >>> 8) & 255, (pixel >>> 16) & 255]
      .map((c) => c.toString(16).padStart(2, '0').toUpperCase()).join('');
    if (!at) return {exact: false, differing: w * h, colours: where.map(() => '?')};
    let differing = 0;
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) if (screen[(at[1] + y) * width + at[0] + x] !== own[y * w + x]) differing++;
    }
    return {exact: differing === 0, differing, colours: where.map(([x, y]) => hex(screen[(at[1] + y) * width + at[0] + x]))};
  }, shot, points, margin);
}

// The colours the picture of distance d has where the geometry leaves no
// doubt (as tests/e2e/wayland-lib.sh's viewer_probes, less the form's grey
// strips, which the page has not), in a picture of w × h pixels: the
// drawing, at its own size in device pixels, in its middle.
function probes(d, w, h) {
  const cx = Math.floor(w / 2), cy = Math.floor(h / 2);
  const red = 'FF0000', lime = '00FF00', yellow = 'FFFF00', white = 'FFFFFF';
  const list = [[cx + 125, cy, lime], [cx - 125, cy, d > 30 ? red : lime]];
  if (d >= 60 && d <= 240) list.push([cx + Math.round((100 ** 2 - 150 ** 2) / (2 * d)), cy, yellow]);
  else if (d <= 30) list.push([cx - Math.floor(d / 2), cy, yellow]);
  else list.push([cx - 25, cy, white]);
  list.push([1, 1, white], [w - 2, 1, white], [1, h - 2, white], [w - 2, h - 2, white]);
  // The smaller circle's outline on its middle row, where it borders white
  // (d of 60 or more): one device pixel black, then red.
  if (d >= 60) {
    const edge = cx - Math.floor(d / 2) - 100;
    list.push([edge - 1, cy, white], [edge, cy, '000000'], [edge + 1, cy, red], [edge + 2, cy, red]);
  }
  return list;
}

// The screen shows the canvas pixel for pixel, and the canvas the drawing
// of distance d.
async function expectPicture(page, d, s, what) {
  const [w, h] = await page.$eval('#image', (canvas) => [canvas.width, canvas.height]);
  const list = probes(d, w, h);
  const shown = await shownPicture(page, list.map(([x, y]) => [x, y]));
  check(shown.exact, what + ': the screen shows each of the canvas\'s ' + w + ' × ' + h + ' pixels as it is, none resampled',
        shown.differing + ' differ');
  const wanted = list.map(([x, y, colour]) => x + ',' + y + '=' + colour).join(' ');
  const got = list.map(([x, y], k) => x + ',' + y + '=' + shown.colours[k]).join(' ');
  check(got === wanted, what + ': the picture of distance ' + d + ' at ratio ' + s + ', sharp outlines: ' + wanted,
        'seen ' + got);
}

// The picture's text alternative says the distance and the areas of the
// drawing of distance d, as its report gives them.
async function expectTextAlternative(page, d, what) {
  const [counted, calculated] = report(d).split('\n').slice(0, 2).map((line) => line.trim().split(/ +/).slice(0, 3));
  const wanted = `The circles ${d} pixels apart. Calculated areas: larger circle ${calculated[0]}, smaller circle ` +
                 `${calculated[1]}, overlap ${calculated[2]} square pixels; counted on the pixel lattice: ` +
                 `${counted[0]}, ${counted[1]} and ${counted[2]}.`;
  const label = await page.$eval('#image', (e) => e.getAttribute('aria-label'));
  check(label === wanted, what + ': the picture\'s text alternative says the distance and the areas drawn',
        JSON.stringify(label) + ' instead of ' + JSON.stringify(wanted));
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
  watchProblems(page);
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
  await expectTextAlternative(page, 300, 'at load');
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
    // picture tells them apart, and so do its words.
    await expectPicture(page, cycle(drawn)[drawn - 1], 1, how);
    await expectTextAlternative(page, cycle(drawn)[drawn - 1], how);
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
  const selected = await selectedConsole(page);
  // A selection's text ends at its last line's end: the empty line after
  // it is no line of text.
  check(selected === cycleText(12).replace(/\n$/, ''),
        'the console\'s whole text can be selected for copying, a line per line', JSON.stringify(selected.slice(-120)));
  check(await page.$eval('#console', (e) => e.scrollTop > 0 && e.scrollTop + e.clientHeight >= e.scrollHeight - 1),
        'the console is scrolled to the newest report');

  // The ratio changes under the page, as a zoom to 200 % of a window of
  // 1400 × 1000 changes it (the viewport, in CSS pixels, halves): the
  // picture follows, at twice the pixels in the same CSS size, which the
  // page still has room for.
  await page.setViewport({width: 700, height: 500, deviceScaleFactor: 2});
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
  await expectTextAlternative(page, 300, 'after the failed drawing, as before it');
  // The failed drawing was of 270: the next is 270 again, then 240.
  await page.keyboard.press('x');
  await waitForConsole(page, cycleText(1) + 'I/O error 28.\n' + report(270), 'the page goes on: a key draws 270 again');
  await expectTextAlternative(page, 270, 'after the drawing of 270');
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
  check(await page.evaluate(() => !document.getElementById('again').hidden &&
                                  document.activeElement === document.getElementById('console')),
        'the page offers to run again, the focus staying in the console');
  if (shotDir) await page.screenshot({path: path.join(shotDir, 'lensfind.png')});
  await axe(page, 'the finder page after a run');
  // A key the page has taken is done with once the browser answers again:
  // a run it started would have cleared the page's status at once.
  const unchanged = async (what) => {
    const after = await page.evaluate(() => [document.getElementById('console').textContent,
                                             document.getElementById('status').textContent]);
    check(after[0] === text && after[1] === 'The run has ended.', what + ': the answer stays, and no run starts',
          JSON.stringify(after[1]) + ' ' + JSON.stringify(after[0].slice(-80)));
  };
  await page.keyboard.press('Enter');
  await unchanged('an Enter after the end');
  // Enter held down: its repeats.
  for (let k = 0; k < 5; ++k) await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await unchanged('Enter held after the end');
  // Run again, reached with Tab and pressed with Enter, runs the finder
  // again below the first run's text; Enter held on it starts one run and
  // answers nothing.
  for (let k = 0; k < 3 && !await page.evaluate(() => document.activeElement === document.getElementById('again')); ++k)
    await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement === document.getElementById('again')), 'Tab reaches Run again');
  for (let k = 0; k < 4; ++k) await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await waitForRead(page, text + 'A2 := ', 'Run again starts a fresh run below the first one\'s text');
  check(await page.evaluate(() => document.activeElement === document.querySelector('.console-line')),
        'the fresh run has the focus in its input line');
  await page.keyboard.type('70686\n');
  await waitForRead(page, text + 'A2 := 70686\nA1 := ', 'the held Enter answered nothing: the first answer typed is taken');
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
    fail('the service worker is installed', error.message);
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
    fail('the finder page opens offline', error.message);
    return null;
  });
  if (!offline) return;
  await waitForRead(offline, 'A2 := ', 'offline, the finder page still runs');
  const viewer = await openViewer(context, server.url + 'index.html', 1, 'offline').catch((error) => {
    if (!(error instanceof Abandoned)) fail('the viewer page opens offline', error.message);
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

// Enter held down through the steps: each repeat a step, and once the run
// has ended the answer stays.
async function heldThroughTheSteps(context, base) {
  const {text} = expectedSession([...workedAnswers, ...Array(workedSteps).fill('')]);
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  await page.keyboard.type(workedAnswers.join('\n') + '\n');
  await waitForRead(page, /OK\n[^\n]*\n[^\n]* : [^\n]*\n$/, 'the search waits after its first step');
  for (let k = 0; k < 3 * workedSteps; ++k) await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await waitForEnd(page, 'Enter held down runs the search through');
  const after = await page.evaluate(() => [document.getElementById('console').textContent,
                                           document.getElementById('status').textContent]);
  check(after[0] === text && after[1] === 'The run has ended.',
        'the repeats beyond the last step leave the whole session and its result on the page',
        JSON.stringify(after[1]) + ' ' + JSON.stringify(after[0].slice(-80)));
  noProblems(page, 'Enter held through the steps');
  await page.close();
}

// Two key presses of an input method: the first composes, Enter (which
// commits on a real input method) is the composition's own; the line is
// taken once a fresh Enter follows the commit.
async function imeComposition(context, base) {
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  const session = await page.createCDPSession();
  await session.send('Input.imeSetComposition', {text: '\uFF17\uFF10', selectionStart: 2, selectionEnd: 2});
  await page.keyboard.press('Enter');
  const during = await page.evaluate(() => [document.getElementById('console').textContent,
                                            window.lensTerminal.waiting !== null,
                                            document.querySelector('.console-line').value]);
  check(during[0] === 'A2 := ' && during[1] && during[2] === '\uFF17\uFF10',
        'Enter while a composition is open takes no line; the composition stays in the input line',
        JSON.stringify(during));
  await session.send('Input.insertText', {text: '70686'});
  check(await page.$eval('.console-line', (input) => input.value) === '70686', 'the commit puts its text in the line');
  await page.keyboard.press('Enter');
  await waitForRead(page, 'A2 := 70686\nA1 := ', 'the next Enter takes the committed line');
  noProblems(page, 'an input method');
  await page.close();
}

// ------------------------------------------------------- long sessions

// Thousands of drawings, clicked as fast as the page takes them: every
// report kept, byte for byte, selectable, the newest in view.
async function viewerLongSession(context, base) {
  const drawings = 1100;
  const page = await openViewer(context, base + 'index.html', 1, 'long session');
  await page.evaluate((count) => new Promise((resolve) => {
    const canvas = document.getElementById('image');
    const box = canvas.getBoundingClientRect();
    const at = {clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, button: 0, bubbles: true};
    let left = count;
    const click = () => {
      canvas.dispatchEvent(new MouseEvent('mousedown', {...at, detail: 1}));
      window.dispatchEvent(new MouseEvent('mouseup', at));
    };
    // The canvas's description changes with every drawing.
    const observer = new MutationObserver(() => {
      if (--left > 0) return click();
      observer.disconnect();
      resolve();
    });
    observer.observe(canvas, {attributes: true, attributeFilter: ['aria-label']});
    click();
  }), drawings - 1);
  await waitForConsole(page, cycleText(drawings), 'long session: ' + drawings + ' drawings, every report as the Linux build writes it');
  const selected = await selectedConsole(page);
  check(selected === cycleText(drawings).replace(/\n$/, ''), 'long session: the whole text can be selected, a line per line',
        selected.length + ' characters instead of ' + (cycleText(drawings).length - 1));
  await passWhen(page, 'long session: the console is scrolled to the newest report',
                 () => { const e = document.getElementById('console'); return e.scrollTop + e.clientHeight >= e.scrollHeight - 1; });
  noProblems(page, 'the long session');
  await page.close();
}

// A long block of lines pasted at once: every line refused in turn, then
// the worked example, the whole session as the Linux finder writes it;
// the page goes on drawing frames while the finder works through it.
async function finderLongSession(context, base) {
  const lines = [...Array(20000).fill('abc'), ...workedAnswers, ...Array(workedSteps).fill('')];
  const {text} = expectedSession(lines);
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  await page.evaluate(() => {
    window.lensFrames = 0;
    const count = () => {
      window.lensFrames++;
      if (document.getElementById('status').textContent === '') requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  await paste(page, lines.join('\n') + '\n');
  await waitForEnd(page, 'a pasted block of ' + lines.length + ' lines is answered to the end');
  const shown = await consoleText(page);
  check(shown === text, 'the whole session reads as the Linux lensfind writes it',
        shown.length + ' characters instead of ' + text.length);
  const frames = await page.evaluate(() => window.lensFrames);
  check(frames > 1, 'the page drew frames while the finder worked through the block', frames + ' frames');
  noProblems(page, 'the long pasted session');
  await page.close();
}

// A line of millions of digits, pasted as a line and into the input line:
// refused, and the page no wider for it.
async function millionsOfDigits(context, base) {
  const count = 5000000;
  const tail = '\n0 < A2 < 125663\nA2 := ';
  const page = await openPage(context, base + 'lensfind.html');
  await waitForRead(page, 'A2 := ', 'the finder page starts');
  await page.$eval('.console-line', (input, count) => {
    const data = new DataTransfer();
    data.setData('text/plain', '7'.repeat(count) + '\n');
    input.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, count);
  // Judged in the page, and said in a few words: the console's text is
  // megabytes long. The limit is the long work's.
  try {
    await page.waitForFunction((count, tail) => {
      const shown = document.getElementById('console').textContent;
      return window.lensTerminal.waiting !== null && shown.length === 6 + count + tail.length &&
             shown.startsWith('A2 := 7777') && shown.endsWith('7777' + tail) && !/[^7]/.test(shown.slice(6, 6 + count));
    }, {timeout: 6 * waitLimit}, count, tail);
    pass('a pasted line of 5,000,000 digits is echoed and refused with the range line');
  } catch (error) {
    fail('a pasted line of 5,000,000 digits is echoed and refused with the range line', 'the console holds ' +
         await page.$eval('#console', (e) => e.textContent.length + ' characters, ending ' + JSON.stringify(e.textContent.slice(-40))));
    throw new Abandoned();
  }
  // Copied, it is the text as written, the long line whole.
  const copied = await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('console'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    const data = new DataTransfer();
    document.getElementById('console').dispatchEvent(new ClipboardEvent('copy', {clipboardData: data, bubbles: true, cancelable: true}));
    getSelection().removeAllRanges();
    return data.getData('text/plain') === document.getElementById('console').textContent;
  });
  check(copied, 'the whole console copied is its text as written, the long line in one piece');
  // The page no wider than the screen, the long line wrapped in the
  // console's width, the input line no wider than the console.
  const narrow = () => page.evaluate(() => {
    const width = document.getElementById('console').clientWidth;
    const input = document.querySelector('.console-line');
    return document.documentElement.scrollWidth <= document.documentElement.clientWidth &&
           Array.from(document.querySelectorAll('.console-long')).every((block) => block.offsetWidth <= width) &&
           input.getBoundingClientRect().width <= width;
  });
  check(await narrow(), 'the line wraps in the console, and the page is no wider for it');
  // Into the input line, as a paste without a line end goes: it holds 4095
  // characters, as a terminal's line does.
  await page.focus('.console-line');
  const session = await page.createCDPSession();
  await session.send('Input.insertText', {text: '7'.repeat(count)});
  check(await page.$eval('.console-line', (input) => input.value.length) === 4095,
        'the input line takes 4095 of 5,000,000 digits put into it');
  check(await narrow(), 'and is no wider than the console');
  await page.keyboard.press('Enter');
  await passWhen(page, 'Enter sends them, refused as well', (length) => {
    const shown = document.getElementById('console').textContent;
    return window.lensTerminal.waiting !== null && shown.length === length;
  }, 6 + count + tail.length + 4095 + tail.length);
  check(await narrow(), 'the page stays as wide as it was');
  noProblems(page, 'millions of digits');
  await page.close();
}

// -------------------------------------------------------------- screens

// The screens a student has. Each browser is started at a ratio of device
// pixels to CSS pixels, as a zoom or a phone's screen sets it, and lays the
// pages out in device pixels as such a screen does (the emulated ratio of
// the other tests scales CSS pixels afterwards). A window of 1280 × 1000
// device pixels zoomed out and in (at 4, 400 %: 320 CSS pixels, the width
// WCAG's reflow asks for), and a phone and a tablet held either way, their
// touch screens emulated.
const zoomed = [0.5, 0.67, 0.75, 0.8, 0.9, 1.1, 1.25, 1.5, 1.75, 2.5, 4];
const screens = [
  ...zoomed.map((ratio) => ({name: 'zoom ' + ratio, ratio, width: Math.round(1280 / ratio), height: Math.round(1000 / ratio)})),
  {name: 'phone', ratio: 2.75, width: 393, height: 851, touch: true, finder: true},
  {name: 'phone on its side', ratio: 2.75, width: 851, height: 393, touch: true, finder: true},
  {name: 'tablet', ratio: 2, width: 820, height: 1180, touch: true, finder: true},
  {name: 'tablet on its side', ratio: 2, width: 1180, height: 820, touch: true},
];
screens.find((screen) => screen.ratio === 4).finder = true;
const shotName = (page, screen) => page + '-' + screen.name.replace(/ /g, '-') + '.png';

async function openOnScreen(browser, url, screen) {
  const page = await browser.newPage();
  // No ratio of its own (0): the browser's.
  await page.setViewport({width: screen.width, height: screen.height, deviceScaleFactor: 0, isMobile: !!screen.touch,
                          hasTouch: !!screen.touch, isLandscape: screen.width > screen.height});
  watchProblems(page);
  await page.goto(url, {timeout: waitLimit});
  return page;
}

// Nothing of the page lies beside the screen, and its heading is on it.
async function fitsTheScreen(page, what) {
  const facts = await page.evaluate(() => {
    const heading = document.querySelector('h1').getBoundingClientRect();
    return {sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth, scrolled: scrollY,
            heading: heading.top >= 0 && heading.bottom <= innerHeight};
  });
  check(facts.sideways <= 0, what + ': the page does not scroll sideways', facts.sideways + ' CSS pixels beside the screen');
  check(facts.scrolled === 0 && facts.heading, what + ': the heading is on the screen at load', JSON.stringify(facts));
}

async function viewerOnScreen(browser, base, screen) {
  const what = 'the viewer on ' + screen.name;
  const page = await openOnScreen(browser, base + 'index.html', screen);
  await waitForConsole(page, cycleText(1), what + ': the first report, as the Linux build writes it');
  await fitsTheScreen(page, what);
  const facts = await page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('image');
    new ResizeObserver((entries, observer) => {
      observer.disconnect();
      const device = entries[0].devicePixelContentBoxSize[0];
      const box = canvas.getBoundingClientRect();
      resolve({ratio: devicePixelRatio, store: canvas.width + ' × ' + canvas.height,
               device: device.inlineSize + ' × ' + device.blockSize,
               inside: box.left >= 0 && box.right <= document.documentElement.clientWidth,
               designed: canvas.width >= 600 && canvas.height >= 400});
    }).observe(canvas, {box: 'device-pixel-content-box'});
  }));
  check(Math.abs(facts.ratio - screen.ratio) < 1e-6, what + ': devicePixelRatio is ' + screen.ratio, facts.ratio);
  check(facts.store === facts.device, what + ': the canvas holds a pixel for each device pixel of its box',
        facts.store + ' in ' + facts.device);
  check(facts.inside && facts.designed, what + ': the picture lies within the page\'s width, at least as large as designed',
        JSON.stringify(facts));
  await expectPicture(page, 300, screen.ratio, what);
  // The picture on the screen, as a person scrolls to it.
  await page.$eval('#image', (canvas) => canvas.scrollIntoView({block: 'nearest'}));
  if (screen.touch) {
    // Two quick taps: a touch screen has no double click.
    const box = await (await page.$('#image')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitForConsole(page, cycleText(3), what + ': two quick taps draw two distances');
    await expectPicture(page, 240, screen.ratio, what + ', tapped');
  } else {
    await clickPicture(page);
    await waitForConsole(page, cycleText(2), what + ': a click draws the next distance');
    await expectPicture(page, 270, screen.ratio, what + ', clicked');
  }
  if (shotDir) await page.screenshot({path: path.join(shotDir, shotName('lensview', screen)), fullPage: true});
  if (screen.ratio === 4 || screen.touch) await axe(page, what);
  noProblems(page, what);
  await page.close();
}

// The finder's worked example on a small screen: each step's two lines
// lines of the screen as they are (a step's numbers keep their columns;
// the console scrolls sideways), and the input line on the screen each
// time the finder waits.
async function finderOnScreen(browser, base, screen) {
  const what = 'the finder on ' + screen.name;
  const {text, reads} = expectedSession([...workedAnswers, ...Array(workedSteps).fill('')]);
  const page = await openOnScreen(browser, base + 'lensfind.html', screen);
  await waitForRead(page, 'A2 := ', what + ': the first prompt');
  await fitsTheScreen(page, what);
  check(await page.$eval('.console-line', (input) => input.inputMode === 'numeric' && input.enterKeyHint === 'enter'),
        what + ': the input line asks for the number keyboard, its Enter key an Enter');
  const inView = () => page.$eval('.console-line', (input) => {
    const box = input.getBoundingClientRect();
    // A part of a CSS pixel from the edge is on it: at a device pixel.
    return box.top >= 0 && box.bottom <= innerHeight + 1 && box.left >= 0 &&
           box.left < document.documentElement.clientWidth;
  });
  const outOfView = [];
  await page.keyboard.type(workedAnswers.join('\n') + '\n');
  for (let step = 1; step <= workedSteps; ++step) {
    await waitForRead(page, text.slice(0, reads[2 + step]), what + ': step ' + step + ' waits');
    if (!await inView()) outOfView.push(step);
    if (step === 3 && shotDir) await page.screenshot({path: path.join(shotDir, shotName('lensfind', screen))});
    if (step < workedSteps) await page.keyboard.press('Enter');
  }
  check(outOfView.length === 0, what + ': the input line is on the screen at every step', 'not at ' + outOfView.join(', '));
  const broken = await page.evaluate(() => {
    // Each line of the console's text on a line of its own on the screen.
    const walker = document.createTreeWalker(document.getElementById('console'), NodeFilter.SHOW_TEXT);
    const wrapped = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      let start = 0;
      for (const line of node.data.split('\n')) {
        if (line.length > 0) {
          const range = document.createRange();
          range.setStart(node, start);
          range.setEnd(node, start + line.length);
          const tops = new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top)));
          if (tops.size > 1) wrapped.push(line);
        }
        start += line.length + 1;
      }
    }
    return wrapped;
  });
  check(broken.length === 0, what + ': every step line is one line on the screen', JSON.stringify(broken.slice(0, 2)));
  await page.keyboard.press('Enter');
  await waitForEnd(page, what + ': the run ends with its result');
  check(await consoleText(page) === text, what + ': the session reads as the Linux lensfind writes it');
  if (screen.ratio === 4 || screen.touch) await axe(page, what);
  noProblems(page, what);
  await page.close();
}

// ---------------------------------------------------------- return visits

// A static host that sends every file with an old date and a week's
// freshness, as hosts that keep the files' dates (or set long lifetimes)
// do: the browser's HTTP cache then holds the first site's files as fresh.
function serveDated(root) {
  return serve(root, {'Last-Modified': 'Mon, 01 Jan 2001 00:00:00 GMT', 'Cache-Control': 'public, max-age=604800'});
}

// The site rebuilt after a first visit, as a build changes it: a page
// changed, and the service worker listing the files under a new cache name
// (dist/web/ServiceWorker.cmake, as the build runs it).
function rebuild(root) {
  const page = path.join(root, 'lensfind.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<h1>Lens distance finder</h1>', '<h1>Lens distance finder, rebuilt</h1>'));
  const worker = path.join(root, 'sw.js');
  const files = Array.from(fs.readFileSync(worker, 'utf8').matchAll(/^ {2}'\.\/([^']+)',$/gm), (match) => match[1]);
  files.push('sw.js');
  const sources = path.join(__dirname, '..', '..', 'dist', 'web');
  childProcess.execFileSync('cmake', ['-DSITE=' + root, '-DFILES=' + files.join(';'),
                                      '-DTEMPLATE=' + path.join(sources, 'sw.js.in'), '-DOUTPUT=' + worker,
                                      '-P', path.join(sources, 'ServiceWorker.cmake')]);
  return /const cacheName = '([^']+)'/.exec(fs.readFileSync(worker, 'utf8'))[1];
}

const heading = (page) => page.$eval('h1', (e) => e.textContent);

async function returnVisit(context) {
  const root = path.join(work, 'dated-site');
  fs.cpSync(siteDir, root, {recursive: true});
  const server = await serveDated(root);
  const url = server.url + 'lensfind.html';
  const first = await openPage(context, url);
  await passWhen(first, 'first visit: the service worker takes the page', () => navigator.serviceWorker.controller !== null);
  check(await heading(first) === 'Lens distance finder', 'first visit: the first site');
  await first.close();
  const cacheName = rebuild(root);
  // The next visit still shows the site kept, and fetches the new one.
  const second = await openPage(context, url);
  await passWhen(second, 'second visit: the rebuilt site is kept in its own cache, the old one gone',
                 (name) => caches.keys().then((names) => names.length === 1 && names[0] === name), cacheName);
  const seen = [await heading(second)];
  await second.close();
  const third = await openPage(context, url);
  seen.push(await heading(third));
  check(seen[1] === 'Lens distance finder, rebuilt', 'the rebuilt site reaches the visitor on the next visit or the one after',
        JSON.stringify(seen));
  await waitForRead(third, 'A2 := ', 'and its finder runs');
  noProblems(third, 'the return visit');
  await third.close();
  await server.stop();
  const offline = await openPage(context, url);
  check(await heading(offline) === 'Lens distance finder, rebuilt', 'offline, the rebuilt site opens');
  await waitForRead(offline, 'A2 := ', 'offline, its finder runs');
  noProblems(offline, 'the rebuilt site offline');
  await offline.close();
  scenario.context.diagnostic('the server was asked for: ' + server.requests.join(' '));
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

// The browsers started at the screens' ratios, ended with the script.
const others = [];

// Every browser talks to the script through a pipe, not a socket: a script
// killed at its time limit closes the pipe, and the browser ends with it
// instead of running on.
function launch(options) {
  return puppeteer.launch({executablePath: chromium, headless: true, pipe: true, ...options});
}

async function onScreens(base) {
  for (const ratio of new Set(screens.map((screen) => screen.ratio))) {
    const at = await launch({
      userDataDir: path.join(work, 'profile-' + ratio),
      defaultViewport: null,
      args: ['--no-sandbox', '--no-first-run', '--disable-gpu', '--force-device-scale-factor=' + ratio],
    });
    others.push(at);
    try {
      for (const screen of screens.filter((each) => each.ratio === ratio)) {
        const pages = [['viewer', viewerOnScreen], ...(screen.finder ? [['finder', finderOnScreen]] : [])];
        for (const [name, body] of pages) {
          try {
            await body(at, base, screen);
          } catch (error) {
            if (!(error instanceof Abandoned)) fail('the ' + name + ' on ' + screen.name, error.stack);
          }
        }
      }
    } finally {
      await at.close().catch(() => {});
    }
  }
}

async function main() {
  browser = await launch({
    userDataDir: path.join(work, 'profile'),
    args: ['--no-sandbox', '--no-first-run', '--disable-gpu'],
  });
  const server = await serve(siteDir);
  const scenarios = [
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
    ['Enter held through the steps', (c) => heldThroughTheSteps(c, server.url)],
    ['an input method', (c) => imeComposition(c, server.url)],
    ['a long session of the viewer', (c) => viewerLongSession(c, server.url)],
    ['a long session of the finder', (c) => finderLongSession(c, server.url)],
    ['millions of digits', (c) => millionsOfDigits(c, server.url)],
    ['a return visit after a rebuild', (c) => returnVisit(c)],
    ['screens', () => onScreens(server.url)],
    ['installed and offline', (c) => installedAndOffline(c, server)],
  ];
  const only = process.env.LENS_WEB_TESTS ? new RegExp(process.env.LENS_WEB_TESTS) : null;
  // Set once a scenario every later one needs has failed.
  let missing = null;
  for (const [name, body] of scenarios) {
    if (missing) {
      await test(name, {skip: missing + ': nothing else is tried'});
      continue;
    }
    if (only && name !== scenarios[0][0] && !only.test(name)) {
      await test(name, {skip: 'not named in LENS_WEB_TESTS'});
      continue;
    }
    await test(name, async (context) => {
      const pages = await browser.createBrowserContext();
      scenario = {context, checks: []};
      try {
        await body(pages);
      } catch (error) {
        if (!(error instanceof Abandoned)) throw error;
      } finally {
        await Promise.all(scenario.checks);
        scenario = null;
        await pages.close().catch(() => {});
      }
    });
    if (!finderStarts) missing = 'the finder does not start in its page';
    else if (name === 'viewer cycle' && !viewerStarts) missing = 'the viewer does not start in its page';
  }
  await server.stop().catch(() => {});
}

// Ends the browsers, however the tests ended, and leaves no files behind.
function end() {
  for (const started of [browser, ...others]) {
    const process_ = started && started.process();
    if (process_ && process_.exitCode === null) process_.kill('SIGKILL');
  }
  fs.rmSync(work, {recursive: true, force: true});
}

const watchdog = setTimeout(() => {
  console.error('the tests did not end within 900 s');
  end();
  process.exit(1);
}, 900000);

main().catch((error) => test('the tests start their browser and server', () => {
  throw error;
})).finally(async () => {
  clearTimeout(watchdog);
  if (browser) await Promise.race([browser.close(), new Promise((r) => setTimeout(r, 3000).unref())]).catch(() => {});
  end();
});
