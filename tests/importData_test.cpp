/*
 * Checks how challenge data becomes records of text fields, how numbers are read and written, and
 * whether the shipped challenge files keep to the expected layout. A line is cut into fields by
 * splitLine, getFile gives one such record for each line after the header, and fromJson builds the
 * same kind of records from JSON. The last test joins these parts: it reads the shipped files
 * through getFile, parses their number fields and looks up the frames they name in two image
 * sheets. Columns are addressed by number, so the header and the helper rows must stay in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>

#include "images/objects.h"
#include "images/objects2.h"
#include "modules/importData.h"
#include "modules/numberFormat.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"
#include "scratchDirs.h"

namespace importData = modules::importData;
namespace numberFormat = modules::numberFormat;
using Fields = std::vector<std::string>;

namespace {

// Names 49 columns, numbered from 0 in the tests: pins are 14 to 21, the button blocks start at 22
// and 34, and stars, time, ratio and levelname are 45 to 48. A name with a slash has one use in
// object rows and another in the settings of the first two rows. In polygon rows the vertices
// begin at 45.
constexpr const char* header =
    "type,sheet,item,id/queuepos,fill/queueDir,x/queuesize,y/queuex,width/queuey,height,rotation,bodytype,"
    "density,friction,bounce,joint1x,joint1y,joint2x,joint2y,joint3x,joint3y,joint4x,joint4y,hasButton1, "
    "button1x, button1y, button1bodyType, button1Sound, button1rotation, button1xoffset, button1yoffset, "
    "button1xytime, button1rotationchange, button1rotationtime, button1changefill, hasButton2, button2x, "
    "button2y, button2bodyType, button2Sound, button2rotation, button2xoffset, button2yoffset, button2xytime, "
    "button2rotation, button2rotationchange,stars,time,ratio,levelname";

// The start supplies columns 0 to 2 and the literal 3 to 7. The 37 commas and the one after them
// leave 8 to 44 empty, which puts stars at 45. An empty slot starts with blanks because splitLine
// drops an empty first field, and that would move every later column.
std::string settingsRow(const std::string& start, const std::string& stars, const std::string& time) {
    return start + ",top,horizontal,3,320,120" + std::string(37, ',') + "," + stars + "," + time + ",1,Name";
}
// Fills columns 22 to 44: twelve values for the first button and eleven for the second. Each block
// opens with a bare 0 and goes on with " 0"; the blanks matter, since fields are compared as text.
// The final comma lets vertices follow at column 45.
const std::string noButtons = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,";
const std::string objectStart = "world,,rectangle,,friendly,320,800,200,30,0,kinematic,1,0.5,0.2,,,,,,,,,";

} // namespace

struct SplitCase {
    const char* line;
    Fields fields;
};
class SplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, FollowsTheFieldRules) { EXPECT_EQ(importData::splitLine(GetParam().line), GetParam().fields); }

INSTANTIATE_TEST_SUITE_P(Lines, SplitLine, ::testing::Values(
    SplitCase{"a,,b,", {"a", "", "b"}},           // a final "," adds no empty field
    SplitCase{",a", {"a"}},                       // an empty first field is dropped
    SplitCase{",,a", {"", "a"}},                  // ...only the first
    SplitCase{"abc", {"abc"}},
    SplitCase{"", {}},
    SplitCase{",", {}},
    SplitCase{"a,b", {"a", "b"}},
    SplitCase{" , , ,top", {" ", " ", " ", "top"}},  // blanks stay as they are
    SplitCase{"user,1,1-3,", {"user", "1", "1-3"}}));

// A blank line inside the file gives an empty record, while the last line feed merely ends its
// row: "a", an empty line and the end give two records. Carriage returns are removed, other blanks
// stay, and a missing file reads as no records.
TEST(GetFile, ReadsRowsAfterTheHeaderAndNeverFailsOnContent) {
    ScratchDirs dirs("getfile");
    struct Case {
        const char* name;
        std::string text;
        std::vector<Fields> rows;
    } cases[] = {
        {"header only", std::string(header) + "\n", {}},
        {"header without line feed", header, {}},
        {"empty file", "", {}},
        {"blank and short lines", std::string(header) + "\nuser,1,1-3,\n\n  x , 2 \nlast", {{"user", "1", "1-3"}, {}, {"  x ", " 2 "}, {"last"}}},
        {"trailing empty line", std::string(header) + "\na\n\n", {{"a"}, {}}},
        {"windows line ends", std::string(header) + "\r\nuser,1,1-3,\r\nworld,x\r\n", {{"user", "1", "1-3"}, {"world", "x"}}},
    };
    for (const auto& c : cases) {
        ScratchDirs::put(dirs.temporary / "c.csv", c.text);
        EXPECT_EQ(importData::getFile("c.csv", platform::Dir::temporary), c.rows) << c.name;
    }
    EXPECT_TRUE(importData::getFile("missing.csv", platform::Dir::temporary).empty());
    EXPECT_TRUE(importData::getFile("challenge_data/1-1.csv", platform::Dir::temporary).empty());
}

TEST(GetFile, QueueRowsObjectRowsAndPolygons) {
    ScratchDirs dirs("getfile-shapes");
    // One shape in the queue: the second settings row is an empty slot, and an object row without
    // vertices ends at column 44.
    const std::string oneShape = std::string(header) + "\n" + settingsRow("user,1,1-6", "2", "0") + "\n" +
                                 settingsRow(" , , ", "1", "0") + "\n" + objectStart + noButtons + "\n";
    ScratchDirs::put(dirs.temporary / "1-1.csv", oneShape);
    auto rec = importData::getFile("1-1.csv", platform::Dir::temporary);
    ASSERT_EQ(rec.size(), 3u);
    ASSERT_EQ(rec[0].size(), 49u);
    EXPECT_EQ(rec[0][0], "user");
    EXPECT_EQ(rec[0][45], "2");
    EXPECT_EQ(rec[0][48], "Name");
    ASSERT_EQ(rec[1].size(), 49u);  // the empty-slot row keeps its settings in place
    EXPECT_EQ(rec[1][0], " ");
    EXPECT_EQ(rec[1][3], "top");
    EXPECT_EQ(rec[1][45], "1");
    ASSERT_EQ(rec[2].size(), 45u);
    EXPECT_EQ(rec[2][22], "0");
    EXPECT_EQ(rec[2][23], " 0");
    EXPECT_EQ(rec[2][34], "0");
    EXPECT_EQ(rec[2][44], " 0");

    // Ten numbers after column 44 make five vertices and a record of 55 fields. The file ends
    // without a line feed, and this last row must still be read.
    const std::string polygon = "world,,polygon,,friendly,320,800,240,120,0,kinematic,1,0.5,0.2,,,,,,,,," + noButtons +
                                "100,200,300,200,300,300,200,350,100,300";
    // Both settings rows are empty slots here, and the queue rows after them carry three fields
    // and no settings.
    const std::string emptyQueue = std::string(header) + "\n" + settingsRow(" , , ", "5", "0") + "\n" +
                                   settingsRow(" , , ", "3", "0") + "\nuser,1,1-2,\nuser,2,99-6,\n" + polygon;
    ScratchDirs::put(dirs.temporary / "1-2.csv", emptyQueue);
    rec = importData::getFile("1-2.csv", platform::Dir::temporary);
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[2], (Fields{"user", "1", "1-2"}));
    EXPECT_EQ(rec[3], (Fields{"user", "2", "99-6"}));
    ASSERT_EQ(rec[4].size(), 55u);
    EXPECT_EQ(rec[4][45], "100");
    EXPECT_EQ(rec[4][54], "300");
}

// A row that is not an array becomes an empty record rather than vanishing, so the later rows keep
// their positions. Numbers turn into text, null into an empty field, and a document that is not an
// array gives no records.
TEST(FromJson, ReadsLevelDataRecordsTolerantly) {
    auto doc = nlohmann::json::parse(R"([["user","1","1-3"],[],"x",["a",2.5,null]])");
    EXPECT_EQ(importData::fromJson(doc), (std::vector<Fields>{{"user", "1", "1-3"}, {}, {}, {"a", "2.5", ""}}));
    EXPECT_TRUE(importData::fromJson(nlohmann::json::object()).empty());
    // Records written as JSON must come back unchanged, blanks included.
    importData::ChallengeRecord rec{{"user", "1", "1-3"}, {" ", "top"}};
    EXPECT_EQ(importData::fromJson(nlohmann::json(rec)), rec);
}

struct FormatCase {
    double value;
    const char* text;
};
class FormatNumber : public ::testing::TestWithParam<FormatCase> {};
// Rounding to 14 significant digits hides binary noise, so 0.1 + 0.2 reads 0.3, and negative zero
// loses its sign. The fifteen digits of 123456789012345 do not fit: the form turns to an exponent,
// and the tie at the last 5 goes to the even digit, 4.
TEST_P(FormatNumber, WritesTheShortestFormUpTo14Digits) {
    EXPECT_EQ(numberFormat::format(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Values, FormatNumber, ::testing::Values(
    FormatCase{12, "12"}, FormatCase{-3, "-3"}, FormatCase{0, "0"}, FormatCase{-0.0, "0"},
    FormatCase{12.3, "12.3"}, FormatCase{-2.5, "-2.5"}, FormatCase{0.1 + 0.2, "0.3"},
    FormatCase{1012.0000000000001, "1012"}, FormatCase{1.0 / 3, "0.33333333333333"},
    FormatCase{123456789012345.0, "1.2345678901234e+14"}, FormatCase{640.5, "640.5"}));

struct ParseCase {
    const char* text;
    std::optional<double> value;
};
class ParseNumber : public ::testing::TestWithParam<ParseCase> {};
TEST_P(ParseNumber, AcceptsBlanksAndRejectsNonNumbers) {
    auto v = numberFormat::parse(GetParam().text);
    // Compares presence first, so that neither optional is dereferenced while empty.
    ASSERT_EQ(v.has_value(), GetParam().value.has_value()) << GetParam().text;
    if (v) {
        EXPECT_DOUBLE_EQ(*v, *GetParam().value);
    }
}
// Blanks around a number are accepted, but the rest must be one finite decimal number: 12abc and
// "1 2" fail although they begin well, and 1e999 fails because it overflows a double.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumber, ::testing::Values(
    ParseCase{"12", 12.0}, ParseCase{" 0", 0.0}, ParseCase{"-2.5 ", -2.5}, ParseCase{"\t7\r", 7.0},
    ParseCase{"+4", 4.0}, ParseCase{".5", 0.5}, ParseCase{"1e3", 1000.0}, ParseCase{"0.33333333333333", 0.33333333333333},
    ParseCase{"", std::nullopt}, ParseCase{"  ", std::nullopt}, ParseCase{"abc", std::nullopt},
    ParseCase{"12abc", std::nullopt}, ParseCase{"1 2", std::nullopt}, ParseCase{"nan", std::nullopt},
    ParseCase{"inf", std::nullopt}, ParseCase{"1e999", std::nullopt}, ParseCase{"+-1", std::nullopt},
    ParseCase{"top", std::nullopt}));

// Keeping 14 significant digits costs at most 5e-14 of the value, so a relative tolerance of 1e-13
// holds for tiny and huge numbers alike.
TEST(NumberFormat, WrittenNumbersReadBackWithin14Digits) {
    for (double v : {0.1, 123.456, -987.654321, 1.0 / 7, 1e-7, 6.02e23}) {
        auto back = numberFormat::parse(numberFormat::format(v));
        ASSERT_TRUE(back) << v;
        EXPECT_NEAR(*back, v, std::abs(v) * 1e-13) << v;
    }
}

// The shipped challenge files are records every reader can use, naming frames the built sheets hold.
namespace {
struct SheetInfo {
    // Gives the frame's index counted from 1, or nothing for an unknown name.
    std::function<std::optional<int>(std::string_view)> find;
    const images::Sheet* table;
    physicsShapes::PhysicsData shapes;
};
// Both entries are built once, on the first call, and the references stay valid to the end of the
// program. Any name but "1" yields the second sheet, so the caller has to check the name first.
const SheetInfo& sheetInfo(const std::string& sheet) {
    static const SheetInfo one{&images::objects::getFrameIndex, &images::objects::getSheet(), objectsPhysics::physicsData()};
    static const SheetInfo two{&images::objects2::getFrameIndex, &images::objects2::getSheet(), objects2Physics::physicsData()};
    return sheet == "1" ? one : two;
}
} // namespace

TEST(ChallengeFiles, ShippedFilesAreWellFormed) {
    const auto dir = std::filesystem::path(CAIRNFALL_SOURCE_DIR) / "assets" / "challenge_data";
    // Points the resource directory at the source assets, so getFile reads the same files that the
    // loop lists.
    platform::files::setDirectory(platform::Dir::resource, dir.parent_path());
    const std::regex name(R"((\d+)-(\d+)\.csv)");
    // A frame of the row's sheet with a body; frames of the player's queue and dynamic sprites also need
    // a mask. Returns the frame's natural size.
    auto frame = [](const std::string& sheet, const std::string& item, bool masked) -> std::optional<std::pair<int, int>> {
        // Rejects other sheet names here, because sheetInfo would take them for sheet 2.
        if (sheet != "1" && sheet != "2") return std::nullopt;
        const auto& info = sheetInfo(sheet);
        auto index = info.find(item);
        if (!index || info.shapes.get(item).empty()) return std::nullopt;
        if (masked && !std::filesystem::exists(std::filesystem::path(CAIRNFALL_RESOURCE_DIR) / "images" / "masks" / (item + ".png")))
            return std::nullopt;
        // The index counts from 1 and the vector from 0; at() throws if the two tables disagree.
        const auto& f = info.table->frames.at(static_cast<size_t>(*index - 1));
        // Uses the source size where the frame has one, and otherwise the size of the frame
        // itself.
        return std::pair{f.sourceWidth.value_or(f.width), f.sourceHeight.value_or(f.height)};
    };
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(file, m, name)) << file;
        SCOPED_TRACE(file);
        ++files;
        const std::string text = ScratchDirs::get(entry.path());
        // The header is compared as raw text, since getFile leaves it out of its records.
        EXPECT_EQ(text.substr(0, std::string(header).size() + 1), std::string(header) + "\n");
        EXPECT_EQ(text.back(), '\n');
        auto rec = importData::getFile("challenge_data/" + file, platform::Dir::resource);
        ASSERT_GE(rec.size(), 3u);
        // The first two rows both carry the settings, even when their queue slot is empty.
        for (int r : {0, 1}) {
            ASSERT_EQ(rec[r].size(), 49u);
            EXPECT_TRUE(rec[r][3] == "top" || rec[r][3] == "ingame");
            EXPECT_TRUE(rec[r][4] == "horizontal" || rec[r][4] == "vertical");
            for (int col : {5, 6, 7, 45, 46, 47}) EXPECT_TRUE(numberFormat::parse(rec[r][col])) << r << "," << col;
            for (int col = 8; col < 45; ++col) EXPECT_EQ(rec[r][col], "") << r << "," << col;
            // The settings must agree in both rows; stars and time (45 and 46) are left out
            // because each row holds its own limit there.
            for (int col : {3, 4, 5, 6, 7, 47, 48}) EXPECT_EQ(rec[r][col], rec[0][col]) << r << "," << col;
        }
        auto size = numberFormat::parse(rec[0][5]).value_or(0);
        EXPECT_TRUE(size >= 1 && size <= 5);
        // Rated by shapes (row 1) or by time (row 2); the 3-star limit is the tighter one.
        auto limit = [&](int r, int col) { return numberFormat::parse(rec[r][col]).value_or(0); };
        EXPECT_TRUE(limit(0, 45) != 0 || limit(1, 46) != 0);
        // Row 1 holds the tighter limit of each pair, for example 6 shapes there and 10 in row 0.
        EXPECT_LE(limit(1, 45), limit(0, 45));
        EXPECT_LE(limit(1, 46), limit(0, 46));
        // A missing limit of 0 would pass the comparison above, so a pair with one half unset is
        // caught here.
        if (limit(0, 45) != 0) {
            EXPECT_GT(limit(1, 45), 0);
        }
        if (limit(1, 46) != 0) {
            EXPECT_GT(limit(0, 46), 0);
        }
        int targets = 0, shapes = 0;
        // Set at the first object row; a queue row after that is out of order.
        bool objects = false;
        for (size_t i = 0; i < rec.size(); ++i) {
            const auto& row = rec[i];
            SCOPED_TRACE("row " + std::to_string(i + 1));
            ASSERT_FALSE(row.empty());
            // A blank type marks an empty queue slot and is accepted in the first two rows alone.
            if (i < 2 && row[0] == " ") {
                EXPECT_EQ(row[1], " ");
                EXPECT_EQ(row[2], " ");
                continue;
            }
            if (row[0] == "user") {
                EXPECT_FALSE(objects) << "queue rows come first";
                ++shapes;
                EXPECT_TRUE(frame(row[1], row[2], true)) << row[1] << ":" << row[2];
                // Later queue rows end after the item, while the first two go on with the
                // settings.
                if (i >= 2) {
                    EXPECT_EQ(row.size(), 3u);
                }
                continue;
            }
            objects = true;
            ASSERT_TRUE(row[0] == "world" || row[0] == "target");
            targets += row[0] == "target";
            if (row[0] == "target") {
                EXPECT_EQ(row[4], "target");
            }
            const bool polygon = row[2] == "polygon";
            // A polygon adds pairs of coordinates to the 45 fixed columns, so its length is odd,
            // such as 55 for five vertices.
            EXPECT_TRUE(polygon ? row.size() > 45 && row.size() % 2 == 1 : row.size() == 45);
            EXPECT_EQ(row[3], "");
            for (int col : {5, 6, 7, 8, 9, 11, 12, 13, 22, 34}) EXPECT_TRUE(numberFormat::parse(row[col])) << col;
            // "static" is taken too; the editor keeps it on drawn shapes only (a sprite becomes kinematic).
            EXPECT_TRUE(row[10] == "kinematic" || row[10] == "dynamic" || (row[10] == "static" && row[1].empty()))
                << row[10];
            for (int pin = 14; pin < 22; pin += 2) {
                EXPECT_EQ(row[pin].empty(), row[pin + 1].empty()) << pin;  // a pin has both or neither
                if (!row[pin].empty()) {
                    EXPECT_TRUE(numberFormat::parse(row[pin]) && numberFormat::parse(row[pin + 1])) << pin;
                }
            }
            // A field that is no number becomes -1, which fails the size and button checks below
            // instead of passing as 0.
            auto num = [&](int col) { return numberFormat::parse(row[col]).value_or(-1); };
            // An empty sheet column means a drawn shape; otherwise the row names a sprite frame.
            if (row[1].empty()) {
                EXPECT_TRUE(row[2] == "rectangle" || row[2] == "circle" || polygon) << row[2];
                if (row[2] == "circle") {
                    // The width column holds a circle's radius, so a radius of 40 needs a height
                    // of 80.
                    EXPECT_EQ(num(8), 2 * num(7));  // radius and its height
                }
            } else {
                // A sprite is shown at its natural size; the file says so.
                auto natural = frame(row[1], row[2], row[10] == "dynamic");
                ASSERT_TRUE(natural) << row[1] << ":" << row[2];
                EXPECT_EQ(num(7), natural->first) << row[2];
                EXPECT_EQ(num(8), natural->second) << row[2];
            }
            if (polygon) {
                // Vertices as tapped in the drawing box; their bounding box is the row's size.
                double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
                for (size_t c = 45; c + 1 < row.size(); c += 2) {
                    double x = numberFormat::parse(row[c]).value_or(-1), y = numberFormat::parse(row[c + 1]).value_or(-1);
                    // A coordinate that does not parse becomes -1 and so falls outside the drawing
                    // box too.
                    EXPECT_TRUE(x >= 20 && x <= 620 && y >= 180 && y <= 780) << x << "," << y;
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
                // For x values of 100, 300 and 200 the width must be 200; the row's own x and y
                // play no part.
                EXPECT_EQ(maxX - minX, num(7));
                EXPECT_EQ(maxY - minY, num(8));
            }
            // The blocks differ in length: the first runs from 22 to 33, the second from 34 to 44.
            // A block whose first column is 0 must hold " 0" with its blank in the rest; a used
            // block has its body type three columns on, at 25 or 37.
            for (int b : {22, 34}) {
                if (num(b) == 0) {
                    for (int col = b + 1; col < (b == 22 ? 34 : 45); ++col) EXPECT_EQ(row[col], " 0") << col;
                } else {
                    EXPECT_TRUE(num(b) >= 1 && num(b) <= 11) << b;
                    EXPECT_TRUE(row[b + 3] == "kinematic" || row[b + 3] == "dynamic") << b;
                }
            }
            // Column 33, the fill change, exists in the first block alone, so there is no matching
            // check for the second.
            if (num(22) != 0) {
                EXPECT_TRUE(row[33] == "true" || row[33] == "false");
            }
        }
        EXPECT_GE(targets, 1);
        // Blank slots just pad the queue to two rows. One shape means one user row and one blank,
        // no shapes mean two blanks, and three shapes leave room for none.
        EXPECT_EQ(std::max(shapes, 2), std::count_if(rec.begin(), rec.end(), [](const auto& r) {
                      return !r.empty() && (r[0] == "user" || r[0] == " ");
                  }));
    }
    // Without this, an empty directory would pass, as the loop would have checked nothing.
    EXPECT_GT(files, 0);
}
