/*
 * Hands share requests to the world's sharing service and routes the service's answer back to the
 * one registered component. A request first stores its success callback in a single slot, then
 * passes the text on; the answer comes through a handle, so it is dropped if the component has
 * gone by then. The capture routine stands apart from that path and works on a state object of its
 * own.
 */
#include "game/tracking/SocialSharing.h"

#include <SDL.h>

#include "engine/backend/headless.h"
#include "engine/world.h"
#include "game/board/GameLog.h"
#include "services/sharing.h"

namespace Corvantis {

SocialSharing* SocialSharing::Instance() {
    if (SocialSharing* s = instance.get()) return s;
    // The handle gave nothing, so a new holder object is made; keepOnLoad lets it outlive scene
    // changes.
    engine::Object* holder = engine::World::current().scene().createObject("SocialSharing");
    holder->keepOnLoad();
    auto* made = holder->addComponent<SocialSharing>();
    instance = made;
    return made;
}

void SocialSharing::onCreate() {
    // Only the component that wins the claim marks its object to be kept.
    if (engine::claimInstance(instance, this)) object()->keepOnLoad();
}

void SocialSharing::onDestroy() {
    engine::releaseInstance(instance, this);
}

void SocialSharing::ShareOnSocialPlatform(ShareSuccessCallback p_socialSharingSuccessCallBack,
                                          std::string_view p_title, std::string_view p_message,
                                          ShareTarget p_socialPlatform) {
    socialSharingSuccessCallback = std::move(p_socialSharingSuccessCallBack);
    services::ShareService* service = services::sharing(world());
    if (!service) return;
    // The answer may arrive after this component is destroyed, so the lambda holds a handle and
    // not a raw this.
    engine::Handle<SocialSharing> self(this);
    service->share(p_title, p_message, static_cast<int>(p_socialPlatform),
                   [self](bool status, const std::string& package) {
                       if (SocialSharing* s = self.get())
                           s->HandleOnShareIntentCallback(status, package);
                   });
}

void SocialSharing::HandleOnShareIntentCallback(bool status, std::string_view package) {
    GameLog::Log("CallBack , [HandleOnShareIntentCallback] " +
                 std::string(status ? "True" : "False") + " " + std::string(package));
    // Only a share that went through counts as a success.
    if (!status || !socialSharingSuccessCallback) return;
    // Copied: the callback may start a new share and replace itself.
    ShareSuccessCallback callback = socialSharingSuccessCallback;
    callback();
}

std::shared_ptr<ShareRoutine> SocialSharing::Post(std::string_view, std::string_view,
                                                  ShareTarget p_socialPlatform,
                                                  const std::vector<std::uint8_t>&) {
    auto routine = std::make_shared<ShareRoutine>();
    routine->p_socialPlatform = p_socialPlatform;
    return routine;
}

engine::Routine ShareRoutine::Run(std::shared_ptr<ShareRoutine> self) {
    co_await engine::EndOfFrame{};
    // The canvas size is a fallback: it stays in width and height when the capture is not valid.
    const engine::Vec2 size = engine::canvasSize();
    self->width = static_cast<std::int32_t>(size.x);
    self->height = static_cast<std::int32_t>(size.y);
    {
        engine::OffscreenRenderer capture(self->width, self->height);
        if (capture.valid()) {
            capture.draw(engine::World::current());
            SDL_Surface* s = capture.surface();
            self->width = s->w;
            self->height = s->h;
            // The cast comes first so the product is computed in size_t. A 1280x720 surface needs
            // 1280 * 720 * 3 = 2764800 bytes, in rows of 3840 with no padding.
            self->tex.assign(static_cast<size_t>(s->w) * s->h * 3, 0);
            SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                              SDL_PIXELFORMAT_RGB24, self->tex.data(), s->w * 3);
        }
    }
    switch (self->p_socialPlatform) {
        case ShareTarget::FACEBOOK:
            self->packageNamePattern = "facebook.katana";
            GameLog::Log("started intent");
            break;
        case ShareTarget::TWITTER:
            self->packageNamePattern = "twi";
            break;
        case ShareTarget::INSTAGRAM:
            self->packageNamePattern = "insta";
            break;
        case ShareTarget::WATSAPP:
        case ShareTarget::EMAIL:
            self->packageNamePattern = "";
            break;
    }
    // The capture is not sent anywhere.
    self->tex.clear();
    // clear alone keeps the capacity; this asks for the memory back, as the shared state can
    // outlive the routine.
    self->tex.shrink_to_fit();
}

}  // namespace Corvantis
