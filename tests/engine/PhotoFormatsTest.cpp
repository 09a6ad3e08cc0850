#include "PhotoFixtures.h"
#include "TestSupport.h"
#include "engine/MagickImage.h"
#include "platform/OutputEncoders.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

class PhotoFormatsTest : public TMagickTest {
protected:
    TSandBox FBox;
};

// A HEIF file as a phone writes it for a photo held sideways: the stored picture carries a
// rotation property (here a quarter turn anticlockwise) in place of the pixel information one.
QByteArray WithHeifRotation(QByteArray heif) {
    const qsizetype at = heif.indexOf("pixi");
    if (at < 4)
        return {};
    const int length = qFromBigEndian<quint32>(heif.constData() + at - 4);
    heif.replace(at, 4, "irot");
    heif[at + 4] = 1;
    for (qsizetype i = at + 5; i < at - 4 + length; ++i)
        heif[i] = 0;
    return heif;
}

TEST_F(PhotoFormatsTest, TodaysPhotoFormatsAreReadByTheirContentAtTheirSize) {
    const QImage picture = StoredCornerPhoto(QSize(96, 64), UprightOrientation);
    struct TCase {
        const char* Name;
        const char* Format;
        const char* Bytes;
    };
    const TCase cases[] = {
        {"photo.webp", "WEBP", "webp"},
        {"photo.heic", "HEIC", "heic"},
        {"photo.avif", "AVIF", "avif"},
        // The name does not choose the decoder: the content does.
        {"phone.jpg", "HEIC", "heic"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = FBox.File(QString::fromLatin1(c.Name));
        ASSERT_TRUE(WriteLibraryPicture(path, picture, QString::fromLatin1(c.Format)));
        EXPECT_EQ(FileFormatOfBytes(path), QByteArray(c.Bytes));
        EXPECT_EQ(TMagickImage::ContentFormat(path), QString::fromLatin1(c.Format));
        EXPECT_TRUE(TMagickImage::UnreadableReason(path).isEmpty());
        EXPECT_EQ(TMagickImage::PingSize(path), QSize(96, 64));
        TMagickImage image;
        image.LoadFromFile(path);
        ASSERT_FALSE(image.GetEmpty()) << image.LastError().toStdString();
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), QSize(96, 64));
        TBitmap bitmap;
        image.AssignTo(bitmap);
        EXPECT_EQ(CornerIndices(bitmap), (std::array<int, 4>{0, 1, 2, 3}))
            << "decoded into RGB with the colours in place";
    }
}

TEST_F(PhotoFormatsTest, JpegXlAndFilesOfNoListedFormatAreRefusedWithTheirReason) {
    struct TCase {
        const char* Name;
        QByteArray Content;
        const char* Reason;
    };
    const TCase cases[] = {
        {"bare.jxl", QByteArray("\xFF\x0A\xFA\x12", 4) + QByteArray(60, '\x20'),
         "JPEG XL pictures cannot be read"},
        {"boxed.jxl", QByteArray("\0\0\0\x0CJXL \r\n\x87\n", 12) + QByteArray(60, '\0'),
         "JPEG XL pictures cannot be read"},
        {"notes.webp", "These are my holiday notes, not a picture.\n",
         "not a picture format that can be read"},
        {"movie.heic",
         QByteArray("\0\0\0\x18"
                    "ftypmp42\0\0\0\0mp42isom",
                    24) +
             QByteArray(40, '\0'),
         "not a picture format that can be read"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = FBox.WriteText(QString::fromLatin1(c.Name), c.Content);
        EXPECT_EQ(TMagickImage::UnreadableReason(path), QString::fromLatin1(c.Reason));
        TMagickImage image;
        image.LoadFromFile(path);
        EXPECT_TRUE(image.GetEmpty());
        EXPECT_EQ(image.Refusal(), TLoadRefusal::UnlistedFormat);
        if (QString::fromLatin1(c.Name).endsWith(QLatin1String(".jxl"))) {
            EXPECT_EQ(image.LastError(), QString::fromLatin1(c.Reason)) << "told in the report";
        }
    }
}

TEST_F(PhotoFormatsTest, AHeicsRotationIsAppliedOnceByItsDecoder) {
    const QString plain = FBox.File(QStringLiteral("plain.heic"));
    ASSERT_TRUE(WriteLibraryPicture(plain, StoredCornerPhoto(QSize(96, 64), UprightOrientation),
                                    QStringLiteral("HEIC")));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rotated = WithHeifRotation(file.readAll());
    ASSERT_FALSE(rotated.isEmpty());
    const QString path = FBox.WriteText(QStringLiteral("sideways.heic"), rotated);

    TMagickImage image;
    image.LoadFromFile(path);
    ASSERT_FALSE(image.GetEmpty()) << image.LastError().toStdString();
    EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), QSize(64, 96)) << "turned when decoded";
    EXPECT_LE(image.AutoOrient(), UprightOrientation) << "so not turned a second time";
    TBitmap bitmap;
    image.AssignTo(bitmap);
    // A quarter turn anticlockwise: the top-right corner comes to the top-left.
    EXPECT_EQ(CornerIndices(bitmap), (std::array<int, 4>{1, 3, 0, 2}));
}

TEST_F(PhotoFormatsTest, AWebpsExifOrientationIsReadLikeAJpegs) {
    const QString jpeg = FBox.File(QStringLiteral("camera.jpg"));
    TPhotoMetadata metadata;
    metadata.Orientation = 6;
    ASSERT_TRUE(WritePhoto(jpeg, StoredCornerPhoto(QSize(96, 64), 6), metadata));
    const QString webp = FBox.File(QStringLiteral("camera.webp"));
    ASSERT_TRUE(ConvertLibraryPicture(jpeg, webp, QStringLiteral("WEBP")));

    TMagickImage image;
    image.LoadFromFile(webp);
    ASSERT_FALSE(image.GetEmpty());
    EXPECT_EQ(image.Orientation(), 6);
    EXPECT_EQ(image.AutoOrient(), 6);
    EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), QSize(96, 64));
    TBitmap bitmap;
    image.AssignTo(bitmap);
    EXPECT_EQ(CornerIndices(bitmap), (std::array<int, 4>{0, 1, 2, 3}));
}

TEST_F(PhotoFormatsTest, OutputsAreWrittenInTheFormatTheirNameSays) {
    const QImage picture = StoredCornerPhoto(QSize(96, 64), UprightOrientation);
    for (const char* format : {"WEBP", "AVIF"}) {
        SCOPED_TRACE(format);
        const QString path =
            FBox.File(QStringLiteral("out.") + QString::fromLatin1(format).toLower());
        QBuffer png;
        ASSERT_TRUE(png.open(QIODevice::ReadWrite));
        ASSERT_TRUE(picture.save(&png, "PNG"));
        png.seek(0);
        TMagickImage image;
        image.LoadFromStream(png);
        image.SetFormat(QString::fromLatin1(format));
        image.SetQuality(70);
        ASSERT_TRUE(image.SaveToFile(path)) << image.LastError().toStdString();
        EXPECT_EQ(FileFormatOfBytes(path), QByteArray(format).toLower());
    }
}

TEST_F(PhotoFormatsTest, TheLibraryTellsWhichOfTheNewOutputFormatsItCanWrite) {
    EXPECT_EQ(EncodableFormats({QStringLiteral("webp"), QStringLiteral("AVIF")}),
              (QStringList{QStringLiteral("WEBP"), QStringLiteral("AVIF")}));
    EXPECT_TRUE(EncodableFormats({QStringLiteral("JXL"), QStringLiteral("NOSUCHFORMAT")}).isEmpty())
        << "no coder here for JPEG XL";
    // Start-up kept the answer for the format lists.
    EXPECT_TRUE(CanEncodeFormat(QStringLiteral("WEBP")));
    EXPECT_TRUE(CanEncodeFormat(QStringLiteral("avif")));
}

} // namespace
