// What the browser checks share: the build's site served on loopback, headless Chromium as a phone with touch, and
// the console watched for errors.
import {spawn} from 'node:child_process';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';
import path from 'node:path';
import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

// Serves `dir` with serve.py; resolves to {origin, stop} once it listens.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    // The server ends with this process, however it ends: its standard input closes.
    const server = spawn('python3', [path.join(here, 'serve.py'), dir, '--until-stdin-closes'], {stdio: ['pipe', 'pipe', 'inherit']});
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code}) before it listened`)));
    createInterface({input: server.stdout}).once('line', (port) => {
      resolve({origin: `http://127.0.0.1:${port.trim()}`, stop: () => server.kill()});
    });
  });
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.GLIMMER_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // No sandbox where the tests run as root (a container); no GPU on a build machine.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
}

// A phone: 540x960 CSS pixels at device scale 2 with touch, English.
export async function phone(browser, {width = 540, height = 960, scale = 2} = {}) {
  return browser.newContext({
    viewport: {width, height},
    deviceScaleFactor: scale,
    hasTouch: true,
    isMobile: true,
    locale: 'en-US',
  });
}

// Every console error and uncaught exception of `page`, as text.
export function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('crash', () => errors.push('the page crashed'));
  return errors;
}

// Fingers on the page through the DevTools protocol, in CSS pixels: each call is one touch event of every finger
// listed ({id, x, y}), as a touch screen sends them.
export async function fingers(context, page) {
  const cdp = await context.newCDPSession(page);
  const send = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map((p) => ({x: p.x, y: p.y, id: p.id}))});
  return {
    down: (points) => send('touchStart', points),
    move: (points) => send('touchMove', points),
    up: (points) => send('touchEnd', points),
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
