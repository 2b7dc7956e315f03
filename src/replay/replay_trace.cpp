// replay_trace.cpp: formats the rules' state for traces and the replay's final line.
#include "replay/replay_trace.h"

#include <cmath>
#include <cstdio>

#include "game/flow.h"
#include "game/snake_rules.h"

namespace {

// 9 significant digits round-trip a float; JSON has no words for infinities or NaN.
void AppendFloat(std::string& out, float v)
{
    // Keeps the output parseable: a NaN heading becomes "heading":null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[32];
    // As an example, 0.1f comes out as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    out += text;
}

// Starts with a comma, so another member must already be written. The name goes in unescaped and
// has to be free of quotes and backslashes.
void AppendField(std::string& out, const char* name)
{
    out += ",\"";
    out += name;
    out += "\":";
}

}  // namespace

std::string ReplayStateJson(long long frame)
{
    // Opens the object by hand, because the first member takes no leading comma.
    std::string out = "{\"frame\":" + std::to_string(frame);
    AppendField(out, "phase");
    // The cast makes to_string write the phase as a number.
    out += std::to_string(static_cast<std::int32_t>(Flow.AppPhase));
    AppendField(out, "screen");
    out += std::to_string(static_cast<std::int32_t>(Flow.Screen));
    AppendField(out, "score");
    out += std::to_string(Play.Score);
    AppendField(out, "length");
    out += std::to_string(Play.SnakeLength);
    AppendField(out, "x");
    AppendFloat(out, Play.HeadPosition.x);
    AppendField(out, "z");
    AppendFloat(out, Play.HeadPosition.z);
    AppendField(out, "heading");
    AppendFloat(out, Play.Heading);
    AppendField(out, "pose");
    out += std::to_string(Play.TurnPose);
    AppendField(out, "blend");
    AppendFloat(out, Play.TurnBlend);
    AppendField(out, "growth");
    AppendFloat(out, Play.GrowthCounter);
    AppendField(out, "trail");
    out += std::to_string(Play.TrailIndex);
    AppendField(out, "apples");
    out += "[";
    for (int i = 0; i < 3; ++i) {
        // Only the pairs after the first get a comma, giving the shape [[x,z],[x,z],[x,z]].
        out += i ? ",[" : "[";
        AppendFloat(out, Play.Apples[static_cast<std::size_t>(i)].position.x);
        out += ",";
        AppendFloat(out, Play.Apples[static_cast<std::size_t>(i)].position.z);
        out += "]";
    }
    // Closes the apples array and then the object; no newline is added, so a caller writing one
    // state per line must supply it.
    out += "]}";
    return out;
}
