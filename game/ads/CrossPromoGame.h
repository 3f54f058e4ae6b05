#pragma once
// A promoted game of the studio and where its promotion shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui.h"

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
    engine::SpriteRef Image;  // the downloaded banner picture
};

// The longest promoted game's name shown, in characters: more than any real name, and short
// enough for the name's label at its smallest size.
inline constexpr std::size_t kMaxShownNameChars = 32;

// A text from the studio's reply as it may be shown or logged: control characters as "?", and
// cut after `maxChars` characters (UTF-8 code points) with an ellipsis.
std::string shownReplyText(std::string_view text, std::size_t maxChars = kMaxShownNameChars);

// The arguments of one promotion download.
struct CrossPromoFetchJob {
    CrossPromoFetchJob(CrossPromoGame p_game, std::int32_t p_index, CrossPromoAdType p_cpat,
                       bool p_isConsistent)
        : game(std::move(p_game)),
          index(p_index),
          crossPromoAdType(p_cpat),
          isConsistent(p_isConsistent) {}
    CrossPromoGame game;
    std::int32_t index;
    CrossPromoAdType crossPromoAdType;
    bool isConsistent;
};

}  // namespace Corvantis
