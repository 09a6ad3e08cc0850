// Mailing the e-mail size's outputs: what xdg-email is given, what it hands the mail client (seen
// through an xdg-email-hook.sh on PATH, which xdg-email runs with the mailto address), and what
// the user is told when it fails.
#include "MainFormHarness.h"
#include "extras/mail/MailSender.h"
#include "processing/ImageThread.h"
#include "processing/OutputNaming.h"

#include <QAction>
#include <QDirIterator>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// Programs put first on PATH for a test, PATH restored afterwards.
class TFakePath {
public:
    // Puts the sandbox's bin folder first on PATH. With keepSystem false, PATH holds that folder
    // alone, so only scripts added here can be found.
    explicit TFakePath(const TSandBox& box, bool keepSystem = true)
        : FBin(box.File(QStringLiteral("bin")))
        , FBox(box)
        , FOldPath(qgetenv("PATH")) {
        QDir().mkpath(FBin);
        // For bin "/s/bin" and an old PATH of "/usr/bin", the new PATH is "/s/bin:/usr/bin";
        // without keepSystem it is just "/s/bin".
        qputenv("PATH", FBin.toLocal8Bit() + (keepSystem ? ":" + FOldPath : QByteArray()));
    }
    // Restores the PATH saved at construction, even when an assertion ends the test early.
    ~TFakePath() { qputenv("PATH", FOldPath); }
    // A copy would restore PATH a second time from its own destructor.
    TFakePath(const TFakePath&) = delete;
    TFakePath& operator=(const TFakePath&) = delete;

    // The body is wrapped in a sh shebang and a final newline, and the file is made executable by
    // its owner so that a PATH lookup can run it.
    void AddScript(const QString& name, const QString& body) const {
        const QString script =
            FBox.WriteText(QStringLiteral("bin/") + name, ("#!/bin/sh\n" + body + "\n").toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString FBin;
    // Held by reference, so the sandbox must outlive this object.
    const TSandBox& FBox;
    QByteArray FOldPath;
};

// The message xdg-email handed on: its subject and attachments, read from the mailto address.
struct TMail {
    QString Subject;
    QStringList Attachments;
    // True only when the log starts with mailto:, which tells a message with no subject apart from
    // no message at all.
    bool Seen = false;
};

// Trims printf's newline, then splits the query on '&' and percent-decodes each value. For
// "mailto:?subject=S&attach=%2Fa.jpg" this gives Subject "S" and Attachments ["/a.jpg"]; other
// keys are ignored, and repeated attach keys keep their order.
TMail ReadMailto(const QByteArray& recorded) {
    TMail mail;
    QByteArray address = recorded.trimmed();
    if (!address.startsWith("mailto:"))
        return mail;
    mail.Seen = true;
    const qsizetype query = address.indexOf('?');
    // An address with no query is still Seen, with an empty subject and no attachments.
    if (query < 0)
        return mail;
    for (const QByteArray& pair : address.mid(query + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        const QString value = QUrl::fromPercentEncoding(pair.mid(equals + 1));
        if (key == "subject")
            mail.Subject = value;
        else if (key == "attach")
            mail.Attachments << value;
    }
    return mail;
}

class MailSenderTest : public TMainFormHarness {
protected:
    // An xdg-email-hook.sh that notes the address it was given and ends with `status`.
    void InstallHook(const TFakePath& path, int status = 0) {
        // printf '%s' writes the first argument as it is, without reading escapes in it, into
        // MailLog; the script then exits with status.
        path.AddScript(
            QStringLiteral("xdg-email-hook.sh"),
            QStringLiteral("printf '%s\\n' \"$1\" > '%1'\nexit %2").arg(MailLog()).arg(status));
    }
    QString MailLog() const { return FBox.File(QStringLiteral("mailto.txt")); }
    TMail Mail() const { return ReadMailto(FileBytes(MailLog())); }

    // Numbers are zero-padded (photo01 to photo10), so sorted file order matches the numbering.
    QStringList WritePhotos(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString path =
                FBox.File(QStringLiteral("photos/photo%1.jpg").arg(i, 2, 10, QChar('0')));
            QDir().mkpath(QFileInfo(path).absolutePath());
            EXPECT_TRUE(MakePhoto(160, 120, static_cast<quint32>(i)).save(path));
            paths << path;
        }
        return paths;
    }
    // Builds the path a source gets for a size: Output(), then "Resized Images/", then the size's
    // folder, then the name OutputFileName gives it under the current settings.
    QString OutputOf(const QString& source, int sizeIndex) const {
        return Output() + QStringLiteral("Resized Images/") + SizeFolderName(sizeIndex) +
               QLatin1Char('/') + OutputFileName(FSettings, source, sizeIndex);
    }
    QStringList OutputFiles() const {
        QStringList files;
        QDirIterator it(Output(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    // The window with the program's mailer plugged in.
    std::unique_ptr<TZVMainForm> MakeMailingForm(const QStringList& photos) {
        // The mailer appends MailProcessedImages' return value to FResults, so each test can check
        // what was returned. The no-op report presenter keeps a run's failures from opening a
        // report.
        auto form = MakeForm(photos);
        form->SetMailer([this](const QString& subject, const QStringList& files) {
            FResults << MailProcessedImages(FPrompts, FClient, subject, files);
        });
        form->SetReportPresenter([](const TFailures&) {});
        return form;
    }

    TMailClient FClient;
    QList<int> FResults;
};

// An empty path is dropped, and the other files keep their order with one --attach each.
TEST(MailArgumentsTest, TheSubjectThenOneAttachPerFileInOrderAndNoEmptyPath) {
    EXPECT_EQ(MailArguments(QStringLiteral("S"), {}), QStringList({"--subject", "S"}));
    EXPECT_EQ(MailArguments(QStringLiteral("Zoravel 2 Email"),
                            {QStringLiteral("/a/2.jpg"), QString(), QStringLiteral("/a/1 b.jpg")}),
              QStringList({"--subject", "Zoravel 2 Email", "--attach", "/a/2.jpg", "--attach",
                           "/a/1 b.jpg"}));
}

TEST_F(MailSenderTest, TenImagesGiveTenAttachmentsInProcessingOrder) {
    TFakePath path(FBox);
    InstallHook(path);
    const QStringList photos = WritePhotos(10);
    WriteStartSettings();
    auto form = MakeMailingForm(photos);
    // Checked first, because triggering a disabled action does nothing and the run would never
    // start.
    ASSERT_TRUE(form->Action(TActionId::EmailImages)->isEnabled());
    form->Action(TActionId::EmailImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));

    QStringList expected;
    for (const QString& photo : photos)
        expected << OutputOf(photo, SizeLarge);
    const TMail mail = Mail();
    ASSERT_TRUE(mail.Seen);
    EXPECT_EQ(mail.Subject, QStringLiteral("Zoravel 2 Email"));
    EXPECT_EQ(mail.Attachments, expected);
    // One entry, so the mailer ran exactly once, and it returned 0.
    EXPECT_EQ(FResults, QList<int>{0});
    EXPECT_TRUE(FPrompts.Calls().isEmpty()) << "success says nothing";
}

TEST_F(MailSenderTest, ARunThatProcessedNothingStillOpensAMessageWithTheSubjectAlone) {
    TFakePath path(FBox);
    InstallHook(path);
    // Taken into the list as JPEGs by their first bytes; they fail in the run.
    const QStringList sources{FBox.WriteText(QStringLiteral("photos/a.jpg"), "\xFF\xD8\xFF no"),
                              FBox.WriteText(QStringLiteral("photos/b.jpg"), "\xFF\xD8\xFF no")};
    WriteStartSettings();
    auto form = MakeMailingForm(sources);
    form->Action(TActionId::EmailImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));

    const TMail mail = Mail();
    ASSERT_TRUE(mail.Seen);
    EXPECT_EQ(mail.Subject, QStringLiteral("Zoravel 2 Email"));
    EXPECT_TRUE(mail.Attachments.isEmpty());
    EXPECT_EQ(FResults, QList<int>{0});
}

TEST_F(MailSenderTest, TheEmailSizeIsWrittenAndAttachedEvenWhenItIsOff) {
    TFakePath path(FBox);
    InstallHook(path);
    const QStringList photos = WritePhotos(2);
    WriteStartSettings([](TSettings& s) {
        // The e-mail size is one the settings do not process.
        s.EMAIL_DIMENSION = SizeThumbnail;
        s.PROCESS_THUMB = false;
    });
    auto form = MakeMailingForm(photos);
    form->Action(TActionId::EmailImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));

    const QStringList thumbs{OutputOf(photos[0], SizeThumbnail),
                             OutputOf(photos[1], SizeThumbnail)};
    EXPECT_EQ(Mail().Attachments, thumbs);
    for (const QString& thumb : thumbs)
        EXPECT_TRUE(QFileInfo(thumb).isFile()) << thumb.toStdString();
    // The sizes that are on are written as usual, but not attached.
    EXPECT_TRUE(QFileInfo(OutputOf(photos[0], SizeLarge)).isFile());
}

// FakeStatus is only used when HookStatus is -1 and NoXdgEmail is false. Shown is both the value
// expected back from MailProcessedImages and the number expected in the message.
struct TFailingMail {
    const char* Name;
    // The hook's exit status, or -1 for a whole xdg-email of the test's own.
    int HookStatus;
    int FakeStatus;
    bool NoXdgEmail;
    int Shown;
};

TEST_F(MailSenderTest, AFailedHandOverIsShownWithItsNumberAndTheOutputsRemain) {
    // xdg-email ends with 4 when the mail client fails (the hook's 1 among it); its own status
    // is what is shown; without xdg-email on PATH the number is -1.
    const TFailingMail cases[] = {
        {"a hook that fails", 1, 0, false, 4},
        {"an xdg-email that ends with 1", -1, 1, false, 1},
        {"no xdg-email on PATH", -1, 0, true, -1},
    };
    const QStringList photos = WritePhotos(1);
    for (const TFailingMail& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh sandbox each case, so no script from an earlier case is left on PATH.
        TSandBox bin;
        // Dropping the system PATH in the third case leaves nowhere to find xdg-email.
        TFakePath path(bin, !c.NoXdgEmail);
        // A hook status means the real xdg-email runs and only the hook fails.
        if (c.HookStatus >= 0)
            path.AddScript(QStringLiteral("xdg-email-hook.sh"),
                           QStringLiteral("exit %1").arg(c.HookStatus));
        else if (!c.NoXdgEmail)
            path.AddScript(QStringLiteral("xdg-email"),
                           QStringLiteral("exit %1").arg(c.FakeStatus));
        WriteStartSettings();
        // FResults belongs to the fixture and would keep the earlier cases' values.
        FResults.clear();
        TScriptedPrompts prompts;
        prompts.AnswerMessage(pbOk);
        // Built with MakeForm and its own mailer so that the failure message goes to this case's
        // scripted prompts rather than to FPrompts.
        auto form = MakeForm(prompts, photos);
        form->SetMailer([&](const QString& subject, const QStringList& files) {
            FResults << MailProcessedImages(prompts, FClient, subject, files);
        });
        form->Action(TActionId::EmailImages)->trigger();
        EXPECT_TRUE(WaitForRunEnd(*form));

        EXPECT_EQ(FResults, QList<int>{c.Shown});
        ASSERT_EQ(prompts.Calls().size(), 1);
        const TMessageRequest& shown = prompts.Calls()[0].MessageRequest;
        EXPECT_EQ(shown.Text, QStringLiteral("Error sending mail (%1).").arg(c.Shown));
        EXPECT_EQ(shown.Caption, QStringLiteral("Error"));
        EXPECT_EQ(shown.Icon, TPromptIcon::Error);
        EXPECT_EQ(shown.Buttons, TPromptButtons(pbOk));
        EXPECT_TRUE(QFileInfo(OutputOf(photos[0], SizeLarge)).isFile());
        // The next case starts from the same list.
        QDir(Output()).removeRecursively();
        QDir().mkpath(Output());
    }
}

TEST_F(MailSenderTest, AnEmptyPathIsLeftOutAndTheOtherFilesStillGo) {
    TFakePath path(FBox);
    InstallHook(path);
    const QString a = FBox.WriteText(QStringLiteral("a.jpg"), "a");
    const QString b = FBox.WriteText(QStringLiteral("b.jpg"), "b");
    // Called directly, without a form or run, to check that the empty entry is left out.
    EXPECT_EQ(MailProcessedImages(FPrompts, FClient, QStringLiteral("S"), {a, QString(), b}), 0);
    EXPECT_EQ(Mail().Attachments, QStringList({a, b}));
}

TEST_F(MailSenderTest, ClosingTheWindowWhileTheMailClientIsOpenClosesItAfterwards) {
    const QStringList photos = WritePhotos(1);
    WriteStartSettings();
    auto form = MakeForm(photos);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SetReportPresenter([](const TFailures&) {});
    bool refused = false;
    bool visibleDuringMail = false;
    // This mailer never starts a mail client; it closes the window itself while the mail step is
    // running.
    form->SetMailer([&](const QString&, const QStringList&) {
        // The user closes the window while the compose window is open.
        refused = !form->close();
        visibleDuringMail = form->isVisible();
    });
    form->Action(TActionId::EmailImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));

    EXPECT_TRUE(refused);
    EXPECT_TRUE(visibleDuringMail);
    EXPECT_FALSE(form->isVisible()) << "closed once the mail client was done";
}

TEST_F(MailSenderTest, TheProgramGoesOnHandlingItsEventsWhileTheMailClientIsOpen) {
    // The mail client stays open until the test's timer, which only a live event loop fires,
    // lets it go.
    TFakePath path(FBox);
    const QString closed = FBox.File(QStringLiteral("closed"));
    // The fake xdg-email checks for the file every 0.05 s, up to 600 times (about 30 s). It exits
    // 0 if the file has appeared and 9 if not.
    path.AddScript(QStringLiteral("xdg-email"),
                   QStringLiteral("i=0\nwhile [ ! -e '%1' ] && [ $i -lt 600 ]; do sleep 0.05; "
                                  "i=$((i+1)); done\n[ -e '%1' ] && exit 0 || exit 9")
                       .arg(closed));
    int ticks = 0;
    QTimer timer;
    // At 20 ms per tick, the file appears after about 60 ms, but only if timer events run while
    // Compose is waiting.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            FBox.WriteText(QStringLiteral("closed"), "");
    });
    timer.start(20);
    // A result of 0 means the timer fired during Compose, so the event loop kept running.
    EXPECT_EQ(FClient.Compose(QStringLiteral("S"), {}), 0);
    EXPECT_GE(ticks, 3);
}

} // namespace
