// A fresh directory under the system's temp directory for one test of the
// portable logic, which runs natively and under Wine alike; removed with
// what it holds when the test ends.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

class TempFolder {
public:
    explicit TempFolder(const char *stem);
    ~TempFolder();

    // The directory, ending in a separator as the program's directories do.
    std::string Path() const { return (path_ / "").string(); }
    std::string operator/(const char *name) const { return (path_ / name).string(); }
    // The names of its entries, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path path_;
};
