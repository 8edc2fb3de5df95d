#pragma once
// The text log "console.log": whole lines or a pending line built by streaming.

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include <boost/format/format_fwd.hpp>

class vxLog {
public:
    enum Command { LogEnd = 0, LogNormal = 1, LogDebug = 2 };

    explicit vxLog(int initialThreshold);
    ~vxLog();
    vxLog(const vxLog&) = delete;
    vxLog& operator=(const vxLog&) = delete;

    // Truncates or creates the file and writes "Log started"; throws `error` on failure.
    void Open(const char* fileName);
    // Writes one line when level >= threshold, flushed at once.
    void Write(int level, const char* text);
    void Write(int level, const std::string& text);
    // Ends a pending line, writes "Log shutdown" and closes; a no-op once closed.
    void Close();

    template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
    vxLog& operator<<(Number value)
    {
        pendingLine << value;
        return *this;
    }
    vxLog& operator<<(const char* text);
    vxLog& operator<<(const unsigned char* text);
    vxLog& operator<<(const std::string& text);
    vxLog& operator<<(const boost::format& formatted);
    vxLog& operator<<(Command command);

    std::ofstream file;
    std::ostringstream pendingLine;
    int threshold;
    int pendingLevel = 1;

private:
    void writeLine(const char* text, std::size_t length);
};

constexpr vxLog::Command LogEnd = vxLog::LogEnd;
constexpr vxLog::Command LogNormal = vxLog::LogNormal;
constexpr vxLog::Command LogDebug = vxLog::LogDebug;

extern vxLog g_log;
