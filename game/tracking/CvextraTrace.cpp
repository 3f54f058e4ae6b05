#include "game/tracking/CvextraTrace.h"

namespace Corvantis {

void CvextraTrace::RecordEvent(std::string_view eventKey) {
    recorded().emplace_back(eventKey);
}

std::vector<std::string>& CvextraTrace::recorded() {
    static std::vector<std::string> events;
    return events;
}

}  // namespace Corvantis
