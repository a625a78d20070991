// The page's side of the web backend (platform/web/WebRunner.cpp), run on the page's thread: the canvas the frames
// are copied into, the Pointer Events and visibility changes queued for the app's loop, and the display frames that
// wake it.
var GlimmerShellLibrary = {
  $glimmerShell: {
    wake: 0,         // index in HEAP32 of the loop's wake counter
    inputWaiting: 0, // index in HEAP32 of the loop's "input queued" word
    queue: [],       // [kind, id, x, y] per event, in stage pixels
    down: null,      // the pointers pressed on the stage (a Set, made at attach: library objects are copied as text)
    canvas: null,
    context: null,
    running: false,

    // Kinds as PageInput.h names them.
    MOUSE_DOWN: 1, MOUSE_MOVE: 2, MOUSE_UP: 3, TOUCH_BEGIN: 4, TOUCH_MOVE: 5, TOUCH_END: 6, HIDDEN: 7, SHOWN: 8,

    wakeLoop: function() {
      Atomics.add(HEAP32, glimmerShell.wake, 1);
      Atomics.notify(HEAP32, glimmerShell.wake);
    },

    push: function(kind, id, x, y) {
      glimmerShell.queue.push([kind, id, x, y]);
      Atomics.store(HEAP32, glimmerShell.inputWaiting, 1);
      glimmerShell.wakeLoop();
    },

    // A position on the page in stage pixels: the stage fills the canvas's box as far as its aspect lets it,
    // centred (object-fit: contain). `inside` tells whether it lies on the stage or on the bars beside it.
    toStage: function(e) {
      const c = glimmerShell.canvas;
      const r = c.getBoundingClientRect();
      const scale = Math.min(r.width / c.width, r.height / c.height) || 1;
      const left = r.left + (r.width - c.width * scale) / 2;
      const top = r.top + (r.height - c.height * scale) / 2;
      const x = (e.clientX - left) / scale, y = (e.clientY - top) / scale;
      return {x: x, y: y, inside: x >= 0 && y >= 0 && x < c.width && y < c.height};
    },

    listen: function(c) {
      const isMouse = function(e) { return e.pointerType === 'mouse'; };
      c.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        if (isMouse(e) && e.button !== 0) return;
        const p = glimmerShell.toStage(e);
        // A press on the bars beside the stage does not reach it.
        if (!p.inside) return;
        try { c.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
        glimmerShell.down.add(e.pointerId);
        glimmerShell.push(isMouse(e) ? glimmerShell.MOUSE_DOWN : glimmerShell.TOUCH_BEGIN, e.pointerId, p.x, p.y);
      });
      c.addEventListener('pointermove', function(e) {
        const pressed = glimmerShell.down.has(e.pointerId);
        // The mouse moves over the stage unpressed too; a finger exists only while it is down.
        if (!pressed && !isMouse(e)) return;
        const kind = isMouse(e) ? glimmerShell.MOUSE_MOVE : glimmerShell.TOUCH_MOVE;
        // Every position the pointer passed since the last event, so that a fast stroke keeps its shape.
        const steps = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
        for (const step of (steps.length ? steps : [e])) {
          const p = glimmerShell.toStage(step);
          glimmerShell.push(kind, e.pointerId, p.x, p.y);
        }
      });
      const lift = function(e) {
        if (!glimmerShell.down.delete(e.pointerId)) return;
        const p = glimmerShell.toStage(e);
        glimmerShell.push(isMouse(e) ? glimmerShell.MOUSE_UP : glimmerShell.TOUCH_END, e.pointerId, p.x, p.y);
      };
      // A cancelled pointer (the browser took the gesture, the pen left) lifts where it was.
      c.addEventListener('pointerup', lift);
      c.addEventListener('pointercancel', lift);
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      document.addEventListener('visibilitychange', function() {
        glimmerShell.push(document.hidden ? glimmerShell.HIDDEN : glimmerShell.SHOWN, 0, 0, 0);
      });
      const tick = function() {
        if (!glimmerShell.running) return;
        glimmerShell.wakeLoop();
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    },
  },

  glimmer_web_attach__deps: ['$glimmerShell'],
  glimmer_web_attach__proxy: 'sync',
  glimmer_web_attach__sig: 'vii',
  glimmer_web_attach: function(wake, inputWaiting) {
    glimmerShell.wake = wake >> 2;
    glimmerShell.inputWaiting = inputWaiting >> 2;
    glimmerShell.canvas = Module['canvas'] || document.getElementById('glimmer');
    glimmerShell.down = new Set();
    glimmerShell.running = true;
    glimmerShell.listen(glimmerShell.canvas);
  },

  glimmer_web_take_input__deps: ['$glimmerShell'],
  glimmer_web_take_input__proxy: 'sync',
  glimmer_web_take_input__sig: 'iii',
  glimmer_web_take_input: function(into, capacity) {
    const taken = glimmerShell.queue.splice(0, capacity);
    let at = into >> 3;
    for (const e of taken) {
      HEAPF64[at++] = e[0];
      HEAPF64[at++] = e[1];
      HEAPF64[at++] = e[2];
      HEAPF64[at++] = e[3];
    }
    return taken.length;
  },

  glimmer_web_present__deps: ['$glimmerShell'],
  glimmer_web_present__proxy: 'sync',
  glimmer_web_present__sig: 'viiiii',
  glimmer_web_present: function(rects, count, pixels, width, height) {
    const c = glimmerShell.canvas;
    if (c.width !== width || c.height !== height) {
      c.width = width;
      c.height = height;
    }
    const ctx = glimmerShell.context || (glimmerShell.context = c.getContext('2d', {alpha: false}));
    let at = pixels;
    for (let i = 0; i < count; ++i) {
      const r = (rects >> 2) + 4 * i;
      const x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
      const image = ctx.createImageData(w, h);
      // Copied out of shared memory: an ImageData cannot stand on it.
      image.data.set(HEAPU8.subarray(at, at + w * h * 4));
      ctx.putImageData(image, x, y);
      at += w * h * 4;
    }
  },

  glimmer_web_detach__deps: ['$glimmerShell'],
  glimmer_web_detach__proxy: 'sync',
  glimmer_web_detach__sig: 'v',
  glimmer_web_detach: function() {
    glimmerShell.running = false;
    glimmerShell.queue.length = 0;
    const c = glimmerShell.canvas;
    if (c) c.getContext('2d', {alpha: false}).clearRect(0, 0, c.width, c.height);
  },
};

mergeInto(LibraryManager.library, GlimmerShellLibrary);
