/*
 * Opens a list of libraries in order, all or none for the caller, and looks functions up across
 * them for bind().
 */
#include "platform/device/SharedLibraries.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<SharedLibraries> SharedLibraries::open(std::initializer_list<const char*> names, std::string& error) {
    std::unique_ptr<SharedLibraries> libs(new SharedLibraries);
    for (const char* name : names) {
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror may return null, which must not reach the string concatenation.
            const char* why = dlerror();
            error = std::string(name) + ": " + (why ? why : "cannot be opened");
            return nullptr;
        }
        libs->handles_.push_back(handle);
        libs->names_ += libs->names_.empty() ? name : std::string(", ") + name;
    }
    return libs;
}

// Libraries are searched in the order they were opened, so the first that has the name wins.
void* SharedLibraries::find(const char* name) const {
    for (void* handle : handles_)
        if (void* fn = dlsym(handle, name)) return fn;
    return nullptr;
}

} // namespace platform
