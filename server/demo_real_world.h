#pragma once
// Demo items shaped like real users' drives: Chinese and emoji names with spaces, the longest
// names, names that differ only by case, a deep chain of folders, a folder of ten thousand files
// and a file over 4 GiB.

#include <cstdint>

namespace marlet::server {

class DemoBuilder;

void addRealWorldItems(DemoBuilder& demo, std::int64_t owner);

}  // namespace marlet::server
