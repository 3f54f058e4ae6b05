#pragma once
// A service event: subscribers called in the order they subscribed. Services never call it inside
// the call that caused it; they queue the delivery on the world (see AdServices::deliver).
#include <functional>
#include <vector>

namespace services {

template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    size_t subscriberCount() const { return handlers_.size(); }
    // Calls the handlers present when the call began; a handler may subscribe more meanwhile.
    void fire(Args... args) const {
        const auto copy = handlers_;
        for (const auto& h : copy) h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace services
