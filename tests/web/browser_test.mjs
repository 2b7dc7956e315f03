// browser_test.mjs URL SHOTDIR: the web port in headless Chromium, as a player uses it: the
// menu shows, a game starts, is steered and given up, a name is typed into the table, and
// after a reload the entry is still there (kept in the browser's IndexedDB).
import { launch, sleep } from './cdp.mjs';
import { writeFileSync } from 'node:fs';

const url = process.argv[2];
const shots = process.argv[3] || '/tmp';
const fail = (why) => { console.error(`FAIL: ${why}`); process.exitCode = 1; };
const table = `(() => { try { return FS.readFile('/play/data/unit.3ds', { encoding: 'utf8' }); } catch (e) { return ''; } })()`;
const ready = `typeof GL !== 'undefined' && !!GL.currentContext`;
// A blank page compresses to a few kilobytes; the menu's picture does not.
const looksDrawn = (png) => png.length > 20000;
const saved = (log) => log.some((line) => String(line).includes('highscore table saved'));

const page = await launch();
try {
  await page.send('Page.navigate', { url });
  await page.waitFor(ready, 60000);
  await sleep(1500);
  const menu = await page.screenshot();
  writeFileSync(`${shots}/web-menu.png`, menu);
  if (!looksDrawn(menu)) fail('the menu does not show');

  // A table of low scores (the game reads it on every frame of its table), so that any
  // game reaches it.
  await page.evaluate(`FS.writeFile('/play/data/unit.3ds', ${JSON.stringify(
    ['ant', 'bee', 'cat', 'dog', 'eel', 'fox', 'gnu', 'hen', 'ibis', 'jay'].map((n) => `${n}\n1\n`).join(''))})`);
  // Keys are held until the game has seen them: SwiftShader on a busy machine draws a
  // few frames a second, and a key pressed and let go between two frames is not seen.
  const screen = `Module.ccall('NorvexScreen', 'number', [], [])`;
  const holdUntil = async (code, key, condition) => {
    await page.key(code, key, true);
    await page.waitFor(condition, 20000).finally(() => page.key(code, key, false));
  };
  const name = 'webtest';
  await holdUntil(13, 'Enter', `${screen} === 0`);  // start game
  await page.key(39, 'ArrowRight', true);  // steer
  await sleep(800);
  await page.key(39, 'ArrowRight', false);
  writeFileSync(`${shots}/web-play.png`, await page.screenshot());
  await holdUntil(27, 'Escape', `${screen} === 1`);  // give up: the table asks for a name
  await sleep(500);
  writeFileSync(`${shots}/web-name.png`, await page.screenshot());
  for (const c of name.toUpperCase()) await page.tap(c.charCodeAt(0), c.toLowerCase());
  await holdUntil(13, 'Enter', `${table}.includes('${name}')`);
  for (let i = 0; i < 100 && !saved(page.console); ++i) await sleep(100);
  if (!saved(page.console)) fail('the table was not saved to IndexedDB');
  writeFileSync(`${shots}/web-table.png`, await page.screenshot());

  await page.send('Page.reload');
  await sleep(500);
  await page.waitFor(ready, 60000);
  if (!(await page.evaluate(`${table}.includes('${name}')`))) fail('after a reload the entry is gone');
} catch (e) {
  fail(e.message);
} finally {
  console.log(page.console.join('\n'));
  await page.close();
}
if (!process.exitCode) console.log('browser test: passed');
