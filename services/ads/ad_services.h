#pragma once
// The ad services of a world: the network, the vendor's service and the offer wall. Each is the
// local simulation unless a test installed its fake. Events of every service reach their handlers
// through the world's posted work: on the main thread, in order, on a later frame than the call
// that caused them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/ads/ad_network.h"
#include "services/ads/offer_wall.h"
#include "services/ads/vendor_ads.h"

namespace engine {
class World;
}

namespace services {

class SimCore;

// fill: loads succeed after a short delay; nofill: they fail with a no-fill message and nothing
// becomes ready; fail: as nofill with an error message, and the offer wall never connects; slow:
// loads succeed after a long delay.
enum class AdFill { Fill, NoFill, Fail, Slow };
std::optional<AdFill> parseAdFill(std::string_view name);
const char* adFillName(AdFill fill);

struct AdSimSettings {
    AdFill network = AdFill::Fill;
    AdFill vendor = AdFill::Fill;
    AdFill offerWall = AdFill::Fill;
    float loadSeconds = 1.0f;          // fill
    float slowLoadSeconds = 30.0f;     // slow
    float videoSeconds = 5.0f;         // length of a rewarded video
    float interstitialSeconds = 3.0f;  // headless: an interstitial or the offer wall ends by itself
};

class AdServices {
  public:
    explicit AdServices(engine::World& world);
    ~AdServices();
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    // The current world's ad services.
    static AdServices& current();

    AdNetwork& network();
    VendorAds& vendor();
    OfferWall& offerWall();

    // Settings for the simulations made after this call; a fill override (the command line)
    // wins over the settings' modes.
    void configure(const AdSimSettings& settings);
    void overrideFill(AdFill fill);
    const AdSimSettings& settings() const { return settings_; }

    // Drops installed services: the next use of each makes its simulation.
    void useSimulations();
    // True while a simulated full-screen ad shows; the simulated banner's visibility.
    bool fullScreenAdShowing() const;
    bool bannerShowing() const;

    // Tests put their fakes in place before anything asks for a service.
    void install(std::unique_ptr<AdNetwork> network);
    void install(std::unique_ptr<VendorAds> vendor);
    void install(std::unique_ptr<OfferWall> offerWall);

    // Queues an event delivery for the next drain of posted work.
    static void deliver(engine::World& world, std::function<void()> fn);

    // The simulation behind the services that are not faked, or null before the first use.
    const SimCore* runningSimulation() const;

  private:
    std::shared_ptr<SimCore> simulation();
    engine::World& world_;
    AdSimSettings settings_;
    std::optional<AdFill> fillOverride_;
    std::unique_ptr<AdNetwork> network_;
    std::unique_ptr<VendorAds> vendor_;
    std::unique_ptr<OfferWall> offerWall_;
    std::shared_ptr<SimCore> sim_;
};

}  // namespace services
