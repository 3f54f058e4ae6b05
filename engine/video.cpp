/*
 * Checks the source file, logs the request and times the play in unscaled time while a card is
 * shown. Play, Stop and onUpdate share playing_ and startedAt_, and the card is looked up by name
 * on each change, so no pointer to it is kept.
 */
#include "engine/video.h"

#include <filesystem>
#include <system_error>

#include "engine/console.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

bool VideoPlayer::Play() {
    std::error_code ec;
    const std::filesystem::path file(url);
    // The closing test of ec catches a failed file_size, which returns a huge value rather than 0.
    if (url.empty() || !std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) == 0 || ec) {
        Console::error("video: no file to play at \"" + url + "\"");
        Stop();
        return false;
    }
    World::current().service<VideoLog>().played.push_back(url);
    playing_ = true;
    startedAt_ = World::current().timeState().unscaledTime;
    showPlaceholder(true);
    return true;
}

void VideoPlayer::Stop() {
    playing_ = false;
    showPlaceholder(false);
}

void VideoPlayer::onUpdate() {
    if (playing_ && length > 0 && World::current().timeState().unscaledTime - startedAt_ >= length)
        Stop();
}

void VideoPlayer::showPlaceholder(bool on) {
    // Without a live screen object the card goes on the player's own object.
    Object* self = screen ? screen.get() : object();
    if (!self) return;
    Object* card = self->findChild(kPlaceholderName);
    if (!on) {
        if (card) card->destroy();
        return;
    }
    // Playing again while the card is up reuses it and only rewrites the title.
    if (!card) {
        card = self->createChild(kPlaceholderName);
        auto& r = card->rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeOffset = {0, 0};
        auto* bg = card->addComponent<Image>();
        bg->color = {0.08f, 0.1f, 0.16f, 1};
        bg->pointerTarget = false;
        Object* label = card->createChild("Text_Title");
        auto& lr = label->rect();
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 1};
        lr.sizeOffset = {-20, 0};
        auto* title = label->addComponent<Text>();
        title->fontSize = 34;
        title->minFontSize = 16;
        title->clipToBox = true;  // the title comes from outside
    }
    if (Object* label = card->findChild("Text_Title"))
        if (Text* t = label->getComponent<Text>()) t->text = "\xE2\x96\xB6 " + title;
}

}  // namespace engine
