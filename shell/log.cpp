#include "shell/log.h"

#include <cstring>

#include <boost/format.hpp>

#include "shell/error.h"

namespace {
// Every line feed is stored as CR LF whatever the platform, those inside a text too, as a
// text-mode file on the system the log was made for stores them; the file is binary here.
constexpr char kLineEnd[] = "\r\n";
}

vxLog::vxLog(int initialThreshold) : threshold(initialThreshold) {}

vxLog::~vxLog() { Close(); }

void vxLog::Open(const char* fileName)
{
    file.open(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (file.fail()) {
        file.close();
        file.clear();
        throw error((boost::format("vxLog:cannot open %s") % fileName).str());
    }
    // Not flushed by itself: it reaches the disk with the first flushed line.
    file << "Log started" << kLineEnd;
}

void vxLog::writeLine(const char* text, std::size_t length)
{
    if (!file.is_open())
        return;
    const char* end = text + length;
    for (const char* feed; (feed = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(end - text))));
         text = feed + 1) {
        file.write(text, feed - text);
        file.write(kLineEnd, 2);
    }
    file.write(text, end - text);
    file.write(kLineEnd, 2);
    file.flush();
}

void vxLog::Write(int level, const char* text)
{
    if (level < threshold)
        return;
    writeLine(text, std::strlen(text));
}

void vxLog::Write(int level, const std::string& text)
{
    if (level < threshold)
        return;
    writeLine(text.data(), text.size());
}

void vxLog::Close()
{
    if (!pendingLine.str().empty())
        *this << LogEnd;
    if (!file.is_open())
        return;
    file << "Log shutdown" << kLineEnd;
    file.close();
}

// A null text (a driver string the driver did not give) streams as nothing; streamed into the
// pending line it would put the stream into its failed state and blank every later line.
vxLog& vxLog::operator<<(const char* text)
{
    if (text)
        pendingLine << text;
    return *this;
}

vxLog& vxLog::operator<<(const unsigned char* text) { return *this << reinterpret_cast<const char*>(text); }

vxLog& vxLog::operator<<(const std::string& text)
{
    pendingLine << text;
    return *this;
}

vxLog& vxLog::operator<<(const boost::format& formatted)
{
    pendingLine << formatted.str();
    return *this;
}

vxLog& vxLog::operator<<(Command command)
{
    switch (command) {
    case LogEnd:
        Write(pendingLevel, pendingLine.str());
        pendingLevel = 1;
        pendingLine.str(std::string());
        break;
    case LogNormal: pendingLevel = 1; break;
    case LogDebug: pendingLevel = 0; break;
    }
    return *this;
}
