#include <gtest/gtest.h>

#include "host/data/SceneData.h"
#include "support/RunProgram.h"
#include "support/TestApp.h"

using testing_support::TestApp;

TEST(InstallationConfig, TheProfileSettingsCapTheLogFile) {
    struct Case {
        const char* settings;
        std::uint64_t cap;
        bool refused;
    };
    for (Case c : {Case{"{}", 1048576, false}, Case{R"({"log": {"maxFileBytes": 5000}})", 5000, false},
                   Case{R"({"log": {"maxFileBytes": 0}})", 1048576, true},
                   Case{R"({"log": {"maxFileBytes": "1 MB"}})", 1048576, true}}) {
        SCOPED_TRACE(c.settings);
        std::string dir = testing_support::makeTempFolder();
        testing_support::writeFile(dir + "/settings.json", c.settings);
        {
            TestApp::Options o;
            o.dataDir = dir;
            TestApp t(o);
            EXPECT_EQ(t.app().log().maxFileBytes(), c.cap);
            std::size_t said = 0;
            for (const auto& e : host::sceneData(t.app()).configErrors()) said += e.find("log.maxFileBytes") != std::string::npos;
            EXPECT_EQ(said, c.refused ? 1u : 0u);
        }
        testing_support::removeFolder(dir);
    }
}
