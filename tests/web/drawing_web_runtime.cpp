#include <emscripten.h>

#include <filesystem>

// The page registered the application folder's fonts before the program started: nothing to install.
void installDrawingRuntime(const std::filesystem::path&) {}

// Sent to the test server (tests/web/drawing_server.js) in order; the report comes last and ends the run.
void publishDrawing(const std::filesystem::path& file) {
    MAIN_THREAD_EM_ASM(
        {
            var path = UTF8ToString($0);
            var name = path.split('/').pop();
            var bytes = FS.readFile(path);
            Module.posts = (Module.posts || Promise.resolve()).then(function() {
                return fetch('/file?name=' + encodeURIComponent(name), {method: 'POST', body: bytes});
            });
            if (name === 'report.txt')
                Module.posts.then(function() { fetch('/done?status=ok', {method: 'POST'}); });
        },
        file.c_str());
}
