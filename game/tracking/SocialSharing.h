#pragma once
// The sharing entry point: a request keeps its success callback and hands the text to the
// platform's sharing; the platform's report is logged and, when the share went through, calls the
// stored callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace Corvantis {

enum class ShareTarget { FACEBOOK = 0, TWITTER = 1, INSTAGRAM = 2, WATSAPP = 3, EMAIL = 4 };

// Callers that keep objects in it capture them by handle.
using ShareSuccessCallback = std::function<void()>;

// The state of the screen-capture routine.
struct ShareRoutine {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> tex;  // the captured screen, 24-bit RGB rows
    std::string packageNamePattern;
    ShareTarget p_socialPlatform = ShareTarget::FACEBOOK;

    // Captures the screen at the end of the frame, picks the target's package pattern and lets
    // the capture go. The routine shares ownership of its state.
    static engine::Routine Run(std::shared_ptr<ShareRoutine> self);
};

class SocialSharing : public engine::ComponentOf<SocialSharing> {
  public:
    SocialSharing() { setWantsUpdate(false); }

    static inline engine::Handle<SocialSharing> instance;
    // The registered sharing object; one on an object of its own is made when none exists.
    static SocialSharing* Instance();

    ShareSuccessCallback socialSharingSuccessCallback;

    void ShareOnSocialPlatform(ShareSuccessCallback p_socialSharingSuccessCallBack,
                               std::string_view p_title, std::string_view p_message,
                               ShareTarget p_socialPlatform);
    void HandleOnShareIntentCallback(bool status, std::string_view package);

    void onCreate() override;
    void onDestroy() override;

  private:
    std::shared_ptr<ShareRoutine> Post(std::string_view p_title, std::string_view p_message,
                                       ShareTarget p_socialPlatform,
                                       const std::vector<std::uint8_t>& p_texture);
};

}  // namespace Corvantis
