#include "engine/layout.h"

#include <algorithm>

#include "engine/ui.h"

namespace engine {

namespace {

// Calls fn(child) for every active child in child order.
template <class Fn>
void forEachActiveChild(const Object& o, Fn&& fn) {
    for (size_t i = 0; i < o.childCount(); ++i) {
        Object* c = o.child(i);
        if (c && c->activeInHierarchy()) fn(*c);
    }
}

int depthOf(const Object* o) {
    int d = 0;
    for (; o && o->parent(); o = o->parent()) ++d;
    return d;
}

}  // namespace

// ---- group -------------------------------------------------------------------------------------

LayoutBase::LayoutBase() {
    setWantsUpdate(false);
}

// A copy starts dirty and unregistered, and collects its own children on its first pass.
LayoutBase::LayoutBase(const LayoutBase& other)
    : Component(other),
      padding_(other.padding_),
      childAlignment_(other.childAlignment_),
      min_{other.min_[0], other.min_[1]},
      preferred_{other.preferred_[0], other.preferred_[1]},
      flexible_{other.flexible_[0], other.flexible_[1]} {}

// The system holds handles, which read as empty once this is gone.
LayoutBase::~LayoutBase() = default;

void LayoutBase::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    rectChildHandles_.clear();
    if (!object()) return;
    forEachActiveChild(*object(), [this](Object& c) {
        rectChildren_.push_back(&c);
        rectChildHandles_.emplace_back(&c);
    });
}

const std::vector<Object*>& LayoutBase::rectChildren() const {
    bool stale = false;
    for (auto& h : rectChildHandles_)
        if (!h) {
            stale = true;
            break;
        }
    if (stale) {
        rectChildren_.clear();
        for (auto& h : rectChildHandles_)
            if (Object* o = h.get()) rectChildren_.push_back(o);
    }
    return rectChildren_;
}

float LayoutBase::width() const {
    return object() ? rectSize(*object()).x : 0;
}
float LayoutBase::height() const {
    return object() ? rectSize(*object()).y : 0;
}

void LayoutBase::setDirty() {
    dirty_ = true;
}

void LayoutBase::onCreate() {
    setDirty();
}

void LayoutBase::onEnable() {
    setDirty();
    world().service<LayoutSystem>().registerGroup(this);
}

void LayoutBase::onDisable() {
    // No new service at teardown just to leave it.
    if (auto* s = world().findService<LayoutSystem>()) s->unregisterGroup(this);
}

void LayoutBase::onDestroy() {
    if (auto* s = world().findService<LayoutSystem>()) s->unregisterGroup(this);
}

void LayoutBase::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                       int axis) {
    if (!validAxis(axis)) return;
    min_[axis] = totalMin;
    preferred_[axis] = totalPreferred;
    flexible_[axis] = totalFlexible;
}

void LayoutBase::SetChildAlongAxis(Object& child, int axis, float pos, float size) {
    if (!validAxis(axis)) return;
    RectPlacement& r = child.rect();
    // Only this axis is touched, so a group that places one axis leaves the other alone.
    if (axis == 0) {
        r.anchorMin.x = r.anchorMax.x = 0;
        r.sizeOffset.x = size;
        r.anchoredPosition.x = pos + size * r.pivot.x;
    } else {
        r.anchorMin.y = r.anchorMax.y = 1;
        r.sizeOffset.y = size;
        r.anchoredPosition.y = -pos - size * (1 - r.pivot.y);
    }
}

float LayoutBase::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    if (!validAxis(axis)) return 0;
    float pad = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = axis == 0 ? width() : height();
    float surplus = available - (requiredSpaceWithoutPadding + pad);
    float lead = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    return lead + surplus * GetAlignmentOnAxis(axis);
}

float LayoutBase::GetAlignmentOnAxis(int axis) const {
    if (!validAxis(axis)) return 0;
    int a = static_cast<int>(childAlignment_);
    return static_cast<float>(axis == 0 ? a % 3 : a / 3) * 0.5f;
}

// ---- system ------------------------------------------------------------------------------------

LayoutSystem::LayoutSystem(World& world) : world_(world) {
    hook_ = world_.addPhaseHook(FramePhase::Layout, [this] { runPass(); });
}

LayoutSystem::~LayoutSystem() {
    world_.removePhaseHook(hook_);
}

void LayoutSystem::registerGroup(LayoutBase* g) {
    if (!g) return;
    for (auto& h : groups_)
        if (h.get() == g) return;
    groups_.emplace_back(g);
}

void LayoutSystem::unregisterGroup(LayoutBase* g) {
    std::erase_if(groups_, [g](const Handle<LayoutBase>& h) { return !h || h.get() == g; });
}

int LayoutSystem::runPass() {
    std::erase_if(groups_, [](const Handle<LayoutBase>& h) { return !h; });

    // The core reports no child changes, so compare each group's active children with what it
    // saw last time. The group's object is active, so a child is active when it is active itself.
    for (auto& h : groups_) {
        LayoutBase* g = h.get();
        if (!g->isActiveAndEnabled() || !g->object()) continue;
        auto& sig = g->childSignature_;
        size_t n = 0;
        bool same = true;
        const Object& o = *g->object();
        for (size_t i = 0; same && i < o.childCount(); ++i) {
            const Object* c = o.child(i);
            if (!c->activeSelf() || c->destroyed()) continue;
            if (n >= sig.size() || sig[n] != c->entityId()) same = false;
            ++n;
        }
        if (same && n == sig.size()) continue;
        sig.clear();
        forEachActiveChild(*g->object(), [&](Object& c) { sig.push_back(c.entityId()); });
        g->setDirty();
    }

    // Only groups dirty now run; whatever a step dirties waits for the next pass, so a group
    // that changes itself every time runs once per pass instead of looping.
    struct Due {
        Handle<LayoutBase> group;
        int depth;
    };
    std::vector<Due> due;
    for (auto& h : groups_)
        if (h->dirty_ && h->isActiveAndEnabled()) due.push_back({h, depthOf(h->object())});
    // Parents first, so children lay out inside their parent's fresh placement.
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.depth < b.depth; });

    int ran = 0;
    for (auto& d : due) {
        LayoutBase* g = d.group.get();
        // An earlier group's step may have disabled or destroyed this one.
        if (!g || !g->isActiveAndEnabled()) continue;
        g->dirty_ = false;
        Handle<LayoutBase> alive(g);
        g->CalculateLayoutInputHorizontal();
        if (alive) alive->SetLayoutHorizontal();
        if (alive) alive->CalculateLayoutInputVertical();
        if (alive) alive->SetLayoutVertical();
        ++ran;
    }
    return ran;
}

}  // namespace engine
