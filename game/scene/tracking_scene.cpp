/*
 * Creates the CvextraTrace and SocialSharing objects, filling the first from a content document
 * and then from the world's service settings, so a current world holding those settings is needed
 * before buildTracking runs.
 */
#include "game/scene/tracking_scene.h"

#include "engine/assets.h"
#include "engine/world.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/SocialSharing.h"
#include "services/settings.h"

namespace Corvantis {

void applyTrackingContent(CvextraTrace& trace, const std::string& file) {
    const nlohmann::json doc = engine::loadContentJson(file);
    engine::AssetReader root(file, doc);
    trace.ApplyDesignerValues(root.child("CvextraTrace"));
}

CvextraTrace* buildTracking(engine::Scene& scene) {
    auto* trace = scene.createObject("CvextraTrace")->addComponent<CvextraTrace>();
    applyTrackingContent(*trace, "tracking.json");
    // Operator settings, never content: they stay out of the repository.
    const auto& settings = engine::World::current().service<services::ServiceSettings>();
    // Assigned after the designer values, so the operator's settings win if the content ever sets
    // these fields too.
    trace->tracePort = settings.trackServer;
    trace->secertSalt_android = settings.trackSaltAndroid;
    trace->secertSalt_ios = settings.trackSaltIos;
    scene.createObject("SocialSharing")->addComponent<SocialSharing>();
    return trace;
}

}  // namespace Corvantis
