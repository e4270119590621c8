// The device catalogue's limits and its selected records. The values it
// starts from are read in a fresh process (start_values_test.cpp): here
// they would only show the tests' own reset.
#include <gtest/gtest.h>

#include "common/device_catalogue.h"
#include "support/program_state.h"

class DeviceCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(DeviceCatalogueTest, Limits)
{
    EXPECT_EQ(8, MaxDisplayDevices);
    EXPECT_EQ(16, MaxRenderDevices);
    EXPECT_EQ(512u, sizeof(DeviceCatalogue.DisplayDevices[0].Name));
    EXPECT_EQ(16u, sizeof(DeviceCatalogue.DisplayDevices[0].Guid));
}

TEST_F(DeviceCatalogueTest, SelectedRecordsOutsideTheArraysAreEmpty)
{
    DeviceCatalogue.DisplayDevices[7].IsPrimary = 1;
    DeviceCatalogue.RenderDevices[15].IsHardware = 1;
    DeviceCatalogue.SelectedDisplay = 7;
    DeviceCatalogue.SelectedRender = 15;
    EXPECT_EQ(&DeviceCatalogue.DisplayDevices[7], &SelectedDisplayRecord());
    EXPECT_EQ(&DeviceCatalogue.RenderDevices[15], &SelectedRenderRecord());
    for (int outside : {-1, 16, 1000}) {
        DeviceCatalogue.SelectedDisplay = outside;
        DeviceCatalogue.SelectedRender = outside;
        const DeviceRecord &display = SelectedDisplayRecord();
        const DeviceRecord &render = SelectedRenderRecord();
        EXPECT_EQ(0, display.IsPrimary);
        EXPECT_STREQ("", display.Name);
        EXPECT_EQ(0, render.IsHardware);
        EXPECT_TRUE(GuidEqual(GUID{}, render.Guid)) << "selection " << outside;
    }
}
