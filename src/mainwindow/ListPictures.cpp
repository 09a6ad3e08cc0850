/*
 * Loads the picture lists the image list draws from: small icons for the details style, thumbnail
 * placeholders, and a thumbnail list that starts as copies of those placeholders. It also picks an
 * entry's picture index by list style and asks the user whether many files should get thumbnails.
 */
#include "mainwindow/ListPictures.h"

#include "mainwindow/ListEntry.h"
#include "mainwindow/Thumbnail.h"
#include "platform/Prompts.h"

TListPictures::TListPictures() {
    // Our own artwork, built into the program: a document page and a framed picture.
    LoadIconFile(LVImageList, 2, QStringLiteral(":/listpictures/listicons16.png"));
    LoadIconFile(DefThumbIL, 2, QStringLiteral(":/listpictures/thumbplaceholders84.png"));
    MakeTrueColor(LVImageList);
    MakeTrueColor(DefThumbIL);
    MakeTrueColor(ThumbIL);
    // Must follow the placeholders' loading, so ThumbIL starts with their copies.
    ResetThumbnails();
}

int ExtensionPicture(const TListEntry& entry) {
    // A Type of "JPG" is tested as ".JPG", which matches in any case.
    return IsImageExtension(QLatin1Char('.') + entry.Type) ? ImagePicture : DocumentPicture;
}

void TListPictures::ResetThumbnails() {
    // Refilled with the placeholders, so their indexes stay valid after clearing.
    ThumbIL.Clear();
    for (int i = 0; i < DefThumbIL.Count(); ++i)
        ThumbIL.Add(DefThumbIL.Image(i));
}

int TListPictures::GetEntryImageIndex(const TListEntry& entry, int style, bool makeThumbnail,
                                      int fallbackIndex) {
    switch (style) {
    case ListStyleDetails:
        return ExtensionPicture(entry);
    case ListStyleThumbnails:
        return makeThumbnail ? MakeThumbnail(GetEntryPath(entry), ThumbIL, DocumentPicture)
                             : fallbackIndex;
    default:
        // An unknown style gives -1.
        return -1;
    }
}

QString SimpleIconsQuestion() {
    return QStringLiteral("You have more than 100 files.\n\r"
                          "Loading thumbnails could take a while.\n\r"
                          "Do you want to load simple icons instead?");
}

bool ThumbnailsWanted(TPrompts& prompts, int count) {
    // A "Yes" to the question means simple icons, so only "No" keeps thumbnails.
    if (count <= ThumbnailQuestionLimit)
        return true;
    return MessageDlg(prompts, SimpleIconsQuestion(), TPromptIcon::Warning, pbYesNo) == pbNo;
}
