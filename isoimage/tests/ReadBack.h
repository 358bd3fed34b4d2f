#pragma once
// What the outside readers of read_back.py report of an image against its folder; empty when they all
// see the folder exactly.
#include <array>
#include <cstdio>
#include <string>

inline std::string ReadBack(const std::string& iso, const std::string& folder,
                            const std::string& options = {}) {
    const std::string command = std::string("python3 ") + TRELLIS_SOURCE_DIR +
                                "/isoimage/tests/read_back.py '" + iso + "' '" + folder + "' " + options +
                                " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return status == 0 ? std::string() : "status " + std::to_string(status) + ":\n" + output;
}
