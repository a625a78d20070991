#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Named groups of named tracks. Completion callbacks run on the loop thread.
class SoundManager {
public:
    virtual ~SoundManager() = default;
    // Registers a track of a group from a file; false when the file cannot be used.
    virtual bool addTrack(const std::string& group, const std::string& track, const std::filesystem::path& file) = 0;
    // Starts a track from its beginning; `onComplete` runs once when it has played to its end.
    virtual void play(const std::string& group, const std::string& track, std::function<void()> onComplete) = 0;
    virtual void pauseGroup(const std::string& group) = 0;
    virtual void resumeGroup(const std::string& group) = 0;
    virtual bool isPlaying(const std::string& group) const = 0;
    // Opens the sound device ahead of the first sound, where opening it waits for the system; the desktop asks for
    // it once its first frame shows, so that the start does not wait for it.
    virtual void prepare() {}

    // Asked for on the command line (--mute): the app starts with its music switched off, as if the user had
    // switched it off, and the music button switches it on again. Read once.
    void setStartMuted(bool muted) { startMuted_ = muted; }
    bool takeStartMuted() { return std::exchange(startMuted_, false); }

private:
    bool startMuted_ = false;
};

// Headless: records what it was asked and lets a test or script finish the playing track.
class RecordingSoundManager : public SoundManager {
public:
    struct Call {
        std::string what, group, track;
        std::filesystem::path file = {}; // for "add"
    };
    bool addTrack(const std::string& group, const std::string& track, const std::filesystem::path& file) override;
    void play(const std::string& group, const std::string& track, std::function<void()> onComplete) override;
    void pauseGroup(const std::string& group) override;
    void resumeGroup(const std::string& group) override;
    bool isPlaying(const std::string& group) const override;

    // Ends the track that plays in `group` (runs its completion).
    bool completeCurrent(const std::string& group);
    const std::vector<Call>& calls() const { return calls_; }

private:
    struct Playing {
        std::string group, track;
        std::function<void()> done;
        bool paused = false;
    };
    std::vector<Call> calls_;
    std::vector<Playing> playing_;
    std::set<std::string> pausedGroups_;
};

} // namespace platform
