// Binds the image library as the program does, works a picture when given one, releases the
// library as the program does at its end, names the shared objects still mapped ("mapped
// PATH"), says "released" and waits for a signal. The end of its input ends it with status 5,
// so it never outlives the test.
#include "engine/ImageMagickAPI.h"
#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"

#include <cstdio>

#include <link.h>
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
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                std::printf("mapped %s\n", info->dlpi_name);
            return 0;
        },
        nullptr);
    std::puts("released");
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 5;
}
