// Damaged drawings never bring the program down: a sample drawing with bytes changed, lines
// dropped or repeated, and numbers made extreme either opens or fails with a reason, and what
// opens can be drawn. The damage is drawn from a fixed seed, so every run checks the same files.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"

#include "platform/base/SafeFile.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

// Splits on '\n' only, keeping empty lines in the middle; a final newline adds no empty last
// element, so "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// Ends every line with '\n', so Join(Lines(t)) gives back t whenever t ends in a newline.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

} // namespace

TEST(DamagedDrawings, OpenOrFailButNeverCrash)
{
    // The environment variable, when set, replaces the default of 150 rounds.
    const int rounds = std::getenv("NORVO_CAD_DAMAGE_ROUNDS") ? std::atoi(std::getenv("NORVO_CAD_DAMAGE_ROUNDS")) : 150;
    dxftest::TempFolder folder;
    const char* const samples[] = {"centrifugal_fan.dxf", "axial_fan.dxf"};
    const char* const extremes[] = {"0", "-1", "1e300", "-1e300", "2147483647", "-2147483648", "1e-300", "99999999"};
    // The fixed seed makes every run pick the same edits and so build the same damaged files.
    std::mt19937 random(20261213);
    int opened = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        // Each round rereads the clean sample, so damage never builds up across rounds; round % 2
        // alternates the two samples.
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_SOURCE_DIR) + "/data/drawings/" + samples[round % 2], text));
        std::vector<std::string> lines = Lines(text);
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && lines.size() > 4; ++e) {
            // The index is below size - 2, so lines[i + 1] exists for the swap; with 10 lines, i
            // runs 0 to 7.
            const std::size_t i = random() % (lines.size() - 2);
            switch (random() % 5) {
            case 0: lines.erase(lines.begin() + static_cast<long>(i)); break;
            case 1: lines.insert(lines.begin() + static_cast<long>(i), lines[i]); break;
            case 2: lines[i] = extremes[random() % std::size(extremes)]; break;
            case 3:
                if (!lines[i].empty())
                    lines[i][random() % lines[i].size()] = static_cast<char>(random() % 256);
                break;
            default: std::swap(lines[i], lines[i + 1]); break;
            }
        }
        platform::UserText error;
        auto d = cadimage::Drawing::Load(folder.Write("damaged.dxf", Join(lines)), {}, error);
        // A drawing that fails to load must still name a reason.
        if (!d) {
            EXPECT_FALSE(error.Key().empty());
            continue;
        }
        ++opened;
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        d->Draw(painter, QRectF(0, 0, 120, 90));
    }
    // At least one damaged drawing must open, so painting is exercised too.
    EXPECT_GT(opened, 0);
}
