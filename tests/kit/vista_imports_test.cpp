// What the test programs use for RegDeleteTreeA where Windows XP lacks it
// (vista_imports.c): the same ends as the system's own, checked on keys of
// the test's own under HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <string>

#include "support/isolation.h"
#include "support/registry.h"
#include "vista_imports.h"

// Builds a small registry tree under a scratch path, lets DeleteTreeByHand remove part or all of
// it, and looks at what is left. SetUp and TearDown run around each test, and gtest makes a new
// fixture object per test, so top_ is chosen afresh and no test depends on what another deleted.
// The tests cover a named key, a null path and a key that does not exist.
class DeleteTreeByHandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two levels below the top, a value at each, and a second branch.
        for (const char *key : {"\\a\\b\\c", "\\a\\d", "\\e"}) {
            WriteString(HKEY_CURRENT_USER, (top_ + key).c_str(), "v", "x");
            // A fatal failure here skips the test body, while TearDown still runs and clears what
            // was written.
            ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, (top_ + key).c_str())) << key;
        }
        WriteString(HKEY_CURRENT_USER, top_.c_str(), "top", "x");
        WriteString(HKEY_CURRENT_USER, (top_ + "\\a").c_str(), "w", "y");
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, top_.c_str()); }

    const std::string top_ = NewScratchKeyPath();
};

TEST_F(DeleteTreeByHandTest, ANamedKeyGoesWithEverythingBelowIt)
{
    EXPECT_EQ(ERROR_SUCCESS, DeleteTreeByHand(HKEY_CURRENT_USER, (top_ + "\\a").c_str()));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, (top_ + "\\a").c_str()));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, (top_ + "\\e").c_str())) << "a sibling stays";
    EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, top_.c_str(), "top").Exists) << "the parent's value stays";
}

TEST_F(DeleteTreeByHandTest, WithoutANameTheKeyStaysEmpty)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, top_.c_str(), 0, KEY_ALL_ACCESS, &key));
    EXPECT_EQ(ERROR_SUCCESS, DeleteTreeByHand(key, nullptr));
    // Neither count starts at 0, so a query that fills in nothing cannot pass for an empty key.
    DWORD subkeys = 99, values = 99;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                              nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(key);
    EXPECT_EQ(0u, subkeys);
    EXPECT_EQ(0u, values);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, top_.c_str()));
}

TEST_F(DeleteTreeByHandTest, AMissingKeyIsNotFoundAsWithTheSystemsOwn)
{
    std::string missing = top_ + "\\none";
    // On a system without RegDeleteTreeA the import slot leads back to DeleteTreeByHand and this
    // compares the function with itself; the fixed code below still tests it there.
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, missing.c_str()), DeleteTreeByHand(HKEY_CURRENT_USER, missing.c_str()));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteTreeByHand(HKEY_CURRENT_USER, missing.c_str()));
}
