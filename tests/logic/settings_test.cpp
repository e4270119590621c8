// The program's list of settings values against the one the tests write
// out: the same values, kinds, defaults, fields and the two orders.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "settings/settings.h"
#include "support/settings_values.h"

// Checks a table of settings descriptions by name first and by order second. Each expected entry
// is looked up here, and a null result ends the first test before it is dereferenced. The second
// test joins the names into one string per order, so a misplaced value shows in a single
// comparison.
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
    // With equal counts, finding every expected name below also means that the program has no
    // value the tests lack, as long as names are unique.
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
        // Only the first four bytes come from the expected default; the other twelve stay zero, so
        // a 16-byte field must hold those four followed by zeros. ExpectedSize may not exceed this
        // buffer.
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
    // Places count from 1, because a LoadPlace of 0 marks a value that is not read back.
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place)
        expectedLoaded += std::string(LoadedValue(place).Name) + " ";
    EXPECT_EQ(expectedLoaded, loaded) << "the table's order, which a load follows";
}
