#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Libraries opened when they are first needed instead of at start (a library linked to the program is loaded, with
// everything it needs, before the first frame). They stay open for the rest of the process: their threads and exit
// handlers may outlive any one user.
class SharedLibraries {
public:
    // Opens each of `names` (file names such as "libavutil.so.57", found as the system finds libraries). nullptr when
    // one cannot be opened, with `error` naming it and why.
    static std::unique_ptr<SharedLibraries> open(std::initializer_list<const char*> names, std::string& error);

    // Sets `fn` to the function `name` of any of them; false, with `error` naming it, when none has it.
    template <class Fn>
    bool bind(Fn*& fn, const char* name, std::string& error) const {
        fn = reinterpret_cast<Fn*>(find(name));
        if (!fn) error = std::string("no function ") + name + " in " + names_;
        return fn != nullptr;
    }

private:
    SharedLibraries() = default;
    void* find(const char* name) const;
    std::vector<void*> handles_;
    std::string names_;
};

} // namespace platform
