/*
 * Builds a window from package text for the bar tests and paints the desktop that holds it.
 * Describe must succeed before Child is called, because Child reads the description stored there.
 */
#include "ui/BarFixture.h"

#include "ui/controls/ResWindow.h"

namespace test {

bool BarFixture::Describe(const std::string& children) {
    const std::string text =
        "tavrel-ui-package key=kqzv\nwindow 1 XMainWnd\n rect = " + std::to_string(kLeft) + "," +
        std::to_string(kTop) + "," + std::to_string(kLeft + 200) + "," + std::to_string(kTop + 40) + "\n" +
        children + "end\n";
    tavrel::data::PackageParser parser("test");
    auto contents = parser.Parse(text);
    if (!contents) {
        ADD_FAILURE() << parser.Error();
        return false;
    }
    // Moved into the fixture because the parse result ends with this call.
    m_pDescription = std::move(contents->descriptions.at(1));
    EXPECT_TRUE(InitResWindow(nullptr, &m_Window, m_pDescription.get()));
    return true;
}

IResObject* BarFixture::Child(int32_t index) {
    return m_pDescription->GetChild(index);
}

void BarFixture::Paint() {
    m_Surface.Fill(kBackground);
    m_Desktop.Paint(&m_Canvas);
}

} // namespace test
