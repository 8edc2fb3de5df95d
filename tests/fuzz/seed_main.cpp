/*
 * Writes each registered fuzz target's seeds to disk. Each SeedRegistrar built at static
 * initialisation adds a target name and builder to one list. main takes one folder, creates
 * folder/target for each entry, and writes every seed from that builder as seed_0, seed_1 and so
 * on.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/seed_registry.h"

namespace {

// A function-local static is built on first use, so registrars in other files can add to it during
// their own static initialisation whatever order the files initialise in.
std::vector<std::pair<std::string, SeedMaker>>& registry()
{
    static std::vector<std::pair<std::string, SeedMaker>> makers;
    return makers;
}

}  // namespace

SeedRegistrar::SeedRegistrar(const char* target, SeedMaker maker) { registry().emplace_back(target, std::move(maker)); }

int main(int argc, char** argv)
{
    // Any argument count other than one folder prints the usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    for (const auto& [target, maker] : registry()) {
        const fs::path folder = fs::path(argv[1]) / target;
        fs::create_directories(folder);
        // Numbering restarts for each target, since each target has a folder of its own.
        int n = 0;
        for (const Seed& seed : maker()) {
            std::ofstream out(folder / ("seed_" + std::to_string(n++)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
    }
    return 0;
}
