/*
 * Builds a scene with one plain game button and one object carrying six ad adapters, hands that
 * object to buildServicesHub, and then lets a test advance frames and read back what was logged.
 * The switches and the settings are read inside load(), so a test changes them first, and the hub
 * pointers stay null until then. runFor() spends game time, while settleTransfers() spends real
 * time on transfers in flight. The log helpers all go through logs(), which picks the hub's lines
 * out of the captured console.
 */
#include "game/support/hub_fixture.h"

#include <chrono>

#include "engine/console.h"
#include "engine/ui.h"
#include "game/scene/hub_scene.h"
#include "game/scene/scene_kit.h"

using namespace Corvantis;

HubFixture::HubFixture(std::uint64_t seed) : tw(seed) {}

HubFixture::~HubFixture() {
    // The client holds a raw pointer to the member web, which is destroyed before tw because it is
    // declared after it. Clearing the pointer here keeps the client from being left with a dead
    // fake. findService may give null, in which case there is nothing to detach.
    if (auto* client = tw.world().findService<engine::WebClient>()) client->setFake(nullptr);
}

StudioSettings HubFixture::testSettings() {
    StudioSettings s;
    s.baseUrl = "https://studio.test/GSrvrsControl/";
    s.domain = "Durvo";
    s.requestTimeout = 0.5;
    s.connectTimeout = 0.5;
    s.replyLimit = 64 * 1024;
    s.admobTestDevices = {"A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0", "B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1",
                          "C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2", "D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3",
                          "e4e4e4e4e4e4e4e4e4e4e4e4e4e4e4e4", "f5f5f5f5f5f5f5f5f5f5f5f5f5f5f5f5",
                          "a6a6a6a6a6a6a6a6a6a6a6a6a6a6a6a6"};
    return s;
}

// A negative value removes the key, which is not the same as storing 0: the hub then starts as on
// a first run.
void HubFixture::consent(int value) {
    if (value < 0)
        tw.prefs().deleteKey(TKUtilities::kConsentKey);
    else
        tw.prefs().setInt(TKUtilities::kConsentKey, value);
}

namespace {

template <class T>
void addRecording(engine::Object* o, std::vector<std::string>* journal, const char* label) {
    // The journal is attached after addComponent returns, and note() skips a null journal, so a
    // call made during the adding itself would leave no entry. Later ones read like "Admob.Start".
    auto* a = o->addComponent<T>();
    a->journal = journal;
    a->label = label;
}

}  // namespace

void HubFixture::load() {
    auto& client = tw.world().service<engine::WebClient>();
    // Chosen again on each load, so a test may flip useNetwork between two loads.
    client.setFake(useNetwork ? nullptr : &web);
    tw.load([this](engine::Scene& scene) {
        engine::Object* canvas = scene.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        kit::stretch(canvas);
        auto* button = kit::addButton(canvas, "Button_Under", "UNDER", kit::kCenter, {0, 0},
                                      {400, 400}, kit::kMenuButton);
        button->onClick.addListener([this] { ++underClicks; });
        underButton = button->object();

        hubObject = scene.createObject("TKUtilities");
        if (realAdapters) {
            hubObject->addComponent<TKAdmobImplementation>();
            hubObject->addComponent<TKEngineAdsImplementation>();
            hubObject->addComponent<TKVungleImplementation>();
            hubObject->addComponent<TKAdColonyImplementation>();
            hubObject->addComponent<TKChartboostImplementation>();
            hubObject->addComponent<TKAppLovinImplementation>();
        } else {
            addRecording<RecAdmob>(hubObject, &journal, "Admob");
            addRecording<RecEngine>(hubObject, &journal, "Engine");
            addRecording<RecVungle>(hubObject, &journal, "Vungle");
            addRecording<RecAdColony>(hubObject, &journal, "AdColony");
            addRecording<RecChartboost>(hubObject, &journal, "Chartboost");
            addRecording<RecAppLovin>(hubObject, &journal, "AppLovin");
        }
        // The adapters are already on the object when the hub is built from it.
        hub = buildServicesHub(hubObject, settings);
        if (tweak) tweak(*hub, *hubObject);
    });
}

void HubFixture::runFor(float seconds) {
    tw.run(seconds);
}

double HubFixture::settleTransfers(double limit) {
    using Clock = std::chrono::steady_clock;
    auto& client = tw.world().service<engine::WebClient>();
    auto begin = Clock::now();
    double longest = 0;
    // The limit is checked between frames in real time, so a stuck transfer ends the loop instead
    // of hanging the test.
    while (client.inFlight() > 0 &&
           std::chrono::duration<double>(Clock::now() - begin).count() < limit) {
        auto f = Clock::now();
        tw.step(1, 0.0f);
        // Only the step is timed. The wait below stays out of the figure, which is 0 when nothing
        // was in flight.
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - f).count());
        client.waitForActivity(5);
    }
    tw.step(1, 0.0f);  // the routine sees the finished request
    return longest;
}

std::vector<std::string> HubFixture::logs() {
    static const std::string open = "<color=yellow>TKINFO - \"", close = "\"</color>";
    std::vector<std::string> out;
    for (const auto& line : engine::Console::lines()) {
        const std::string& t = line.text;
        // The size test keeps the subtraction below from wrapping on a short line. The opening tag
        // has 24 characters and the closing one 9, so a line of 35 yields the 2 characters between
        // them.
        if (t.rfind(open, 0) == 0 && t.size() >= open.size() + close.size())
            out.push_back(t.substr(open.size(), t.size() - open.size() - close.size()));
    }
    return out;
}

bool HubFixture::logged(const std::string& text) {
    return loggedCount(text) > 0;
}

size_t HubFixture::loggedCount(const std::string& text) {
    size_t n = 0;
    for (const auto& l : logs()) n += l == text ? 1 : 0;
    return n;
}

void HubFixture::clearLogs() {
    // This drops the whole captured console, not just the hub's lines.
    engine::Console::clearCaptured();
}

std::vector<std::string> HubFixture::names(const std::optional<TKUtilities::AdList>& list) {
    // An absent list gives one marker entry and an empty list gives none, so a test can tell them
    // apart.
    if (!list) return {"<absent>"};
    return names(*list);
}

std::vector<std::string> HubFixture::names(const TKUtilities::AdList& list) {
    std::vector<std::string> out;
    for (auto& h : list) out.push_back(TKUtilities::AdapterName(h.get()));
    return out;
}
