#pragma once
// Every file the generator writes, as relative path and content, in a fixed order.
#include "tools/pictures/Bmp.h"

#include <string>
#include <vector>

namespace pictures {

struct OutputFile {
    std::string path; // relative to the resources folder, with forward slashes
    Bytes content;
};

std::vector<OutputFile> AllOutputs();

} // namespace pictures
