// Binds the image library as the program does, works a picture when given one, releases the
// library as the program does at its end, says "released" and waits for a signal. The end of
// its input ends it with status 5, so it never outlives the test.
#include "engine/ImageMagickAPI.h"
#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    ImageMagickAPI::SetLibraryFileName(QString::fromLocal8Bit(argv[1]));
    {
        TPictureFormats formats;
        TImageModule module(formats);
        if (!MagickLibraryLoaded())
            return 3;
        if (argc > 2) {
            TMagickImage image;
            image.LoadFromFile(QString::fromLocal8Bit(argv[2]));
            image.Resize(320, 240, TMagickImage::FilterMethod, TMagickImage::LanczosFilter, 1.0);
            if (image.GetEmpty())
                return 4;
        }
    }
    std::puts("released");
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 5;
}
