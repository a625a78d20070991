#pragma once
#include <string>

// The promotion state (per-channel maps and coordination flags). This first version holds what the shell needs;
// the promotion data work extends it.
struct GlobalAff {
    // Ad height in pixels: 100 until CalcAdHeight has run.
    static double AdHeight;
    // No download cycle starts while set (form open, or app in the background).
    static bool PauseDownload;

    // The ad height rule, from the stored stage height and the screen's dots per inch.
    static void CalcAdHeight();
    // Starts the promotion state of every channel.
    static void InitAff();
    // The state as one JSON object (headless `globals`).
    static std::string ToJson();
};
