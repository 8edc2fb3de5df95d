#pragma once
// Seeds for a fuzz target's corpus. A seeds_<name>.cpp file registers its builders with
//   static const SeedRegistrar seeds("fuzz_<name>", [] { return std::vector<Seed>{...}; });
// and `fuzz_seeds <folder>` writes <folder>/fuzz_<name>/seed_<n> for every target.

#include <cstdint>
#include <functional>
#include <vector>

using Seed = std::vector<uint8_t>;
using SeedMaker = std::function<std::vector<Seed>()>;

struct SeedRegistrar {
    SeedRegistrar(const char* target, SeedMaker maker);
};
