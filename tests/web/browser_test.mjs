// browser_test.mjs URL SHOTDIR REPLAY TABLE NATIVE_TRACE: the web port in headless Chromium.
//   - as a player uses it: the loading bar fills as the data comes and goes, the menu
//     shows, a game starts, the first key starts the music, the game is steered and given
//     up, a name is typed into the table, and after a reload the entry is still there
//     (IndexedDB);
//   - saves cut short: the page is reloaded at once or a few milliseconds after an entry
//     is stored, and each time the table is whole, the old one or the new one;
//   - the same rules: the key script REPLAY (from the table TABLE) played in the page gives
//     the replay tool's trace NATIVE_TRACE byte for byte;
//   - a browser without WebGL gets a message, not a black page.
import { launch, sleep } from '../../tools/web/cdp.mjs';
import { readFileSync, writeFileSync } from 'node:fs';

const [url, shots, replayPath, tablePath, nativeTracePath] = process.argv.slice(2);
const fail = (why) => { console.error(`FAIL: ${why}`); process.exitCode = 1; };
const table = `(() => { try { return FS.readFile('/play/data/unit.3ds', { encoding: 'utf8' }); } catch (e) { return ''; } })()`;
const ready = `typeof GL !== 'undefined' && !!GL.currentContext`;
const screen = `Module.ccall('NorvexScreen', 'number', [], [])`;
// A blank page compresses to a few kilobytes; the menu's picture does not.
const looksDrawn = (png) => png.length > 20000;
const savedCount = (log) => log.filter((line) => String(line).includes('highscore table saved')).length;
const waitForLog = async (page, count) => {
  for (let i = 0; i < 100 && savedCount(page.console) < count; ++i) await sleep(100);
  return savedCount(page.console) >= count;
};

// Every width the loading bar takes, in order, from the page's first moment.
const watchBar = `window.barWidths = [];
  new MutationObserver(() => {
    const bar = document.getElementById('bar');
    const width = bar ? bar.style.width : '';
    if (width && width !== window.barWidths[window.barWidths.length - 1]) window.barWidths.push(width);
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });`;

async function playerSession(page) {
  // The data comes at about a megabyte a second, as over a slow line, so that the bar has
  // a download to follow.
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 1000000, uploadThroughput: -1 });
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watchBar });
  await page.send('Page.navigate', { url });
  await page.waitFor(ready, 60000);
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  await page.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await sleep(1500);
  // The bar follows the download, growing, to its end, then makes room for the game.
  const bar = await page.evaluate(`[document.getElementById('bar').style.width,
    getComputedStyle(document.getElementById('loading')).display, window.barWidths]`);
  if (bar[0] !== '100%' || bar[1] !== 'none') fail(`the loading bar ended as ${JSON.stringify(bar)}`);
  const widths = bar[2].map(parseFloat);
  const growing = widths.every((w, i) => i === 0 || w >= widths[i - 1]);
  if (!growing || widths.filter((w) => w > 0 && w < 100).length < 2)
    fail(`the loading bar did not follow the download: ${bar[2].join(' ')}`);
  console.log(`loading bar: ${widths.length} widths, ${bar[2].slice(0, 3).join(' ')} ... ${bar[2].slice(-2).join(' ')}`);
  const menu = await page.screenshot();
  writeFileSync(`${shots}/web-menu.png`, menu);
  if (!looksDrawn(menu)) fail('the menu does not show');
  if (await page.evaluate('!!Module.audio')) fail('sound started before any key was pressed');

  // A table of low scores (the game reads it on every frame of its table), so that any
  // game reaches it.
  await page.evaluate(`FS.writeFile('/play/data/unit.3ds', ${JSON.stringify(
    ['ant', 'bee', 'cat', 'dog', 'eel', 'fox', 'gnu', 'hen', 'ibis', 'jay'].map((n) => `${n}\n1\n`).join(''))})`);
  // Keys are held until the game has seen them: SwiftShader on a busy machine draws a
  // few frames a second, and a key pressed and let go between two frames is not seen.
  const holdUntil = async (code, key, condition) => {
    await page.key(code, key, true);
    await page.waitFor(condition, 20000).finally(() => page.key(code, key, false));
  };
  const name = 'webtest';
  await holdUntil(13, 'Enter', `${screen} === 0`);  // start game
  // One short turn: held for long, the snake circles into itself sooner or later,
  // depending on how fast the machine draws.
  await page.tap(39, 'ArrowRight', 100);
  writeFileSync(`${shots}/web-play.png`, await page.screenshot());
  // Give up (unless the game has ended already): the table asks for a name.
  if (await page.evaluate(`${screen} === 0`)) await holdUntil(27, 'Escape', `${screen} === 1`);
  await sleep(500);
  writeFileSync(`${shots}/web-name.png`, await page.screenshot());
  for (const c of name.toUpperCase()) await page.tap(c.charCodeAt(0), c.toLowerCase());
  await holdUntil(13, 'Enter', `${table}.includes('${name}')`);
  if (!(await waitForLog(page, 1))) fail('the table was not saved to IndexedDB');
  writeFileSync(`${shots}/web-table.png`, await page.screenshot());
  // The first key press was the gesture browsers want before sound: the song plays.
  const playing = `!!Module.audio && Module.audio.state === 'running' &&
    Module.ccall('NorvexAudioFrames', 'number', [], []) > 0 && Module.ccall('NorvexAudioPeak', 'number', [], []) > 0`;
  await page.waitFor(playing, 20000).catch(() => fail('no music after the first key press'));

  await page.send('Page.reload');
  await sleep(500);
  await page.waitFor(ready, 60000);
  if (!(await page.evaluate(`${table}.includes('${name}')`))) fail('after a reload the entry is gone');
}

// Stores an entry and reloads the page after `delayMs` (0: in the same task as the store,
// before IndexedDB has seen anything); the table read back must be one of the two whole.
async function savesCutShort(page) {
  const delays = [0, 0, 1, 2, 4, 8, 16, 32, 64, 250];
  const outcomes = [];
  for (const [i, delayMs] of delays.entries()) {
    await page.waitFor(`${ready} && ${table}.length > 0`, 60000);
    const before = await page.evaluate(table);
    const entry = `cut${i}`;
    const store = `Module.ccall('NorvexStoreEntry', 'number', ['string', 'number'], ['${entry}', ${100000 + i}])`;
    // The table just stored waits in the tab's session storage, which the reload keeps:
    // the reload may come before the browser has answered this call.
    const reload = delayMs === 0 ? 'location.reload()' : `setTimeout(() => location.reload(), ${delayMs})`;
    await page.evaluate(`(() => { window.oldPage = true; const ok = ${store};
        sessionStorage.setItem('norvexStored', ok ? ${table} : ''); ${reload}; })()`)
      .catch((e) => { if (!String(e.message).includes('navigated or closed')) throw e; });
    await page.waitFor(`!window.oldPage && ${ready} && ${table}.length > 0`, 60000);
    const after = await page.evaluate(`sessionStorage.getItem('norvexStored') || ''`);
    if (!after.includes(entry)) { fail(`entry ${entry} was not stored`); return; }
    const found = await page.evaluate(table);
    if (found === before) outcomes.push('old');
    else if (found === after) outcomes.push('new');
    else { fail(`a reload ${delayMs} ms into a save left this table:\n${found}`); return; }
  }
  console.log(`saves cut short: ${outcomes.join(' ')}`);
  if (outcomes[outcomes.length - 1] !== 'new') fail('a save given a quarter of a second did not reach IndexedDB');
}

async function sameRules(page) {
  const script = readFileSync(replayPath, 'utf8');
  const startTable = readFileSync(tablePath, 'utf8');
  await page.send('Page.navigate', { url: `${url}?replay` });
  await page.waitFor('!!Module.replayWaiting', 60000);
  const from = page.console.length;
  const status = await page.evaluate(`Module.ccall('NorvexReplay', 'number', ['string', 'string', 'number'],
    [${JSON.stringify(script)}, ${JSON.stringify(startTable)}, 30])`);
  if (status !== 0) { fail(`the replay returned ${status}`); return; }
  for (let i = 0; i < 100 && !page.console.slice(from).includes('replay: end'); ++i) await sleep(100);
  const trace = page.console.slice(from).filter((line) => line.startsWith('trace: '))
    .map((line) => `${line.slice(7)}\n`).join('');
  writeFileSync(`${shots}/web-trace.jsonl`, trace);
  const native = readFileSync(nativeTracePath, 'utf8');
  if (trace !== native) {
    const a = trace.split('\n');
    const b = native.split('\n');
    const at = a.findIndex((line, n) => line !== b[n]);
    fail(`the page's trace differs from the native one at line ${at + 1}:\n  page:   ${a[at]}\n  native: ${b[at]}`);
  } else {
    console.log(`same rules: ${trace.split('\n').length - 1} trace lines identical`);
  }
}

async function withoutWebGL() {
  const page = await launch(['--disable-webgl']);
  try {
    await page.send('Page.navigate', { url });
    await page.waitFor(`getComputedStyle(document.getElementById('message')).display === 'block'`, 30000);
    const text = await page.evaluate(`document.getElementById('message').textContent`);
    if (!/WebGL/.test(text)) fail(`without WebGL the page says "${text}"`);
    writeFileSync(`${shots}/web-no-webgl.png`, await page.screenshot());
  } finally {
    await page.close();
  }
}

const page = await launch();
try {
  for (const part of [playerSession, savesCutShort, sameRules]) {
    try {
      await part(page);
    } catch (e) {
      fail(`${part.name}: ${e.message}`);
    }
  }
} finally {
  console.log(page.console.join('\n'));
  await page.close();
}
try {
  await withoutWebGL();
} catch (e) {
  fail(`withoutWebGL: ${e.message}`);
}
if (!process.exitCode) console.log('browser test: passed');
