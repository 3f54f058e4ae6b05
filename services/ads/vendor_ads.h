#pragma once
// The engine vendor's ad service: placements that are ready or not, shown with a result.
#include <functional>
#include <string>

namespace services {

enum class ShowResult { Failed, Skipped, Finished };

class VendorAds {
  public:
    virtual ~VendorAds() = default;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // The default placement.
    virtual bool isReady() const = 0;
    // The result reaches the callback on a later frame.
    virtual void show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
    virtual void show() = 0;
};

}  // namespace services
