#include "game/board/DataProvider.h"

#include <charconv>
#include <optional>
#include <string>
#include <variant>

#include "engine/world.h"
#include "game/board/GameData.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"

namespace Corvantis {

namespace {

constexpr const char* kVipKey = "IsVipMember";
constexpr const char* kVipExpiryKey = "LasthuiyuanTime";

// A signed decimal integer and nothing else.
std::optional<std::int64_t> parseFileTime(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// A stored value of whatever type it was written with.
std::optional<engine::Prefs::Value> readAny(const engine::Prefs& prefs, std::string_view key) {
    if (!prefs.hasKey(key)) return std::nullopt;
    // A getter answers its default for a value of another type, so two defaults tell the type.
    if (prefs.getString(key, "a") == prefs.getString(key, "b")) return prefs.getString(key);
    if (prefs.getInt(key, 0) == prefs.getInt(key, 1)) return prefs.getInt(key, 0);
    return prefs.getDouble(key, 0);
}

void writeAny(engine::Prefs& prefs, const std::string& key, const engine::Prefs::Value& v) {
    if (auto* i = std::get_if<int>(&v))
        prefs.setInt(key, *i);
    else if (auto* d = std::get_if<double>(&v))
        prefs.setDouble(key, *d);
    else
        prefs.setString(key, std::get<std::string>(v));
}

}  // namespace

void DataProvider::onCreate() {
    instance = this;
}

void DataProvider::onDestroy() {
    engine::releaseInstance(instance, this);
}

GameData* DataProvider::data() {
    DataProvider* dp = instance.get();
    return dp ? dp->gameData : nullptr;
}

bool DataProvider::IsVipMember() {
    return engine::prefs().getInt(kVipKey, 0) == 1;
}

void DataProvider::setIsVipMember(bool value) {
    engine::prefs().setInt(kVipKey, value ? 1 : 0);
}

engine::DateTime DataProvider::RemindVIPTime() {
    auto& prefs = engine::prefs();
    if (!prefs.hasKey(kVipExpiryKey)) return engine::WallClock::now();
    auto fileTime = parseFileTime(prefs.getString(kVipExpiryKey));
    if (!fileTime) return engine::DateTime();
    auto at = engine::DateTime::fromFileTime(*fileTime);
    return at ? *at : engine::DateTime();
}

void DataProvider::setRemindVIPTime(engine::DateTime value) {
    engine::prefs().setString(kVipExpiryKey, std::to_string(value.toFileTime()));
}

double DataProvider::RemendingTimeSpanForVip() {
    return RemindVIPTime().secondsSince(engine::WallClock::now());
}

bool DataProvider::VipOverdue() {
    const bool overdue = RemendingTimeSpanForVip() <= 0;
    if (overdue && IsVipMember()) setIsVipMember(false);
    return overdue;
}

void DataProvider::ResetData() {
    for (SlotData* s : slots)
        if (s) s->Reset();
    for (Unit* u : units)
        if (u) u->Reset();

    // Purchases and the consent answer survive the wipe: the reset runs at every start until the
    // first tutorial part completes, and a purchase can come before that.
    auto& prefs = engine::prefs();
    std::vector<std::pair<std::string, engine::Prefs::Value>> kept;
    auto keep = [&](std::string key) {
        if (auto v = readAny(prefs, key)) kept.emplace_back(std::move(key), std::move(*v));
    };
    for (std::string_view k : kKeptKeys) keep(std::string(k));
    if (gameData) keep(gameData->key("removeAds"));
    prefs.deleteAll();
    for (auto& [key, value] : kept) writeAny(prefs, key, value);
}

void DataProvider::ResetANDRestart() {
    ResetData();
    engine::World* w = &world();
    std::string scene = w->activeSceneName();
    // Reloading destroys this component and whatever called it, so it waits for the caller to
    // return.
    invoke([w, scene] { w->loadScene(scene); }, 0);
}

void DataProvider::SaveData() {
    engine::prefs().save();
}

void DataProvider::TestCurrency(float freecoins) {
    if (gameData) gameData->setPlayerCoins(gameData->playerCoins() + freecoins);
}

}  // namespace Corvantis
