#pragma once
// Tracking front end. Until the tracking library's bridge exists, events are only recorded.
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis {

class CvextraTrace {
  public:
    // One occurrence of the event; a once-only event (isUnique) is recorded once per install.
    static void RecordEvent(std::string_view _key, bool isUnique = false);
    // Every key recorded, for tests.
    static std::vector<std::string>& recorded();
};

}  // namespace Corvantis
