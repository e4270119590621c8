// The program's list of settings values against the one the tests write
// out: the same values, kinds, defaults, fields and the two orders; and the
// install directory's rule.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "settings/settings.h"
#include "support/code_page_932.h"
#include "support/settings_values.h"

static const SettingsValue *ProgramValueNamed(const char *name)
{
    auto named = [name](const SettingsValue &value) { return strcmp(value.Name, name) == 0; };
    const SettingsValue *found = std::find_if(std::begin(SettingsValues), std::end(SettingsValues), named);
    return found == std::end(SettingsValues) ? nullptr : found;
}

static SettingsValueType TypeOf(ExpectedKind kind)
{
    return kind == KIND_NUMBER ? VALUE_NUMBER : kind == KIND_GUID ? VALUE_GUID : VALUE_NAME;
}

TEST(SettingsList, HasEveryValueWithItsKindFieldAndDefault)
{
    ASSERT_EQ(ExpectedValueCount, (size_t)SettingsValueCount);
    EXPECT_EQ(ExpectedReadBackCount, (size_t)ReadBackValueCount);
    ASSERT_EQ(ExpectedRecordSize, sizeof(SettingsRecord)) << "the read-back fields and nothing else";
    const unsigned char *defaults = reinterpret_cast<const unsigned char *>(&DefaultSettings);
    for (const ExpectedValue &expected : ExpectedValues) {
        const SettingsValue *value = ProgramValueNamed(expected.Name);
        ASSERT_NE(nullptr, value) << expected.Name;
        EXPECT_EQ(TypeOf(expected.Kind), value->Type) << expected.Name;
        EXPECT_EQ(expected.LoadPlace != 0, value->ReadBack != 0) << expected.Name;
        EXPECT_EQ(expected.MainPage, value->MainPage != 0) << expected.Name << " of the Main page";
        if (!value->ReadBack)
            continue;
        size_t offset = ExpectedFieldOffset(expected.LoadPlace);
        EXPECT_EQ(offset, value->FieldOffset) << expected.Name;
        unsigned char bytes[16] = {};
        memcpy(bytes, &expected.Default, 4);
        EXPECT_EQ(0, memcmp(bytes, defaults + offset, ExpectedSize(expected))) << expected.Name << "'s default";
    }
}

TEST(SettingsList, SavesAndLoadsInTheDriversOrders)
{
    std::string saved, expectedSaved;
    for (size_t i = 0; i < ExpectedValueCount; ++i) {
        saved += std::string(SettingsValues[SaveOrder.Index[i]].Name) + " ";
        expectedSaved += std::string(ExpectedValues[i].Name) + " ";
    }
    EXPECT_EQ(expectedSaved, saved);
    std::string loaded, expectedLoaded;
    for (const SettingsValue &value : SettingsValues) {
        if (value.ReadBack)
            loaded += std::string(value.Name) + " ";
    }
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place)
        expectedLoaded += std::string(LoadedValue(place).Name) + " ";
    EXPECT_EQ(expectedLoaded, loaded) << "the table's order, which a load follows";
}

// "InstallLocation" made the install directory, in code page 932, where a
// folder can end in 表 (95 5C) and still lack its backslash. A text that
// leaves no room for the backslash and the terminator is too long, never
// empty: the current directory must not stand in for it.
TEST(InstallDirFromValue, TakesRefusesOrNamesTheDirectory)
{
    const std::string plain258 = "C:\\" + std::string(255, 'k');
    const std::string hyou258 = "C:\\" + std::string(253, 'k') + KST_HYOU;
    const std::string hyou259 = "C:\\" + std::string(254, 'k') + KST_HYOU;
    const std::string long600 = "C:\\" + std::string(597, 'k');
    struct Case {
        const char *Title;
        std::string Value;  // as read, terminator included or not
        InstallDirResult Result;
        std::string Dir;
    } cases[] = {
        {"ending in 表", "C:\\Kestrune " KST_HYOU, INSTALL_DIR_TAKEN, "C:\\Kestrune " KST_HYOU "\\"},
        {"ending in 表 and a backslash", "C:\\Kestrune " KST_HYOU "\\", INSTALL_DIR_TAKEN,
         "C:\\Kestrune " KST_HYOU "\\"},
        {"with its terminator", std::string("C:\\K\0xyz", 8), INSTALL_DIR_TAKEN, "C:\\K\\"},
        {"empty", std::string(1, '\0'), INSTALL_DIR_EMPTY, ""},
        {"258 characters", plain258, INSTALL_DIR_TAKEN, plain258 + "\\"},
        {"258 bytes ending in 表", hyou258, INSTALL_DIR_TAKEN, hyou258 + "\\"},
        {"259 bytes ending in 表: no room for the backslash", hyou259, INSTALL_DIR_TOO_LONG, hyou259},
        {"600 characters", long600, INSTALL_DIR_TOO_LONG,
         "C:\\" + std::string(125, 'k') + "..." + std::string(128, 'k')},
    };
    for (const Case &c : cases) {
        char dir[260];
        memset(dir, 'x', sizeof dir);
        EXPECT_EQ(c.Result, InstallDirFromValue(dir, sizeof dir, c.Value.data(), (unsigned)c.Value.size(),
                                                IsCodePage932LeadByte))
            << c.Title;
        EXPECT_EQ(c.Dir, std::string(dir, strnlen(dir, sizeof dir))) << c.Title;
    }
}
