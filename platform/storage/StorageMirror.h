#pragma once
#include <filesystem>

namespace platform {

// Where the storage folder lives only for the run and is kept elsewhere between runs (a browser keeps it in the
// origin-private file system), every change made in it is carried there, in the order it was made. The storage
// calls these after a change is in place; `relative` is the changed file or folder inside `storageDir`.
// Natively the folder is the place where it is kept: both do nothing.

// A file or folder was put in place whole (a replacing write, a rename's destination).
void mirrorReplaced(const std::filesystem::path& storageDir, const std::filesystem::path& relative);
// A file or folder is gone (a delete, a rename's source).
void mirrorRemoved(const std::filesystem::path& storageDir, const std::filesystem::path& relative);

} // namespace platform
