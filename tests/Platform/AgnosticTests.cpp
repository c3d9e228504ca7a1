/*
 * Checks small platform helpers for constants, the refusal beep and painter state, including how
 * they behave with no hook installed and no painter current.
 */
#include "Platform/Agnostic.h"
#include "Platform/GraphicsContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;

TEST(Agnostic, Constants)
{
    ASSERT_EQ(Agnostic::formFeedCharacterString.size(), 1);
    EXPECT_EQ(Agnostic::formFeedCharacterString.at(0).unicode(), 0x000C);
    EXPECT_TRUE(Agnostic::equalEdgeInsets(Agnostic::zeroInsets, EdgeInsets{}));
    // One differing edge is enough to make two insets unequal.
    EXPECT_FALSE(Agnostic::equalEdgeInsets(EdgeInsets{}, EdgeInsets{0, 0, 0, 1}));
}

TEST(Agnostic, RefusalGoesThroughTheInstalledHook)
{
    Agnostic::refuseToComply(); // no hook: the application's beep (silent on the offscreen platform)
    int beeps = 0;
    Agnostic::setRefuseToComplyHook([&beeps] { ++beeps; });
    Agnostic::refuseToComply();
    Agnostic::refuseToComply();
    // The hook holds a reference to the local beeps, so it must be removed before the test
    // returns.
    Agnostic::setRefuseToComplyHook(nullptr);
    EXPECT_EQ(beeps, 2);
}

TEST(Agnostic, GraphicsStateBracketsTheCurrentPainter)
{
    Agnostic::graphicsContextSave(); // nothing drawing: silent no-ops
    Agnostic::graphicsContextRestore();

    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    {
        GraphicsContext::Scope scope(&painter);
        EXPECT_EQ(GraphicsContext::current(), &painter);
        painter.setOpacity(1.0);
        Agnostic::graphicsContextSave();
        // The change lies between save and restore, so the opacity has to come back as 1.0; the
        // scope then leaves no painter current.
        painter.setOpacity(0.25);
        Agnostic::graphicsContextRestore();
        EXPECT_DOUBLE_EQ(painter.opacity(), 1.0);
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}
