// How often the profile file asks the disk to sync: each one costs milliseconds on a real
// disk, so a new player's start must not wait for more than one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/store/Store.h"
#include "support/StoreTestSupport.h"

using host::Store;
using testing_support::readProfileFile;
using testing_support::storeAppOptions;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

// While it lives, SQLite's files are opened through a thin layer over the system's own
// that counts the syncs asked of any of them (the profile, its WAL and journal).
class SyncCounter {
public:
    SyncCounter() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "pocket-sync-counter";
        vfs_.xOpen = &open;
        current_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCounter() {
        sqlite3_vfs_unregister(&vfs_);
        current_ = nullptr;
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    int syncs() const { return syncs_; }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        SyncCounter& self = *current_;
        // The system's layer finds its own settings through its own record, so it opens.
        int rc = self.base_->xOpen(self.base_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        // The database and its journals have methods of their own kinds; each gets a
        // counting copy.
        auto it = std::find_if(self.kinds_.begin(), self.kinds_.end(),
                               [&](const Kind& k) { return k.real == file->pMethods; });
        if (it == self.kinds_.end()) {
            Kind k{file->pMethods, std::make_unique<sqlite3_io_methods>(*file->pMethods)};
            k.counting->xSync = &sync;
            it = self.kinds_.insert(self.kinds_.end(), std::move(k));
        }
        file->pMethods = it->counting.get();
        return rc;
    }
    static int sync(sqlite3_file* file, int flags) {
        ++current_->syncs_;
        for (const Kind& k : current_->kinds_)
            if (k.counting.get() == file->pMethods) return k.real->xSync(file, flags);
        return SQLITE_IOERR_FSYNC;
    }

    struct Kind {
        const sqlite3_io_methods* real;
        std::unique_ptr<sqlite3_io_methods> counting;
    };
    static inline SyncCounter* current_ = nullptr;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    std::vector<Kind> kinds_;
    int syncs_ = 0;
};

// A new player's keys, as the game-state holder writes them at its start.
void writeNewPlayer(Store& s) {
    s.setInt("Coin", 100);
    s.setFloat("Sound", 1.0f);
    s.setText("Name", "");
    for (int i = 0; i <= 10; ++i) s.setInt("Gun" + std::to_string(i), i == 0 ? 1 : 0);
}

}  // namespace

// Saves during play wait for no disk: a frame's commit costs no sync, a new profile's first
// save included. Going to the background makes what was saved durable with syncs; with
// nothing new saved since, it costs none again.
TEST(ProfileDatabase, SavesInPlayCostNoSyncAndGoingToTheBackgroundMakesThemDurable) {
    struct Case {
        const char* what;
        bool returning;  // the file was made by an earlier run
        bool save;       // the first frame saves the new player
        bool suspend;    // then the game goes to the background
        bool some;       // whether that costs syncs
    };
    const std::vector<Case> cases = {
        {"new profile, set up only", false, false, false, false},
        {"new profile, its first save", false, true, false, false},
        {"returning profile, nothing changed", true, false, false, false},
        {"new profile saved, then to the background", false, true, true, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.returning) {
            TestApp first(storeAppOptions(dir.path()));
            writeNewPlayer(*first.app().service<Store>());
            first.step();
        }
        int syncs = 0;
        {
            SyncCounter counter;
            TestApp t(storeAppOptions(dir.path()));
            Store& s = *t.app().service<Store>();
            if (c.save) writeNewPlayer(s);
            t.step();
            EXPECT_FALSE(s.failing()) << c.what;
            if (c.suspend) s.appSuspended();
            syncs = counter.syncs();
        }
        EXPECT_EQ(syncs > 0, c.some) << c.what << ": " << syncs << " syncs";
        // What the run saved is in the file, however few the syncs.
        auto rows = readProfileFile(dir.file("profile.db"));
        ASSERT_TRUE(rows) << c.what;
        EXPECT_EQ(rows->size(), c.save || c.returning ? 14u : 0u) << c.what;
    }
}
