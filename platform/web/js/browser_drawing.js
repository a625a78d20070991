// The browser drawing service: text laid out and drawn with the canvas 2D API, SVG documents drawn by the
// browser's own renderer. Every request comes from a wasm thread (the loop or a worker) and runs on the page's
// main thread; the caller waits on the request's first word, which is set to 1 and notified once the result is in
// its buffer. Without a page (node) every request answers at once with nothing drawn.
//
// A request (platform/web/BrowserRequest.h): int32 done, int32 ok, char* data, int32 dataLength, uint8* pixels,
// int32 width, int32 height, int32 stride, double result[2]. Pixels are written as cairo's ARGB32 (premultiplied,
// bytes B G R A).

mergeInto(LibraryManager.library, {
  $GlimmerDrawing__deps: ['$FS', 'malloc'],
  $GlimmerDrawing__postset: 'if (!ENVIRONMENT_IS_PTHREAD) GlimmerDrawing.start();',
  $GlimmerDrawing: {
    faces: [],        // {family, weight, italic, covers(cp)}
    ready: null,      // resolves once the app's fonts are registered
    canvas: null,
    hasPage: function() {
      return typeof document !== 'undefined' && typeof Image !== 'undefined';
    },

    // Fonts are registered before main() (a run dependency) once the preloaded app directory is in the file system.
    start: function() {
      if (!GlimmerDrawing.hasPage()) return;
      addOnPreRun(function() {
        if (GlimmerDrawing.ready) return;
        addRunDependency('glimmer-fonts');
        var done = function() { removeRunDependency('glimmer-fonts'); };
        var go = function() {
          GlimmerDrawing.loadFonts().then(done, function(e) { console.error(e); done(); });
        };
        // The preloaded app directory lands with its own run dependency; once only ours is left there is nothing
        // more to wait for.
        var wait = function() {
          if (GlimmerDrawing.fontFilesPresent() || runDependencies <= 1) go();
          else setTimeout(wait, 5);
        };
        wait();
      });
    },

    fontFolder: '/appdir/fonts',
    // The folder is made before its files arrive, which then come all at once.
    fontFilesPresent: function() {
      try {
        return FS.readdir(GlimmerDrawing.fontFolder).some(function(n) { return n !== '.' && n !== '..'; });
      } catch (e) { return false; }
    },

    loadFonts: function() {
      if (GlimmerDrawing.ready) return GlimmerDrawing.ready;
      var loads = [];
      var names = [];
      try { names = FS.readdir(GlimmerDrawing.fontFolder).sort(); } catch (e) { names = []; }
      names.forEach(function(name) {
        if (!/\.(ttf|otf)$/i.test(name)) return;
        var bytes;
        try { bytes = FS.readFile(GlimmerDrawing.fontFolder + '/' + name); } catch (e) { return; }
        var info = GlimmerDrawing.readFont(bytes);
        if (!info) { console.warn('font not readable: ' + name); return; }
        // A copy: the file system's bytes may be views into the preloaded package.
        var face = new FontFace(info.family, bytes.slice().buffer,
                                {weight: String(info.weight), style: info.italic ? 'italic' : 'normal'});
        GlimmerDrawing.faces.push(info);
        loads.push(face.load().then(function(f) { document.fonts.add(f); },
                                    function(e) { console.warn('font not loaded: ' + name + ': ' + e); }));
      });
      GlimmerDrawing.ready = Promise.all(loads);
      return GlimmerDrawing.ready;
    },

    // The family (typographic family when named, else the family), weight, italic and character coverage of a
    // TrueType/OpenType file; null when it is none.
    readFont: function(b) {
      if (b.length < 12) return null;
      var dv = new DataView(b.buffer, b.byteOffset, b.byteLength);
      var u16 = function(o) { return dv.getUint16(o); }, u32 = function(o) { return dv.getUint32(o); };
      var tables = {};
      var n = u16(4);
      if (12 + n * 16 > b.length) return null;
      for (var i = 0; i < n; i++) {
        var r = 12 + i * 16;
        var tag = String.fromCharCode(b[r], b[r + 1], b[r + 2], b[r + 3]);
        var off = u32(r + 8), len = u32(r + 12);
        if (off + len <= b.length) tables[tag] = {off: off, len: len};
      }
      if (!tables['name'] || !tables['cmap']) return null;
      var family = GlimmerDrawing.nameOf(b, dv, tables['name'], 16) || GlimmerDrawing.nameOf(b, dv, tables['name'], 1);
      if (!family) return null;
      var weight = 400, italic = false;
      if (tables['OS/2'] && tables['OS/2'].len >= 64) {
        weight = u16(tables['OS/2'].off + 4) || 400;
        italic = (u16(tables['OS/2'].off + 62) & 1) !== 0;
      }
      // The line's extent above and below the baseline, in ems: the horizontal header's, as FreeType reads it.
      var ascent = 1.0, descent = 0.25;
      if (tables['head'] && tables['hhea']) {
        var em = u16(tables['head'].off + 18) || 1000;
        ascent = dv.getInt16(tables['hhea'].off + 4) / em;
        descent = -dv.getInt16(tables['hhea'].off + 6) / em;
      }
      return {family: family, weight: weight, italic: italic, ascent: ascent, descent: descent,
              covers: GlimmerDrawing.coverage(dv, tables['cmap'])};
    },

    nameOf: function(b, dv, t, id) {
      try {
        var count = dv.getUint16(t.off + 2), strings = t.off + dv.getUint16(t.off + 4);
        var best = null, bestRank = 0;
        for (var i = 0; i < count; i++) {
          var r = t.off + 6 + i * 12;
          var platform = dv.getUint16(r), encoding = dv.getUint16(r + 2), lang = dv.getUint16(r + 4);
          if (dv.getUint16(r + 6) !== id) continue;
          var len = dv.getUint16(r + 8), off = strings + dv.getUint16(r + 10);
          var rank = platform === 3 && lang === 0x409 ? 3 : platform === 3 ? 2 : platform === 1 && lang === 0 ? 1 : 0;
          if (rank <= bestRank || off + len > b.length) continue;
          var s = '';
          if (platform === 3 || platform === 0) {
            for (var k = 0; k + 1 < len; k += 2) s += String.fromCharCode(dv.getUint16(off + k));
          } else {
            for (var k = 0; k < len; k++) s += String.fromCharCode(b[off + k]);
          }
          best = s; bestRank = rank;
        }
        return best;
      } catch (e) { return null; }
    },

    // cmap format 12 (all planes) when there is one, else format 4 (the basic plane).
    coverage: function(dv, t) {
      var ranges = [];
      try {
        var n = dv.getUint16(t.off + 2), f4 = -1, f12 = -1;
        for (var i = 0; i < n; i++) {
          var r = t.off + 4 + i * 8, p = dv.getUint16(r), e = dv.getUint16(r + 2), sub = t.off + dv.getUint32(r + 4);
          var format = dv.getUint16(sub);
          if (format === 12 && (p === 3 && e === 10 || p === 0)) f12 = sub;
          if (format === 4 && (p === 3 && (e === 1 || e === 0) || p === 0)) f4 = sub;
        }
        if (f12 >= 0) {
          var groups = dv.getUint32(f12 + 12);
          for (var g = 0; g < groups; g++) {
            var o = f12 + 16 + g * 12;
            ranges.push([dv.getUint32(o), dv.getUint32(o + 4), dv.getUint32(o + 8)]);
          }
          return function(cp) { return GlimmerDrawing.inRanges12(ranges, cp); };
        }
        if (f4 >= 0) {
          var segs = dv.getUint16(f4 + 6) / 2;
          var ends = f4 + 14, starts = ends + segs * 2 + 2, deltas = starts + segs * 2, offsets = deltas + segs * 2;
          return function(cp) {
            if (cp > 0xFFFF) return false;
            for (var s = 0; s < segs; s++) {
              if (cp > dv.getUint16(ends + s * 2)) continue;
              var start = dv.getUint16(starts + s * 2);
              if (cp < start) return false;
              var ro = dv.getUint16(offsets + s * 2), delta = dv.getUint16(deltas + s * 2);
              if (ro === 0) return ((cp + delta) & 0xFFFF) !== 0;
              var gi = dv.getUint16(offsets + s * 2 + ro + (cp - start) * 2);
              return gi !== 0 && ((gi + delta) & 0xFFFF) !== 0;
            }
            return false;
          };
        }
      } catch (e) {}
      return function() { return false; };
    },

    inRanges12: function(ranges, cp) {
      var lo = 0, hi = ranges.length - 1;
      while (lo <= hi) {
        var mid = (lo + hi) >> 1, r = ranges[mid];
        if (cp < r[0]) hi = mid - 1;
        else if (cp > r[1]) lo = mid + 1;
        else return r[2] + (cp - r[0]) !== 0;
      }
      return false;
    },

    sameFamily: function(a, b) { return a.toLowerCase() === b.toLowerCase(); },

    // The regular face of a family (weight nearest 400, upright first), as a font map loads it for a family alone.
    regularFace: function(family) {
      var best = null, score = Infinity;
      GlimmerDrawing.faces.forEach(function(f) {
        if (!GlimmerDrawing.sameFamily(f.family, family)) return;
        var s = Math.abs(f.weight - 400) + (f.italic ? 1000 : 0);
        if (s < score) { best = f; score = s; }
      });
      return best;
    },

    families: function() {
      var seen = {};
      return GlimmerDrawing.faces.map(function(f) { return f.family; })
        .filter(function(f) { if (seen[f]) return false; seen[f] = true; return true; });
    },

    context: function(w, h) {
      var c = GlimmerDrawing.canvas;
      if (!c) {
        c = GlimmerDrawing.canvas = document.createElement('canvas');
      }
      c.width = Math.max(1, w);
      c.height = Math.max(1, h);
      var ctx = c.getContext('2d', {willReadFrequently: true});
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, c.width, c.height);
      return ctx;
    },

    // The canvas's pixels (RGBA, not premultiplied) into the request's buffer as cairo keeps them.
    copyOut: function(ctx, req) {
      var w = HEAP32[(req + 20) >> 2], h = HEAP32[(req + 24) >> 2], stride = HEAP32[(req + 28) >> 2];
      var dst = HEAPU32[(req + 16) >> 2];
      if (!dst || w <= 0 || h <= 0) return;
      var src = ctx.getImageData(0, 0, w, h).data;
      var row = new Uint8Array(w * 4);
      for (var y = 0; y < h; y++) {
        for (var x = 0, i = y * w * 4; x < w; x++, i += 4) {
          var a = src[i + 3], o = x * 4;
          row[o] = (src[i + 2] * a + 127) / 255 | 0;
          row[o + 1] = (src[i + 1] * a + 127) / 255 | 0;
          row[o + 2] = (src[i] * a + 127) / 255 | 0;
          row[o + 3] = a;
        }
        HEAPU8.set(row, dst + y * stride);
      }
    },

    finish: function(req, ok) {
      HEAP32[(req + 4) >> 2] = ok ? 1 : 0;
      Atomics.store(HEAP32, req >> 2, 1);
      Atomics.notify(HEAP32, req >> 2);
    },

    data: function(req) {
      var p = HEAPU32[(req + 8) >> 2], n = HEAP32[(req + 12) >> 2];
      return p ? UTF8ToString(p, n) : '';
    },

    // Text ------------------------------------------------------------------------------------------------------

    fontOf: function(run, stack) {
      var fams = [run.f].concat(stack.filter(function(f) { return !GlimmerDrawing.sameFamily(f, run.f); }));
      return (run.i ? 'italic ' : '') + (run.b ? 'bold ' : '') + run.s + 'px ' +
             fams.map(function(f) { return '"' + f.replace(/["\\]/g, '') + '"'; }).join(', ');
    },

    isRtlText: function(s) {
      var m = /[A-Za-z\u00C0-\u024F\u0370-\u03FF\u0400-\u04FF\u0900-\u0DFF\u0E00-\u0EFF\u1780-\u17FF\u3040-\u9FFF\uAC00-\uD7AF]|[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/.exec(s);
      return !!m && /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/.test(m[0]);
    },

    // Places where a line may break in `s`: word boundaries after a space or hyphen, between two words (scripts
    // written without spaces: Thai, Khmer, CJK), and after closing punctuation of CJK.
    breaks: function(s) {
      var out = [];
      var segs = [];
      if (typeof Intl !== 'undefined' && Intl.Segmenter) {
        for (var seg of new Intl.Segmenter(undefined, {granularity: 'word'}).segment(s)) segs.push(seg);
      } else {
        s.split(/(\s+)/).reduce(function(at, part) {
          if (part) segs.push({segment: part, index: at, isWordLike: !/^\s+$/.test(part)});
          return at + part.length;
        }, 0);
      }
      for (var i = 1; i < segs.length; i++) {
        var prev = segs[i - 1], cur = segs[i];
        var last = prev.segment[prev.segment.length - 1];
        if (/\s/.test(cur.segment[0])) continue;
        if (/\s|-/.test(last) || prev.isWordLike && cur.isWordLike || /[\u3000-\u303F\uFF00-\uFFEF]/.test(last))
          out.push(cur.index);
      }
      out.push(s.length);
      return out;
    },

    graphemes: function(s) {
      if (typeof Intl !== 'undefined' && Intl.Segmenter) {
        var out = [];
        for (var g of new Intl.Segmenter(undefined, {granularity: 'grapheme'}).segment(s)) out.push(g.index + g.segment.length);
        return out;
      }
      var r = [];
      for (var k = 1; k <= s.length; k++) r.push(k);
      return r;
    },

    // Lays out the request's runs into lines: [{pieces: [{text, run, width}], width, ascent, descent, rtl}].
    layout: function(ctx, spec) {
      var stack = GlimmerDrawing.families();
      var paragraphs = [[]];
      spec.runs.forEach(function(run) {
        var parts = run.t.split('\n');
        parts.forEach(function(p, k) {
          if (k > 0) paragraphs.push([]);
          if (p) paragraphs[paragraphs.length - 1].push({t: p, run: run});
        });
      });
      var base = {f: spec.font, s: spec.size, b: spec.bold, i: false, u: false, c: spec.color};
      // The faces that draw a piece: for each character the first of the run's family and then the other embedded
      // families that has it, as the browser falls back; the line takes the largest extents among them.
      var order = function(run) {
        return [run.f].concat(stack.filter(function(f) { return !GlimmerDrawing.sameFamily(f, run.f); }))
          .map(GlimmerDrawing.regularFace).filter(function(f) { return f; });
      };
      var metricsOf = function(text, run) {
        var faces = order(run), a = 0, d = 0, any = false;
        for (var ch of text) {
          if (/[\p{White_Space}\p{Cf}]/u.test(ch)) continue;
          var cp = ch.codePointAt(0);
          var face = faces.find(function(f) { return f.covers(cp); }) || faces[0];
          if (!face) continue;
          a = Math.max(a, face.ascent);
          d = Math.max(d, face.descent);
          any = true;
        }
        if (!any && faces[0]) { a = faces[0].ascent; d = faces[0].descent; }
        // Hinted metrics: whole device pixels, rounded outwards.
        var px = run.s * spec.scale;
        return {a: Math.ceil(a * px - 1e-6) / spec.scale, d: Math.ceil(d * px - 1e-6) / spec.scale};
      };
      var widthOf = function(text, run) {
        ctx.font = GlimmerDrawing.fontOf(run, stack);
        return ctx.measureText(text).width;
      };
      var lines = [];
      paragraphs.forEach(function(spans) {
        var text = spans.map(function(x) { return x.t; }).join('');
        var rtl = spec.rtl || GlimmerDrawing.isRtlText(text);
        // Pieces of text between two places where a line may break, split further where the style changes.
        var cut = function(from, to) {
          var pieces = [], at = 0;
          spans.forEach(function(sp) {
            var a = Math.max(from, at), b = Math.min(to, at + sp.t.length);
            if (a < b) pieces.push({text: text.slice(a, b), run: sp.run});
            at += sp.t.length;
          });
          pieces.forEach(function(p) { p.width = widthOf(p.text, p.run); });
          return pieces;
        };
        var line = {pieces: [], width: 0, rtl: rtl};
        var trailing = function(u) {
          var w = 0;
          for (var k = u.length - 1; k >= 0; k--) {
            var m = /\s+$/.exec(u[k].text);
            if (!m) break;
            w += widthOf(m[0], u[k].run);
            if (m[0].length < u[k].text.length) break;
          }
          return w;
        };
        // Spaces at the end of a line take no room in its width (they hang past the box).
        var push = function() {
          line.hang = trailing(line.pieces);
          line.width -= line.hang;
          lines.push(line);
          line = {pieces: [], width: 0, rtl: rtl};
        };
        var unitWidth = function(u) { return u.reduce(function(s, p) { return s + p.width; }, 0); };
        var start = 0;
        var marks = text ? GlimmerDrawing.breaks(text) : [];
        marks.forEach(function(end) {
          var unit = cut(start, end);
          var uw = unitWidth(unit);
          if (line.pieces.length && line.width + uw - trailing(unit) > spec.width) push();
          if (!line.pieces.length && spec.multiline && uw - trailing(unit) > spec.width) {
            // A word wider than the box: broken between characters, with a hyphen where it breaks between two
            // letters, as the native layout does.
            var g = GlimmerDrawing.graphemes(text.slice(start, end)), from = start;
            g.forEach(function(gEnd, k) {
              var piece = cut(from, start + gEnd);
              var pw = unitWidth(piece);
              var at = start + gEnd;
              var hyphen = k < g.length - 1 && /\p{L}/u.test(text[at - 1]) && /\p{L}/u.test(text[at]);
              var hw = hyphen ? widthOf('-', piece[piece.length - 1].run) : 0;
              if (line.pieces.length && line.width + pw + hw > spec.width) {
                var last = line.pieces[line.pieces.length - 1];
                if (/\p{L}/u.test(last.text[last.text.length - 1]) && /\p{L}/u.test(text[from]))
                  line.pieces.push({text: '-', run: last.run, width: widthOf('-', last.run)});
                push();
              }
              line.pieces = line.pieces.concat(piece);
              line.width += pw;
              from = at;
            });
          } else {
            line.pieces = line.pieces.concat(unit);
            line.width += uw;
          }
          start = end;
        });
        push();
      });
      lines.forEach(function(l) {
        var pieces = l.pieces.length ? l.pieces : [{text: '', run: base}];
        l.ascent = 0; l.descent = 0;
        pieces.forEach(function(p) {
          var m = metricsOf(p.text, p.run);
          l.ascent = Math.max(l.ascent, m.a);
          l.descent = Math.max(l.descent, m.d);
        });
      });
      return lines;
    },

    measureText: function(spec) {
      var ctx = GlimmerDrawing.context(1, 1);
      spec.scale = 1;
      var lines = GlimmerDrawing.layout(ctx, spec);
      var w = 0, h = 0;
      lines.forEach(function(l) { w = Math.max(w, l.width); h += l.ascent + l.descent; });
      return [Math.ceil(w), Math.ceil(h)];
    },

    drawText: function(spec, req) {
      var w = HEAP32[(req + 20) >> 2], h = HEAP32[(req + 24) >> 2];
      var ctx = GlimmerDrawing.context(w, h);
      spec.scale = spec.sy;
      ctx.setTransform(spec.sx, 0, 0, spec.sy, 0, 0);
      var lines = GlimmerDrawing.layout(ctx, spec);
      var total = lines.reduce(function(s, l) { return s + l.ascent + l.descent; }, 0);
      var y = spec.vcenter ? (spec.height - total) / 2 : 0;
      var stack = GlimmerDrawing.families();
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      lines.forEach(function(l) {
        var align = spec.align;
        // As the native layout does: a right-to-left paragraph in a left-to-right box swaps left and right.
        if (!spec.rtl && l.rtl) align = align === 'left' ? 'right' : align === 'right' ? 'left' : align;
        var x = align === 'center' ? (spec.width - l.width) / 2 : align === 'right' ? spec.width - l.width : 0;
        // A right-to-left line's hanging spaces lie at its left.
        if (l.rtl) x -= l.hang;
        var baseline = y + l.ascent;
        var pieces = l.rtl ? l.pieces.slice().reverse() : l.pieces;
        ctx.direction = l.rtl ? 'rtl' : 'ltr';
        pieces.forEach(function(p) {
          ctx.font = GlimmerDrawing.fontOf(p.run, stack);
          ctx.fillStyle = p.run.c;
          ctx.fillText(p.text, x, baseline);
          if (p.run.u) ctx.fillRect(x, baseline + p.run.s * 0.1, p.width, Math.max(1 / spec.sy, p.run.s / 16));
          x += p.width;
        });
        y += l.ascent + l.descent;
      });
      GlimmerDrawing.copyOut(ctx, req);
    },

    // SVG -------------------------------------------------------------------------------------------------------

    drawSvg: function(xml, req) {
      var w = HEAP32[(req + 20) >> 2], h = HEAP32[(req + 24) >> 2];
      var url = URL.createObjectURL(new Blob([xml], {type: 'image/svg+xml'}));
      var img = new Image();
      var done = function(ok) {
        URL.revokeObjectURL(url);
        if (ok) {
          var ctx = GlimmerDrawing.context(w, h);
          ctx.drawImage(img, 0, 0, w, h);
          GlimmerDrawing.copyOut(ctx, req);
        }
        GlimmerDrawing.finish(req, ok);
      };
      img.onload = function() { done(true); };
      img.onerror = function() { done(false); };
      img.src = url;
    },
  },

  // kind: 1 draws text, 2 measures text, 3 draws an SVG document (the request's data).
  glimmer_browser_draw__deps: ['$GlimmerDrawing'],
  glimmer_browser_draw__proxy: 'async',
  glimmer_browser_draw__sig: 'vii',
  glimmer_browser_draw: function(kind, req) {
    if (!GlimmerDrawing.hasPage()) { GlimmerDrawing.finish(req, false); return; }
    var data = GlimmerDrawing.data(req);
    GlimmerDrawing.loadFonts().then(function() {
      if (kind === 3) { GlimmerDrawing.drawSvg(data, req); return; }
      var spec = JSON.parse(data);
      if (kind === 1) {
        GlimmerDrawing.drawText(spec, req);
      } else {
        var m = GlimmerDrawing.measureText(spec);
        HEAPF64[(req + 32) >> 3] = m[0];
        HEAPF64[(req + 40) >> 3] = m[1];
      }
      GlimmerDrawing.finish(req, true);
    }).catch(function(e) {
      console.error('drawing request failed: ' + e);
      GlimmerDrawing.finish(req, false);
    });
  },

  // The embedded font families, one a line, in a buffer the caller frees; 0 without a page.
  glimmer_browser_font_families__deps: ['$GlimmerDrawing'],
  glimmer_browser_font_families__proxy: 'sync',
  glimmer_browser_font_families__sig: 'i',
  glimmer_browser_font_families: function() {
    if (!GlimmerDrawing.hasPage()) return 0;
    GlimmerDrawing.loadFonts();
    var s = GlimmerDrawing.families().join('\n');
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    if (p) stringToUTF8(s, p, n);
    return p;
  },

  // Whether the embedded `family` alone has a glyph for every character of `text` that needs one.
  glimmer_browser_font_covers__deps: ['$GlimmerDrawing'],
  glimmer_browser_font_covers__proxy: 'sync',
  glimmer_browser_font_covers__sig: 'iii',
  glimmer_browser_font_covers: function(familyPtr, textPtr) {
    if (!GlimmerDrawing.hasPage()) return 0;
    GlimmerDrawing.loadFonts();
    var face = GlimmerDrawing.regularFace(UTF8ToString(familyPtr));
    if (!face) return 0;
    for (var ch of UTF8ToString(textPtr)) {
      if (/[\p{White_Space}\p{Cf}]/u.test(ch)) continue;
      if (!face.covers(ch.codePointAt(0))) return 0;
    }
    return 1;
  },
});
