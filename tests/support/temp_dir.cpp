/*
 * Gives each test a private folder that mkdtemp creates and the destructor removes recursively. A
 * guard switches the working directory and restores it. The read and write helpers work on whole
 * files in binary mode, so CR LF line endings survive for the log checks.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "vostrel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, which is why the string's own mutable buffer is passed.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir()
{
    // Errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// The old path is captured before the switch; if the switch throws, the working directory is left
// unchanged.
WorkingDirectory::WorkingDirectory(const std::string& folder) : previous(fs::current_path().string())
{
    fs::current_path(folder);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> SplitLogLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // For example, "a\r\nb\r\nc" gives "a" and "b".
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> ReadLogLines(const std::string& path) { return SplitLogLines(ReadFileText(path)); }
