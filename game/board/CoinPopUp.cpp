/*
 * Shows a unit's coin reward in a text and plays it as a rising, fading pop-up. Showing first sets
 * the rise's points from the cell width, then refreshes the text, activates the object and
 * restarts both tweens; hiding disables the tweens.
 */
#include "game/board/CoinPopUp.h"

#include "game/board/CustomGridLayout.h"
#include "game/board/NumberText.h"
#include "game/board/Unit.h"
#include "game/screens/SFXManager.h"

namespace Corvantis {

void CoinPopUp::showReward() {
    engine::Text* text = coinText.get();
    if (text && unit) text->text = NumberText::ToShortHandString(unit->rewardCoins());
}

void CoinPopUp::SetCoins(Unit* _unit) {
    unit = _unit;
    showReward();
}

void CoinPopUp::SetPoition() {
    engine::PositionTween* tween = positionTween.get();
    if (!tween) return;
    // A cell 100 wide gives 0.5, so the default rise runs from -10 to 30. Without a layout the
    // width is 0 and the rise is flat.
    const float s = CustomGridLayout::CURRENT_BOXSIZE().x / 200;
    tween->to = {_to.x, _to.y * s, _to.z};
    tween->from = {_from.x, _from.y * s, _from.z};
}

void CoinPopUp::SetObjectActive(bool val) {
    if (val) {
        SetPoition();
        if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayCoinPopSound();
    }
    // A change of the coin multiplier shows at the next reward.
    showReward();
    object()->setActive(val);
    for (engine::UiTween* tween : {static_cast<engine::UiTween*>(alphaTween.get()),
                                   static_cast<engine::UiTween*>(positionTween.get())}) {
        if (!tween) continue;
        if (val) {
            // A pop-up still rising starts again from the bottom.
            tween->ResetToBeginning();
            tween->PlayForward();
        } else {
            tween->setEnabled(false);
        }
    }
}

}  // namespace Corvantis
