#pragma once
// A promoted game of the studio and where its promotion shows.
#include <cstdint>
#include <string>

namespace Corvantis {

enum class CrossPromoAdType : std::int32_t {
    BannerTopLeft = 0,
    BannerTop = 1,
    BannerTopRight = 2,
    BannerLeft = 3,
    BannerCenter = 4,
    BannerRight = 5,
    BannerBottomLeft = 6,
    BannerBottom = 7,
    BannerBottomRight = 8,
    Video = 9,
};

struct CrossPromoGame {
    std::string Name;
    std::string Bundle;    // store package identifier
    std::string ImageURL;  // banner picture's file name on the server
    std::int32_t index = 0;
    std::string appID;
    std::string videoName;
};

}  // namespace Corvantis
