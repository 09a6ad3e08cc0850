/*
 * Tests the visual size tool dialog: its designed layout, how its sliders, spin edits and drawn
 * rectangle follow one another, and what ShowSizeTool hands back through its width and height
 * arguments. TSizer builds one form and looks up its named controls once. Its Show method drives a
 * modal run by queuing work that runs inside the dialog's own event loop. The free geometry
 * helpers, SizerRectangleSize, SliderStartFor, SliderLengthFor and SliderThumbCentre, are also
 * called directly to pin down the placement rules.
 */
#include "settings/dialogs/VisualSizerForm.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members are initialised in declaration order, so Form is fully built before the findChild
// lookups below run against it.
struct TSizer {
    TVisualSizerForm Form;
    QSlider* WidthTB = Form.findChild<QSlider*>(QStringLiteral("WidthTB"));
    QSlider* HeightTB = Form.findChild<QSlider*>(QStringLiteral("HeightTB"));
    QSpinBox* WidthSE = Form.findChild<QSpinBox*>(QStringLiteral("WidthSE"));
    QSpinBox* HeightSE = Form.findChild<QSpinBox*>(QStringLiteral("HeightSE"));
    QPushButton* OKButton = Form.findChild<QPushButton*>(QStringLiteral("OKButton"));
    QPushButton* CancelButton = Form.findChild<QPushButton*>(QStringLiteral("CancelButton"));

    // Runs ShowSizeTool and acts on the window while it is shown modally.
    bool Show(int& width, int& height, const std::function<void()>& inside) {
        // Set by the queued lambda, so a ShowSizeTool that returned without ever entering an event
        // loop is reported rather than passing silently.
        bool ran = false;
        // A zero-delay single shot fires only once an event loop runs, here the modal loop inside
        // ShowSizeTool, so the lambda sees the dialog already shown; with &Form as context the
        // call is dropped if the form is gone.
        QTimer::singleShot(0, &Form, [&] {
            ran = true;
            EXPECT_TRUE(Form.isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &Form);
            inside();
            // Rejecting a dialog that inside left open ends the modal loop, so ShowSizeTool
            // returns and the test fails instead of hanging.
            if (Form.isVisible()) {
                ADD_FAILURE() << "the size tool was left open";
                Form.reject();
            }
        });
        // Blocks until the dialog closes; width and height are read on entry and written back on
        // acceptance.
        const bool accepted = Form.ShowSizeTool(width, height);
        EXPECT_TRUE(ran);
        return accepted;
    }
};

// Selecting all before typing replaces the whole text, so typing 450 over 300 gives 450 rather
// than 300450.
void TypeInto(QSpinBox* spin, const QString& text) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
}

// Where the style draws the centre of the thumb at the position, in the window's coordinates.
int ThumbCentreInWindow(const QSlider* slider, int value) {
    // x() and y() are relative to the parent widget, so the sum is in window coordinates while the
    // slider sits directly on the form.
    const int start = slider->orientation() == Qt::Horizontal ? slider->x() : slider->y();
    return start + SliderThumbCentre(slider, value);
}

// Fixes the designed size, the title bar buttons, the control ranges and the rectangle's corner at
// (63, 104), which the geometry checks below build on.
TEST(VisualSizerForm, WindowAsDesigned) {
    TSizer sizer;
    EXPECT_EQ(sizer.Form.windowTitle(), QStringLiteral("Visual Resizer"));
    EXPECT_EQ(sizer.Form.size(), QSize(772, 536));
    EXPECT_TRUE(sizer.Form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(sizer.Form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(sizer.OKButton->isDefault());
    for (QSpinBox* spin : {sizer.WidthSE, sizer.HeightSE}) {
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 10000);
        EXPECT_EQ(spin->singleStep(), 10);
    }
    EXPECT_EQ(sizer.WidthTB->maximum(), 2000);
    EXPECT_EQ(sizer.HeightTB->maximum(), 1500);
    EXPECT_EQ(sizer.WidthTB->tickInterval(), 10);
    EXPECT_EQ(sizer.HeightTB->tickInterval(), 10);
    EXPECT_EQ(sizer.Form.SizeRectangle().topLeft(), QPoint(63, 104));
}

// Each thumb stands on the rectangle's edge that it moves, one pixel per position.
TEST(VisualSizerForm, ThumbsStandOnTheRectangleEdges) {
    TSizer sizer;
    // The values cover both ends and an odd value; for 137 the width thumb must sit at 63 + 137 =
    // 200, the rectangle's right edge.
    for (int value : {0, 1, 137, 1000, 1500}) {
        SCOPED_TRACE(value);
        // Set without showing the form; the geometry is read straight from the hidden widgets.
        sizer.Form.SetWidth(value);
        sizer.Form.SetHeight(value);
        const QRect shape = sizer.Form.SizeRectangle();
        EXPECT_EQ(ThumbCentreInWindow(sizer.WidthTB, value), shape.left() + shape.width());
        EXPECT_EQ(ThumbCentreInWindow(sizer.HeightTB, value), shape.top() + shape.height());
    }
    // The slider's last position, 2000, sits at 63 + 2000, so the full slider range lines up with
    // the rectangle.
    EXPECT_EQ(ThumbCentreInWindow(sizer.WidthTB, 2000), 63 + 2000);
}

// 3000 lies past the width slider's maximum of 2000: the slider stops at 2000 while the spin edit,
// the rectangle and the returned width keep 3000.
TEST(VisualSizerForm, WidthBeyondTheSliderIsKeptAndReturned) {
    TSizer sizer;
    int width = 3000;
    int height = 200;
    const bool accepted = sizer.Show(width, height, [&] {
        EXPECT_EQ(sizer.WidthTB->value(), 2000);
        EXPECT_EQ(sizer.WidthSE->value(), 3000);
        EXPECT_EQ(sizer.Form.SizeRectangle().width(), 3000);
        EXPECT_EQ(sizer.HeightTB->value(), 200);
        EXPECT_EQ(sizer.Form.SizeRectangle().height(), 200);
        sizer.OKButton->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(width, 3000);
    EXPECT_EQ(height, 200);
}

// Home moves each slider to 0, below the spin edits' minimum of 1; the rectangle follows the
// slider to 0 by 0, while the spin edits, and so the returned size, stop at 1.
TEST(VisualSizerForm, SliderAtZeroGivesTheSpinMinimum) {
    TSizer sizer;
    int width = 640;
    int height = 480;
    const bool accepted = sizer.Show(width, height, [&] {
        QTest::keyClick(sizer.WidthTB, Qt::Key_Home);
        QTest::keyClick(sizer.HeightTB, Qt::Key_Home);
        EXPECT_EQ(sizer.WidthTB->value(), 0);
        EXPECT_EQ(sizer.WidthSE->value(), 1);
        EXPECT_EQ(sizer.HeightSE->value(), 1);
        EXPECT_EQ(sizer.Form.SizeRectangle().size(), QSize(0, 0));
        sizer.OKButton->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

// Uses show() rather than the modal ShowSizeTool, so the controls can be driven directly without a
// nested event loop.
TEST(VisualSizerForm, TypingMovesSliderAndRectangleAtOnce) {
    TSizer sizer;
    sizer.Form.show();
    sizer.Form.SetWidth(300);
    sizer.Form.SetHeight(300);
    TypeInto(sizer.HeightSE, QStringLiteral("450"));
    EXPECT_EQ(sizer.HeightTB->value(), 450);
    EXPECT_EQ(sizer.Form.SizeRectangle().height(), 450);
    TypeInto(sizer.WidthSE, QStringLiteral("1200"));
    EXPECT_EQ(sizer.WidthTB->value(), 1200);
    EXPECT_EQ(sizer.Form.SizeRectangle().width(), 1200);
    // Moving a slider by keyboard moves the spin edit and the rectangle.
    QTest::keyClick(sizer.HeightTB, Qt::Key_Down);
    // One key press is one single step, taking the height from 450 to 451 in both the spin edit
    // and the rectangle.
    EXPECT_EQ(sizer.HeightSE->value(), 451);
    EXPECT_EQ(sizer.Form.SizeRectangle().height(), 451);

    // The rectangle is painted at the chosen size.
    TypeInto(sizer.HeightSE, QStringLiteral("250"));
    // grab paints the form into an image so pixel colours can be read back.
    const QImage shot = sizer.Form.grab().toImage();
    const QRect shape = sizer.Form.SizeRectangle();
    ASSERT_EQ(shape, QRect(63, 104, 1200, 250));
    // A point 300 across and 100 down lies inside the 1200 by 250 rectangle and is white; the
    // bottom row is the black outline, and five rows below it is background, not white.
    EXPECT_EQ(shot.pixelColor(shape.left() + 300, shape.top() + 100), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(shape.left() + 300, shape.bottom()), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(shape.left() + 300, shape.bottom() + 5), QColor(Qt::white));
    sizer.Form.hide();
}

// Every way of closing the tool other than OK refuses, also after an earlier OK.
TEST(VisualSizerForm, RefusalAfterAnEarlierOkReportsNothingAccepted) {
    struct TWay {
        const char* Name;
        std::function<void(TSizer&)> Close;
    };
    const TWay ways[] = {
        {"Cancel", [](TSizer& s) { s.CancelButton->click(); }},
        {"Escape", [](TSizer& s) { QTest::keyClick(&s.Form, Qt::Key_Escape); }},
        {"close box", [](TSizer& s) { s.Form.close(); }},
    };
    // One form serves all three ways, so each pass first accepts 640, leaving that value in the
    // form, and then checks that the earlier acceptance does not carry into the refused run.
    TSizer sizer;
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        int width = 100;
        int height = 100;
        EXPECT_TRUE(sizer.Show(width, height, [&] {
            TypeInto(sizer.WidthSE, QStringLiteral("640"));
            sizer.OKButton->click();
        }));
        EXPECT_EQ(width, 640);

        EXPECT_FALSE(sizer.Show(width, height, [&] {
            EXPECT_EQ(sizer.WidthSE->value(), 640);
            TypeInto(sizer.WidthSE, QStringLiteral("900"));
            TypeInto(sizer.HeightSE, QStringLiteral("700"));
            way.Close(sizer);
        }));
        // After a refusal the arguments keep what they held before the call: 640 from the accepted
        // run and the untouched 100, not the typed 900 and 700.
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 100);
        // Accepted reads false after the refusal even though the form's previous run was accepted.
        EXPECT_FALSE(sizer.Form.Accepted());
    }
}

// A negative width becomes 0 and a height above 10000 is cut to 10000, while a width of 3000 is
// kept; SliderStartFor(63, 11) gives 63 − 11 = 52.
TEST(VisualSizerForm, PlacementRules) {
    EXPECT_EQ(SizerRectangleSize(-5, 20), QSize(0, 20));
    EXPECT_EQ(SizerRectangleSize(3000, 20000), QSize(3000, 10000));
    EXPECT_EQ(SliderStartFor(63, 11), 52);
    EXPECT_EQ(SliderLengthFor(2000, 2040, 2020), 2020);
}

} // namespace
