// Compares what drawing-side-by-side wrote natively with what it wrote in the browser (two folders): the font
// coverage answers must be the same, the text measures and part boxes close, and the pictures alike.
// "Alike": the share of pixels where any channel differs by more than 16 stays under the limit given per picture.
// Usage: node drawing_compare.js NATIVE_DIR WEB_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function readPng(file) {
  const b = fs.readFileSync(file);
  let w = 0, h = 0, type = 0;
  const idat = [];
  for (let o = 8; o < b.length;) {
    const len = b.readUInt32BE(o), kind = b.toString('latin1', o + 4, o + 8), data = b.subarray(o + 8, o + 8 + len);
    if (kind === 'IHDR') {
      w = data.readUInt32BE(0);
      h = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || (type !== 6 && type !== 2)) throw new Error(file + ': only 8-bit RGB(A) is read');
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    o += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(w * h * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? line[x - bpp] : 0, up = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = up;
      else if (f === 3) p = (a + up) >> 1;
      else if (f === 4) {
        const e = a + up - c, pa = Math.abs(e - a), pb = Math.abs(e - up), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < w; x++) {
      for (let k = 0; k < 4; k++) px[(y * w + x) * 4 + k] = k < bpp ? line[x * bpp + k] : 255;
    }
    prev = line;
  }
  return {w, h, px};
}

// The share of pixels where a channel differs by more than 16 (of the larger picture when sizes differ).
function differing(a, b) {
  if (a.w !== b.w || a.h !== b.h) return 1;
  let n = 0;
  for (let i = 0; i < a.px.length; i += 4) {
    for (let k = 0; k < 4; k++) {
      if (Math.abs(a.px[i + k] - b.px[i + k]) > 16) { n++; break; }
    }
  }
  return n / (a.w * a.h);
}

function report(dir) {
  const lines = fs.readFileSync(path.join(dir, 'report.txt'), 'utf8').split('\n');
  const out = {covers: {}, names: {}, parts: {}, time: '', threads: null};
  for (const l of lines) {
    let m;
    if ((m = /^covers (.*?):(.*)$/.exec(l))) out.covers[m[1]] = m[2].trim();
    else if ((m = /^(name|layout) (\S+) (\S+) (\S+)$/.exec(l))) out.names[m[1] + ' ' + m[2]] = [+m[3], +m[4]];
    else if ((m = /^part (\S+) (\S+) (\S+) (\S+) (\S+)$/.exec(l))) out.parts[m[1]] = [+m[2], +m[3], +m[4], +m[5]];
    else if ((m = /^threads (\d+) pictures, (\d+) differ$/.exec(l))) out.threads = [+m[1], +m[2]];
    else if (l.startsWith('time ')) out.time = l;
  }
  return out;
}

const [nativeDir, webDir] = process.argv.slice(2);
if (!nativeDir || !webDir) {
  console.error('usage: drawing_compare.js NATIVE_DIR WEB_DIR');
  process.exit(2);
}
const native = report(nativeDir), web = report(webDir);
const faults = [];

if (!web.threads || web.threads[0] === 0 || web.threads[1] !== 0)
  faults.push('pictures drawn on several threads at once: ' + (web.threads ? web.threads[1] + ' of ' + web.threads[0] +
                                                              ' differ from one thread\'s' : 'not drawn'));
for (const f of new Set([...Object.keys(native.covers), ...Object.keys(web.covers)])) {
  if (native.covers[f] !== web.covers[f])
    faults.push(`coverage of ${f}: native [${native.covers[f]}], web [${web.covers[f]}]`);
}
// Text extents: the browser's glyph advances are not FreeType's hinted ones; a few pixels either way.
let worstW = 0, worstH = 0;
for (const [code, [w, h]] of Object.entries(native.names)) {
  const got = web.names[code];
  if (!got) { faults.push(`no measure of ${code} on the web`); continue; }
  worstW = Math.max(worstW, Math.abs(got[0] - w));
  worstH = Math.max(worstH, Math.abs(got[1] - h));
  if (Math.abs(got[0] - w) > Math.max(4, 0.06 * w) || Math.abs(got[1] - h) > 2)
    faults.push(`measure of ${code}: native ${w}x${h}, web ${got[0]}x${got[1]}`);
}
let worstBox = 0;
for (const [id, box] of Object.entries(native.parts)) {
  const got = web.parts[id];
  if (!got) { faults.push(`no box of ${id} on the web`); continue; }
  const d = Math.max(...box.map((v, i) => Math.abs(v - got[i])));
  worstBox = Math.max(worstBox, d);
  if (d > 2) faults.push(`box of ${id}: native ${box.join(' ')}, web ${got.join(' ')}`);
}
// Partly covered pixels: edges drawn without anti-aliasing have none (the coloring page's fill needs hard lines).
function partlyCovered(a) {
  let n = 0;
  for (let i = 3; i < a.px.length; i += 4) n += a.px[i] > 0 && a.px[i] < 255;
  return n;
}
// Text is rasterised by Skia in the browser and FreeType natively; crisp edges by each one's own pixel rules.
const limits = {'names.png': 0.08, 'layouts.png': 0.08};
const pictures = fs.readdirSync(nativeDir).filter((f) => f.endsWith('.png')).sort();
for (const f of pictures) {
  if (!fs.existsSync(path.join(webDir, f))) { faults.push(`no ${f} on the web`); continue; }
  const share = differing(readPng(path.join(nativeDir, f)), readPng(path.join(webDir, f)));
  const limit = limits[f] || (f.endsWith('_crisp.png') ? 0.05 : 0.02);
  if (f.endsWith('_crisp.png')) {
    const soft = partlyCovered(readPng(path.join(webDir, f))), nativeSoft = partlyCovered(readPng(path.join(nativeDir, f)));
    if (soft > nativeSoft) faults.push(`${f}: ${soft} partly covered pixels on the web, ${nativeSoft} natively`);
  }
  console.log(`${f}: ${(share * 100).toFixed(2)} % of pixels differ (limit ${limit * 100} %)`);
  if (share > limit) faults.push(`${f}: ${(share * 100).toFixed(2)} % of pixels differ`);
}
console.log(`largest text measure difference ${worstW} x ${worstH} px, largest part box difference ${worstBox.toFixed(2)}`);
console.log('native ' + native.time);
console.log('web    ' + web.time);
for (const f of faults) console.error('differs: ' + f);
process.exit(faults.length ? 1 : 0);
