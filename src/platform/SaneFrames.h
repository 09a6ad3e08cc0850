#pragma once

#include <sane/sane.h>

#include <QByteArray>
#include <QImage>
#include <QString>

// Builds the one picture of a scanned page from the frames the scanner sends: a grey or RGB
// frame, or a red, a green and a blue frame in any order (three-pass), at 1, 8 or 16 bits a
// sample. Grey pages give 8-bit grey pictures (1-bit pages two-colour ones), colour pages
// 24-bit RGB. A frame whose height is not known in advance (-1) takes the lines it delivers.
class TPageAssembler {
public:
    // The largest frame taken; a scanner that sends more has its page refused.
    static constexpr qint64 MaxFrameBytes = qint64(1) << 30;
    static constexpr int MaxSide = 65535;

    // Starts a frame; false (see Error) for parameters no picture can be made of.
    bool BeginFrame(const SANE_Parameters& parameters);
    // Data of the current frame, in the order read.
    bool AddData(const unsigned char* data, int length);
    // Ends the current frame; false when it gave no picture.
    bool EndFrame();
    // After the last frame of a page.
    bool PageComplete() const { return FComplete; }
    // The finished page; the assembler is then ready for the next one.
    QImage TakePage();
    // How much of the current frame has come, 0 to 100, or -1 when its size is not known.
    int Percent() const;
    QString Error() const { return FError; }

private:
    bool Fail(const QString& error);
    QImage FrameToImage(int lines) const;

    SANE_Parameters FParameters{};
    QByteArray FData;
    QImage FPage;
    bool FInFrame = false;
    bool FComplete = false;
    // Which of red, green and blue a three-pass page has so far.
    int FChannelsDone = 0;
    QString FError;
};
