#include "extras/mail/MailSender.h"

#include "platform/Prompts.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

QStringList MailArguments(const QString& subject, const QStringList& attachments) {
    QStringList arguments{QStringLiteral("--subject"), subject};
    for (const QString& file : attachments) {
        if (file.isEmpty())
            continue;
        arguments << QStringLiteral("--attach") << file;
    }
    return arguments;
}

int RunAndWait(const QString& program, const QStringList& arguments) {
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    int result = -1;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop,
                     [&](int exitCode, QProcess::ExitStatus status) {
                         result = status == QProcess::NormalExit ? exitCode : -1;
                         loop.quit();
                     });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(executable, arguments);
    // The compose window may stay open for long: the window keeps drawing meanwhile, while
    // clicks and keys wait, so that no second run starts under this one.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) {
        // The loop was ended from outside (the program quits): the client keeps what it has.
        process.disconnect();
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return result;
}

int TMailClient::Compose(const QString& subject, const QStringList& attachments) {
    return RunAndWait(QStringLiteral("xdg-email"), MailArguments(subject, attachments));
}

int MailProcessedImages(TPrompts& prompts, TMailClient& client, const QString& subject,
                        const QStringList& attachments) {
    const int result = client.Compose(subject, attachments);
    if (result != 0)
        MessageDlg(prompts, QStringLiteral("Error sending mail (%1).").arg(result),
                   TPromptIcon::Error, pbOk);
    return result;
}
