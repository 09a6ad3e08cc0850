// zoravel-batch run as a program: the window's outputs byte for byte, presets, exit statuses,
// processes side by side, and the settings file left alone.
#include "MainFormHarness.h"
#include "engine/MagickImage.h"
#include "processing/ImageThread.h"
#include "processing/RunFailure.h"
#include "processing/RunJob.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QUrl>
#include <QMimeData>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ZVTest;

namespace {

// Runs the batch program as a separate process, the way a script would, and checks it against the
// window's own run. The checks cover identical output bytes, presets merged with options, exit
// statuses 0, 1 and 2, two processes writing into one folder, a settings file left untouched, a
// progress line only on a terminal, and no widget library linked in. StartBatch and Finish split a
// run so that two processes can overlap, and RunBatch joins them for a single run. FolderBytes
// turns an output folder into a map from relative path to bytes, which every comparison here works
// on. WritePhotos, Folder and Decorated prepare inputs in the harness's sandbox, while Ini() and
// Output() name the window's settings file and output folder.
const QString BatchProgram = QStringLiteral(ZV_BATCH_PROGRAM);

// What one finished run gave: its exit code, and its stderr and stdout decoded as UTF-8.
struct TBatchRun {
    int Status = -1;
    QString Err;
    QString Out;
};

// The program as a script starts it: no display, stderr not a terminal.
QProcess* StartBatch(const QStringList& arguments, QObject* parent = nullptr,
                     const QString& program = BatchProgram) {
    // The caller owns the process; with no parent it must be deleted by hand, as RunBatch does
    // through a unique_ptr.
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these removed the child has no display to reach, so any need for one shows up here
    // instead of being met by the display the tests run under.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    return process;
}

TBatchRun Finish(QProcess& process) {
    TBatchRun run;
    // Two minutes per run. A timeout or crash is reported as a failure, but the exit code and both
    // streams are still read and returned.
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    run.Status = process.exitCode();
    // Both streams are read only after the process has finished, so they hold everything it wrote.
    run.Err = QString::fromUtf8(process.readAllStandardError());
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

TBatchRun RunBatch(const QStringList& arguments, const QString& program = BatchProgram) {
    // The process has no parent, so the unique_ptr deletes it when this run returns.
    std::unique_ptr<QProcess> started(StartBatch(arguments, nullptr, program));
    return Finish(*started);
}

// Every file below the folder by its path inside it, with its bytes.
QMap<QString, QByteArray> FolderBytes(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a stray dot-file in an output folder spoils a match. QMap
    // keeps its keys sorted, so two maps' keys() lists compare directly.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder, e.g. "Resized Images/Large/Large_photo01.jpg", so two
        // output folders in different places can be compared.
        files.insert(QDir(folder).relativeFilePath(path), FileBytes(path));
    }
    return files;
}

class BatchRunTest : public TMainFormHarness {
protected:
    QStringList WritePhotos(int count, const QString& folder = QStringLiteral("photos")) {
        QStringList paths;
        // Counting starts at 1 with two zero-padded digits (i = 3 gives photo03.jpg), and each
        // photo gets its own seed so no two are alike.
        for (int i = 1; i <= count; ++i) {
            const QString path =
                FBox.File(QStringLiteral("%1/photo%2.jpg").arg(folder).arg(i, 2, 10, QChar('0')));
            // The folder may be nested, such as trip/Day2/evening, so every missing level is
            // created.
            QDir().mkpath(QFileInfo(path).absolutePath());
            EXPECT_TRUE(MakePhoto(640, 480, static_cast<quint32>(i)).save(path));
            paths << path;
        }
        return paths;
    }

    QString Folder(const QString& name) const {
        // The trailing slash lets callers append a file name directly, as the settings test does
        // with the program's copy.
        const QString path = FBox.File(name) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }

    // zoravel-batch with the window's settings file over the paths writes what the window wrote,
    // byte for byte, and nothing else.
    void ExpectTheWindowsOutputs(const QStringList& paths,
                                 const QMap<QString, QByteArray>& window) {
        const QString out = Folder(QStringLiteral("batch-out"));
        // --output overrides the settings file's output folder, so the batch run writes apart from
        // the window's files in Output().
        const TBatchRun run = RunBatch(
            QStringList{QStringLiteral("--settings"), Ini(), QStringLiteral("--output"), out} +
            paths);
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        // Any text on stderr fails the comparison, not only a non-zero status.
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        const QMap<QString, QByteArray> batch = FolderBytes(out);
        // Equal key lists mean no file is missing or extra; the loop then compares each file's
        // bytes.
        EXPECT_EQ(batch.keys(), window.keys());
        for (auto it = window.begin(); it != window.end(); ++it)
            EXPECT_TRUE(batch.value(it.key()) == it.value()) << it.key().toStdString();
    }

    // Watermark, text and border on, as a user sets them in the window.
    static void Decorated(TSettings& s, const QString& watermark) {
        // Every decoration gets fixed values so that the window and the batch program draw exactly
        // the same; the font is a file path from TestFontFile.
        s.OPEN_AFTER_PROC = false;
        s.WATERMARK_ACTIVE = true;
        s.WATERMARK_FILE = watermark;
        s.WATERMARK_X = 12;
        s.WATERMARK_Y = 7;
        s.ANNOTATION_ACTIVE = true;
        s.ANNOTATION_TEXT = QStringLiteral("Zoravel © 2026");
        s.ANNOTATION_FONT_NAME = TestFontFile(QStringLiteral("DejaVuSans.ttf"));
        s.ANNOTATION_FONT_SIZE = 18;
        s.ANNOTATION_FONT_COLOR = 0x00FFFF;
        s.ANNOTATION_GRAVITY = 9;
        s.BORDER_USE = true;
        s.BORDER_WIDTH = 4;
        s.BORDER_COLOR = 0x2040C0;
        // A fixed quality keeps the JPEG bytes comparable between the two runs.
        s.JPG_QUALITY = 85;
    }
};

TEST_F(BatchRunTest, WritesTheWindowsRunByteForByte) {
    const QStringList photos = WritePhotos(4);
    // A PNG among the JPEGs makes the byte comparison cover a second input format.
    const QString png = FBox.WriteImage(QStringLiteral("photos/drawing.png"), 500, 300);
    QImage mark(60, 30, QImage::Format_ARGB32);
    // A half-transparent white fill, so the watermark blends instead of covering the photo.
    mark.fill(QColor(255, 255, 255, 128));
    const QString watermark = FBox.File(QStringLiteral("mark.png"));
    ASSERT_TRUE(mark.save(watermark));
    // The settings are written before the form is made, so the window starts with them.
    WriteStartSettings([&](TSettings& s) { Decorated(s, watermark); });

    auto form = MakeForm(photos + QStringList{png});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Any failure the window would report fails the test, naming the failed paths.
    form->SetReportPresenter([](const TFailures& failures) {
        ADD_FAILURE() << FailedPaths(failures).join(' ').toStdString();
    });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    const QMap<QString, QByteArray> window = FolderBytes(Output());
    // Four photos and one PNG, each in three sizes, make 15 files.
    ASSERT_EQ(window.size(), 5 * 3);

    // The same settings file (as the window saved it at the run's start), the folder as given.
    ExpectTheWindowsOutputs({FBox.File(QStringLiteral("photos"))}, window);
}

TEST_F(BatchRunTest, AFoldersSubFoldersAreKeptAsTheWindowKeepsThemForADroppedFolder) {
    // Two photos of one name in two sub-folders, and one of that name given by itself.
    const QStringList day1 = WritePhotos(1, QStringLiteral("trip/Day1"));
    const QStringList evening = WritePhotos(2, QStringLiteral("trip/Day2/evening"));
    const QStringList loose = WritePhotos(1, QStringLiteral("loose"));
    const QString trip = FBox.File(QStringLiteral("trip"));
    QImage mark(60, 30, QImage::Format_ARGB32);
    mark.fill(QColor(255, 255, 255, 128));
    const QString watermark = FBox.File(QStringLiteral("mark.png"));
    ASSERT_TRUE(mark.save(watermark));
    WriteStartSettings([&](TSettings& s) {
        Decorated(s, watermark);
        // With folders kept, sources dropped as a folder keep their sub-folder paths below each
        // size folder.
        s.KEEP_FOLDERS = true;
    });

    // The form starts with the loose photo, and the trip folder is then dropped onto the list as a
    // user would drag it.
    auto form = MakeForm(loose);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(trip)});
    ASSERT_TRUE(DropOnList(*form, data));
    form->SetReportPresenter([](const TFailures& failures) {
        ADD_FAILURE() << FailedPaths(failures).join(' ').toStdString();
    });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    const QMap<QString, QByteArray> window = FolderBytes(Output());
    QStringList expected;
    // Three sizes times four sources give 12 paths. Sub-folders are relative to the dropped trip
    // folder, and the loose photo sits at the top, e.g. "Resized
    // Images/Medium/Day2/evening/Medium_photo02.jpg". The Thumbnail folder uses the prefix Thumb_.
    for (const auto& [size, prefix] :
         {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}})
        for (const char* name : {"Day1/%1photo01.jpg", "Day2/evening/%1photo01.jpg",
                                 "Day2/evening/%1photo02.jpg", "%1photo01.jpg"})
            expected << QStringLiteral("Resized Images/%1/").arg(QLatin1String(size)) +
                            QString::fromLatin1(name).arg(QLatin1String(prefix));
    // Sorted to match the order of QMap's keys.
    expected.sort();
    EXPECT_EQ(window.keys(), expected);

    // The folder and the file as arguments, the folder without its "/" as a script gives it.
    ExpectTheWindowsOutputs({loose.first(), trip}, window);
}

TEST_F(BatchRunTest, APresetTakesWhatItLacksFromTheOptions) {
    const QStringList photos = WritePhotos(1);
    WriteStartSettings([](TSettings& s) {
        s.LARGE_WIDTH = 320;
        s.LARGE_HEIGHT = 320;
        s.PROCESS_THUMB = false;
    });
    // The preset section goes into the same settings file, and UpdateFile is called before the run
    // so the entries reach the file the program reads.
    TIniFile ini(Ini());
    ini.WriteString(PresetSection(QStringLiteral("Web PNG")), QStringLiteral("OUTPUT_FORMAT"),
                    QStringLiteral("PNG"));
    ini.WriteString(PresetSection(QStringLiteral("Web PNG")), QStringLiteral("PROCESS_MEDIUM"),
                    QStringLiteral("0"));
    ini.UpdateFile();

    // The preset sets only the format and the medium size, so the box size and the thumbnail
    // switch must come from the options.
    const TBatchRun run = RunBatch({QStringLiteral("--settings"), Ini(), QStringLiteral("--preset"),
                                    QStringLiteral("Web PNG"), photos[0]});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    const QMap<QString, QByteArray> files = FolderBytes(Output());
    // Medium is turned off by the preset and the thumbnail by the options, so only one Large file
    // remains, as a PNG because of the preset.
    EXPECT_EQ(files.keys(), QStringList{QStringLiteral("Resized Images/Large/Large_photo01.png")});
    QImageReader reader(Output() + QStringLiteral("Resized Images/Large/Large_photo01.png"));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    // A 640x480 photo fitted into the 320x320 box scales by 0.5 to 320x240.
    EXPECT_EQ(reader.size(), QSize(320, 240)) << "the box of [Options]";
}

TEST_F(BatchRunTest, ExitStatusTellsWhatWasWritten) {
    const QStringList photos = WritePhotos(3);
    // Fourteen bytes that begin as FileFormatOfBytes recognises a JPEG, then stop, so reading the
    // pixels fails.
    const QString damaged = FBox.WriteText(QStringLiteral("photos/damaged.jpg"),
                                           QByteArray("\xFF\xD8\xFF\xE0 cut short", 14));
    // With medium off, every source that succeeds writes two files.
    WriteStartSettings([](TSettings& s) { s.PROCESS_MEDIUM = false; });
    // The reasons the window's report gives, from the same run in this process.
    TSettings settings;
    LoadSettings(settings, Ini());
    // The same damaged file is run in this process with the same settings, to get the exact reason
    // text the batch program must print.
    const TRunResult report = TRunJob(RunFit, settings, {damaged}, nullptr).Execute();
    // Removes what that run wrote, so the counts in each case start from zero.
    QDir(Output() + QStringLiteral("Resized Images")).removeRecursively();
    ASSERT_EQ(report.Failures.size(), 1);
    const QString missing = FBox.File(QStringLiteral("missing.ini"));
    const QString noFolder = FBox.File(QStringLiteral("no/such/folder"));
    struct TCase {
        const char* Name;
        QStringList Arguments;
        int Status;
        QStringList Failed; // the sources whose failure stderr must tell
        int Written;        // sources written
    };
    // Status 0 means everything was written and 1 means some sources failed. Status 2 is a setup
    // or usage error, which writes nothing.
    const TCase cases[] = {
        {"all good", photos, 0, {}, 3},
        {"a damaged one among them", photos + QStringList{damaged}, 1, {damaged}, 3},
        {"unknown preset", QStringList{"--preset", "Nope"} + photos, 2, {}, 0},
        {"unreadable settings", QStringList{"--settings", missing} + photos, 2, {}, 0},
        {"output folder missing", QStringList{"--output", noFolder} + photos, 2, {}, 0},
        {"usage", QStringList{"--frobnicate"} + photos, 2, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Output() + QStringLiteral("Resized Images")).removeRecursively();
        QStringList arguments = c.Arguments;
        // Every case gets the window's settings file unless it names its own; the "unreadable
        // settings" case names a file that is never created.
        if (!arguments.contains(QStringLiteral("--settings")))
            arguments = QStringList{QStringLiteral("--settings"), Ini()} + arguments;
        const TBatchRun run = RunBatch(arguments);
        EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString();
        // SkipEmptyParts drops the empty piece after the final newline.
        QStringList lines = run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (c.Status == 2) {
            // A setup or usage error is exactly one line on stderr; its wording is not checked.
            EXPECT_EQ(lines.size(), 1) << run.Err.toStdString();
        } else {
            QStringList expected;
            for (const QString& path : c.Failed)
                expected << path + QStringLiteral(": ") + report.Failures.first().Reason;
            EXPECT_EQ(lines, expected);
        }
        // Two sizes per written source, since medium is off.
        EXPECT_EQ(FolderBytes(Output()).size(), c.Written * 2);
    }
}

TEST_F(BatchRunTest, TwoProcessesIntoOneFolderWriteWhatOneWrites) {
    const QStringList photos = WritePhotos(8);
    WriteStartSettings();
    const QString together = Folder(QStringLiteral("together"));
    const QString alone = Folder(QStringLiteral("alone"));
    // --quiet keeps progress off stderr, and --output comes last so each run can append its
    // folder.
    const QStringList common{QStringLiteral("--settings"), Ini(), QStringLiteral("--quiet"),
                             QStringLiteral("--output")};

    // Both processes start before either is waited on, so they run at the same time into the same
    // folder.
    std::unique_ptr<QProcess> first(StartBatch(common + QStringList{together} + photos.mid(0, 4)));
    std::unique_ptr<QProcess> second(StartBatch(common + QStringList{together} + photos.mid(4)));
    const TBatchRun a = Finish(*first);
    const TBatchRun b = Finish(*second);
    EXPECT_EQ(a.Status, 0) << a.Err.toStdString();
    EXPECT_EQ(b.Status, 0) << b.Err.toStdString();
    const TBatchRun one = RunBatch(common + QStringList{alone} + photos);
    EXPECT_EQ(one.Status, 0) << one.Err.toStdString();

    const QMap<QString, QByteArray> split = FolderBytes(together);
    // Eight photos times three sizes.
    EXPECT_EQ(split.size(), 8 * 3);
    // The same bytes as a single process means the names and contents do not depend on how the
    // sources were split or on which process wrote first.
    EXPECT_TRUE(split == FolderBytes(alone));
}

TEST_F(BatchRunTest, TheSettingsFileIsReadNeverWritten) {
    // The program in a folder of its own, so that it finds its settings beside itself.
    const QString program = Folder(QStringLiteral("installed"));
    const QString copy = program + QStringLiteral("zoravel-batch");
    // A copy in its own folder, so the settings file placed beside it is the one it finds.
    ASSERT_TRUE(QFile::copy(BatchProgram, copy));
    const QStringList photos = WritePhotos(2);
    TSettings settings;
    settings.OUTPUT_FOLDER = Output();
    settings.PROCESS_THUMB = false;
    const QString ini = program + QStringLiteral("Zoravel.ini");
    SaveSettings(settings, ini);
    // A preset holding the same settings, so both runs of the loop must write the same outputs.
    SavePreset(settings, ini, QStringLiteral("Same"));
    // An old time, so that a rewrite within the same second would show.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    const QByteArray bytes = FileBytes(ini);

    for (const QStringList& extra : {QStringList{}, QStringList{"--preset", "Same"}}) {
        // Neither --settings nor --output is given, so the output folder comes from the file
        // beside the copy (OUTPUT_FOLDER set to Output()).
        const TBatchRun run = RunBatch(extra + photos, copy);
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        // Thumbnails are off, so two photos times two sizes.
        EXPECT_EQ(FolderBytes(Output()).size(), 2 * 2) << "the settings beside the program";
        EXPECT_EQ(FileBytes(ini), bytes);
        // The time was set back three days, so even a rewrite with identical bytes would change
        // it.
        EXPECT_EQ(QFileInfo(ini).lastModified(), old);
        QStringList beside =
            QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        beside.sort();
        EXPECT_EQ(beside,
                  (QStringList{QStringLiteral("Zoravel.ini"), QStringLiteral("zoravel-batch")}));
    }

    // Installed where the user may not write: the file beside it is read, and nothing goes into
    // the user's config folder.
    const QString config = FBox.File(QStringLiteral("config"));
    // Set in this process; StartBatch copies the current environment, so the child inherits it.
    // The test never creates this folder, so if it exists afterwards the program made it.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // 0555 makes the program's folder read-only for everyone, as an install the user cannot write
    // to.
    ASSERT_EQ(chmod(QFile::encodeName(program).constData(), 0555), 0);
    QDir(Output() + QStringLiteral("Resized Images")).removeRecursively();
    const TBatchRun run = RunBatch(photos, copy);
    // Permissions and the environment are restored right after the run, before any check, so a
    // failing check cannot leave them changed for later tests.
    chmod(QFile::encodeName(program).constData(), 0755);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(FolderBytes(Output()).size(), 2 * 2);
    EXPECT_FALSE(QFileInfo::exists(config));
    EXPECT_EQ(FileBytes(ini), bytes);
}

TEST_F(BatchRunTest, AProgressLineOnlyOnATerminalAndNotWhenQuiet) {
    const QStringList photos = WritePhotos(2);
    WriteStartSettings();
    // `script` gives the program a terminal and passes on what it writes there.
    const auto onTerminal = [&](const QStringList& extra) {
        // The program path is the first word of the shell command, followed by the options and the
        // photos.
        QStringList command{BatchProgram, QStringLiteral("--settings"), Ini()};
        command << extra << photos;
        for (QString& word : command)
            word = QLatin1Char('\'') + word + QLatin1Char('\'');
        QProcess script;
        // -q drops script's own messages, -e passes on the child's exit code, and -c gives the
        // command; the typescript goes to /dev/null, while what the program writes to the terminal
        // arrives on script's stdout.
        script.start(
            QStringLiteral("script"),
            {QStringLiteral("-qec"), command.join(QLatin1Char(' ')), QStringLiteral("/dev/null")});
        EXPECT_TRUE(script.waitForFinished(120000));
        EXPECT_EQ(script.exitCode(), 0);
        return QString::fromUtf8(script.readAllStandardOutput());
    };
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "no script program";
    const QString shown = onTerminal({});
    // A carriage return before each count makes each update overwrite the last; there is one
    // update per image.
    EXPECT_TRUE(shown.contains(QStringLiteral("\r1 of 2 images, "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\r2 of 2 images, "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" left"))) << shown.toStdString();
    // With --quiet nothing at all reaches the terminal.
    EXPECT_EQ(onTerminal({QStringLiteral("--quiet")}), QString());
}

TEST(BatchProgram, LinksNoWidgetLibrary) {
    QProcess objdump;
    // objdump -p prints the dynamic section, with one NEEDED line for each shared library linked.
    objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), BatchProgram});
    if (!objdump.waitForFinished(30000) || objdump.exitCode() != 0)
        GTEST_SKIP() << "objdump is not available";
    const QString headers = QString::fromUtf8(objdump.readAllStandardOutput());
    // The spacing matches objdump's column layout.
    EXPECT_TRUE(headers.contains(QStringLiteral("NEEDED               libQt6Core")));
    // Any mention of Widgets in the headers fails, whatever the library's version suffix.
    EXPECT_FALSE(headers.contains(QStringLiteral("Widgets"))) << headers.toStdString();
}

} // namespace
