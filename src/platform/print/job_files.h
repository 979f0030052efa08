// Names of the files print jobs are written to: numbered jobs in a folder
// (made when missing) and the parts of the printer entry of WIN.INI.
#pragma once
#include <string>
#include <string_view>

namespace vk::print {

// FOLDER/job-NNN.pdf for job number n (three digits at least); makes the
// folder (and its parents) when missing. Empty when it cannot be made.
std::string numbered_job_file(const std::string& folder, int n);

// The first number from 1 on whose numbered job file does not exist yet in
// the folder.
int next_free_job_number(const std::string& folder);

// True when the host path is an existing folder.
bool is_folder(const std::string& path);

// The printer entry "name,driver,port", blanks around each part trimmed.
// False when either comma is missing.
struct DeviceEntry {
  std::string name, driver, port;
};
bool parse_device_entry(std::string_view value, DeviceEntry& out);

}  // namespace vk::print
