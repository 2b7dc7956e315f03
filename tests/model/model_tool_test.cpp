// model_tool_test.cpp: `norvex-tool model FILE` on files from our writer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "model_fixtures.h"

namespace {

// Runs norvex-tool's model command on files built by the fixtures and checks the JSON it prints
// and its exit status. RunTool starts the tool through a shell and gathers standard output and
// status into a ToolRun; the tests then search that text for whole JSON fragments, so field order
// and number format count too. A status of -1 means the pipe could not be opened or the command
// did not exit normally.
struct ToolRun {
    std::string out;
    int status = -1;
};

// The path is placed between single quotes for the shell, so it must not contain one itself.
ToolRun RunTool(const std::string& file)
{
    const std::string command = std::string(NORVEX_GAME_DIR) + "/norvex-tool model '" + file + "' 2>/dev/null";
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    // pclose waits for the command to finish, so it comes after the loop has read to end of file;
    // closing earlier could break the pipe while the tool still writes.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ModelTool, DescribesObjectsMaterialsAndTextureNames)
{
    tds::Scene scene;
    scene.materials = {fixtures::Textured("Wall \"A\"", "wall.jpg"), fixtures::Plain("Red", 255, 0, 0)};
    tds::Object o = fixtures::Triangle("BLEglow", 2.5f);
    // Index 3 is the x of the second vertex, which becomes (-4, 0, 2.5) and gives the expected box
    // from [-4,0,2.5] to [0,1,2.5].
    o.vertices[3] = -4.0f;
    o.texCoords = {0, 0, 1, 0, 0, 1};
    o.UseMaterial("Wall \"A\"");
    tds::Object empty;
    empty.name = "MSK\xe9";
    empty.UseMaterial("Red");
    scene.objects = {o, empty};
    const std::string path = fixtures::SaveTemp(tds::WriteScene(scene), "tool.3ds");

    const ToolRun run = RunTool(path);
    EXPECT_EQ(run.status, 0);
    const std::string& j = run.out;
    EXPECT_NE(j.find("\"mainChunk\":true"), std::string::npos) << j;
    EXPECT_NE(j.find("{\"name\":\"BLEglow\",\"vertexCount\":3,\"faceCount\":1,\"texCoordCount\":3,"
                     "\"materialIndex\":0,\"blended\":true,\"textured\":true,\"envMapped\":false,"
                     "\"boundingBox\":{\"min\":[-4,0,2.5],\"max\":[0,1,2.5]}}"),
              std::string::npos)
        << j;
    EXPECT_NE(j.find("{\"name\":\"MSK\\u00e9\",\"vertexCount\":0,\"faceCount\":0,\"texCoordCount\":0,"
                     "\"materialIndex\":1,\"blended\":false,\"textured\":false,\"envMapped\":false,"
                     "\"boundingBox\":null}"),
              std::string::npos)
        << j;
    EXPECT_NE(j.find("{\"name\":\"Wall \\\"A\\\"\",\"textureFile\":\"wall.jpg\",\"diffuse\":[1,1,1,1],"
                     "\"textureIndex\":0,\"isMask\":false}"),
              std::string::npos)
        << j;
    // Red is a mask only because the "MSK" object uses it.
    EXPECT_NE(j.find("{\"name\":\"Red\",\"textureFile\":\"\",\"diffuse\":[1,0,0,1],\"textureIndex\":0,"
                     "\"isMask\":true}"),
              std::string::npos)
        << j;
    EXPECT_NE(j.find("\"textureNames\":[\"wall.jpg\"]}"), std::string::npos) << j;
}

TEST(ModelTool, ExitStatusSaysWhetherTheMainChunkWasThere)
{
    tds::Writer notMain;
    // The first chunk is editor data, so the tool still prints its JSON but exits with 1.
    notMain.Chunk(tds::kEditor, {});
    const ToolRun missing = RunTool(fixtures::SaveTemp(notMain.Data(), "tool_not_main.3ds"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("\"mainChunk\":false"), std::string::npos) << missing.out;
    EXPECT_EQ(RunTool(std::string(::testing::TempDir()) + "tool_no_such_file.3ds").status, 1);
}

}  // namespace
