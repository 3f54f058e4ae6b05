// Cross promotion: the promoted game's picture or video from the studio server, placed on the
// hub's promotion canvases, shown and hidden on request, and its store page on a tap.
#include <functional>
#include <system_error>

#include "engine/console.h"
#include "engine/picture.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/video.h"
#include "engine/world.h"
#include "game/ads/AdConfigReply.h"
#include "game/ads/AdMediationKeys.h"
#include "game/ads/TKUtilities.h"
#include "game/board/GameLog.h"

namespace Corvantis {

namespace {

// The enum's numeric value indexes this table, so the two orders must agree: value 0 gives
// "BannerTopLeft" and value 9 gives "Video". A value outside 0 to 9 gives an empty name instead of
// reading past the table. PromoBannerPlaceRoutine uses the result as the name of a child of the
// banner canvas, so renaming an entry means renaming that object too.
const char* adTypeName(CrossPromoAdType t) {
    static const char* const names[] = {
        "BannerTopLeft", "BannerTop",        "BannerTopRight", "BannerLeft",        "BannerCenter",
        "BannerRight",   "BannerBottomLeft", "BannerBottom",   "BannerBottomRight", "Video"};
    const auto i = static_cast<std::int32_t>(t);
    return i >= 0 && i < 10 ? names[i] : "";
}

// Names and ids from the reply in log lines: long enough to recognise, never the whole reply.
constexpr std::size_t kMaxLoggedChars = 80;

std::string shown(std::string_view s) {
    return shownReplyText(s, kMaxLoggedChars);
}

// A null object, a missing label or a label without a text component leaves things as they are, so
// callers need not test first. The name comes from the configuration and may be wider than the
// label, hence the clipping to its box.
void setNameText(engine::Object* o, const std::string& name) {
    if (!o) return;
    if (engine::Object* label = o->findChild("Text_Label_Name"))
        if (auto* t = label->getComponent<engine::Text>()) {
            t->text = shownReplyText(name);
            t->clipToBox = true;
        }
}

// ASCII only and independent of the locale, which std::isalpha is not.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string shownReplyText(std::string_view text, std::size_t maxChars) {
    std::string out = AdConfigReply::shortened(text, maxChars);
    // Each control byte becomes one "?", so a line break in a reply cannot split a log line: "A",
    // newline, "B" turns into "A?B". The cast matters where char is signed: without it, bytes from
    // 0x80 up would be negative, count as below 0x20, and spoil UTF-8 text.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// Keeps a configured name inside one folder and one URL segment: "a/b.mp4" and ".." are refused,
// while "promo 1.mp4" passes and is percent-encoded for the request. Refusing every leading dot
// also keeps names apart from the ".download-" files. The empty test comes first because name[0]
// needs a character.
bool TKUtilities::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || name[0] == '.')
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Walks the id part by part: "ab.c1" yields "ab" and "c1" and passes, "ab" fails with one part,
// and "ab..c" fails on the empty part between the dots.
bool TKUtilities::IsPackageId(std::string_view id) {
    int parts = 0;
    size_t begin = 0;
    while (true) {
        const size_t dot = id.find('.', begin);
        const std::string_view part =
            id.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
        if (part.empty() || !isLetter(part[0])) return false;
        for (char c : part)
            if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        // After a trailing dot this equals id.size(), where substr is still valid and gives an
        // empty part, so the next pass refuses the id.
        begin = dot + 1;
    }
    return parts >= 2;
}

std::filesystem::path TKUtilities::PromoVideoFolder() {
    return engine::Platform::current().dataDir() / kPromoVideoFolder;
}

// Joins without checking, so a name must have passed IsPlainFileName first; an absolute path here
// would replace the folder altogether.
std::filesystem::path TKUtilities::PromoVideoPath(const std::string& videoName) {
    return PromoVideoFolder() / videoName;
}

bool TKUtilities::IsCachedVideo(const std::filesystem::path& file) {
    // An empty file is no video: it is fetched again and replaced.
    std::error_code ec;
    // The error_code overload turns a missing file into a plain false instead of an exception. The
    // size of a directory is left to the implementation, so the regular-file test below is needed
    // as well.
    const auto size = std::filesystem::file_size(file, ec);
    return !ec && size > 0 && std::filesystem::is_regular_file(file, ec);
}

std::filesystem::path TKUtilities::PromoVideoDownloadPath(const std::string& videoName) {
    // A plain name never starts with ".", so this is never taken for a cached video; the hash
    // keeps it short whatever the name's length, and the same for every run.
    return PromoVideoFolder() /
           (".download-" + std::to_string(std::hash<std::string>{}(videoName)));
}

// The call is recorded even when no game list has arrived, in which case nothing is downloaded.
// The downloads run side by side, so they may finish in another order than the list's; each job
// carries its index to find its entry again.
void TKUtilities::FetchImages(CrossPromoAdType p_cpat, bool p_isCons) {
    fetchImagesCalls.emplace_back(p_cpat, p_isCons);
    if (!Games) return;
    for (size_t i = 0; i < Games->size(); ++i)
        startRoutine(FetchSingleImage(
            CrossPromoFetchJob((*Games)[i], static_cast<std::int32_t>(i), p_cpat, p_isCons)));
}

engine::Routine TKUtilities::FetchSingleImage(CrossPromoFetchJob p) {
    return PromoMediaDownloadRoutine(std::move(p));
}

// The job is taken by value because the routine lives on across its waits, after the caller's
// arguments are gone.
engine::Routine TKUtilities::PromoMediaDownloadRoutine(CrossPromoFetchJob p) {
    // The hub's fetched type, not the job's, chooses between video and picture; the job's type
    // only names the banner place later. It is read once, so a change during the download does not
    // affect this run.
    const bool video = fetchedGameCrossPromoAdType == CrossPromoAdType::Video;
    const std::string name = video ? p.game.videoName : p.game.ImageURL;
    // Checked before the name reaches either a URL or a path in the data folder.
    if (!IsPlainFileName(name)) {
        GameLog::Log("CROSS PROMO SKIPPED: \"" + shown(name) + "\" is not a plain file name");
        co_return;
    }
    if (video) {
        std::error_code ec;
        if (!IsCachedVideo(PromoVideoPath(name))) {
            std::filesystem::create_directories(PromoVideoFolder(), ec);
            if (ec) {
                GameLog::Log("CROSS PROMO VIDEO NOT CACHED: " + ec.message());
                co_return;
            }
            // The bytes go aside and are renamed into place only once whole: a run that dies
            // on the way leaves no file under the video's name.
            engine::WebRequest req = engine::WebClient::current().download(
                baseUrl + "ADN/PromoVideos/" + engine::percentEncoded(name),
                PromoVideoDownloadPath(name), promoVideoOptions);
            co_await engine::WaitWebRequest(req);
            if (!PlaceDownloadedVideo(name, req)) co_return;
        }
        SetVideoOnCanvas(p.game, p.isConsistent);
        co_return;
    }
    engine::WebRequest req = engine::WebClient::current().get(
        baseUrl + "ADN/PromoImages/" + engine::percentEncoded(name), promoImageOptions);
    co_await engine::WaitWebRequest(req);
    if (!req.ok()) {
        GameLog::Log("CROSS PROMO PICTURE NOT DOWNLOADED: " + req.error());
        co_return;
    }
    const std::string& body = req.text();
    std::string why;
    engine::SpriteRef picture = engine::decodePicture(
        {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, name, &why);
    if (!picture) {
        GameLog::Log("CROSS PROMO PICTURE NOT USABLE: " + why);
        co_return;
    }
    p.game.Image = picture;
    // The list may have changed during the download, so the picture is stored only if the index is
    // still in range and that entry still names the same picture.
    if (Games && p.index >= 0 && static_cast<size_t>(p.index) < Games->size() &&
        (*Games)[static_cast<size_t>(p.index)].ImageURL == p.game.ImageURL)
        (*Games)[static_cast<size_t>(p.index)].Image = picture;
    crossPromoImage = picture;
    co_await engine::WaitSeconds(4);
    startRoutine(SetBannerOnCanvas(p.game, p.crossPromoAdType, p.isConsistent));
}

bool TKUtilities::PlaceDownloadedVideo(const std::string& videoName,
                                       const engine::WebRequest& req) {
    const std::filesystem::path part = PromoVideoDownloadPath(videoName);
    std::error_code ec;
    // A successful reply without bytes counts as a failure too; otherwise an empty file would be
    // moved under the video's name.
    if (!req.ok() || req.receivedBytes() == 0) {
        GameLog::Log("CROSS PROMO VIDEO NOT DOWNLOADED: " +
                     (req.ok() ? std::string("no bytes") : req.error()));
        std::filesystem::remove(part, ec);
        return false;
    }
    // Both paths lie in the same folder, so this is a plain rename, and it replaces an empty file
    // left under the final name.
    std::filesystem::rename(part, PromoVideoPath(videoName), ec);
    if (ec) {
        // Logged before the clean-up, which reuses ec and would overwrite the reason.
        GameLog::Log("CROSS PROMO VIDEO NOT CACHED: " + ec.message());
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

// The player gets its file and title before anything can start it. With p_isCons the promotion
// appears at once; otherwise the holder waits for a later ShowCrossPromo. Without a holder nothing
// is done, the custom objects included.
void TKUtilities::SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons) {
    engine::Object* holder = crossPromoVideoHolder.get();
    if (!holder) return;
    engine::VideoPlayer* player = videoPlayer();
    if (player) {
        player->url = PromoVideoPath(p_game.videoName).string();
        player->title = shownReplyText(p_game.Name);
    }
    setNameText(holder, p_game.Name);
    if (p_isCons) ShowCrossPromo();
    // These objects are shown whatever p_isCons says; handles whose object is gone are skipped.
    for (auto& h : customVideoCrossPromoObjects) {
        engine::Object* o = h.get();
        if (!o) continue;
        if (player) player->Play();
        setNameText(o->child(0), p_game.Name);
        o->setActive(true);
    }
}

engine::Routine TKUtilities::SetBannerOnCanvas(CrossPromoGame game, CrossPromoAdType p_cpat,
                                               bool p_isCons) {
    return PromoBannerPlaceRoutine(std::move(game), p_cpat, p_isCons);
}

engine::Routine TKUtilities::PromoBannerPlaceRoutine(CrossPromoGame game, CrossPromoAdType p_cpat,
                                                     bool p_isCons) {
    // With no canvas known, waits two seconds, looks it up by name and hands over to a fresh
    // routine, which repeats this while the lookup finds nothing. The game is moved into that
    // routine, so this one must end here.
    if (!bannerCanvas) {
        co_await engine::WaitSeconds(2);
        bannerCanvas = world().scene().find("TKCrossPromoBannerCanvas");
        startRoutine(SetBannerOnCanvas(std::move(game), p_cpat, p_isCons));
        co_return;
    }
    engine::Object* canvas = bannerCanvas.get();
    // Hides the whole canvas while the place below is still prepared, so ShowCrossPromo later only
    // has to activate the canvas.
    if (!p_isCons) canvas->setActive(false);
    engine::Object* place = canvas->findChild(adTypeName(p_cpat));
    if (!place) {
        GameLog::Log(std::string("CROSS PROMO BANNER HAS NO PLACE ") + adTypeName(p_cpat));
        co_return;
    }
    place->setActive(true);
    if (auto* image = place->getComponent<engine::TextureImage>()) image->texture = crossPromoImage;
}

engine::VideoPlayer* TKUtilities::videoPlayer() const {
    engine::Object* o = crossPromoVideoPlayer.get();
    return o ? o->getComponent<engine::VideoPlayer>() : nullptr;
}

void TKUtilities::ShowCrossPromo() {
    LogEvent(AdMediationKeys::CROSSPROMO, AdMediationKeys::SHOWN,
             fetchedGameCrossPromoAdType == CrossPromoAdType::Video ? AdMediationKeys::VIDEO
                                                                    : AdMediationKeys::BANNER);
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        engine::Object* holder = crossPromoVideoHolder.get();
        if (!holder) return;
        holder->setActive(true);
        if (engine::VideoPlayer* player = videoPlayer()) player->Play();
    } else if (engine::Object* canvas = bannerCanvas.get()) {
        canvas->setActive(true);
    }
}

void TKUtilities::HideCrossPromo() {
    LogEvent(AdMediationKeys::CROSSPROMO, AdMediationKeys::HIDDEN,
             fetchedGameCrossPromoAdType == CrossPromoAdType::Video ? AdMediationKeys::VIDEO
                                                                    : AdMediationKeys::BANNER);
    engine::Object* o = fetchedGameCrossPromoAdType == CrossPromoAdType::Video
                            ? crossPromoVideoHolder.get()
                            : bannerCanvas.get();
    // With local_isConsistent set the promotion stays on screen, although the hidden event has
    // already been passed on.
    if (o && !local_isConsistent) o->setActive(false);
}

void TKUtilities::ItemClicked() {
    if (!Games || Games->empty()) return;
    const std::string& bundle = Games->front().Bundle;
    // The id goes into the store link unencoded; the characters a package id may hold need no
    // encoding, and anything else is refused here.
    if (!IsPackageId(bundle)) {
        GameLog::Log("CROSS PROMO STORE LINK REFUSED: \"" + shown(bundle) +
                     "\" is not a package id");
        return;
    }
    LogEvent(AdMediationKeys::CROSSPROMO, AdMediationKeys::CLICKED, bundle);
    engine::Platform::current().openUrl("market://details?id=" + bundle);
}

}  // namespace Corvantis
