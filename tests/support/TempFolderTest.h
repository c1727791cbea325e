#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"

namespace testing_support {

// A test with a fresh temporary folder of its own, `dir`, removed afterwards.
class TempFolderTest : public testing::Test {
protected:
    void SetUp() override { dir = makeTempFolder(); }
    void TearDown() override { removeFolder(dir); }
    std::string dir;
};

}  // namespace testing_support
