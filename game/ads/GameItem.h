/*
 * Carries data only: a game's own identity and rank, and the cross promotion attached to it. The
 * long constructor moves its text arguments into the fields, while the default constructor leaves
 * the initial values given beside the fields. Both switch per-frame updates off.
 */
#pragma once
// One entry of the studio's game list. Nothing makes or reads one yet: the hub's list of them
// stays empty.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class GameItem : public engine::ComponentOf<GameItem> {
  public:
    GameItem() { setWantsUpdate(false); }
    // `ntu` is taken and not kept.
    GameItem(std::int32_t i, std::string gn, std::string gb, std::string p, std::string ntu,
             const std::string& scp, std::int32_t cpgid, std::string cpgn, std::string cpgb,
             std::string cpgiosid, std::string cpgin, std::string cpgown, std::string cpgp,
             std::string ori, std::string cpat, std::int32_t p_isConsistent,
             std::int32_t p_gameRank, std::int32_t p_isTopGame)
        : id(i),
          gameName(std::move(gn)),
          gameBundle(std::move(gb)),
          platform(std::move(p)),
          showCrossPromo(scp == "1"),
          crossPromoGameID(cpgid),
          crossPromoGameName(std::move(cpgn)),
          crossPromoGameBundle(std::move(cpgb)),
          crossPromoGameIOSID(std::move(cpgiosid)),
          crossPromoImageName(std::move(cpgin)),
          crossPromoGameOwnership(std::move(cpgown)),
          crossPromoGamePlatform(std::move(cpgp)),
          orientation(std::move(ori)),
          crossPromoAdType(std::move(cpat)),
          isConsistent(p_isConsistent),
          gameRank(p_gameRank),
          isTopGame(p_isTopGame) {
        (void)ntu;
        // Repeated here because this constructor does not delegate to the default one.
        setWantsUpdate(false);
    }

    std::int32_t id = 0;
    std::string gameName, gameBundle, platform;
    // The long constructor sets this by comparing text with "1", so "true", "01" or an empty text
    // gives false.
    bool showCrossPromo = false;
    std::int32_t crossPromoGameID = 0;
    std::string crossPromoGameName, crossPromoGameBundle, crossPromoGameIOSID, crossPromoImageName,
        crossPromoGameOwnership, crossPromoGamePlatform, orientation, crossPromoAdType;
    // updatedToLatestCrossPromo is no constructor argument, so it starts at 0 however the item is
    // made.
    std::int32_t isConsistent = 0, updatedToLatestCrossPromo = 0;
    // The constructors take no pictures; a new item has both sprites and promoBannerImageName at
    // their defaults.
    engine::SpriteRef icon, promoBanner;
    std::string promoBannerImageName;
    std::int32_t gameRank = 0, isTopGame = 0;
};

}  // namespace Corvantis
