/*
 * Hands out the three ad services of a world and makes each one on its first use. Unless a service
 * has been installed, it is a simulation, and the simulations share one SimCore so that they agree
 * on settings, timers and what is on screen. Settings changes reach a core that already runs.
 * Dropping or replacing a service leaves the core in place.
 */
#include "services/ads/ad_services.h"

#include "engine/world.h"
#include "services/ads/ad_simulation.h"

namespace services {

std::optional<AdFill> parseAdFill(std::string_view name) {
    if (name == "fill") return AdFill::Fill;
    if (name == "nofill") return AdFill::NoFill;
    if (name == "fail") return AdFill::Fail;
    if (name == "slow") return AdFill::Slow;
    return std::nullopt;
}

const char* adFillName(AdFill fill) {
    switch (fill) {
        case AdFill::Fill:
            return "fill";
        case AdFill::NoFill:
            return "nofill";
        case AdFill::Fail:
            return "fail";
        case AdFill::Slow:
            return "slow";
    }
    // Reached only with a value outside the enumerators, such as a bad cast.
    return "fill";
}

AdServices::AdServices(engine::World& world) : world_(world) {}
AdServices::~AdServices() = default;

AdServices& AdServices::current() {
    return engine::World::current().service<AdServices>();
}

void AdServices::configure(const AdSimSettings& settings) {
    settings_ = settings;
    // The new settings have just overwritten the three modes, so a stored override is put back:
    // with an override of NoFill, a configured Slow network still ends up as NoFill, while the
    // durations come from the new settings.
    if (fillOverride_) overrideFill(*fillOverride_);
    if (sim_) updateSettings(*sim_, settings_);
}

void AdServices::overrideFill(AdFill fill) {
    fillOverride_ = fill;
    settings_.network = settings_.vendor = settings_.offerWall = fill;
    if (sim_) updateSettings(*sim_, settings_);
}

std::shared_ptr<SimCore> AdServices::simulation() {
    if (!sim_) sim_ = makeSimCore(world_, settings_);
    return sim_;
}

AdNetwork& AdServices::network() {
    if (!network_) network_ = makeSimNetwork(simulation());
    return *network_;
}

VendorAds& AdServices::vendor() {
    if (!vendor_) vendor_ = makeSimVendor(simulation());
    return *vendor_;
}

OfferWall& AdServices::offerWall() {
    if (!offerWall_) offerWall_ = makeSimOfferWall(simulation());
    return *offerWall_;
}

// Replacing a service destroys the previous one, so a reference obtained earlier from network()
// must not be used afterwards. The same holds for the other two overloads and for
// useSimulations().
void AdServices::install(std::unique_ptr<AdNetwork> network) {
    network_ = std::move(network);
}
void AdServices::install(std::unique_ptr<VendorAds> vendor) {
    vendor_ = std::move(vendor);
}
void AdServices::install(std::unique_ptr<OfferWall> offerWall) {
    offerWall_ = std::move(offerWall);
}

void AdServices::useSimulations() {
    network_.reset();
    vendor_.reset();
    offerWall_.reset();
}

bool AdServices::fullScreenAdShowing() const {
    return sim_ && simState(*sim_).fullScreenShowing;
}

bool AdServices::bannerShowing() const {
    return sim_ && simState(*sim_).bannerVisible;
}

const SimCore* AdServices::runningSimulation() const {
    return sim_.get();
}

void AdServices::deliver(engine::World& world, std::function<void()> fn) {
    world.post(std::move(fn));
}

}  // namespace services
