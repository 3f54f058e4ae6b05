#pragma once
// The offer wall: a connection, named placements with content, and the player's currency.
#include <memory>
#include <string>

#include "services/ads/ad_event.h"

namespace services {

class OfferWallPlacement {
  public:
    virtual ~OfferWallPlacement() = default;
    virtual void requestContent() = 0;
    virtual bool isContentReady() const = 0;
    virtual void showContent() = 0;
};

class OfferWall {
  public:
    virtual ~OfferWall() = default;
    virtual bool isConnected() const = 0;
    virtual void connect() = 0;
    AdEvent<> connectSucceeded;
    // Null when the wall has no such placement.
    virtual std::shared_ptr<OfferWallPlacement> createPlacement(const std::string& name) = 0;
    virtual void getCurrencyBalance() = 0;
    virtual void spendCurrency(int amount) = 0;
    virtual void showDefaultEarnedCurrencyAlert() = 0;

    // Currency reports: currency name and balance (earned: the amount).
    AdEvent<std::string, int> balanceResponse;
    AdEvent<std::string> balanceFailure;
    AdEvent<std::string, int> spendResponse;
    AdEvent<std::string> spendFailure;
    AdEvent<std::string, int> awardResponse;
    AdEvent<std::string> awardFailure;
    AdEvent<std::string, int> earnedCurrency;
};

}  // namespace services
