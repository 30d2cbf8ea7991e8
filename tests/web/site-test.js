// The web site as a person uses it, in headless Chromium (Debian's chromium,
// driven by puppeteer-core): the finder typed into its page, edited, pasted
// into and ended early, its transcript against the Linux lensfind's; the
// pages from a static server, from file:// out of the unpacked zip, and
// offline once visited; the manifest an installed app needs; axe-core's
// WCAG 2 A and AA rules on every page. A failed check ends the script within
// seconds (every wait has a limit), and the browser ends with it.
//
// Usage: node site-test.js SITE_DIR ZIP LINUX_LENSFIND [SCREENSHOT_DIR]
// (NODE_PATH names the folder holding puppeteer-core and axe-core.)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [siteDir, zipFile, linuxFinder, shotDir] = process.argv.slice(2);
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
  const page = await openPage(context, base + 'index.html');
  check(await page.title() === 'Circle-Circle Intersection', how + ': the front page has its title');
  check(await page.$eval('h1', (e) => e.textContent) === 'Circle-Circle Intersection', how + ': and its heading');
  if (shotDir && how === 'served') await page.screenshot({path: path.join(shotDir, 'index.png')});
  await axe(page, how + ': the front page');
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
