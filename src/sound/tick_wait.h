// How far a 32-bit tick count still has to go: taken as the difference of the
// two counts, so a wait that spans the count's wrap (after 49.7 days) ends
// on time instead of at once or never.
#pragma once
#include <cstdint>

namespace vk::sound {

// Milliseconds until `target`; zero or less once it is reached.
inline int32_t ticks_left(uint32_t now, uint32_t target) { return static_cast<int32_t>(target - now); }

}  // namespace vk::sound
