// What happens to the profile file when things go wrong: broken files, folders that cannot
// be written, a full disk, and the game killed in the middle of saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "host/store/Store.h"
#include "support/StoreTestSupport.h"

using host::Store;
using host::StoredValue;
using testing_support::readProfileFile;
using testing_support::runInChild;
using testing_support::storeAppOptions;
using testing_support::TempDir;
using testing_support::TestApp;

namespace fs = std::filesystem;

namespace {

// The service pointer is followed unchecked, so the app must have been set up with a Store, as
// storeAppOptions does for the tests here.
Store& storeOf(TestApp& t) { return *t.app().service<Store>(); }

// Binary mode keeps each byte as it is on disk. A file that cannot be opened reads as empty, so
// two missing files would compare equal; the tests therefore check that a file exists or has a
// size before they rely on its bytes.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before the
// next line of the caller opens it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A profile with Coin 5 and Name "Ann", closed cleanly.
void makeProfile(const std::string& dir) {
    // The store commits when a frame ends, so the step is what writes both values. The app then
    // goes out of scope, and the caller can spoil or copy a file that nobody holds open.
    TestApp t(storeAppOptions(dir));
    storeOf(t).setInt("Coin", 5);
    storeOf(t).setText("Name", "Ann");
    t.step();
}

// Returns bare names as the folder lists them; callers need dir.file() to turn one into a path.
std::vector<std::string> brokenFiles(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& f : dir.files())
        if (f.find(".broken-") != std::string::npos) out.push_back(f);
    return out;
}

}  // namespace

// Each case spoils the profile before the store first opens it. The store must then keep the
// spoiled bytes under another name, say so once, and carry on with an empty profile at the old
// path.
TEST(ProfileDatabase, AFileThatIsNoDatabaseIsMovedAsideAndAFreshProfileBegins) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> spoil;
    };
    const std::vector<Case> cases = {
        {"text file", [](const std::string& f) { fs::copy_file(POCKET_TEST_FIXTURES "/store/not-a-database.db", f); }},
        {"damaged header",
         [](const std::string& f) {
             std::string b = fileBytes(f);
             // An SQLite file starts with a 16-byte signature. Overwriting just those bytes leaves
             // the pages whole but makes the file unrecognisable as a database.
             for (std::size_t i = 0; i < 16; ++i) b[i] = 'X';
             writeBytes(f, b);
         }},
        {"damaged pages",
         [](const std::string& f) {
             // The first 100 bytes stay, signature included, so the file still looks like a
             // database and the damage shows only when its pages are read. Each later byte becomes
             // its index times 7, cut to 8 bits: index 100 gives 700, which is stored as 188.
             std::string b = fileBytes(f);
             // Past the header of page 1: the table's pages turn to noise.
             for (std::size_t i = 100; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
             writeBytes(f, b);
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = dir.file("profile.db");
        // The text case copies its fixture to this path, and copy_file throws when the target
        // already exists, so no profile may be made there first.
        if (std::string(c.what) != "text file") makeProfile(dir.path());
        c.spoil(file);
        // Taken before the store touches the file, to prove below that moving it aside changed
        // nothing in it.
        const std::string spoiled = fileBytes(file);

        TestApp t(storeAppOptions(dir.path()));
        Store& s = storeOf(t);
        EXPECT_FALSE(s.has("Coin")) << c.what;
        auto broken = brokenFiles(dir);
        // Stops the test here when nothing was moved, because broken[0] is used next.
        ASSERT_EQ(broken.size(), 1u) << c.what;
        EXPECT_EQ(fileBytes(dir.file(broken[0])), spoiled) << c.what;
        EXPECT_EQ(t.log().countContaining("moved to " + dir.file(broken[0])), 1u) << c.what;

        // The fresh profile must also be able to save under the original name, not merely start
        // empty.
        s.setInt("Coin", 100);
        t.step();
        EXPECT_FALSE(s.failing()) << c.what;
        auto rows = readProfileFile(file);
        ASSERT_TRUE(rows) << c.what;
        EXPECT_EQ((*rows)["Coin"], StoredValue(100)) << c.what;
    }
}

// SQLite reads a write-ahead log beside the file as part of it, whoever wrote it: another
// database's log made the profile table vanish, and the store silently began afresh.
TEST(ProfileDatabase, AStrayWriteAheadLogIsMovedAsideAndTheProfileKept) {
    TempDir dir;
    const std::string file = dir.file("profile.db");
    makeProfile(dir.path());
    const std::string good = fileBytes(file);
    ASSERT_TRUE(testing_support::putForeignJournal(file));
    const std::string stray = fileBytes(file + "-wal");
    // A log with next to nothing in it could be passed over without harm and would prove little,
    // so its size is checked before the store meets it.
    ASSERT_GT(stray.size(), 4096u);
    {
        TestApp t(storeAppOptions(dir.path()));
        Store& s = storeOf(t);
        EXPECT_EQ(s.getInt("Coin"), 5);
        EXPECT_EQ(s.getText("Name"), "Ann");
        EXPECT_FALSE(s.failing());
        std::vector<std::string> moved;
        for (const auto& f : dir.files())
            if (f.find("-wal.stray-") != std::string::npos) moved.push_back(f);
        // The stray log is kept, not deleted: exactly one file carries the new name, and its bytes
        // equal those read before the start.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(fileBytes(dir.file(moved[0])), stray);
        EXPECT_EQ(t.log().countContaining("belonged to another database; it was moved to " + dir.file(moved[0])), 1u);
        // Only the log is set aside. Treating the profile itself as broken would lose Coin and
        // Name.
        EXPECT_TRUE(brokenFiles(dir).empty());
        // Saving must still work once the log is gone; the new value is read back after the app
        // has closed.
        s.setInt("Coin", 6);
        t.step();
        EXPECT_FALSE(s.failing());
    }
    auto rows = readProfileFile(file);
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)["Coin"], StoredValue(6));
    EXPECT_EQ((*rows)["Name"], StoredValue(std::string("Ann")));
    // Two rows and no more, so nothing from the other database's log found its way into the
    // profile.
    EXPECT_EQ(rows->size(), 2u);
}

// Nothing retries the save made as the game quits: when it fails, the loss is an error in
// the log (and on the console), even when the same failure was already logged before.
TEST(ProfileDatabase, AFailedLastSaveIsSaidAsTheGameQuits) {
    // The run without a limit is the control: it shows that the message stays away when the last
    // save has nothing to report.
    for (bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "writes fail" : "writes work");
        TempDir dir;
        // The size limit and the ignored signal belong to the whole process, so they are set in a
        // child and cannot reach the other tests. The child answers with an empty string for
        // success or a sentence saying what went wrong.
        std::string report = runInChild([&]() -> std::string {
            // A write past the file size limit raises SIGXFSZ, which ends the process by default.
            // Ignored, it lets the write return an error, which is what the store has to handle.
            signal(SIGXFSZ, SIG_IGN);
            TestApp t(storeAppOptions(dir.path()));
            Store& s = storeOf(t);
            s.setInt("Coin", 1);
            // The first save goes through before the limit drops, so there is a last good save for
            // the message to refer to.
            t.step();
            if (limited) {
                rlimit none{};
                getrlimit(RLIMIT_FSIZE, &none);
                // Only the soft limit goes to zero; from here on no file can be written by this
                // process.
                none.rlim_cur = 0;
                setrlimit(RLIMIT_FSIZE, &none);
            }
            s.setInt("Coin", 2);
            s.setText("Name", "Bo");
            // With the limit on, this frame's commit fails and both values stay pending. The
            // shutdown then tries again and must report its own failure with the count 2, for Coin
            // and Name. Without the limit, this step saves them and the quit has nothing to lose.
            t.step();
            t.app().shutdown();
            std::size_t said = t.log().count(
                "profile: the last save, as the game quits, failed (disk I/O error); 2 changed values since the last "
                "good save are lost");
            if (said != (limited ? 1u : 0u)) return "the quit's save was said " + std::to_string(said) + " times";
            return {};
        });
        EXPECT_EQ(report, "");
    }
}

// SQLite takes a file of zero bytes as a new, empty database, so the store must not move it aside
// or log an error.
TEST(ProfileDatabase, AnEmptyFileIsAFreshProfileNotABrokenOne) {
    TempDir dir;
    writeBytes(dir.file("profile.db"), "");
    TestApp t(storeAppOptions(dir.path()));
    storeOf(t).setInt("Coin", 1);
    t.step();
    EXPECT_TRUE(brokenFiles(dir).empty());
    EXPECT_TRUE(t.errors().empty());
    // Just the one save counts as a commit; setting up the empty file does not add to the number.
    EXPECT_EQ(storeOf(t).commitCount(), 1u);
}

TEST(ProfileDatabase, AReadOnlyFolderKeepsTheFileAndTheGameGoesOnFromMemory) {
    TempDir dir;
    makeProfile(dir.path());
    // Replaces the folder's permissions with read and enter for everyone. Without the write bit no
    // journal or log can be created beside the profile, though the profile itself can still be
    // read.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::string report = runInChild([&]() -> std::string {
        // Root ignores permission bits, so a child that kept root's rights would save without
        // trouble and the test would show nothing.
        if (std::string e = testing_support::dropRootIfAny(); !e.empty()) return e;
        TestApp t(storeAppOptions(dir.path()));
        Store& s = storeOf(t);
        if (s.getInt("Coin") != 5 || s.getText("Name") != "Ann") return "the stored profile was not read";
        s.setInt("Coin", 6);
        t.step(3);
        if (s.getInt("Coin") != 6) return "the value in memory was lost";
        // Three frames passed with one changed key, and it is still counted once: later frames
        // neither drop it nor add to it.
        if (!s.failing() || s.pendingCount() != 1) return "the failed save was not kept for later";
        if (t.errors().empty()) return "the failure was not logged";
        t.app().shutdown();
        return {};
    });
    EXPECT_EQ(report, "");
    // Gives the owner the write bit back, without which files in the folder can be neither created
    // nor deleted.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    auto rows = readProfileFile(dir.file("profile.db"));
    ASSERT_TRUE(rows);
    // The file keeps the old 5; the 6 lived only in the child's memory.
    EXPECT_EQ((*rows)["Coin"], StoredValue(5));
    EXPECT_TRUE(brokenFiles(dir).empty());
}

// The file size limit makes every write fail, as a full disk does; lifting it lets the
// retry through.
TEST(ProfileDatabase, AFailedCommitIsLoggedOnceKeptInMemoryAndRetried) {
    TempDir dir;
    std::string report = runInChild([&]() -> std::string {
        signal(SIGXFSZ, SIG_IGN);
        TestApp t(storeAppOptions(dir.path()));
        Store& s = storeOf(t);
        s.setInt("Coin", 1);
        s.setText("Name", "first");
        t.step();
        if (s.commitCount() != 1) return "the first save failed";

        // The original limit is kept so that it can be put back later. A process may raise its
        // soft limit again up to the hard one without special rights.
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        rlimit none = lim;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        s.setInt("Coin", 2);
        s.setText("Name", "second");
        t.stepSeconds(2.5f);  // two retries, both failing
        if (!s.failing() || s.getInt("Coin") != 2) return "the failure lost the value in memory";
        // The first attempt and both retries failed, yet the log may hold one line only; a full
        // disk must not fill the log as well.
        if (t.log().countContaining("failed (") != 1)
            return "expected one logged failure, got " + std::to_string(t.log().countContaining("failed ("));
        setrlimit(RLIMIT_FSIZE, &lim);
        // No frame has run since the limit was lifted, so the file still shows the state before
        // the failed saves. Both keys are checked, as a half-written save could change just one.
        auto rows = readProfileFile(s.file());
        if (!rows || (*rows)["Coin"] != StoredValue(1) || (*rows)["Name"] != StoredValue(std::string("first")))
            return "the file lost its last good state";

        // A little more than a full retry interval, so an attempt falls within it wherever the
        // last one happened.
        t.stepSeconds(static_cast<float>(Store::kRetrySeconds) + 0.1f);
        if (s.failing() || s.pendingCount() != 0) return "the retry did not go through";
        if (!t.log().contains("profile: saving to " + s.file() + " works again")) return "the recovery was not logged";
        rows = readProfileFile(s.file());
        if (!rows || (*rows)["Coin"] != StoredValue(2) || (*rows)["Name"] != StoredValue(std::string("second")))
            return "the retried save is not in the file";
        return {};
    });
    EXPECT_EQ(report, "");
}

TEST(ProfileDatabase, AFolderThatAppearsLaterGetsThePendingSave) {
    TempDir dir;
    // The folder is named but not created, so the store cannot open its file and reports failing
    // before anything is written.
    const std::string later = dir.file("not-yet");
    TestApp t(storeAppOptions(later));
    Store& s = storeOf(t);
    EXPECT_TRUE(s.failing());
    s.setInt("Coin", 9);
    t.step();
    EXPECT_EQ(s.pendingCount(), 1u);
    fs::create_directory(later);
    // No new write is made after the folder appears; the retry timer alone must open the file and
    // save the waiting value.
    t.stepSeconds(static_cast<float>(Store::kRetrySeconds) + 0.1f);
    EXPECT_FALSE(s.failing());
    auto rows = readProfileFile(later + "/profile.db");
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)["Coin"], StoredValue(9));
}

// The game saves every frame while it is killed at random moments, 200 times over. Each
// save writes the same generation number under every key; a profile that opens with two
// generations mixed, goes back to an older one, or does not open at all is a failure.
TEST(ProfileDatabase, KillingTheGameWhileItSavesNeverLeavesAMixedOrBrokenProfile) {
    constexpr int kKills = 200;
    constexpr int kKeys = 20;
    TempDir dir;
    const std::string file = dir.file("profile.db");
    // A fixed seed gives the same row of delays on each run, though the moment a kill lands still
    // depends on the scheduler.
    std::mt19937 rng(20240611);
    // From 0 to 6 milliseconds after the first commit, to spread the kills over different points
    // of later saves.
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int last = 0;
    int killedMidRun = 0;
    for (int round = 0; round < kKills; ++round) {
        // The child uses this pipe to say that its first save is committed, so that no kill comes
        // before there is something new to check.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            TestApp t(storeAppOptions(dir.path()));
            Store& s = storeOf(t);
            // Counting goes on from what the last round left. If the file holds 37, the first save
            // here is 38, and it is committed before the parent is told, so the parent can demand
            // more than 37.
            int gen = s.getInt("k0");
            for (int frame = 0; frame < 20000; ++frame) {
                ++gen;
                for (int k = 0; k < kKeys; ++k) s.setInt("k" + std::to_string(k), gen);
                s.setFloat("half", static_cast<float>(gen) / 2);
                s.setText("label", "save " + std::to_string(gen));
                t.step();
                if (frame == 0 && write(ready[1], "r", 1) != 1) _exit(3);
            }
            _exit(4);  // never reached in time: the parent kills long before
        }
        // The parent must drop its own writing end. Otherwise a child that died early would leave
        // the read below waiting for ever instead of returning 0 and failing the check.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "round " << round << ": the child did not start saving";
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that its locks are released and it cannot write
        // while the file is read.
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ++killedMidRun;

        std::string error;
        auto rows = readProfileFile(file, &error);
        ASSERT_TRUE(rows) << "round " << round << ": " << error;
        // Key k0 sets the generation that the other values must match. For generation 7 that means
        // 7 under each numbered key, 3.5 under half and "save 7" under label.
        int gen = std::get<int>((*rows)["k0"]);
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ((*rows)["k" + std::to_string(k)], StoredValue(gen)) << "round " << round << ", key k" << k;
        ASSERT_EQ((*rows)["half"], StoredValue(static_cast<float>(gen) / 2)) << "round " << round;
        ASSERT_EQ((*rows)["label"], StoredValue("save " + std::to_string(gen))) << "round " << round;
        // The child reported ready only after its first commit, so every round moves on.
        ASSERT_GT(gen, last) << "round " << round << ": a committed save was lost";
        last = gen;
    }
    // Every child must have died by a signal; one that ended through _exit was not killed while
    // saving, and its round tested nothing.
    EXPECT_EQ(killedMidRun, kKills);
    EXPECT_TRUE(brokenFiles(dir).empty());
    // And the store itself opens what the kills left.
    TestApp t(storeAppOptions(dir.path()));
    EXPECT_EQ(storeOf(t).getInt("k0"), last);
    EXPECT_TRUE(t.errors().empty());
}
