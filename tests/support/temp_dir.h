#pragma once
// A fresh folder for one test, removed with everything in it afterwards; small file helpers.

#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    std::string file(const std::string& name) const { return root + "/" + name; }

private:
    std::string root;
};

// Makes `folder` the working directory until the guard goes.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous;
};

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The CR LF-ended lines of a log text, without their CR LF; a last line without one is left out.
std::vector<std::string> SplitLogLines(const std::string& text);
// The same for the log file at `path`.
std::vector<std::string> ReadLogLines(const std::string& path);
