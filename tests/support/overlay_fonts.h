#pragma once
// The overlay fonts the build generates, for tests that build fonts or maps.

#include <string>

// Copies arial18 and arial12 (.dat and .png) into <folder>/data/fonts/.
void InstallOverlayFonts(const std::string& folder);
