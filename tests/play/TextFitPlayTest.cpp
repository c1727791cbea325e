#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/ui/Canvas.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"
#include "host/ui/TextInput.h"
#include "support/ScenePlayTest.h"
#include "support/UiTestSupport.h"

namespace {

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Every text of every scene, shown or waiting hidden (pause panels, tutorial pages, end
// screens), fits the box the layout gives it in the game's pixel font: no line wider than
// the box, no word broken between lines, no more lines than the box is tall. A text the
// game sets from code is checked as the scene shows it after its first second.
class TextFitPlayTest : public testing_support::ScenePlayTest {
protected:
    std::vector<std::string> misfits(const std::string& scene) {
        std::vector<std::string> out;
        host::Ui& ui = testing_support::uiOf(t);
        t.app().forEachObject([&](host::Object& o) {
            o.forEach<host::Text>([&](host::Text& text) {
                host::Canvas* canvas = text.canvas();
                if (!canvas || text.text().empty()) return;
                const float scale = canvas->frame().scale;
                const host::Rect r = canvas->rectOf(o);
                const host::TextBlock& block = text.layout(ui, r, scale);
                std::string why;
                if (block.width > r.width + 0.5f) why = "is wider than its box";
                if (block.height > r.height + 0.5f) why = "has more lines than its box is tall";
                // A word the layout had to break shows as a piece of a line that is no word of the text.
                std::set<std::string> words;
                std::string plain;
                for (const host::TextRun& run : text.rich ? host::parseRichText(text.text()) : host::plainText(text.text()))
                    plain += run.text;
                for (const std::string& w : wordsOf(plain)) words.insert(w);
                std::map<float, std::string> lines;
                for (const host::PlacedRun& run : block.runs) lines[run.y] += run.text;
                for (const auto& [y, line] : lines)
                    for (const std::string& w : wordsOf(line))
                        if (!words.count(w)) why = "breaks a word, leaving '" + w + "'";
                if (!why.empty())
                    out.push_back(scene + " " + o.path() + " '" + text.text() + "' " + why + " (" +
                                  std::to_string(block.width / scale) + " x " + std::to_string(block.height / scale) +
                                  " in " + std::to_string(r.width / scale) + " x " + std::to_string(r.height / scale) + ")");
            });
            o.forEach<host::TextInput>([&](host::TextInput& input) {
                host::Canvas* canvas = input.canvas();
                if (!canvas || input.placeholder.empty()) return;
                // The field's text is one line between its paddings: its placeholder as a label there.
                const float scale = canvas->frame().scale;
                host::Rect r = canvas->rectOf(o);
                r.width -= 2 * input.padding * scale;
                host::Text label;
                label.font = input.font;
                label.size = input.size;
                label.wrap = false;
                label.rich = false;
                label.setText(input.placeholder);
                const host::TextBlock& block = label.layout(ui, r, scale);
                if (block.width > r.width + 0.5f || block.height > r.height + 0.5f)
                    out.push_back(scene + " " + o.path() + " cuts off its placeholder '" + input.placeholder + "'");
            });
        });
        return out;
    }
};

TEST_F(TextFitPlayTest, EveryTextOfEverySceneFitsItsBox) {
    std::vector<std::string> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(POCKET_TEST_ASSETS) + "/scenes")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".json" && name != "build") scenes.push_back(name);
    }
    std::sort(scenes.begin(), scenes.end());
    ASSERT_GT(scenes.size(), 15u);
    std::vector<std::string> all;
    for (const std::string& scene : scenes) {
        ASSERT_TRUE(t.loadScene(scene)) << scene << testing::PrintToString(t.errors());
        t.step(60);
        for (std::string& m : misfits(scene)) all.push_back(std::move(m));
    }
    EXPECT_EQ(all, std::vector<std::string>{});
}

}  // namespace
