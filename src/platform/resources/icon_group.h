// Icon and cursor groups: the directory that lists the images of one icon or
// cursor in several sizes and colour depths, and the choice of the image that
// suits the display.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/resources/module.h"

namespace vk::resources {

struct GroupEntry {
  int width = 0;
  int height = 0;  // of the picture (a cursor entry's doubled height is halved)
  int colours = 0;  // 0 when the depth is 8 bits or more
  int bits = 0;     // bits per pixel; 0 when the entry does not say
  uint32_t size = 0;
  uint16_t id = 0;  // the ICON or CURSOR resource, or in an icon file the image's index
};

struct Group {
  bool cursor = false;
  std::vector<GroupEntry> entries;
};

// The group directory of a GROUP_ICON or GROUP_CURSOR resource (cursor
// entries: width, doubled height, planes, bits; icon entries: width, height,
// colours, reserved, planes, bits). Nothing when the data is damaged.
std::optional<Group> read_group(std::string_view data, bool cursor);

// The display the images are chosen for: the system icon size and the colour
// depth of the screen.
struct DisplayFit {
  int width = 32;
  int height = 32;
  int bits = 24;
};

// The index of the entry Windows would pick: the size nearest to the wanted
// one (the exact size first), then among those the deepest colours the
// display shows, else the shallowest beyond it. -1 for an empty group.
int choose_image(const Group& g, DisplayFit display = {});

// The bits per pixel of an entry, from its bit count or its colour count.
int entry_bits(const GroupEntry& e);

}  // namespace vk::resources
