/*
 * Opens the game's real panels in a test world and checks what the message dialog and the new-unit
 * pop-up show, which buttons they offer and what a press runs. GUIManager keeps a stack of
 * screens: a test opens a screen, takes the panel from the top, fills it with ShowMessage and then
 * presses buttons. Opening and filling are separate steps, so a panel opened again keeps its last
 * message until it is refilled. Closing is judged by the screen name on top and by the panel's
 * active flag. The last test wires a hub panel by hand and needs no screen manager.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/NewUnitMessage.h"
#include "game/screens/TKMessagePanel.h"
#include "support/test_world.h"

using namespace engine;
using namespace Corvantis;

namespace {

// The game's panels, with the message dialog opened over the main menu.
class Dialog : public ::testing::Test {
  protected:
    // The screens are built while the scene loads, so the manager is asked for only after load
    // returns. The dialog must be opened before msg is read, because msg comes from whichever
    // panel is on top.
    void SetUp() override {
        tw.load([](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            buildScreens(canvas);
            s.createObject("AdsControl")->addComponent<AdsControl>();
            s.createObject("Target")->addComponent<Target>();
        });
        gui = GUIManager::Instance();
        gui->OpenScreenExplicitly(ScreenId::MessagePanel);
        msg = gui->CURRENTPANEL()->getComponent<MessagePanel>();
        ASSERT_NE(msg, nullptr);
    }

    // Something a dialog action works on, which may be gone by the time the button is pressed.
    struct Target : ComponentOf<Target> {
        int confirmed = 0;
        void Confirm() { ++confirmed; }
    };

    // Takes a path below Window, so "Button_Text/Text_Label" works too. Rays hangs beside Window,
    // which is why tests reach it from the panel itself.
    Object* part(const char* name) { return msg->object()->find(std::string("Window/") + name); }
    bool shown(const char* name) { return part(name)->activeSelf(); }
    void press(const char* name) { part(name)->getComponent<Button>()->click(); }
    bool open() const { return gui->CURRENTSCREENNAME() == ScreenId::MessagePanel; }

    TestWorld tw;
    GUIManager* gui = nullptr;
    MessagePanel* msg = nullptr;
};

}  // namespace

TEST_F(Dialog, PlainNoticeHasOneButtonThatCloses) {
    // An empty label selects the single default button; any action arguments left out stay empty,
    // and the rays stay off.
    msg->ShowMessage("VIDEO NOT AVAILABLE", "TRY AGAIN LATER !", "");
    EXPECT_EQ(part("Text_Title")->getComponent<Text>()->text, "VIDEO NOT AVAILABLE");
    EXPECT_EQ(part("Text_Message")->getComponent<Text>()->text, "TRY AGAIN LATER !");
    EXPECT_TRUE(shown("Button_Default"));
    EXPECT_FALSE(shown("Button_Text"));
    EXPECT_FALSE(shown("Button_Back"));
    EXPECT_FALSE(msg->object()->findChild("Rays")->activeSelf());
    press("Button_Default");
    EXPECT_FALSE(open());
    EXPECT_FALSE(msg->object()->activeSelf());
    EXPECT_EQ(gui->CURRENTSCREENNAME(), ScreenId::MainMenu);
}

TEST_F(Dialog, LabelledOfferRunsOnlyItsActionAndBackCloses) {
    int confirmed = 0;
    // The fifth argument is the cancel action. Left empty here, it makes Button_Back simply close
    // the dialog.
    msg->ShowMessage(
        "AUTOMATIC MERGE ", "watching video to activate automatic merge?", "GET",
        [&] { ++confirmed; }, {}, true);
    EXPECT_FALSE(shown("Button_Default"));
    EXPECT_TRUE(shown("Button_Text"));
    EXPECT_TRUE(shown("Button_Back"));
    EXPECT_EQ(part("Button_Text/Text_Label")->getComponent<Text>()->text, "GET");
    EXPECT_TRUE(msg->object()->findChild("Rays")->activeSelf());
    press("Button_Text");
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(open()) << "an action closes the dialog only when it goes back itself";
    press("Button_Back");
    EXPECT_FALSE(open());
    EXPECT_EQ(confirmed, 1);
}

TEST_F(Dialog, ANewMessageReplacesTextsButtonsRaysAndActions) {
    int confirmed = 0, cancelled = 0;
    msg->ShowMessage(
        "REMOVE ADS", "REMOVE ADDS PERMANENTLY ?", "REMOVE", [&] { ++confirmed; },
        [&] { ++cancelled; }, true);
    // Opening the dialog already on top gives the same panel, so the caller refills it.
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    ASSERT_EQ(gui->CURRENTPANEL(), msg->object());
    // Main menu and dialog: opening the dialog a second time did not stack it twice.
    EXPECT_EQ(gui->navPanel.size(), 2u);
    msg->ShowMessage("NOT ENOUGH LAND!", "", "");
    EXPECT_EQ(part("Text_Title")->getComponent<Text>()->text, "NOT ENOUGH LAND!");
    EXPECT_TRUE(shown("Button_Default"));
    EXPECT_FALSE(shown("Button_Back"));
    EXPECT_FALSE(msg->object()->findChild("Rays")->activeSelf());
    // Called directly, since a plain notice hides the back button that would normally lead here.
    msg->Button_Cancel();  // no cancel action now: goes back
    EXPECT_FALSE(open());
    gui->OpenScreenExplicitly(ScreenId::MessagePanel);
    // The dialog was reopened without a new message, so it still holds the plain notice's empty
    // actions, and confirming also just goes back.
    msg->Button_Confirm();
    EXPECT_FALSE(open());
    EXPECT_EQ(confirmed + cancelled, 0) << "actions of an earlier message never fire";
}

TEST_F(Dialog, AnActionThatShowsAnotherMessageIsSafe) {
    int first = 0, second = 0;
    // Captures big enough to live on the heap, so running a replaced action from the stored
    // slot would read freed memory.
    auto big = std::make_shared<std::array<int, 64>>();
    // The inner ShowMessage replaces the stored action while that action is still running; the
    // lines after it use the captures again, so they must outlive the replacement.
    msg->ShowMessage("ONE", "", "NEXT", [this, big, &first, &second] {
        msg->ShowMessage("TWO", "", "DONE", [big, &second] { ++second; });
        ++first;
        (*big)[0] = first;
    });
    press("Button_Text");
    EXPECT_EQ(first, 1);
    EXPECT_EQ((*big)[0], 1);
    EXPECT_EQ(part("Text_Title")->getComponent<Text>()->text, "TWO");
    press("Button_Text");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
}

TEST_F(Dialog, AnActionWhoseTargetIsGoneDoesNothing) {
    Target* target = tw.scene().find("Target")->getComponent<Target>();
    // The two actions add 1 and 10, so a total of 11 shows that each ran exactly once.
    msg->ShowMessage("GIFT", "", "OPEN", BindAction(target, &Target::Confirm),
                     BindAction(target, [](Target& t) { t.confirmed += 10; }));
    press("Button_Text");
    EXPECT_EQ(target->confirmed, 1);
    press("Button_Back");
    EXPECT_EQ(target->confirmed, 11);

    // The counter cannot be read after this. The proof is that the dialog stays open: an empty
    // action would have closed it, a bound one with no target does nothing.
    target->object()->destroy();
    press("Button_Text");
    press("Button_Back");
    EXPECT_TRUE(open()) << "the actions ran and did nothing";
    msg->ShowMessage("", "", "");
    press("Button_Default");
    EXPECT_FALSE(open());
}

TEST_F(Dialog, WithoutAScreenManagerTheButtonsDoNothing) {
    msg->ShowMessage("T", "M", "");
    gui->object()->destroy();
    ASSERT_EQ(GUIManager::Instance(), nullptr);
    press("Button_Default");
    EXPECT_TRUE(msg->object()->activeSelf());
}

TEST_F(Dialog, NewUnitPopupShowsTheUnitAndClosesByBack) {
    std::vector<SpriteRef> sprites{makeSprite("u0"), makeSprite("u1"), makeSprite("u2")};
    // Leaves the main menu alone on the stack, so closing the pop-up must lead back to it.
    gui->Back();
    gui->OpenScreenExplicitly(ScreenId::NewUnit);
    auto* unit = gui->CURRENTPANEL()->getComponent<NewUnitMessage>();
    ASSERT_NE(unit, nullptr);
    unit->ShowMessage(2, "Dragon", sprites);
    EXPECT_EQ(unit->index, 2);
    EXPECT_EQ(unit->unit_Image->sprite, sprites[2]);
    EXPECT_EQ(unit->unitName_Text->text, "Dragon");
    EXPECT_EQ(unit->object()->find("Window/Image_Unit")->getComponent<Image>(),
              unit->unit_Image.get());

    // An id the picture list does not cover shows no picture rather than a wrong one.
    for (int id : {3, -1}) {
        // With three sprites the valid ids are 0 to 2, so 3 is one past the end and -1 lies before
        // the start. The name is still shown.
        unit->ShowMessage(id, "Ghost", sprites);
        EXPECT_EQ(unit->unit_Image->sprite, nullptr) << id;
        EXPECT_EQ(unit->unitName_Text->text, "Ghost");
    }
    unit->object()->find("Window/Button_Close")->getComponent<Button>()->click();
    EXPECT_EQ(gui->CURRENTSCREENNAME(), ScreenId::MainMenu);
    EXPECT_FALSE(unit->object()->activeSelf());
}

TEST(HubMessage, ShowsTitleAndMessageOnly) {
    TestWorld tw;
    Talvesk::UI::TKMessagePanel* panel = nullptr;
    tw.load([&](Scene& s) {
        Object* o = s.createObject("TKMessage");
        panel = o->addComponent<Talvesk::UI::TKMessagePanel>();
        panel->text_title = o->createChild("Title")->addComponent<Text>();
        panel->text_message = o->createChild("Message")->addComponent<Text>();
    });
    panel->ShowMessage("NO CONNECTION", "Please try again.");
    EXPECT_EQ(panel->text_title->text, "NO CONNECTION");
    EXPECT_EQ(panel->text_message->text, "Please try again.");
    EXPECT_TRUE(panel->object()->activeSelf());
}
