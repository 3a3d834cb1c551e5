// The generator gives the same bytes every run: no time, no unseeded noise.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
    bool RunGenerator(const std::string& output)
    {
        const std::string command = std::string("\"") + LUMORA_CONTENTGEN + "\" --out \"" + output + "\" --fonts \"" +
                                    LUMORA_DEJAVU_DIR + "\" --font-licence \"" + LUMORA_DEJAVU_LICENCE +
                                    "\" > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    TEST(Determinism, TwoRunsWriteIdenticalBytes)
    {
        ContentTest::ScratchFolder first;
        ContentTest::ScratchFolder second;
        ASSERT_FALSE(first.GetPath().empty());
        ASSERT_FALSE(second.GetPath().empty());
        ASSERT_TRUE(RunGenerator(first.GetPath()));
        ASSERT_TRUE(RunGenerator(second.GetPath()));

        const std::vector<std::string> files = ContentTest::ListFiles(first.GetPath() + "/Resources");
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files, ContentTest::ListFiles(second.GetPath() + "/Resources"));
        // The tree the build put beside this program came from the same
        // generator, so it holds the same files too.
        EXPECT_EQ(files, ContentTest::ListFiles(ContentTest::HostPath("")));
        for (const std::string& file : files)
        {
            SCOPED_TRACE(file);
            const ContentTest::Bytes bytes = ContentTest::ReadBytes(first.GetPath() + "/Resources/" + file);
            EXPECT_TRUE(bytes == ContentTest::ReadBytes(second.GetPath() + "/Resources/" + file));
            EXPECT_TRUE(bytes == ContentTest::ReadBytes(ContentTest::HostPath(file)));
        }
    }
}
