#pragma once
#include <filesystem>

// The one-time copy of the seed promotion folder shipped in the application directory ("AND_promotion") into
// the storage tree ("PromotionNew"), run when a downloader starts. Nothing is copied once "PromotionNew" exists;
// `GotPromotionLib` is set in every case. Returns whether a copy was made.
bool CopyPromotionSeed();
