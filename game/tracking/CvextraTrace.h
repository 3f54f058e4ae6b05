#pragma once
// Tracking front end. Until the tracking library's bridge exists, events are only recorded.
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis {

class CvextraTrace {
  public:
    static void RecordEvent(std::string_view eventKey);
    // Every key recorded, for tests.
    static std::vector<std::string>& recorded();
};

}  // namespace Corvantis
