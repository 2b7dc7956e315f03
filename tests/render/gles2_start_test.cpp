// gles2_start_test.cpp: a GLES 2 renderer that cannot start says why and leaves the
// classic one drawing.
#include <gtest/gtest.h>

#include <string>

#include "render/render.h"

namespace {

void* NoEntryPoints(const char*)
{
    return nullptr;
}

TEST(Gles2Start, WithoutEntryPointsStaysClassicAndNamesTheMissingOne)
{
    struct Case {
        const char* name;
        render::ProcLoader loader;
    };
    for (const Case& c : {Case{"loader finding nothing", NoEntryPoints}, Case{"no loader", nullptr}}) {
        EXPECT_FALSE(render::UseGles2(c.loader)) << c.name;
        EXPECT_EQ(render::CurrentApi(), render::Api::Classic) << c.name;
        EXPECT_NE(std::string(render::Gles2Failure()).find("glEnable"), std::string::npos)
            << c.name << ": " << render::Gles2Failure();
    }
}

}  // namespace
