// The storage folder between runs: the browser's origin-private file system. Before main() starts, its contents are
// copied into /storage of the wasm file system; every change the app makes there afterwards is carried back in the
// order it was made, each file put in place whole (written under a temporary name, then moved over the old one), so
// that a reload finds every file whole, old or new. Where there is no such file system (node), /storage is only the
// run's.
var GlimmerStorageLibrary = {
  $glimmerStorage__deps: ['$FS'],
  $glimmerStorage__postset: 'addOnPreRun(function() { glimmerStorage.load(); });',
  $glimmerStorage: {
    root: '/storage',
    tmpSuffix: '.mirror-tmp',
    chain: null, // the changes not yet in place, run one after the other
    pending: 0,

    available: function() {
      return typeof navigator !== 'undefined' && navigator.storage && !!navigator.storage.getDirectory;
    },

    load: function() {
      if (ENVIRONMENT_IS_PTHREAD || !glimmerStorage.available()) return;
      try { FS.mkdir(glimmerStorage.root); } catch (e) { /* already there */ }
      addRunDependency('glimmer-storage');
      glimmerStorage.chain = navigator.storage.getDirectory()
        .then(function(dir) { return glimmerStorage.copyIn(dir, glimmerStorage.root); })
        .catch(function(e) { console.error('glimmer: the kept files could not be read:', e); })
        .then(function() { removeRunDependency('glimmer-storage'); });
      // For whoever must know that every change is kept (a test before a reload).
      Module['glimmerStorageSettled'] = function() {
        return glimmerStorage.chain.then(function() { return glimmerStorage.pending; });
      };
    },

    copyIn: async function(dir, path) {
      // (No destructuring here: the build's minifier mishandles it in a for-await.)
      for await (const handle of dir.values()) {
        const name = handle.name;
        const at = path + '/' + name;
        if (handle.kind === 'directory') {
          try { FS.mkdir(at); } catch (e) { /* already there */ }
          await glimmerStorage.copyIn(handle, at);
        } else if (name.endsWith(glimmerStorage.tmpSuffix)) {
          // A write that a closed page cut short: the file it was replacing is still whole.
          await dir.removeEntry(name);
        } else {
          const file = await handle.getFile();
          FS.writeFile(at, new Uint8Array(await file.arrayBuffer()));
        }
      }
    },

    // The folder holding `parts` (the path's names but the last), made when `create`; null when it is not there.
    folderOf: async function(parts, create) {
      let dir = await navigator.storage.getDirectory();
      for (let i = 0; i + 1 < parts.length; ++i) {
        try {
          dir = await dir.getDirectoryHandle(parts[i], {create: create});
        } catch (e) {
          if (create) throw e;
          return null;
        }
      }
      return dir;
    },

    partsOf: function(relative) {
      return relative.split('/').filter(function(p) { return p !== '' && p !== '.'; });
    },

    enqueue: function(what, change) {
      ++glimmerStorage.pending;
      glimmerStorage.chain = glimmerStorage.chain.then(change)
        .catch(function(e) { console.error('glimmer: ' + what + ' was not kept:', e); })
        .then(function() { --glimmerStorage.pending; });
    },

    // What the wasm file system holds at `absolute` now: a file's bytes, or a folder's entries; null when gone.
    snapshot: function(absolute) {
      const found = FS.analyzePath(absolute);
      if (!found.exists) return null;
      if (FS.isDir(found.object.mode)) {
        const entries = {};
        for (const name of FS.readdir(absolute)) {
          if (name === '.' || name === '..') continue;
          const inner = glimmerStorage.snapshot(absolute + '/' + name);
          if (inner) entries[name] = inner;
        }
        return {entries: entries};
      }
      return {bytes: FS.readFile(absolute)};
    },

    writeWhole: async function(dir, name, bytes) {
      const tmp = await dir.getFileHandle(name + glimmerStorage.tmpSuffix, {create: true});
      const out = await tmp.createWritable();
      await out.write(bytes);
      await out.close();
      await tmp.move(name);
    },

    put: async function(dir, name, snap) {
      if (snap.bytes) {
        await glimmerStorage.writeWhole(dir, name, snap.bytes);
        return;
      }
      const inner = await dir.getDirectoryHandle(name, {create: true});
      for (const child in snap.entries) await glimmerStorage.put(inner, child, snap.entries[child]);
    },

    replaced: function(absolute, relative) {
      // Taken now, in the caller's order: a later change to the same file is carried after this one.
      const snap = glimmerStorage.snapshot(absolute);
      const parts = glimmerStorage.partsOf(relative);
      if (!snap || !parts.length) return;
      glimmerStorage.enqueue(relative, async function() {
        const dir = await glimmerStorage.folderOf(parts, true);
        await glimmerStorage.put(dir, parts[parts.length - 1], snap);
      });
    },

    removed: function(relative) {
      const parts = glimmerStorage.partsOf(relative);
      glimmerStorage.enqueue('the removal of ' + relative, async function() {
        const dir = await glimmerStorage.folderOf(parts.length ? parts : ['.'], false);
        if (!dir) return;
        if (!parts.length) {
          // The whole folder: everything in it goes.
          const names = [];
          for await (const name of dir.keys()) names.push(name);
          for (const name of names) await dir.removeEntry(name, {recursive: true});
          return;
        }
        try {
          await dir.removeEntry(parts[parts.length - 1], {recursive: true});
        } catch (e) {
          if (e.name !== 'NotFoundError') throw e;
        }
      });
    },
  },

  glimmer_storage_replaced__deps: ['$glimmerStorage'],
  glimmer_storage_replaced__proxy: 'sync',
  glimmer_storage_replaced__sig: 'vii',
  glimmer_storage_replaced: function(absolute, relative) {
    if (glimmerStorage.chain) glimmerStorage.replaced(UTF8ToString(absolute), UTF8ToString(relative));
  },

  glimmer_storage_removed__deps: ['$glimmerStorage'],
  glimmer_storage_removed__proxy: 'sync',
  glimmer_storage_removed__sig: 'vi',
  glimmer_storage_removed: function(relative) {
    if (glimmerStorage.chain) glimmerStorage.removed(UTF8ToString(relative));
  },
};

mergeInto(LibraryManager.library, GlimmerStorageLibrary);
