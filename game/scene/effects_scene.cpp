#include "game/scene/effects_scene.h"

#include "engine/effect_art.h"
#include "engine/effects.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/LevelManager.h"
#include "game/scene/scene_kit.h"
#include "game/screens/MusicManager.h"
#include "game/screens/ParticleManager.h"
#include "game/screens/SFXManager.h"

namespace Corvantis {

namespace {

using engine::Color;
using engine::Object;
using engine::SoundClip;
using engine::Vec2;
using engine::Waveform;

// Note frequencies (Hz).
constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, G4 = 392.00f, A4 = 440.00f;
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f, A5 = 880.00f;
constexpr float C6 = 1046.50f;
constexpr float Rest = 0;

// Where level points land when the scene has no level badge: the top left corner.
constexpr Vec2 kLandingFromTopLeft{80, 90};

// How a burst looks: particles, how far they fly, how large they start, how far they fall.
struct BurstLook {
    int count;
    float reach, size, fall;
    bool confetti = false;
    bool glow = true;
};

Object* burstTemplate(Object* layer, const char* name, float lifetime, Color color,
                      const BurstLook& look) {
    Object* o = layer->createChild(name);
    o->rect().sizeOffset = {10, 10};
    auto* fx = o->addComponent<engine::ParticleEffect>();
    fx->lifetime = lifetime;
    fx->color = color;
    fx->count = look.count;
    fx->reach = look.reach;
    fx->particleSize = look.size;
    fx->fall = look.fall;
    fx->confetti = look.confetti;
    fx->glow = look.glow;
    // Bursts finish on screen while the tutorial holds the game's time still.
    fx->ignoreTimeScale = true;
    o->setActive(false);
    return o;
}

Object* flightTemplate(Object* layer) {
    Object* o = layer->createChild("LevelPointsAddParticle");
    o->rect().sizeOffset = {44, 44};
    auto* image = o->addComponent<engine::Image>();
    image->sprite = engine::makeSprite("LevelPoints", "+", {1, 0.82f, 0.2f, 1});
    image->pointerTarget = false;
    o->addComponent<ScorePointsToAdd>();

    // The template rests where flights land without a badge; its tween ends there.
    Vec2 canvas = engine::canvasSize();
    engine::setWorldPosition(*o, {kLandingFromTopLeft.x, canvas.y - kLandingFromTopLeft.y});
    Vec2 end = engine::localPosition(*o);
    auto* tween = o->addComponent<engine::PositionTween>();
    tween->from = tween->to = {end.x, end.y, 0};
    tween->duration = 0.8f;
    tween->easing = engine::Ease::InOutQuad;
    tween->setEnabled(false);  // each copy enables its own
    o->setActive(false);
    return o;
}

}  // namespace

std::vector<engine::SoundClipRef> makeSoundClips() {
    return {
        SoundClip::sweep("sfx_Merge", 320, 960, 0.18f, Waveform::Sine, 0.5f),
        SoundClip::melody("sfx_MystryBoxAnimation", {C5, D5, E5, G5, A5, C6, A5, C6}, 0.1f,
                          Waveform::Triangle, 0.4f),
        SoundClip::chord("sfx_MystryBoxItem", {C5, E5, G5}, 0.45f, Waveform::Triangle, 0.45f),
        SoundClip::tone("sfx_BoxTap", 180, 0.08f, Waveform::Noise, 0.35f),
        SoundClip::tone("sfx_BoxButtonTap", 660, 0.06f, Waveform::Square, 0.25f),
        SoundClip::melody("sfx_ItemPurchased", {E5, C6}, 0.09f, Waveform::Square, 0.25f),
        SoundClip::melody("sfx_LevelUp", {C5, E5, G5, C6, Rest, C6}, 0.11f, Waveform::Triangle,
                          0.45f),
        SoundClip::melody("sfx_NewItem", {G4, C5, E5, G5, C6}, 0.09f, Waveform::Sine, 0.45f),
        SoundClip::tone("sfx_ButtonTap", 880, 0.05f, Waveform::Sine, 0.35f),
        SoundClip::sweep("sfx_LevelPointsAdd", 600, 1200, 0.15f, Waveform::Sine, 0.4f),
        SoundClip::melody("sfx_AchievementClaimed", {G4, C5, E5, G5, Rest, E5, G5, C6}, 0.08f,
                          Waveform::Triangle, 0.45f),
        SoundClip::sweep("sfx_CannotAfford", 240, 140, 0.28f, Waveform::Square, 0.25f),
    };
}

engine::SoundClipRef makeCoinPopClip() {
    return SoundClip::sweep("sfx_CoinPop", 1100, 1650, 0.07f, Waveform::Square, 0.18f);
}

engine::SoundClipRef makeMusicClip() {
    // A calm pentatonic tune of four bars that loops without a seam.
    return SoundClip::melody("music_Board", {C4, E4, G4, A4, G4, E4, D4,   Rest,  //
                                             E4, G4, A4, C5, A4, G4, E4,   Rest,  //
                                             D4, E4, G4, E4, D4, C4, D4,   E4,    //
                                             G4, A4, G4, E4, D4, C4, Rest, Rest},
                             0.3f, Waveform::Triangle, 0.22f);
}

void buildEffects(engine::Scene& scene, Object* canvas) {
    // Effects: one source for every numbered effect, one of its own for the coin pop.
    Object* sfxObject = scene.createObject(kSFXManagerName);
    auto* effects = sfxObject->addComponent<engine::SoundSource>();
    effects->playOnStart = false;
    Object* coinObject = sfxObject->createChild(kCoinPopName);
    auto* coinPop = coinObject->addComponent<engine::SoundSource>();
    coinPop->clip = makeCoinPopClip();
    coinPop->playOnStart = false;
    auto* sfx = sfxObject->addComponent<SFXManager>();
    sfx->soundClips = makeSoundClips();
    sfx->coinPopAudioSource = coinPop;
    sfx->audios = {effects, coinPop};

    Object* musicObject = scene.createObject(kMusicManagerName);
    auto* music = musicObject->addComponent<engine::SoundSource>();
    music->clip = makeMusicClip();
    music->loop = true;
    music->playOnStart = true;
    music->setVolume(0.6f);
    auto* musicManager = musicObject->addComponent<MusicManager>();
    musicManager->musicClips = {music->clip};

    // Effects and their templates on layers over the whole canvas that take no input. They
    // belong to the board: every screen and dialog draws over them, the flight (heading for the
    // level badge) over the bursts.
    auto makeLayer = [&](const char* name) {
        Object* layer = canvas ? canvas->createChild(name) : scene.createObject(name);
        kit::stretch(layer);
        layer->addComponent<engine::FadeGroup>()->blocksPointer = false;
        return layer;
    };
    Object* boardLayer = makeLayer(kBoardEffectsLayerName);
    if (canvas) kit::putUnderPanels(canvas, boardLayer);
    Object* layer = makeLayer(kParticleLayerName);
    if (canvas) kit::putUnderPanels(canvas, layer);

    auto* particles = scene.createObject(kParticleManagerName)->addComponent<ParticleManager>();
    particles->particleParentTransform = boardLayer;
    particles->boxOpenedParticle = burstTemplate(boardLayer, "BoxOpenedParticle", 1.0f,
                                                 {1, 0.85f, 0.3f, 1}, {16, 100, 24, 24});
    particles->boxOpenedParticle_Small = burstTemplate(boardLayer, "BoxOpenedParticle_Small", 1.0f,
                                                       {1, 0.92f, 0.55f, 1}, {14, 65, 16, 16});
    particles->newLand = burstTemplate(boardLayer, "NewLandParticle", 3.0f, {0.45f, 0.9f, 0.45f, 1},
                                       {24, 120, 16, 40});
    Object* merge = burstTemplate(boardLayer, "MergeParticle", 0.8f, {1, 1, 1, 1},
                                  {18, 120, 30, 40, true, false});
    merge->getComponent<engine::ParticleEffect>()->particleSprite = engine::sparkleSprite();
    particles->mergeParticle = merge;
    particles->levelPointsAddParticle = flightTemplate(layer);
}

}  // namespace Corvantis
