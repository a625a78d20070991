// PNG files as RGBA pixels, and the comparison the browser checks use.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

// Decodes an 8-bit, non-interlaced PNG (grey, RGB, RGBA, grey with alpha: what Chromium and cairo write) into
// {width, height, data} with 4 bytes a pixel.
export function decodePng(bytes) {
  if (typeof bytes === 'string') bytes = readFileSync(bytes);
  const sig = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!sig.every((b, i) => bytes[i] === b)) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, type = 0, depth = 0, interlace = 0;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === 'IDAT') idat.push(body);
    else if (kind === 'IEND') break;
    at += 12 + len;
  }
  const channels = {0: 1, 2: 3, 4: 2, 6: 4}[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG kind not read here (type ${type}, depth ${depth})`);
  const raw = inflateSync(Buffer.concat(idat));
  const rowBytes = width * channels;
  const rows = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)];
    const src = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const out = rows.subarray(y * rowBytes, (y + 1) * rowBytes);
    const up = y ? rows.subarray((y - 1) * rowBytes, y * rowBytes) : Buffer.alloc(rowBytes);
    for (let i = 0; i < rowBytes; ++i) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i], c = i >= channels ? up[i - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`bad PNG row filter ${filter}`);
      }
      out[i] = (src[i] + p) & 0xff;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let i = 0, j = 0; i < width * height; ++i, j += channels) {
    const grey = channels < 3;
    data[4 * i] = rows[j];
    data[4 * i + 1] = grey ? rows[j] : rows[j + 1];
    data[4 * i + 2] = grey ? rows[j] : rows[j + 2];
    data[4 * i + 3] = channels === 4 ? rows[j + 3] : channels === 2 ? rows[j + 1] : 255;
  }
  return {width, height, data};
}

// "Within N %" in these checks: of the pixels in the rows y0 <= y < y1 (all rows when not given), the share whose
// red, green or blue differs by more than 16 between the two pictures, in percent. Pictures of different sizes
// differ everywhere.
export const kChannelTolerance = 16;
export function differingShare(a, b, y0 = 0, y1 = Math.min(a.height, b.height)) {
  if (a.width !== b.width || a.height !== b.height) return 100;
  let differing = 0, all = 0;
  for (let y = Math.max(0, y0); y < Math.min(y1, a.height); ++y) {
    for (let x = 0; x < a.width; ++x, ++all) {
      const i = 4 * (y * a.width + x);
      if (Math.abs(a.data[i] - b.data[i]) > kChannelTolerance || Math.abs(a.data[i + 1] - b.data[i + 1]) > kChannelTolerance ||
          Math.abs(a.data[i + 2] - b.data[i + 2]) > kChannelTolerance)
        ++differing;
    }
  }
  return all ? (100 * differing) / all : 0;
}
