/*
 * Checks what a game can rely on when it keeps values in the profile: typed reads, exact values
 * after a restart, and the moments at which writes reach the file. Writes land in memory at once
 * and are committed together when a frame ends, or when the app is suspended or shut down. The
 * tests therefore step the app before they look at the file, and watch the commit and pending
 * counts to see what the store has done. Restarts are played by destroying one app and building
 * another on the same folder.
 */
#include <gtest/gtest.h>

#include "host/store/Store.h"
#include "support/StoreTestSupport.h"

using host::Store;
using host::StoredValue;
using testing_support::readProfileFile;
using testing_support::storeAppOptions;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

Store& storeOf(TestApp& t) { return *t.app().service<Store>(); }

}  // namespace

// Reading a key as another type gives zero or empty text and converts nothing: text "42" reads as
// the number 0, and the float 12.5 as the int 0. The whole float 5.0 has its own case because it
// must come back as a float, not turn into an int on its way through the file.
TEST(Store, ReadsEachTypeAndZeroForMissingKeysAndOtherTypes) {
    struct Case {
        const char* what;
        std::function<void(Store&)> write;
        int asInt;
        float asFloat;
        std::string asText;
    };
    const std::vector<Case> cases = {
        {"missing", [](Store&) {}, 0, 0.0f, ""},
        {"int", [](Store& s) { s.setInt("k", -42); }, -42, 0.0f, ""},
        {"float", [](Store& s) { s.setFloat("k", 12.5f); }, 0, 12.5f, ""},
        {"whole float", [](Store& s) { s.setFloat("k", 5.0f); }, 0, 5.0f, ""},
        {"text", [](Store& s) { s.setText("k", "Wumbles"); }, 0, 0.0f, "Wumbles"},
        {"text of digits", [](Store& s) { s.setText("k", "42"); }, 0, 0.0f, "42"},
        {"empty text", [](Store& s) { s.setText("k", ""); }, 0, 0.0f, ""},
        {"int then float", [](Store& s) { s.setInt("k", 3); s.setFloat("k", 0.25f); }, 0, 0.25f, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        {
            // This app must be gone before the second one starts, so that the answers below come
            // from the file.
            TestApp t(storeAppOptions(dir.path()));
            c.write(storeOf(t));
            t.step();
        }
        // The same answers from memory and, after a restart, from the file.
        TestApp t(storeAppOptions(dir.path()));
        Store& s = storeOf(t);
        // A key holding empty text gives the same three answers as a missing one; only has() tells
        // them apart.
        EXPECT_EQ(s.has("k"), std::string(c.what) != "missing") << c.what;
        EXPECT_EQ(s.getInt("k"), c.asInt) << c.what;
        EXPECT_EQ(s.getFloat("k"), c.asFloat) << c.what;
        EXPECT_EQ(s.getText("k"), c.asText) << c.what;
    }
}

TEST(Store, KeepsValuesExactlyAcrossRestarts) {
    TempDir dir;
    {
        TestApp t(storeAppOptions(dir.path()));
        Store& s = storeOf(t);
        s.setFloat("Ammo", 0.1f);
        s.setFloat("Coin", 3.4e38f);
        s.setInt("Highscore", 2147483647);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int and
        // would make the literal a wider type.
        s.setInt("Low", -2147483647 - 1);
        // Quotes and an SQL statement inside the text must be stored as plain data, and the two
        // escaped bytes are one UTF-8 letter.
        s.setText("Name", "Bo Bo/1 \xc3\xa9 'quoted'; DROP TABLE profile;--");
        s.setText("Gun|3", "keys are any text");
        t.step();
    }
    TestApp t(storeAppOptions(dir.path()));
    Store& s = storeOf(t);
    // Compared exactly on purpose: a float widened to a double and narrowed again is the same
    // float, so even 0.1f must survive without a tolerance.
    EXPECT_EQ(s.getFloat("Ammo"), 0.1f);
    EXPECT_EQ(s.getFloat("Coin"), 3.4e38f);
    EXPECT_EQ(s.getInt("Highscore"), 2147483647);
    EXPECT_EQ(s.getInt("Low"), -2147483647 - 1);
    EXPECT_EQ(s.getText("Name"), "Bo Bo/1 \xc3\xa9 'quoted'; DROP TABLE profile;--");
    EXPECT_EQ(s.getText("Gun|3"), "keys are any text");
    EXPECT_TRUE(t.errors().empty());
}

// A save made of many writes in one frame: each write is readable at once, nothing is in
// the file until the frame ends, and then all of it arrives in one commit.
TEST(Store, CommitsTheWritesOfAFrameTogetherAtItsEnd) {
    // Acts in its second update only, which leaves the first frame free of writes for the commit
    // count to be checked at 0.
    struct Saver : host::Behaviour {
        int frames = 0;
        bool readBack = true;
        // 99 stands for "not looked at or not readable", so that it cannot be mistaken for the
        // expected 0 rows.
        std::size_t rowsSeenInFrame = 99;
        void update() override {
            if (++frames != 2) return;
            Store& s = *app().service<Store>();
            for (int i = 0; i < 20; ++i) {
                s.setInt("Gun" + std::to_string(i), 1);
                readBack = readBack && s.getInt("Gun" + std::to_string(i)) == 1;
            }
            // Reads the file in the middle of the frame, past the store's memory, to show that the
            // 20 writes are not there yet.
            auto rows = readProfileFile(s.file());
            rowsSeenInFrame = rows ? rows->size() : 99;
        }
    };
    TempDir dir;
    TestApp t(storeAppOptions(dir.path()));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Holder"}]})"));
    auto& saver = t.path("Holder")->add<Saver>();
    Store& s = storeOf(t);
    t.step();
    EXPECT_EQ(s.commitCount(), 0u);  // a frame without writes writes nothing
    t.step();
    EXPECT_TRUE(saver.readBack);
    EXPECT_EQ(saver.rowsSeenInFrame, 0u);
    EXPECT_EQ(s.commitCount(), 1u);
    EXPECT_EQ(s.pendingCount(), 0u);
    auto rows = readProfileFile(s.file());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 20u);
    // Writing the values it already holds again changes nothing on disk.
    for (int i = 0; i < 20; ++i) s.setInt("Gun" + std::to_string(i), 1);
    // No step comes between, so the count shows that equal values are dropped when they are set,
    // not at the commit.
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(Store, QuittingAndGoingToTheBackgroundCommitBeforeReturning) {
    // Writes while the app is quitting, so the store's last commit has to come after the quit
    // handlers have run.
    struct QuitSaver : host::Behaviour {
        void appQuit() override { app().service<Store>()->setText("Name", "written at quit"); }
    };
    TempDir dir;
    TestApp t(storeAppOptions(dir.path()));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Holder"}]})"));
    t.path("Holder")->add<QuitSaver>();
    t.step();
    Store& s = storeOf(t);

    // Between frames, as when the phone's system sends the app away.
    s.setInt("Coin", 7);
    // No frame ends between the write and this call, so the suspend itself must commit before it
    // returns.
    t.app().suspend();
    auto rows = readProfileFile(s.file());
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)["Coin"], StoredValue(7));

    s.setInt("Coin", 8);
    // One shutdown has to save both the value set between frames and the one that QuitSaver adds
    // on the way out.
    t.app().shutdown();
    rows = readProfileFile(s.file());
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)["Coin"], StoredValue(8));
    EXPECT_EQ((*rows)["Name"], StoredValue(std::string("written at quit")));
}

TEST(Store, WithoutADataFolderKeepsTheProfileInMemory) {
    TestApp::Options o;
    o.gameAssets = false;
    o.setup = [](host::App& app) { app.addService<Store>(app, ""); };
    TestApp t(o);
    Store& s = storeOf(t);
    s.setInt("Coin", 3);
    t.step();
    EXPECT_EQ(s.getInt("Coin"), 3);
    // Nothing stays pending although no file was written; otherwise the store would go on retrying
    // and report a failure.
    EXPECT_EQ(s.pendingCount(), 0u);
    EXPECT_TRUE(t.errors().empty());
}
