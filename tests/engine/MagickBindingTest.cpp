#include "engine/ImageMagickAPI.h"
#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "TestSupport.h"
#include "platform/Exceptions.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <set>
#include <string>

// posix_spawn hands the test's own environment to the child.
extern char** environ;

using namespace ImageMagickAPI;

namespace {

struct TFakeCounts {
    int* Initialize;
    int* Destroy;
    const char** ClientPath;
};

// Opens the stand-in library a second time to read its counters.
class MagickBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        FHandle = dlopen(ZV_FAKE_MAGICK, RTLD_NOW);
        ASSERT_NE(FHandle, nullptr);
        // The counters are set to zero, so each test sees only its own calls.
        FCounts = {static_cast<int*>(dlsym(FHandle, "ZVFakeInitializeCalls")),
                   static_cast<int*>(dlsym(FHandle, "ZVFakeDestroyCalls")),
                   static_cast<const char**>(dlsym(FHandle, "ZVFakeClientPath"))};
        *FCounts.Initialize = 0;
        *FCounts.Destroy = 0;
        SetLibraryFileName(QStringLiteral(ZV_FAKE_MAGICK));
        ModuleStart();
    }
    void TearDown() override {
        ModuleEnd();
        // The default name is restored, so later suites bind to the real library.
        SetLibraryFileName(QString::fromLatin1(DefaultLibraryFileName));
        dlclose(FHandle);
    }
    bool AnySlotSet() const {
        // True while any slot of the binding table still holds an address; used to check that the
        // last unload clears every slot.
        for (int i = 0; i < EntryCount; ++i)
            if (EntryAddress(static_cast<TMagickEntry>(i)))
                return true;
        return false;
    }

    void* FHandle = nullptr;
    TFakeCounts FCounts{};
};

TEST_F(MagickBindingTest, EntryTableHoldsEveryNameOnceInBindingOrder) {
    const auto& names = EntryNames();
    // Names are looked up by TMagickEntry, so their order must follow the enum; the first, one
    // entry in the middle and the last pin that order, and the set catches duplicates.
    ASSERT_EQ(names.size(), 234u);
    EXPECT_STREQ(names.front(), "InitializeMagick");
    EXPECT_STREQ(names[static_cast<int>(TMagickEntry::GetExceptionInfo)], "GetExceptionInfo");
    EXPECT_STREQ(names.back(), "ImageToHBITMAP");
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
}

TEST_F(MagickBindingTest, LoadsAreCountedAndOnlyTheLastUnloadUnbinds) {
    EXPECT_TRUE(LoadMagickLibrary(QString()));
    EXPECT_TRUE(LoadMagickLibrary(QString()));
    EXPECT_EQ(*FCounts.Initialize, 1) << "a second load must not initialise again";
    ASSERT_NE(*FCounts.ClientPath, nullptr) << "an empty client path is still a text";
    EXPECT_EQ(LoadCount(), 2);
    EXPECT_NE(EntryAddress(TMagickEntry::ReadImage), nullptr);
    EXPECT_EQ(EntryAddress(TMagickEntry::WriteImages), nullptr)
        << "a missing name leaves its slot empty";

    // With two loads, the first unload drops the count to 1, returns false, keeps the library and
    // does not call DestroyMagick.
    EXPECT_FALSE(UnloadMagickLibrary());
    EXPECT_TRUE(IsLibraryLoaded());
    EXPECT_EQ(*FCounts.Destroy, 0);

    EXPECT_TRUE(UnloadMagickLibrary());
    EXPECT_FALSE(IsLibraryLoaded());
    EXPECT_EQ(*FCounts.Destroy, 1);
    EXPECT_FALSE(AnySlotSet());
    // An unload at count 0 does not go below zero; it only reports the unloaded state.
    EXPECT_TRUE(UnloadMagickLibrary()) << "an extra unload only reports the unloaded state";
    EXPECT_EQ(LoadCount(), 0);
}

TEST_F(MagickBindingTest, ModuleEndBalancesOutstandingLoads) {
    EXPECT_TRUE(LoadMagickLibrary(QString()));
    EXPECT_TRUE(LoadMagickLibrary(QString()));
    // ModuleEnd with two loads still outstanding shuts the library down once, and ModuleStart
    // starts the count over at 0.
    ModuleEnd();
    EXPECT_EQ(*FCounts.Destroy, 1);
    ModuleStart();
    EXPECT_EQ(LoadCount(), 0);
    EXPECT_FALSE(IsLibraryLoaded());
}

TEST_F(MagickBindingTest, FailedLoadStillCountsAndReleasesNothing) {
    SetLibraryFileName(QStringLiteral("libzv-no-such-magick.so.6"));
    EXPECT_FALSE(LoadMagickLibrary(QString()));
    EXPECT_EQ(LoadCount(), 1);
    EXPECT_FALSE(IsLibraryLoaded());
    EXPECT_FALSE(AnySlotSet());
    ModuleEnd();
    ModuleStart();
    EXPECT_EQ(LoadCount(), 0);
    EXPECT_EQ(*FCounts.Initialize, 0);
    EXPECT_EQ(*FCounts.Destroy, 0);
}

TEST_F(MagickBindingTest, WithoutTheLibraryImagesCannotBeCreatedButFormatsAreRegistered) {
    // The module is ended and the name pointed at a file that does not exist, so the library is
    // not loaded while TImageModule is alive.
    ModuleEnd();
    SetLibraryFileName(QStringLiteral("libzv-no-such-magick.so.6"));
    TPictureFormats formats;
    RegisterToolkitFormats(formats);
    {
        TImageModule module(formats);
        EXPECT_FALSE(MagickLibraryLoaded());
        try {
            TMagickImage image;
            FAIL() << "an image object was created without the library";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ImageMagick library not loaded"));
        }
        // Formats are registered even without the library: png keeps its description, and loading
        // one throws EInvalidGraphic instead of returning an empty picture.
        EXPECT_EQ(formats.DescriptionFor(QStringLiteral("png")), QStringLiteral("Imagick Format"));
        EXPECT_THROW(formats.LoadPicture(QStringLiteral("/tmp/x.png")), EInvalidGraphic);
    }
    // Started again so TearDown's ModuleEnd has a start to match.
    ModuleStart();
    EXPECT_EQ(LoadCount(), 0);
}

// How a child ended: the wait status, or nothing when it did not end within the bound; and
// what it said before the signal.
struct TReleaseEnd {
    std::optional<int> Status;
    QByteArray Said;
};

// Starts the release program on a library (and a picture to work, if any), waits until it
// has released the library, sends it SIGTERM and waits for its end, each step bounded.
TReleaseEnd TerminateAfterRelease(const QString& library, const QString& picture) {
    // Each of the two waits, for the release line and for the end, is bounded at one minute.
    constexpr int BoundMs = 60000;
    const QByteArray program(ZV_MAGICK_RELEASE_PROGRAM);
    const QByteArray libraryName = QFile::encodeName(library);
    const QByteArray pictureName = QFile::encodeName(picture);
    // argv points into the byte arrays above, so they must outlive the spawn.
    std::vector<char*> argv{const_cast<char*>(program.constData()),
                            const_cast<char*>(libraryName.constData())};
    if (!picture.isEmpty())
        argv.push_back(const_cast<char*>(pictureName.constData()));
    argv.push_back(nullptr);
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the input pipe as standard input and writes the output pipe as standard
    // output; it closes the parent's ends.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends, so a read on output sees end of file once the child has
    // gone.
    close(input[0]);
    close(output[1]);
    if (spawned != 0) {
        close(input[1]);
        close(output[0]);
        return {};
    }
    QByteArray said;
    pollfd readable{output[0], POLLIN, 0};
    // Reads until the "released" line has arrived, the pipe closes or stays silent for the whole
    // bound.
    while (!said.contains("released\n") && poll(&readable, 1, BoundMs) == 1) {
        char buffer[256];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, static_cast<int>(n));
    }
    // SIGTERM is sent only after the release; otherwise the child is left to the SIGKILL below.
    if (said.contains("released\n"))
        kill(pid, SIGTERM);
    // A pidfd becomes readable when the child ends, which lets poll bound the wait without
    // reaping; waitpid below reaps it.
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{exited, POLLIN, 0};
    const bool done = exited >= 0 && poll(&ended, 1, BoundMs) == 1;
    if (!done)
        kill(pid, SIGKILL);
    // Closing its input also ends a child that never got the signal.
    close(input[1]);
    close(output[0]);
    if (exited >= 0)
        close(exited);
    int status = 0;
    // Reaps the child in every case, after a SIGKILL too.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(said.contains("released\n")) << said.toStdString();
    // Status is empty when the child did not end within the bound.
    return {done ? std::optional<int>(status) : std::nullopt, said};
}

TEST(MagickReleaseTest, AfterTheReleaseWhatTheLibraryLoadedStaysAndASignalEndsTheProgram) {
    ZVTest::TSandBox box;
    const QString photo = box.File(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(ZVTest::MakePhoto(1600, 1200).save(photo, "JPEG", 90));
    struct TCase {
        const char* Name;
        QString Library;
        QString Picture;
        // Ends of the paths of objects that are to be mapped still after the release.
        QStringList Kept;
    };
    const TCase cases[] = {
        {"the image library after a resize",
         QString::fromLatin1(DefaultLibraryFileName),
         photo,
         {QStringLiteral("/libMagickCore-6.Q16.so.6"), QStringLiteral("/coders/jpeg.so")}},
        {"a library that leaves its SIGTERM handler behind",
         QStringLiteral(ZV_FAKE_MAGICK_HANDLERS),
         QString(),
         {QStringLiteral(ZV_FAKE_MAGICK_HANDLERS), QStringLiteral(ZV_FAKE_MODULE)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TReleaseEnd end = TerminateAfterRelease(c.Library, c.Picture);
        QStringList mapped;
        // The helper reports each mapped object as a line "mapped <path>"; mid(7) drops that
        // prefix.
        for (const QByteArray& line : end.Said.split('\n'))
            if (line.startsWith("mapped "))
                mapped.append(QFile::decodeName(line.mid(7)));
        for (const QString& kept : c.Kept)
            EXPECT_TRUE(std::any_of(mapped.begin(), mapped.end(),
                                    [&](const QString& path) { return path.endsWith(kept); }))
                << kept.toStdString() << " was unmapped at the release";
        const std::optional<int> status = end.Status;
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        if (WIFSIGNALED(*status)) {
            EXPECT_EQ(WTERMSIG(*status), SIGTERM) << strsignal(WTERMSIG(*status));
            EXPECT_FALSE(WCOREDUMP(*status));
        } else {
            // The library's own handler ends the program with the signal's number.
            ASSERT_TRUE(WIFEXITED(*status));
            EXPECT_EQ(WEXITSTATUS(*status), SIGTERM) << "5: the signal never reached it";
        }
    }
}

} // namespace
