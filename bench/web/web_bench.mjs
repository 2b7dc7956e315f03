// web_bench.mjs URL: the page in headless Chromium with SwiftShader: how long it takes to
// show its first menu frame from a cold profile, and the 99-segment play frame (frames a
// second, wall and main-thread milliseconds a frame). Prints one line per figure.
import { launch } from '../../tools/web/cdp.mjs';

const url = process.argv[2];
const warmUp = 30;
const frames = 300;

async function firstMenuFrame() {
  const page = await launch();
  try {
    await page.send('Page.navigate', { url });
    await page.waitFor('typeof Module !== "undefined" && Module.firstFrameMs > 0', 120000);
    return await page.evaluate('Module.firstFrameMs');
  } finally {
    await page.close();
  }
}

async function playFrames() {
  const page = await launch();
  try {
    await page.send('Page.navigate', { url: `${url}?replay` });
    await page.waitFor('!!Module.replayWaiting', 120000);
    const wall = await page.evaluate(`Module.ccall('NorvexBenchPlayFrames', 'number', ['number', 'number'],
      [${warmUp}, ${frames}])`);
    const main = await page.evaluate(`Module.ccall('NorvexBenchMainThreadMs', 'number', [], [])`);
    return { wall, main };
  } finally {
    await page.close();
  }
}

const load = await firstMenuFrame();
console.log(`page opened to first menu frame: ${load.toFixed(0)} ms`);
const play = await playFrames();
if (!(play.wall > 0)) {
  console.log('WebGL play frame: failed');
  process.exitCode = 1;
} else {
  const row = (name, fps, wall, main) =>
    `${name.padEnd(22)} ${fps.padStart(10)} ${wall.padStart(14)} ${main.padStart(20)}`;
  console.log(row('WebGL 1 (page)', (1000 / play.wall).toFixed(1), play.wall.toFixed(2), play.main.toFixed(2)));
}
