// The native app's side of the browser checks: the same device as the page's, run headless with a script.
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The options the page gives the app for a 540x960 window at device scale 2 with English as the device's language.
export const kPhoneOptions = ['--screen', '1080x1920', '--dpi', '320', '--langs', 'en-US', '--offline', '--ads', 'none', '--mute'];

// Runs the native app in `nativeBuildDir` headless on `scriptLines` with a fresh storage folder (`options` after the
// phone's: a later --screen wins); shots go to `shotsDir`.
// Returns what the script printed: the display objects of each `tree`, one object a line.
export function runNative(nativeBuildDir, scriptLines, shotsDir, options = []) {
  mkdirSync(shotsDir, {recursive: true});
  const work = mkdtempSync(path.join(os.tmpdir(), 'glimmer-native-'));
  try {
    const script = path.join(work, 'script.txt');
    writeFileSync(script, scriptLines.join('\n') + '\n');
    return execFileSync(path.join(nativeBuildDir, 'glimmer'),
                        ['--headless', ...kPhoneOptions, ...options, '--storage', path.join(work, 'storage'), '--script', script, '--shots', shotsDir],
                        {encoding: 'utf8', env: {...process.env, GLIMMER_APP_DIR: path.join(nativeBuildDir, 'appdir')}, maxBuffer: 64 << 20});
  } finally {
    rmSync(work, {recursive: true, force: true});
  }
}

// The centre of the display object called `name`, as the last `tree` that showed it printed it, in device pixels.
export function centreOf(printed, name) {
  let found = null;
  for (const line of printed.split('\n')) {
    if (!line.startsWith('{')) continue;
    const o = JSON.parse(line);
    if (o.name === name && o.visible) found = {x: o.x + o.width / 2, y: o.y + o.height / 2};
  }
  if (!found) throw new Error(`no visible ${name} in the native app's display tree`);
  return found;
}
