#pragma once

#include <QString>
#include <QStringList>

class TPrompts;

// The user's mail client, reached through xdg-email: a new message with a subject and
// attachments, which the user completes and sends.
class TMailClient {
public:
    virtual ~TMailClient() = default;
    // Opens the compose window and waits until the client has taken the message. Returns -1
    // when xdg-email cannot be run, else its exit status (0 when the client took it).
    virtual int Compose(const QString& subject, const QStringList& attachments);
};

// The arguments xdg-email gets: the subject, then one "--attach" per file in list order. An
// empty path (a size that was not written) is left out, since xdg-email would refuse the whole
// message for it.
QStringList MailArguments(const QString& subject, const QStringList& attachments);

// Runs a program to its end while the window goes on drawing (the user's input waits, as for a
// modal dialog). Returns -1 when it cannot be started or does not end normally, else its exit
// status.
int RunAndWait(const QString& program, const QStringList& arguments);

// Hands the files to the mail client and returns its result; a result other than 0 is shown as
// "Error sending mail (%d)." under "Error". The files stay where they are either way.
int MailProcessedImages(TPrompts& prompts, TMailClient& client, const QString& subject,
                        const QStringList& attachments);
