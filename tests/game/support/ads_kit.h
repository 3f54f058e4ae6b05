#pragma once
// The ad fakes of a test world set up the way game tests need them: a rewarded video that is
// ready and pays by itself, an interstitial ready to show, and counts of what was shown.
#include <string>

#include "support/test_world.h"

namespace adskit {

inline constexpr const char* kRewardPlacement = "rewardedVideo";

// The vendor's rewarded placement is ready (or not); a shown video reports Finished, which
// reaches the facade at the next frame.
inline void videoReady(TestWorld& tw, bool ready = true) {
    tw.ads().vendor->ready[kRewardPlacement] = ready;
    tw.ads().vendor->autoResult = services::ShowResult::Finished;
}
// Rewarded videos shown so far.
inline size_t videoShows(TestWorld& tw) {
    return tw.ads().log->count(std::string("vendor.show ") + kRewardPlacement) +
           tw.ads().log->count("rewarded.show");
}
// The vendor's default placement is ready, so interstitials pass their readiness test.
inline void interstitialReady(TestWorld& tw, bool ready = true) {
    tw.ads().vendor->defaultReady = ready;
}
// Interstitials shown so far (the network's or the vendor's).
inline size_t interstitialShows(TestWorld& tw) {
    return tw.ads().log->count("vendor.showDefault") +
           tw.ads().log->countPrefix("interstitial.show");
}
inline size_t bannerShows(TestWorld& tw) {
    return tw.ads().log->countPrefix("banner.show");
}
inline size_t bannerHides(TestWorld& tw) {
    return tw.ads().log->countPrefix("banner.hide");
}
inline bool bannerVisible(TestWorld& tw) {
    auto* b = tw.ads().network->lastBanner();
    return b && b->visible();
}

}  // namespace adskit
