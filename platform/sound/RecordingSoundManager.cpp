/*
 * Plays no sound: add, play, pause and resume requests go into a log, and at most one track per
 * group is kept as current. It stays current until another replaces it or completeCurrent() ends
 * it, since no time passes here. Pausing is remembered per group, apart from the tracks.
 */
#include <algorithm>

#include "platform/sound/SoundManager.h"

namespace platform {

bool RecordingSoundManager::addTrack(const std::string& group, const std::string& track, const std::filesystem::path& file) {
    calls_.push_back({"add", group, track, file});
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

void RecordingSoundManager::play(const std::string& group, const std::string& track, std::function<void()> onComplete) {
    calls_.push_back({"play", group, track});
    // A paused group stays paused for its next track, as on the desktop.
    const bool keepPaused = pausedGroups_.count(group) > 0;
    // The replaced track is dropped without running its completion; only completeCurrent() runs
    // one.
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.group == group; }),
                   playing_.end());
    playing_.push_back({group, track, std::move(onComplete), keepPaused});
}

void RecordingSoundManager::pauseGroup(const std::string& group) {
    calls_.push_back({"pause", group, ""});
    // Kept even when the group has no track, so a later play() starts paused.
    pausedGroups_.insert(group);
    for (auto& p : playing_) if (p.group == group) p.paused = true;
}

void RecordingSoundManager::resumeGroup(const std::string& group) {
    calls_.push_back({"resume", group, ""});
    pausedGroups_.erase(group);
    for (auto& p : playing_) if (p.group == group) p.paused = false;
}

bool RecordingSoundManager::isPlaying(const std::string& group) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.group == group && !p.paused; });
}

bool RecordingSoundManager::completeCurrent(const std::string& group) {
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.group == group; });
    if (it == playing_.end()) return false;
    // Taken out and erased first, because the callback may call play() and change playing_, which
    // would invalidate the iterator.
    auto done = std::move(it->done);
    playing_.erase(it);
    if (done) done();
    return true;
}

} // namespace platform
