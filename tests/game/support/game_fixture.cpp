/*
 * Builds a playable board for tests out of the game's own scene builders, with fakes in place of
 * analytics and the tracking library. The constructor reloads the board content and installs the
 * fakes, so a test can alter content and flags before load turns them into a scene. After that,
 * slot and the place methods work on the built board, while slotData, unit and gameData reach the
 * content behind it.
 */
#include "game/support/game_fixture.h"

#include "engine/ui.h"
#include "game/scene/game_scene.h"

using namespace Corvantis;

GameFixture::GameFixture(std::uint64_t seed)
    : tw(seed),
      content(reloadBoardContent()),
      analytics(std::make_shared<services::AnalyticsFake>()),
      trackLibrary(services::TrackLibraryFake::install(tw.world().service<engine::JavaBridge>())) {
    tw.world().service<services::AnalyticsSlot>().install(analytics);
}

// Lists the first argument of each recordEvent call, in the order recorded. A call without
// arguments, or with a first one that is not a string, throws here.
std::vector<std::string> GameFixture::trackedKeys() const {
    std::vector<std::string> out;
    for (const auto& call : trackLibrary->named("recordEvent"))
        out.push_back(std::get<std::string>(call.args.at(0)));
    return out;
}

void GameFixture::completeTutorial() {
    TutorialManager::setTUT_1_COMPLETE(true);
    TutorialManager::setTUT_2_COMPLETE(true);
}

void GameFixture::emptyBoard() {
    for (SlotData* s : content.slots) s->setType(SlotType::Empty);
}

namespace {

engine::Object* makeCrateTemplate(engine::Scene& scene, engine::Object* holder,
                                  const std::string& name, BoxType type, int level) {
    engine::Object* o = scene.createObject(name, holder);
    o->addComponent<engine::Image>();
    Box* box = o->addComponent<Box>();
    box->boxType = type;
    box->boxlevel = level;
    return o;
}

}  // namespace

// The with... flags, extra and answerAnalytics are read here, so they must be set beforehand. The
// extra callback runs last and can count on the board and managers being there.
void GameFixture::load() {
    tw.load([this](engine::Scene& scene) {
        GameOptions options;
        buildSceneRoot(scene, options);
        engine::Object* canvas = scene.find("Canvas");
        board = buildBoard(scene, canvas, content);
        if (withBoxManager) {
            engine::Object* holder = scene.createObject("CrateTemplates");
            // Keeps the templates inactive through their parent, so they serve as patterns and do
            // not act as crates in the scene.
            holder->setActive(false);
            auto* boxes = scene.createObject("BoxManager")->addComponent<BoxManager>();
            // Levels are added in rising order, so the index in the list equals the crate level, 0
            // to 3.
            for (int level = 0; level < 4; ++level)
                boxes->boxes.emplace_back(makeCrateTemplate(
                    scene, holder, "Crate_" + std::to_string(level), BoxType::Normal, level));
            boxes->mystryBox = makeCrateTemplate(scene, holder, "Mystry", BoxType::Mystry, 0);
            boxes->giftBox = makeCrateTemplate(scene, holder, "Gift", BoxType::Gift, 0);
            boxes->freeVideoBox =
                makeCrateTemplate(scene, holder, "FreeVideo", BoxType::FreeVideo, 0);
        }
        if (withLevelManager) scene.createObject("LevelManager")->addComponent<LevelManager>();
        if (extra) extra(scene, canvas);
    });
    if (answerAnalytics) analytics->answer(services::DependencyStatus::Available);
}

void GameFixture::layout() {
    auto& system = tw.world().service<engine::LayoutSystem>();
    // Stops at the first pass that reports nothing done; the cap of four keeps a layout that never
    // settles from hanging the test.
    for (int i = 0; i < 4 && system.runPass() > 0; ++i) {
    }
}

Slot* GameFixture::slot(int index) {
    return board.grid->gridSlots.at(index).get();
}

SlotData& GameFixture::slotData(int index) {
    return *content.slots.at(index);
}

Unit* GameFixture::unit(int id) {
    return content.units.at(id);
}

GameData& GameFixture::gameData() {
    return *content.gameData;
}

engine::Object* GameFixture::placeUnit(int slotIndex, int unitId) {
    return board.units->SpawnUnit(slot(slotIndex), unitId);
}

// Builds the crate directly under the slot, without BoxManager, so it works with withBoxManager
// off too.
engine::Object* GameFixture::placeCrate(int slotIndex, BoxType type, int level, Unit* u) {
    engine::Object* o = tw.scene().createObject("Crate", slot(slotIndex)->object());
    Box* box = o->addComponent<Box>();
    box->boxType = type;
    box->boxlevel = level;
    box->_unit = u;
    return o;
}

// Null for an empty slot and also for an item without a DragableUnit, such as a crate from
// placeCrate.
Unit* GameFixture::unitIn(int slotIndex) {
    engine::Object* item = slot(slotIndex)->item();
    auto* piece = item ? item->getComponent<DragableUnit>() : nullptr;
    return piece ? piece->unit : nullptr;
}
