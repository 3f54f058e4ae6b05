/*
 * Turns the achievements document into sets and tiers and tells which tier of a set is current.
 * Loading goes through parse, which checks the whole document while building objects that only it
 * owns; installAchievementSets then hands them to the global asset store and keeps the list of
 * sets in one static state. A failed check leaves that state as it was. Which tier is current is
 * not stored: it is worked out from the tiers' claimed flags on each call.
 */
#include "game/screens/AchievementSet.h"

#include <cmath>
#include <memory>
#include <set>

#include "engine/assets.h"

namespace Corvantis {

// Stops at the first unclaimed tier, so claimed flags of 1, 0, 1 give index 1, and the later claim
// does not count yet. A null entry stops it too.
int AchievementSet::CURRENTACHIEVEMENTINDEX() const {
    int i = 0;
    for (const Achievement* a : ACHIEVEMENTS) {
        if (!a || !a->isACHIEVED()) return i;
        ++i;
    }
    return i;
}

// The index reaches the size only when no tier stopped the count. Test this before using the index
// to read ACHIEVEMENTS, because for a complete set it is one past the end.
bool AchievementSet::isACHIEVEMENTSETCOMPLETE() const {
    return CURRENTACHIEVEMENTINDEX() == static_cast<int>(ACHIEVEMENTS.size());
}

namespace {

using engine::AssetReader;

std::vector<std::string> typeNames() {
    return {kAchievementTypeNames.begin(), kAchievementTypeNames.end()};
}

// Rejecting NaN here also keeps the ordering of the id set and the target comparisons in parse
// meaningful.
float finite(const AssetReader& r, const std::string& key) {
    const float v = r.number(key);
    if (!std::isfinite(v)) r.fail(key, "must be a finite number");
    return v;
}

// The sets point at the tiers with plain pointers, so both vectors have to be handed over
// together.
struct Parsed {
    std::vector<std::unique_ptr<AchievementSet>> sets;
    std::vector<std::unique_ptr<Achievement>> tiers;
};

Parsed parse(const nlohmann::json& doc) {
    const AssetReader root(std::string("content/") + kAchievementsFile, doc);
    const AssetReader list = root.child("sets");
    if (list.size() < static_cast<size_t>(kMinAchievementSets))
        list.fail("", "needs at least " + std::to_string(kMinAchievementSets) +
                          " sets, one per achievement type");
    Parsed p;
    std::set<std::string> setNames, tierNames;
    // Declared outside the loop over the sets, so ids and asset names are unique across the whole
    // document, not just within one set.
    std::set<float> ids;
    for (size_t s = 0; s < list.size(); ++s) {
        const AssetReader sr = list.at(s);
        auto set = std::make_unique<AchievementSet>();
        set->name = sr.str("name");
        if (set->name.empty()) sr.fail("name", "must not be empty");
        if (!setNames.insert(set->name).second)
            sr.fail("name", "\"" + set->name + "\" is used twice");
        set->TYPE = static_cast<AchievementType>(sr.choice("type", typeNames()));
        // Counting addresses the first seven positions as the seven types.
        if (s < static_cast<size_t>(kAchievementTypeCount) &&
            set->TYPE != static_cast<AchievementType>(s))
            sr.fail("type", "set " + std::to_string(s) + " must be of type " +
                                std::string(kAchievementTypeNames[s]));
        const AssetReader tiers = sr.child("achievements");
        if (tiers.size() < static_cast<size_t>(kMinAchievementTiers))
            tiers.fail("",
                       "a set needs at least " + std::to_string(kMinAchievementTiers) + " tiers");
        // Starts afresh for each set, so the first tier passes the order check with any target
        // above 0.
        float previous = -INFINITY;
        for (size_t t = 0; t < tiers.size(); ++t) {
            const AssetReader tr = tiers.at(t);
            auto tier = std::make_unique<Achievement>();
            const std::string asset = tr.str("asset");
            // The asset name is part of the tier's flag keys.
            if (asset.empty()) tr.fail("asset", "must not be empty");
            if (!tierNames.insert(asset).second)
                tr.fail("asset", "\"" + asset + "\" is used twice");
            tier->setName(asset);
            tier->ID = finite(tr, "id");
            if (!ids.insert(tier->ID).second) tr.fail("id", "is used twice");
            // A tier that gives no type takes its set's.
            tier->TYPE = static_cast<AchievementType>(
                tr.choice("type", typeNames(), static_cast<int>(set->TYPE)));
            tier->NAME = tr.str("name");
            if (tier->NAME.empty()) tr.fail("name", "must not be empty");
            tier->DESCRIPTION = tr.str("description", "");
            tier->TARGET = finite(tr, "target");
            if (!(tier->TARGET > 0)) tr.fail("target", "must be above 0");
            if (!(tier->TARGET > previous))
                tr.fail("target",
                        "tiers go from easiest to hardest: must be above the previous "
                        "tier's target");
            previous = tier->TARGET;
            tier->REWARD = finite(tr, "reward");
            if (!(tier->REWARD > 0)) tr.fail("reward", "must be above 0");
            // Moving the unique_ptr on the next line does not move the tier itself, so this
            // pointer stays good.
            set->ACHIEVEMENTS.push_back(tier.get());
            p.tiers.push_back(std::move(tier));
        }
        p.sets.push_back(std::move(set));
    }
    return p;
}

struct Installed {
    std::vector<AchievementSet*> sets;
    bool loaded = false;
};

Installed& installed() {
    static Installed state;
    return state;
}

}  // namespace

const std::vector<AchievementSet*>& installAchievementSets(const nlohmann::json& doc) {
    Parsed p = parse(doc);
    // Everything is valid: the run-wide store owns the assets from here on.
    auto& store = engine::AssetStore::global();
    auto& state = installed();
    // Callers hold a reference to this one vector, so a reference kept from an earlier call shows
    // the new sets.
    state.sets.clear();
    for (auto& t : p.tiers) {
        // The key is copied first because the tier is moved away in the same call that uses it.
        const std::string key = t->name();
        store.add<Achievement>(key, std::move(t));
    }
    for (auto& s : p.sets) {
        const std::string key = s->name;
        state.sets.push_back(store.add<AchievementSet>(key, std::move(s)));
    }
    state.loaded = true;
    return state.sets;
}

const std::vector<AchievementSet*>& loadAchievementSets() {
    // Sets installed directly are returned as well, without reading the file. After a failed load
    // the flag is still false, so the next call tries again.
    if (installed().loaded) return installed().sets;
    return installAchievementSets(engine::loadContentJson(kAchievementsFile));
}

}  // namespace Corvantis
