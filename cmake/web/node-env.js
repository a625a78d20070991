// The node run's environment is the process's (emscripten's own is a fixed one): GLIMMER_APP_DIR, HOME and the
// rest reach getenv() as they do natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
