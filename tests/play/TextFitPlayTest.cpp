#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/ui/Canvas.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"
#include "host/ui/TextInput.h"
#include "host/ui/detail/TextEngine.h"
#include "support/ScenePlayTest.h"
#include "support/UiTestSupport.h"

namespace {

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
                host::TextMeasure& m = ui.text().measure(text.font.path);
                const int basePx = host::pixelSizeFor(text.size, scale);
                for (const host::TextRun& run : text.rich ? host::parseRichText(text.text()) : host::plainText(text.text())) {
                    const int px = run.size > 0 ? host::pixelSizeFor(run.size, scale) : basePx;
                    std::size_t at = 0;
                    while (at < run.text.size()) {
                        const std::size_t end = std::min(run.text.find_first_of(" \n", at), run.text.size());
                        if (end > at && text.wrap && m.width(px, run.bold, std::string_view(run.text).substr(at, end - at)) > r.width + 0.5f)
                            why = "breaks the word '" + run.text.substr(at, end - at) + "'";
                        at = end + 1;
                    }
                }
                if (!why.empty())
                    out.push_back(scene + " " + o.path() + " '" + text.text() + "' " + why + " (" +
                                  std::to_string(block.width / scale) + " x " + std::to_string(block.height / scale) +
                                  " in " + std::to_string(r.width / scale) + " x " + std::to_string(r.height / scale) + ")");
            });
            o.forEach<host::TextInput>([&](host::TextInput& input) {
                host::Canvas* canvas = input.canvas();
                if (!canvas) return;
                const float scale = canvas->frame().scale;
                const host::Rect r = canvas->rectOf(o);
                host::TextMeasure& m = ui.text().measure(input.font.path);
                const int px = host::pixelSizeFor(input.size, scale);
                const float inner = r.width - 2 * input.padding * scale;
                if (m.lineHeight(px, false) > r.height + 0.5f)
                    out.push_back(scene + " " + o.path() + " is lower than a line of text");
                if (m.width(px, false, input.placeholder) > inner + 0.5f)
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
