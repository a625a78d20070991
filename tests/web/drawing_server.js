// Serves a folder on loopback with cross-origin isolation (SharedArrayBuffer) for the drawing tests, opens it in
// headless Chromium and collects what the page sends back: POST /result?name=N&w=W&h=H with premultiplied ARGB32
// pixels (written as OUT/N.png), POST /file?name=N with a file's bytes (OUT/N), POST /log with a console line, POST /done?status=ok|fail to finish.
// Usage: node drawing_server.js SITE_DIR PAGE OUT_DIR [TIMEOUT_S]; exits 0 when the page reports ok.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {spawn} = require('child_process');

const [site, page, out, timeoutArg] = process.argv.slice(2);
if (!site || !page || !out) {
  console.error('usage: drawing_server.js SITE_DIR PAGE OUT_DIR [TIMEOUT_S]');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream'};

const crcTable = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(buf) {
  let c = -1;
  for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4), crc = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type), data]);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
// Premultiplied B G R A rows to an RGBA PNG.
function png(px, w, h) {
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4, o = y * (w * 4 + 1) + 1 + x * 4, a = px[i + 3];
      const un = (v) => (a ? Math.min(255, Math.round(v * 255 / a)) : 0);
      raw[o] = un(px[i + 2]);
      raw[o + 1] = un(px[i + 1]);
      raw[o + 2] = un(px[i]);
      raw[o + 3] = a;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

let browser = null;
function finish(code) {
  if (browser) browser.kill('SIGKILL');
  server.close();
  process.exit(code);
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const body = [];
  req.on('data', (d) => body.push(d));
  req.on('end', () => {
    res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
    res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
    if (req.method === 'POST') {
      const data = Buffer.concat(body);
      res.end('ok');
      if (url.pathname === '/result') {
        const name = url.searchParams.get('name').replace(/[^A-Za-z0-9_-]/g, '_');
        const w = +url.searchParams.get('w'), h = +url.searchParams.get('h');
        if (data.length === w * h * 4) fs.writeFileSync(path.join(out, name + '.png'), png(data, w, h));
        else console.error('result ' + name + ': ' + data.length + ' bytes for ' + w + 'x' + h);
      } else if (url.pathname === '/file') {
        fs.writeFileSync(path.join(out, path.basename(url.searchParams.get('name') || 'file')), data);
      } else if (url.pathname === '/log') {
        console.log('page: ' + data.toString());
      } else if (url.pathname === '/done') {
        const ok = url.searchParams.get('status') === 'ok';
        console.log('page done: ' + (ok ? 'ok' : 'fail'));
        setTimeout(() => finish(ok ? 0 : 1), 50);
      }
      return;
    }
    const root = path.resolve(site);
    const file = path.resolve(root, '.' + path.posix.normalize('/' + decodeURIComponent(url.pathname)));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.statusCode = 404;
      res.end();
      return;
    }
    res.setHeader('Content-Type', types[path.extname(file)] || 'application/octet-stream');
    fs.createReadStream(file).pipe(res);
  });
});

server.listen(0, '127.0.0.1', () => {
  const port = server.address().port;
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'drawing-chromium-'));
  browser = spawn(chromium, ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                             '--user-data-dir=' + profile, '--window-size=800,600',
                             `http://127.0.0.1:${port}/${page}`], {stdio: ['ignore', 'ignore', 'ignore']});
  browser.on('exit', (code) => { console.error('chromium ended (' + code + ')'); finish(1); });
});
setTimeout(() => { console.error('timed out'); finish(1); }, (+timeoutArg || 120) * 1000);
