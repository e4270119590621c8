// A scratch directory for a test of the portable logic, natively and under
// Wine alike.
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

// The directory is named by the stem, a clock reading and a counter that separates folders made
// within one clock tick; it lives as long as the object.
TempFolder::TempFolder(const char *stem)
{
    static int counter;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / (std::string(stem) + std::to_string(stamp) + "-" + std::to_string(++counter));
    fs::create_directories(path_);
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Names() const
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // The iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
