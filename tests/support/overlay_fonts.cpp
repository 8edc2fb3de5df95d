/*
 * Copies the generated overlay font files into a test folder's data/fonts, creating the folder
 * first and replacing any older copies.
 */
#include "tests/support/overlay_fonts.h"

#include <filesystem>

void InstallOverlayFonts(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder) / "data" / "fonts";
    fs::create_directories(target);
    // These filesystem calls throw on failure, so a missing source file aborts the test with an
    // exception.
    for (const char* file : {"arial18.dat", "arial18.png", "arial12.dat", "arial12.png"})
        fs::copy_file(fs::path(VOSTREL_FONTS_DIR) / file, target / file, fs::copy_options::overwrite_existing);
}
