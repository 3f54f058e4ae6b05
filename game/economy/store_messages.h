#pragma once
// The messages the unit store shows when a unit or a gift cannot be placed.
#include <string_view>

namespace Corvantis::store_messages {

// Opens the message dialog over whatever is on top.
void Show(std::string_view title, std::string_view message);
// No free slot for a unit: the store closes, then a VIP member reads "NOT ENOUGH LAND!" and
// anyone else is offered the membership.
void CloseStoreForLand();

}  // namespace Corvantis::store_messages
