#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The download queue of one channel: five parallel lists, index i of every list describing the same campaign.
// Every change goes through the operations below, so the lists never fall out of step.
struct ClassDownloaderDesc {
    std::vector<std::string> ToDo;       // campaign number
    std::vector<double> FinalPriority;    // priority used for ordering
    std::vector<double> OriginalPriority; // the campaign's own priority
    std::vector<double> KeyPriority;      // points from the user keywords
    std::vector<double> TimesOpen;        // shows so far, from the statistics file

    size_t size() const { return ToDo.size(); }
    bool empty() const { return ToDo.empty(); }

    void push(const std::string& num, double finalPriority, double originalPriority, double keyPriority, double timesOpen) {
        ToDo.push_back(num);
        FinalPriority.push_back(finalPriority);
        OriginalPriority.push_back(originalPriority);
        KeyPriority.push_back(keyPriority);
        TimesOpen.push_back(timesOpen);
    }
    // Appends entry `i` of another queue (reordering builds a new queue this way).
    void pushFrom(const ClassDownloaderDesc& o, size_t i) {
        push(o.ToDo[i], o.FinalPriority[i], o.OriginalPriority[i], o.KeyPriority[i], o.TimesOpen[i]);
    }
    // Removes entry `i` from all five lists; an index outside the queue does nothing.
    void removeAt(size_t i) {
        if (i >= ToDo.size()) return;
        ToDo.erase(ToDo.begin() + static_cast<std::ptrdiff_t>(i));
        FinalPriority.erase(FinalPriority.begin() + static_cast<std::ptrdiff_t>(i));
        OriginalPriority.erase(OriginalPriority.begin() + static_cast<std::ptrdiff_t>(i));
        KeyPriority.erase(KeyPriority.begin() + static_cast<std::ptrdiff_t>(i));
        TimesOpen.erase(TimesOpen.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void clear() { *this = ClassDownloaderDesc{}; }
};
