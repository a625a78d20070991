// Starts the app in this page: the device it sees (the window in device pixels, its density and languages), and one
// app per origin. Nothing of ours is written on the screen; what goes wrong goes to the console.
(function() {
  'use strict';
  const canvas = document.getElementById('glimmer');

  // Limits of the app's screen option: each side 64 to 8192 pixels, at most 4096x4096 pixels in all.
  const kMinSide = 64, kMaxSide = 8192, kMaxPixels = 4096 * 4096;

  // The window in device pixels: CSS pixels times devicePixelRatio, brought within the app's limits, keeping the
  // window's aspect as far as the limits allow.
  function deviceSize() {
    const ratio = window.devicePixelRatio || 1;
    let w = Math.round(window.innerWidth * ratio), h = Math.round(window.innerHeight * ratio);
    const fit = Math.min(1, Math.sqrt(kMaxPixels / Math.max(1, w * h)), kMaxSide / Math.max(1, w), kMaxSide / Math.max(1, h));
    w = Math.floor(w * fit);
    h = Math.floor(h * fit);
    return {
      width: Math.min(kMaxSide, Math.max(kMinSide, w)),
      height: Math.min(kMaxSide, Math.max(kMinSide, h)),
      // 160 dots per inch for each CSS pixel's device pixel, as a phone counts them.
      dpi: Math.min(1200, Math.max(60, Math.round(160 * ratio))),
    };
  }

  // The device's languages, most preferred first; only tags (letters, digits, '-') go to the app.
  function languages() {
    const listed = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    return listed.filter(function(tag) { return typeof tag === 'string' && /^[A-Za-z0-9-]{1,35}$/.test(tag); });
  }

  function start() {
    const device = deviceSize();
    canvas.width = device.width;
    canvas.height = device.height;
    const args = ['--screen', device.width + 'x' + device.height, '--dpi', String(device.dpi), '--storage', '/storage',
                  // Off in the browser for now: network, ads and sound.
                  '--offline', '--ads', 'none', '--mute'];
    const langs = languages();
    if (langs.length) args.push('--langs', langs.join(','));
    window.Module = {
      canvas: canvas,
      arguments: args,
      print: function(text) { console.log(text); },
      printErr: function(text) { console.error(text); },
      onAbort: function(what) { console.error('glimmer stopped:', what); },
    };
    const script = document.createElement('script');
    script.src = 'glimmer.js';
    script.onerror = function() { console.error('glimmer: glimmer.js could not be loaded'); };
    document.body.appendChild(script);
  }

  if (!window.crossOriginIsolated) {
    console.error('glimmer: the page must be served cross-origin isolated (COOP same-origin, COEP require-corp)');
    return;
  }
  // One app per origin, as one app per storage folder natively: the lock is held as long as the page lives. A second
  // page of the origin stays dark until the first one is closed, and then starts.
  if (navigator.locks) navigator.locks.request('glimmer-storage', function() { start(); return new Promise(function() {}); });
  else start();
})();
