#include "game/tracking/CvextraTrace.h"

namespace Corvantis {

void CvextraTrace::RecordEvent(std::string_view _key, bool /*isUnique*/) {
    recorded().emplace_back(_key);
}

std::vector<std::string>& CvextraTrace::recorded() {
    static std::vector<std::string> events;
    return events;
}

}  // namespace Corvantis
