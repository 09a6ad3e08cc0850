/*
 * Checks the main window's Options action with a real TDefaultsForm. The action is offered only
 * once an opener is handed in and while the window is idle. OK on the dialog rebuilds the side
 * bar, restyles the list, saves to the settings file and updates the fast options panel.
 * ChangeOptions runs one whole round trip: open, edit, press OK, wait for the dialog to be freed.
 */
#include "MainFormHarness.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "settings/options/DefaultsForm.h"
#include "sidebar/ExBar.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// A missing side bar gives an empty list, so a hidden bar compares as no captions.
QStringList Captions(const TExBar* bar) {
    QStringList captions;
    if (bar)
        for (const auto& group : bar->Groups())
            captions << group->Caption();
    return captions;
}

class MainFormOptionsTest : public TMainFormHarness {
protected:
    // Opens the dialog through the Options action, lets `edit` change it and presses OK.
    void ChangeOptions(TZVMainForm& form, const std::function<void(TDefaultsForm&)>& edit) {
        form.Action(TActionId::Defaults)->trigger();
        // QPointer becomes null once the dialog is deleted, which the wait after OK relies on.
        QPointer<TDefaultsForm> dialog = form.findChild<TDefaultsForm*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isModal());
        edit(*dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000)) << "freed on close";
    }
    // EXPECT is used rather than ASSERT, because gtest's ASSERT only works in functions returning
    // void; a missing control is reported, then null is returned.
    template <class T> static T* Control(QWidget& parent, const char* name) {
        T* control = parent.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(MainFormOptionsTest, OptionsIsOfferedOnceTheDialogIsHandedIn) {
    WriteStartSettings();
    auto form = MakeForm();
    QAction* options = form->Action(TActionId::Defaults);
    form->UpdateActions();
    // Without SetOptionsDialog there is nothing to open, so the action stays disabled.
    EXPECT_FALSE(options->isEnabled());
    TDefaultsFormOpener opener({FSettings, Ini(), FPrompts, nullptr, Formats()});
    form->SetOptionsDialog(&opener);
    form->UpdateActions();
    EXPECT_TRUE(options->isEnabled());
    // False marks the window as busy, which disables Options; the last line makes it idle again.
    form->SetStopProcessing(false);
    EXPECT_FALSE(options->isEnabled()) << "only while idle";
    form->SetStopProcessing(true);
}

TEST_F(MainFormOptionsTest, OkRebuildsTheSideBarAndAppliesTheListStyle) {
    WriteStartSettings();
    auto form = MakeForm();
    TDefaultsFormOpener opener({FSettings, Ini(), FPrompts, nullptr, Formats()});
    form->SetOptionsDialog(&opener);
    EXPECT_EQ(Captions(form->SideBar()), QStringList({"Picture Tasks", "Details"}));
    EXPECT_TRUE(form->ListView()->ThumbnailStyle());
    // Set on the panel before the dialog opens; the dialog's check proves the panel's edit is
    // already in the shared settings.
    Control<QSpinBox>(*form->FastOptions(), "WidthSE")->setValue(777);

    ChangeOptions(*form, [](TDefaultsForm& dialog) {
        EXPECT_EQ(Control<QSpinBox>(dialog, "LargeWidthSE")->value(), 777);
        // Clicking the check box switches the Picture Tasks group off, so only Details is left.
        Control<QCheckBox>(dialog, "PictureTaskCB")->click();
        Control<QRadioButton>(dialog, "ListIconsSmallRB")->click();
    });
    EXPECT_EQ(Captions(form->SideBar()), QStringList({"Details"}));
    EXPECT_FALSE(form->ListView()->ThumbnailStyle());
    TSettings stored;
    LoadSettings(stored, Ini());
    EXPECT_FALSE(stored.PICTURE_TASK);
    EXPECT_EQ(stored.LIST_ICONS, 1);
    EXPECT_EQ(stored.LARGE_WIDTH, 777);
    // The panel shows the saved value after OK as well.
    EXPECT_EQ(Control<QSpinBox>(*form->FastOptions(), "WidthSE")->value(), 777);

    // Switching the bar off removes the side bar and its Details group entirely.
    ChangeOptions(*form,
                  [](TDefaultsForm& dialog) { Control<QCheckBox>(dialog, "XPBarCB")->click(); });
    EXPECT_EQ(form->SideBar(), nullptr);
    EXPECT_EQ(form->DetailsGroup(), nullptr);

    // Both boxes clicked again bring back both groups and a new Details group.
    ChangeOptions(*form, [](TDefaultsForm& dialog) {
        Control<QCheckBox>(dialog, "XPBarCB")->click();
        Control<QCheckBox>(dialog, "PictureTaskCB")->click();
    });
    EXPECT_EQ(Captions(form->SideBar()), QStringList({"Picture Tasks", "Details"}));
    EXPECT_NE(form->DetailsGroup(), nullptr);
}

} // namespace
