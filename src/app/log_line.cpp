// log_line.cpp: LogLine formats a line and hands it to the backend's sink.
#include "app/platform.h"
#include "app/shell_core.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Formats printf-style lines and passes each to one replaceable sink, standard error unless
// another is set.
void WriteToStderr(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

LogSink Sink = WriteToStderr;

}  // namespace

void SetLogSink(LogSink sink)
{
    Sink = sink ? sink : WriteToStderr;
}

void LogLine(const char* format, ...)
{
    if (!format)
        return;
    char small[256];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The first vsnprintf uses up args, so formatting a long line again needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    // A result of 255 characters fits with its terminator; one of 256 was cut short and is
    // formatted again in a string.
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        Sink(small);
        return;
    }
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, again);
    va_end(again);
    line.resize(static_cast<std::size_t>(length));
    Sink(line.c_str());
}
