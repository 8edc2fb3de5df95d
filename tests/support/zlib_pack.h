#pragma once
// zlib streams for the fixtures: the archives' images and maps keep their data packed.

#include <cstdint>
#include <vector>

// One zlib stream (header, deflate data, Adler-32) of the bytes, at the given level (0 stores).
std::vector<uint8_t> PackZlib(const std::vector<uint8_t>& bytes, int level = 6);
