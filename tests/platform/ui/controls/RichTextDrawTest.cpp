// A tall text (a long description in its row) costs each repaint only the
// lines in the repainted part, as the window scrolls over it.
#include <gtest/gtest.h>

#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/kernel/Font.h"

#include <QPicture>
#include <cmath>

using namespace platform;

TEST(RichTextDraw, ARepaintDrawsOnlyTheLinesInItsPart)
{
    QString text;
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("第%1条：每人每天限约两次。\n").arg(i);
    RichTextStyle style;
    style.font = Font::systemFont(15);
    RichTextView view;
    view.setStyle(style);
    view.setAttributedText(AttributedText{text, {}, {}});
    view.resize(200, int(std::ceil(measureRichText(view.attributedText(), style, 200).height())));

    QPicture whole, top, middle;
    view.render(&whole);
    view.render(&top, QPoint(), QRegion(0, 0, 200, 100));
    view.render(&middle, QPoint(), QRegion(0, view.height() / 2, 200, 100));
    EXPECT_GT(whole.size(), 0u);
    EXPECT_LT(top.size(), whole.size() / 20);
    EXPECT_LT(middle.size(), whole.size() / 20);
    EXPECT_GT(middle.size(), 0u) << "the lines in the part are drawn";
}
