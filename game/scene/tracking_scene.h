#pragma once
// The tracking front end and sharing, each on a kept object of its own.
#include <string>

#include "engine/scene.h"

namespace Corvantis {

class CvextraTrace;

// Builds "CvextraTrace" with the designer values of content/tracking.json and the tracking
// settings (server address, salts) of the world's service settings.
CvextraTrace* buildTracking(engine::Scene& scene);
// The designer values from a tracking document; errors name the file and the field.
void applyTrackingContent(CvextraTrace& trace, const std::string& file);

}  // namespace Corvantis
