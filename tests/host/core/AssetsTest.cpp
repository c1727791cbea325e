#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/Assets.h"
#include "support/RunProgram.h"

// A folder opens for reading like a file and reports a size of exabytes: a read sized by
// it ended in std::bad_alloc. Each of these is a clear error instead, naming the path.
TEST(Assets, WhatIsNoFileToReadIsRefusedNamingIt) {
    std::string dir = testing_support::makeTempFolder();
    std::filesystem::create_directories(dir + "/config/settings.json");
    testing_support::writeFile(dir + "/small.json", "{}");
    {
        std::ofstream(dir + "/huge.bin").put('x');
        std::filesystem::resize_file(dir + "/huge.bin", 300ull << 20);  // sparse: no disk used
    }
    struct Case {
        std::string path;
        std::string says;  // empty: read
    };
    for (const Case& c : {Case{dir + "/small.json", ""}, Case{dir, "cannot read " + dir + ": it is a folder, not a file"},
                          Case{dir + "/config/settings.json", "it is a folder, not a file"},
                          Case{dir + "/huge.bin", "it is larger than 256 MiB"},
                          Case{dir + "/missing.json", "cannot open " + dir + "/missing.json"}}) {
        SCOPED_TRACE(c.path);
        std::string err;
        auto text = host::readWholeFile(c.path, err);
        if (c.says.empty()) {
            ASSERT_TRUE(text) << err;
            EXPECT_EQ(*text, "{}");
            continue;
        }
        EXPECT_FALSE(text);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // Through the asset folders a folder is no file at all.
    host::Assets assets({dir});
    std::string err;
    EXPECT_FALSE(assets.read("config/settings.json", err));
    EXPECT_EQ(err, "missing file config/settings.json");
    testing_support::removeFolder(dir);
}
