/*
 * Rebuilds the three earnings texts on every update from the live board, the doubler and the
 * store. The welcome-back payment leaves its amount in the store through a static method, so no
 * screen object has to exist when it pays.
 */
#include "game/economy/EarningsScreen.h"

#include "engine/world.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/economy/Coin2XManager.h"

namespace Corvantis {

using engine::setText;

void EarningsScreen::RecordWelcomeBackPaid(double coins) {
    // A negative or NaN amount fails this test and the previous record stays; zero is recorded.
    // The caller saves the store afterwards.
    if (coins >= 0) engine::prefs().setDouble(kLastWelcomeBackKey, coins);
}

void EarningsScreen::refresh() {
    GridManager* grid = GridManager::instance.get();
    // The sum already holds the doubler's multiplier.
    setText(perSecondText, perSecond_.of(grid ? grid->CoinsPerSec() : 0.0f) + " COINS / SEC");

    GameData* data = DataProvider::data();
    const bool doubled = data && data->playerCoinsMultiplier() >= 2;
    Coin2XManager* doubler = Coin2XManager::instance.get();
    // A multiplier of 2 with no doubler time left falls through to the text without a countdown.
    if (doubled && doubler && doubler->remainingSeconds > 0)
        setText(doublerText, "DOUBLED FOR " + doubler_.of(doubler->remainingSeconds));
    else if (doubled)
        setText(doublerText, "DOUBLED NOW");
    else
        setText(doublerText, "THE 2X DOUBLER IS OFF");

    auto& prefs = engine::prefs();
    // Testing the key, not the amount, tells a payment of zero from no payment at all.
    if (prefs.hasKey(kLastWelcomeBackKey))
        setText(lastWelcomeBackText, "LAST WELCOME BACK PAID\n" +
                                         NumberText::ToShortHandString(static_cast<float>(
                                             prefs.getDouble(kLastWelcomeBackKey, 0))) +
                                         " COINS");
    else
        setText(lastWelcomeBackText, "NO WELCOME BACK PAID YET");
}

}  // namespace Corvantis
