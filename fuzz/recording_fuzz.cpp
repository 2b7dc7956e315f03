// recording_fuzz.cpp: the recording reader on arbitrary text. What it accepts must come
// back the same when written out again; what it refuses leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/recording_format.h"

// Parses the input as a recording and aborts if a refusal gives no message or leaves entries
// behind. An accepted recording is rebuilt line by line, with its frame total and checksum worked
// out afresh. The rebuilt text must then parse to an equal table and equal runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recording recording;
    std::string error;
    if (!ParseRecording(text, recording, error)) {
        if (error.empty() || !recording.table.empty() || !recording.runs.empty())
            std::abort();
        return 0;
    }
    if (recording.table.size() > static_cast<std::size_t>(kMaxRecordedScores))
        std::abort();
    RecordingChecksum checksum;
    std::string again;
    long long frames = 0;
    // The checksum takes each line without its newline, in file order: header, table, runs.
    const auto put = [&](const std::string& line) {
        checksum.AddLine(line);
        again += line + "\n";
    };
    put(RecordingHeaderLine());
    for (const RecordedScore& entry : recording.table) {
        if (entry.name.size() > kMaxRecordedNameBytes)
            std::abort();
        put(RecordingTableLine(entry));
    }
    for (const RecordedRun& run : recording.runs) {
        put(RecordingRunLine(run));
        frames += run.frames;
    }
    // The end line carries the checksum, so it is appended directly and not through put.
    again += RecordingEndLine(frames, checksum.Value()) + "\n";
    Recording reread;
    if (!ParseRecording(again, reread, error) || !(reread.table == recording.table) ||
        !(reread.runs == recording.runs))
        std::abort();
    return 0;
}
