// The web app in headless Chromium as a phone (540x960 at device scale 2, touch), against the native app on the
// same device:
//   first-start  the language chooser within 5 % of the native first start; a tap on English leads to the main screen;
//                after a tap on the heart brush, two fingers drawing at once along y = 500 and y = 1100 give in those
//                bands the native app's pixels for the two strokes drawn one after the other (within 2 %); after a
//                reload the strokes are still there (within 2 %).
//   coloring     a coloring page chosen and a fill (by the mouse): the fill's colour where the native app shows it; the shot is kept
//                for looking at.
// "Within N %": of the pixels compared, at most N % have a red, green or blue value more than 16 apart (png.mjs).
// Positions are the native app's (its display tree), in device pixels; the page takes CSS pixels, half as many.
//   sizes        the first start and the main screen at 1080x1920 and 720x1280, each within 5 % of native; shots kept.
//   one-per-origin  a second page of the origin starts nothing until the first is closed.
// No console error may appear in the whole run.
//
// usage: node browser_check.mjs first-start|coloring|sizes|one-per-origin SITE_DIR NATIVE_BUILD_DIR OUT_DIR
import {existsSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {fingers, launch, phone, serve, sleep, watchErrors} from './harness.mjs';
import {centreOf, runNative} from './native.mjs';
import {decodePng, differingShare} from './png.mjs';

const [part, siteDir, nativeDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node browser_check.mjs first-start|coloring|sizes|one-per-origin SITE_DIR NATIVE_BUILD_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});
// Said plainly rather than failing somewhere inside: what the check needs and where it comes from.
for (const [need, where] of [[path.join(siteDir, 'glimmer.js'), 'the web build'],
                             [path.join(nativeDir || '.', 'glimmer'), 'a native build (GLIMMER_NATIVE_BUILD_DIR)'],
                             [process.env.GLIMMER_CHROMIUM || '/usr/bin/chromium', 'scripts/setup --web']]) {
  if (!nativeDir || !existsSync(need)) {
    console.error(`browser check: ${need} is missing (from ${where})`);
    process.exit(1);
  }
}
const kScale = 2;     // device pixels a CSS pixel
const kBandHalf = 70; // rows above and below a stroke's line that are compared
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) ++failures;
}

const shotOf = async (page) => decodePng(await page.screenshot());

// Takes shots until one is within `percent` of `reference` (in rows y0..y1), for at most `ms`; the best share seen.
// `settled(shot)`, when given, must hold too: a page can be within the share before the change looked for is drawn.
async function waitForLook(page, reference, percent, ms, y0, y1, settled = () => true) {
  const end = Date.now() + ms;
  let best = 100, shot = null;
  do {
    const s = await shotOf(page);
    const share = differingShare(s, reference, y0, y1);
    if (share < best || (share <= percent && settled(s))) [best, shot] = [share, s];
    if (best <= percent && settled(shot)) break;
    await sleep(150);
  } while (Date.now() < end);
  return {share: best, shot};
}

async function tap(touch, at) {
  const p = {id: 1, x: at.x / kScale, y: at.y / kScale};
  await touch.down([p]);
  await sleep(60);
  await touch.up([]);
}

// Every change the app made to its storage folder is in the origin-private file system, and `name` is among them.
async function waitForKept(page, name, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const kept = await page.evaluate(async (file) => {
      const pending = await Module.glimmerStorageSettled();
      const dir = await navigator.storage.getDirectory();
      try {
        await dir.getFileHandle(file);
        return pending === 0;
      } catch (e) {
        return false;
      }
    }, name);
    if (kept) return true;
    await sleep(250);
  }
  return false;
}

const start = ['wait 4000'];
const chooseEnglish = ['tap ButLang_0', 'wait 3000'];

async function firstStart(page, context) {
  // The native side: the first start, the main screen, and the two strokes drawn one after the other, at rest.
  const strokeLines = [500, 1100];
  const strokeXs = [];
  for (let x = 200; x <= 880; x += 40) strokeXs.push(x);
  const strokes = [];
  strokeLines.forEach((y, i) => {
    strokes.push(`finger down ${i + 1} ${strokeXs[0]} ${y}`);
    for (const x of strokeXs.slice(1)) strokes.push(`finger move ${i + 1} ${x} ${y}`);
    strokes.push(`finger up ${i + 1} ${strokeXs[strokeXs.length - 1]} ${y}`);
  });
  const nativeShots = path.join(outDir, 'native');
  const printed = runNative(nativeDir, [...start, 'shot chooser.png', 'tree', ...chooseEnglish, 'shot main.png', 'tree',
                                        'tap EffectIcon4', ...strokes, 'wait 300', 'shot strokes.png'], nativeShots);
  const english = centreOf(printed, 'ButLang_0');
  const heart = centreOf(printed, 'EffectIcon4');
  const chooser = decodePng(path.join(nativeShots, 'chooser.png'));
  const main = decodePng(path.join(nativeShots, 'main.png'));
  const drawn = decodePng(path.join(nativeShots, 'strokes.png'));
  const bands = strokeLines.map((y) => [y - kBandHalf, y + kBandHalf]);
  // The strokes' elements pulse now and then; between pulses they rest as the native shot shows them. The best of
  // the shots over a second and a half is compared.
  const bandsShare = async () => {
    let best = [100, 100];
    for (let i = 0; i < 10; ++i) {
      const s = await shotOf(page);
      const shares = bands.map(([y0, y1]) => differingShare(s, drawn, y0, y1));
      if (Math.max(...shares) < Math.max(...best)) best = shares;
      await sleep(150);
    }
    return best;
  };

  const chooserLook = await waitForLook(page, chooser, 5, 60000);
  check(chooserLook.share <= 5, `first start: the language chooser, ${chooserLook.share.toFixed(2)} % differ from native (at most 5)`);

  const touch = await fingers(context, page);
  check(Math.abs(english.x - 540) < 1 && Math.abs(english.y - 576) < 1, `English is at (${english.x}, ${english.y}) natively`);
  await tap(touch, english);
  const mainLook = await waitForLook(page, main, 5, 30000);
  await page.screenshot({path: path.join(outDir, 'main.png')});
  check(mainLook.share <= 5, `a tap on English: the main screen, ${mainLook.share.toFixed(2)} % differ from native (at most 5)`);

  await tap(touch, heart);
  await sleep(300);
  // Both fingers down, moving and lifted together: one touch event carries both.
  const at = (x) => strokeLines.map((y, i) => ({id: i + 1, x: x / kScale, y: y / kScale}));
  await touch.down(at(strokeXs[0]));
  for (const x of strokeXs.slice(1)) {
    await touch.move(at(x));
    await sleep(16);
  }
  await touch.up([]);
  await sleep(300);
  const drawnShares = await bandsShare();
  await page.screenshot({path: path.join(outDir, 'strokes.png')});
  drawnShares.forEach((share, i) =>
    check(share <= 2, `two fingers at once: the band at y = ${strokeLines[i]}, ${share.toFixed(2)} % differ from the strokes drawn in turn natively (at most 2)`));

  check(await waitForKept(page, 'picture.kept', 20000), 'the picture is kept in the origin-private file system');
  // A write that a closed page cut short leaves its temporary file beside the whole old one: planted here, it must be
  // gone after the reload, and never reach the app.
  const stale = 'picture.kept.mirror-tmp';
  await page.evaluate(async (name) => {
    const out = await (await (await navigator.storage.getDirectory()).getFileHandle(name, {create: true})).createWritable();
    await out.write('half a pic');
    await out.close();
  }, stale);
  await page.reload();
  await waitForLook(page, drawn, 2, 30000, bands[0][0], bands[1][1]);
  const staleLeft = await page.evaluate(async (name) => {
    let inStorage = false;
    try { inStorage = FS.analyzePath('/storage/' + name).exists; } catch (e) { /* no such file system */ }
    try {
      await (await navigator.storage.getDirectory()).getFileHandle(name);
      return true;
    } catch (e) {
      return inStorage;
    }
  }, stale);
  check(!staleLeft, 'a cut-short write of the last page is removed at the reload, unseen by the app');
  const keptShares = await bandsShare();
  await page.screenshot({path: path.join(outDir, 'reloaded.png')});
  keptShares.forEach((share, i) =>
    check(share <= 2, `after a reload: the band at y = ${strokeLines[i]}, ${share.toFixed(2)} % differ (at most 2)`));
}

async function coloring(page, context) {
  const fill = {x: 280, y: 795}; // the dog's left ear, a closed area
  const nativeShots = path.join(outDir, 'native');
  const printed = runNative(nativeDir, [...start, 'tree', ...chooseEnglish, 'tree', 'tap ButColors', 'tap ButColoringPage', 'wait 500',
                                        'tree', 'tap Book3', 'wait 500', `down ${fill.x} ${fill.y}`, `up ${fill.x} ${fill.y}`,
                                        'wait 1500', 'shot colored.png'], nativeShots);
  const colored = decodePng(path.join(nativeShots, 'colored.png'));
  const touch = await fingers(context, page);
  await sleep(5000);
  await tap(touch, centreOf(printed, 'ButLang_0'));
  await sleep(3500);
  await tap(touch, centreOf(printed, 'ButColors'));
  await sleep(300);
  await tap(touch, centreOf(printed, 'ButColoringPage'));
  await sleep(800);
  await tap(touch, centreOf(printed, 'Book3'));
  await sleep(800);
  // The fill with the mouse, the one pointer a desktop browser has.
  await page.mouse.click(fill.x / kScale, fill.y / kScale);
  const i = 4 * (fill.y * colored.width + fill.x);
  const want = [...colored.data.subarray(i, i + 3)];
  const filled = shot => want.every((c, k) => Math.abs(c - shot.data[i + k]) <= 16);
  const look = await waitForLook(page, colored, 5, 10000, undefined, undefined, filled);
  await page.screenshot({path: path.join(outDir, 'colored.png')});
  const got = [...look.shot.data.subarray(i, i + 3)];
  check(filled(look.shot), `the fill: (${got}) where native shows (${want})`);
  check(look.share <= 5, `the colored page, ${look.share.toFixed(2)} % differ from native (at most 5)`);
}

// The first start and the main screen on two phones, 1080x1920 and 720x1280 device pixels, each within 5 % of the
// native app on the same device; the shots are kept for looking at.
async function sizes(browser) {
  for (const [width, height] of [[540, 960], [360, 640]]) {
    const device = `${width * kScale}x${height * kScale}`;
    const nativeShots = path.join(outDir, `native-${device}`);
    const printed = runNative(nativeDir, [...start, 'shot chooser.png', 'tree', ...chooseEnglish, 'shot main.png'], nativeShots,
                              ['--screen', device]);
    const context = await phone(browser, {width, height, scale: kScale});
    const page = await context.newPage();
    const errors = watchErrors(page);
    await page.goto(`${server.origin}/index.html`);
    const chooser = await waitForLook(page, decodePng(path.join(nativeShots, 'chooser.png')), 5, 60000);
    await page.screenshot({path: path.join(outDir, `chooser-${device}.png`)});
    check(chooser.share <= 5, `${device}: the language chooser, ${chooser.share.toFixed(2)} % differ from native (at most 5)`);
    await tap(await fingers(context, page), centreOf(printed, 'ButLang_0'));
    const main = await waitForLook(page, decodePng(path.join(nativeShots, 'main.png')), 5, 30000);
    await page.screenshot({path: path.join(outDir, `main-${device}.png`)});
    check(main.share <= 5, `${device}: the main screen, ${main.share.toFixed(2)} % differ from native (at most 5)`);
    for (const e of errors) console.log(`console error (${device}): ${e}`);
    check(errors.length === 0, `${device}: no console errors (${errors.length})`);
    await context.close();
  }
}

// One app per origin: a second page of the origin starts nothing while the first lives, and starts once it is closed.
async function onePerOrigin(page, context) {
  const started = (p) => p.evaluate(() => typeof Module !== 'undefined');
  const untilStarted = async (p, ms) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if (await started(p)) return true;
    return false;
  };
  check(await untilStarted(page, 10000), 'the first page starts the app');
  const second = await context.newPage();
  const secondErrors = watchErrors(second);
  await second.goto(page.url());
  await sleep(2000);
  check(!(await started(second)), 'a second page of the origin starts nothing while the first is open');
  await page.close();
  check(await untilStarted(second, 10000), 'the second page starts the app once the first is closed');
  for (const e of secondErrors) console.log(`console error (second page): ${e}`);
  check(secondErrors.length === 0, `no console errors on the second page (${secondErrors.length})`);
}

// One page of the app as a phone, running `steps`; no console error may appear on it.
async function onPhone(browser, steps) {
  const context = await phone(browser);
  const page = await context.newPage();
  const errors = watchErrors(page);
  page.on('console', (m) => { if (m.type() !== 'error') console.log(`page: ${m.text()}`); });
  await page.goto(`${server.origin}/index.html`);
  await steps(page, context);
  for (const e of errors) console.log(`console error: ${e}`);
  check(errors.length === 0, `no console errors (${errors.length})`);
}

const parts = {
  'first-start': (browser) => onPhone(browser, firstStart),
  'coloring': (browser) => onPhone(browser, coloring),
  'sizes': sizes,
  'one-per-origin': (browser) => onPhone(browser, onePerOrigin),
};
if (!parts[part]) {
  console.error(`browser check: no part ${part}`);
  process.exit(2);
}
const server = await serve(siteDir);
const browser = await launch();
try {
  await parts[part](browser);
} catch (e) {
  console.log(`FAIL ${e.stack || e}`);
  ++failures;
} finally {
  await browser.close();
  server.stop();
}
process.exit(failures ? 1 : 0);
