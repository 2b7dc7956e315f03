// cdp.mjs: a small Chrome DevTools protocol client over Node's own WebSocket (or node-ws):
// starts headless Chromium on a fresh profile, opens one page and drives it. The browser
// test and the web benchmark use it.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Node's own WebSocket where it has one, else Debian's node-ws (found through NODE_PATH).
const WebSocketClass = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');

// Extra Chromium switches (say, --disable-webgl) go after the usual ones.
export async function launch(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'norvex-chromium-'));
  const browser = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    '--window-size=800,600', ...extraArgs, 'about:blank'], { stdio: 'ignore' });
  const portFile = join(profile, 'DevToolsActivePort');
  const portOf = () => (existsSync(portFile) ? readFileSync(portFile, 'utf8').split('\n')[0] : '');
  for (let i = 0; i < 300 && !portOf(); ++i) await sleep(100);
  const port = portOf();
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = targets.find((t) => t.type === 'page');
  const socket = new WebSocketClass(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  let nextId = 1;
  const pending = new Map();
  const console_ = [];
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id && pending.has(message.id)) {
      pending.get(message.id)(message);
      pending.delete(message.id);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      console_.push(message.params.args.map((a) => a.value).join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      const d = message.params.exceptionDetails;
      console_.push(`exception: ${d.exception ? d.exception.description : d.text}`);
    }
  };
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, (m) => (m.error ? reject(new Error(`${method}: ${m.error.message}`)) : resolve(m.result)));
    socket.send(JSON.stringify({ id, method, params }));
  });
  await send('Page.enable');
  await send('Runtime.enable');
  return {
    send,
    console: console_,
    async evaluate(expression) {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      return r.result.value;
    },
    async waitFor(expression, timeoutMs = 60000) {
      const end = Date.now() + timeoutMs;
      while (Date.now() < end) {
        if (await this.evaluate(expression)) return true;
        await sleep(100);
      }
      throw new Error(`timed out waiting for ${expression}`);
    },
    async key(code, key, down) {
      await send('Input.dispatchKeyEvent', {
        type: down ? 'rawKeyDown' : 'keyUp', windowsVirtualKeyCode: code, nativeVirtualKeyCode: code, key, code: key,
      });
    },
    async tap(code, key, holdMs = 500) {
      await this.key(code, key, true);
      await sleep(holdMs);
      await this.key(code, key, false);
      await sleep(300);
    },
    async screenshot() {
      const r = await send('Page.captureScreenshot', { format: 'png' });
      return Buffer.from(r.data, 'base64');
    },
    async close() {
      socket.close();
      browser.kill();
      await sleep(200);
      try { rmSync(profile, { recursive: true, force: true }); } catch (e) { /* the browser may still write */ }
    },
  };
}

export { sleep };
