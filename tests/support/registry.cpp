// An isolated registry for a test, keys that refuse writing, and small
// readers and writers of values.
#include "support/registry.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include "support/isolation.h"

// Redirects the predefined keys to a scratch key for the object's lifetime and offers helpers that
// work through whatever those keys currently point at. The constructor stores the two handles that
// the destructor later passes to RestorePredefinedKeys. WriteProtectedKeys locks keys by replacing
// their access list and keeps each handle open, so that the rights can be restored before the tree
// is deleted.
IsolatedRegistry::IsolatedRegistry() : scratch_(NewScratchKeyPath())
{
    const char *failed = "";
    EXPECT_EQ(ERROR_SUCCESS, OverridePredefinedKeys(scratch_.c_str(), &machine_, &user_, &failed))
        << "while " << failed;
}

IsolatedRegistry::~IsolatedRegistry()
{
    // The order matters: the locked keys must be writable again before they can be deleted, and
    // HKEY_CURRENT_USER must mean the real one again before the scratch path is looked up under
    // it.
    denied_.GiveBack();
    RestorePredefinedKeys(machine_, user_);
    DeleteKeyTree(HKEY_CURRENT_USER, scratch_.c_str());
}

void IsolatedRegistry::DenyWrites(HKEY root, const char *path)
{
    denied_.Protect(root, path);
}

void WriteProtectedKeys::GiveBack()
{
    PSECURITY_DESCRIPTOR open = nullptr;
    // A protected access list, which inherits nothing, granting everyone full access to the key.
    ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KA;;;WD)", SDDL_REVISION_1, &open, nullptr);
    for (HKEY key : keys_) {
        // Rights are checked when a key is opened, so the handle from Protect can still change the
        // access list although a new open for writing would be refused.
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, open);
        RegCloseKey(key);
    }
    // Emptying the list makes a second call harmless; the destructor of WriteProtectedKeys calls
    // this again after an explicit GiveBack.
    keys_.clear();
    LocalFree(open);
}

void WriteProtectedKeys::Protect(HKEY root, const char *path)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS | WRITE_DAC, nullptr, &key,
                                             nullptr));
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly,
                                                                     nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly));
    LocalFree(readOnly);
    // The handle stays open on purpose and belongs to keys_ until GiveBack closes it.
    keys_.push_back(key);
}

RegValue ReadValue(HKEY root, const char *path, const char *name)
{
    RegValue result;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return result;
    DWORD size = 0;
    // The first query, without a buffer, yields only the type and the size; the second fetches the
    // bytes. Exists becomes true only when both succeed, so a missing key or value gives Exists
    // false.
    if (RegQueryValueExA(key, name, nullptr, &result.Type, nullptr, &size) == ERROR_SUCCESS) {
        result.Data.resize(size);
        if (RegQueryValueExA(key, name, nullptr, &result.Type, reinterpret_cast<BYTE *>(&result.Data[0]),
                             &size) == ERROR_SUCCESS) {
            result.Data.resize(size);
            result.Exists = true;
        }
    }
    RegCloseKey(key);
    return result;
}

bool KeyExists(HKEY root, const char *path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void WriteValue(HKEY root, const char *path, const char *name, DWORD type, const void *data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE *>(data), size));
    RegCloseKey(key);
}

void DeleteValue(HKEY root, const char *path, const char *name)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

void WriteDword(HKEY root, const char *path, const char *name, DWORD value)
{
    WriteValue(root, path, name, REG_DWORD, &value, sizeof value);
}

void WriteString(HKEY root, const char *path, const char *name, const std::string &text, bool withNul)
{
    // The size decides whether the terminator is stored: "abc" is written as 4 bytes with it and 3
    // without.
    WriteValue(root, path, name, REG_SZ, text.c_str(), (DWORD)(text.size() + (withNul ? 1 : 0)));
}

DWORD AsDword(const RegValue &value)
{
    DWORD result = 0;
    // Data of any size but 4 bytes gives 0, so a caller that must tell a missing value from a
    // stored 0 has to look at Exists.
    if (value.Data.size() == sizeof result)
        memcpy(&result, value.Data.data(), sizeof result);
    return result;
}
