/*
 * Checks how applyMask fits a mask to an object: each mask scale must come out as 0.5 divided by
 * the object's own scale on that axis, so the mask keeps its size on screen when the object is
 * scaled. The fixture points the resource directory at its own folder with one small white mask,
 * and puts the shared state back afterwards.
 */
#include "modules/masking.h"

#include "appState.h"
#include "display_testing.h"
#include "platform/display/displayObject.h"
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct MaskCase {
    const char* name;
    double xScale, yScale;
    bool ignoreMasking;
    bool masked;
    double maskScaleX, maskScaleY;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class ApplyMask : public displaytest::DisplayFixture, public ::testing::WithParamInterface<MaskCase> {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        resources = platform::files::directory(platform::Dir::resource);
        platform::files::setDirectory(platform::Dir::resource, dir);
        displaytest::writeSolidPng(dir / "images" / "masks" / "1-1.png", 8, 8, {255, 255, 255, 255});
    }
    void TearDown() override {
        // appState() outlives the test, so the case that switches masking off must not carry over
        // into the next one.
        appState().ignoreMasking = false;
        platform::files::setDirectory(platform::Dir::resource, resources);
        DisplayFixture::TearDown();
    }
    std::filesystem::path resources;
};

TEST_P(ApplyMask, FitsTheDoubleSizeMaskToTheObjectsScale) {
    const MaskCase& c = GetParam();
    appState().ignoreMasking = c.ignoreMasking;
    auto sprite = platform::newRect(nullptr, 320, 480, 4, 4);
    // The scale has to be set before applyMask, which works from the values it finds.
    sprite->xScale = c.xScale;
    sprite->yScale = c.yScale;
    modules::masking::applyMask("1-1", *sprite);
    EXPECT_EQ(sprite->hasMask(), c.masked);
    EXPECT_DOUBLE_EQ(sprite->maskScaleX, c.maskScaleX);
    EXPECT_DOUBLE_EQ(sprite->maskScaleY, c.maskScaleY);
}

// At 1 / 1.25 = 0.8 the result is 0.5 / 0.8 = 0.625; the stretched case gives 0.5 / 2 = 0.25 and
// 0.5 / 0.5 = 1.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyMask,
                         ::testing::Values(MaskCase{"worldObjectAtScale1", 1, 1, false, true, 0.5, 0.5},
                                           MaskCase{"shapeInAWorldZoomed125", 1 / 1.25, 1 / 1.25, false, true, 0.625, 0.625},
                                           MaskCase{"stretched", 2, 0.5, false, true, 0.25, 1},
                                           MaskCase{"ignoreMaskingLeavesItAlone", 1, 1, true, false, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs without a parameter, so neither this body nor the fixture's SetUp and TearDown may call
// GetParam().
TEST_F(ApplyMask, MissingMaskImageLeavesTheObjectUnmasked) {
    auto sprite = platform::newRect(nullptr, 320, 480, 4, 4);
    modules::masking::applyMask("no-such-frame", *sprite);
    EXPECT_FALSE(sprite->hasMask());
    EXPECT_EQ(sprite->maskScaleX, 1);
}

} // namespace
