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

    // The build ran the generator once, with the contact sheets on, and put
    // that tree beside this program; one more run here, without them, must
    // write the same files byte for byte. (Two runs are enough to catch a
    // timestamp or unseeded noise; a third would only double the generator's
    // share of the test command.)
    TEST(Determinism, ASecondRunWritesIdenticalBytes)
    {
        ContentTest::ScratchFolder fresh;
        ASSERT_FALSE(fresh.GetPath().empty());
        ASSERT_TRUE(RunGenerator(fresh.GetPath()));

        const std::vector<std::string> files = ContentTest::ListFiles(fresh.GetPath() + "/Resources");
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files, ContentTest::ListFiles(ContentTest::HostPath("")));
        for (const std::string& file : files)
        {
            EXPECT_TRUE(ContentTest::ReadBytes(fresh.GetPath() + "/Resources/" + file) ==
                        ContentTest::ReadBytes(ContentTest::HostPath(file)))
                << file;
        }
    }
}
