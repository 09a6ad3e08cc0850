/*
 * Stands in for every prompt and dialog the window can raise. Tests queue answers in order with
 * the Answer methods. Each prompt records its call, then takes the front answer if it is of the
 * same kind; otherwise it fails the test and returns what a cancelled dialog gives. CallsOf lets a
 * test inspect the recorded calls of one kind, and the destructor fails the test for every answer
 * that was never used.
 */
#include "ScriptedPrompts.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace ZVTest {

namespace {

const char* KindName(TPromptCall::TKind kind) {
    switch (kind) {
    case TPromptCall::Message:
        return "message";
    case TPromptCall::OpenFiles:
        return "open-file dialog";
    case TPromptCall::PickFolder:
        return "folder dialog";
    case TPromptCall::PickColour:
        return "colour dialog";
    case TPromptCall::PickFont:
        return "font dialog";
    case TPromptCall::QueryText:
        return "text query";
    case TPromptCall::SetUpPrinter:
        return "print dialog";
    }
    // Reached only for a value outside the listed kinds.
    return "prompt";
}

} // namespace

TScriptedPrompts::~TScriptedPrompts() {
    // Each unused answer is reported as a failure of its own.
    for (const TScripted& left : FAnswers)
        ADD_FAILURE() << "scripted answer for a " << KindName(left.Kind) << " was never asked for";
}

void TScriptedPrompts::AnswerMessage(TPromptButton button) {
    // Answers form a queue, so they must be added in the order the prompts will come.
    FAnswers.push_back({TPromptCall::Message, button});
}

void TScriptedPrompts::AnswerFiles(const QStringList& files) {
    FAnswers.push_back({TPromptCall::OpenFiles, files});
}

void TScriptedPrompts::AnswerFolder(const std::optional<QString>& folder) {
    FAnswers.push_back({TPromptCall::PickFolder, folder});
}

void TScriptedPrompts::AnswerColour(const std::optional<QColor>& colour) {
    FAnswers.push_back({TPromptCall::PickColour, colour});
}

void TScriptedPrompts::AnswerFont(const std::optional<TFontDialogChoice>& font) {
    FAnswers.push_back({TPromptCall::PickFont, font});
}

void TScriptedPrompts::AnswerText(const std::optional<QString>& text) {
    FAnswers.push_back({TPromptCall::QueryText, text});
}

void TScriptedPrompts::AnswerPrinter(const std::optional<QString>& pdfFile) {
    FAnswers.push_back({TPromptCall::SetUpPrinter, pdfFile});
}

std::vector<TPromptCall> TScriptedPrompts::CallsOf(TPromptCall::TKind kind) const {
    std::vector<TPromptCall> calls;
    for (const TPromptCall& call : FCalls)
        if (call.Kind == kind)
            calls.push_back(call);
    return calls;
}

std::optional<TScriptedPrompts::TAnswer> TScriptedPrompts::Next(TPromptCall::TKind kind,
                                                                const QString& what) {
    // On a kind mismatch the answer stays queued, so a later prompt of its kind can still take it.
    if (FAnswers.empty() || FAnswers.front().Kind != kind) {
        ADD_FAILURE() << "unscripted " << KindName(kind) << ": " << what.toStdString();
        return std::nullopt;
    }
    TAnswer answer = FAnswers.front().Answer;
    FAnswers.pop_front();
    return answer;
}

template <typename TResult>
TResult TScriptedPrompts::Ask(const TPromptCall& call, const QString& what) {
    // The call is recorded before the answer is looked up, so an unscripted prompt still shows in
    // CallsOf.
    FCalls << call;
    const std::optional<TAnswer> answer = Next(call.Kind, what);
    // An empty list or no value is what each dialog gives when cancelled.
    return answer ? std::get<TResult>(*answer) : TResult();
}

TPromptButton TScriptedPrompts::Message(const TMessageRequest& request) {
    TPromptCall call;
    call.Kind = TPromptCall::Message;
    call.MessageRequest = request;
    FCalls << call;
    const auto answer = Next(TPromptCall::Message, request.Text);
    // With no usable answer the prompt is treated as dismissed, returning the button EscapeButton
    // picks from those offered.
    if (!answer)
        return EscapeButton(request.Buttons);
    const TPromptButton button = std::get<TPromptButton>(*answer);
    // A scripted button that is not offered fails the check but is still returned.
    EXPECT_TRUE(request.Buttons & button)
        << "the scripted button is not offered by: " << request.Text.toStdString();
    return button;
}

QStringList TScriptedPrompts::OpenFiles(const TOpenFileRequest& request) {
    // The title given here is only used to name the prompt in a failure message.
    return Ask<QStringList>({.Kind = TPromptCall::OpenFiles, .OpenRequest = request},
                            request.Title);
}

std::optional<QString> TScriptedPrompts::PickFolder(const TFolderRequest& request) {
    return Ask<std::optional<QString>>({.Kind = TPromptCall::PickFolder, .FolderRequest = request},
                                       request.Caption);
}

std::optional<QColor> TScriptedPrompts::PickColour(const QColor& initial) {
    return Ask<std::optional<QColor>>({.Kind = TPromptCall::PickColour, .InitialColour = initial},
                                      initial.name());
}

std::optional<TFontDialogChoice> TScriptedPrompts::PickFont(const TFontDialogChoice& initial) {
    return Ask<std::optional<TFontDialogChoice>>(
        {.Kind = TPromptCall::PickFont, .InitialFont = initial}, initial.Font.family());
}

std::optional<QString> TScriptedPrompts::QueryText(const TTextQuery& query) {
    return Ask<std::optional<QString>>({.Kind = TPromptCall::QueryText, .Query = query},
                                       query.Prompt);
}

bool TScriptedPrompts::SetUpPrinter(QPrinter& printer) {
    const auto file =
        Ask<std::optional<QString>>({.Kind = TPromptCall::SetUpPrinter}, QStringLiteral("print"));
    // No file means the dialog was cancelled, and the printer is left as it was.
    if (!file)
        return false;
    // Printing goes to a PDF at the scripted path, so a test can inspect the output without a real
    // printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    return true;
}

} // namespace ZVTest
