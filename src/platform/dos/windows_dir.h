// Where the runtime's Windows lives on the Linux side: a per-user prefix folder
// that plays drive C: and holds WINDOWS\WIN.INI and WINDOWS\SYSTEM, like a
// Windows installation.
#pragma once
#include <string>

namespace vk::dos {

// Host folder of drive C:: $VESKAR_PREFIX when set, else
// $XDG_DATA_HOME/veskar/drive_c, else $HOME/.local/share/veskar/drive_c.
std::string prefix_folder();

// Host path of C:\WINDOWS\WIN.INI (the file need not exist).
std::string win_ini_path();

}  // namespace vk::dos
